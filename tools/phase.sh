# Sourced by the build and test scripts. `phase NAME COMMAND...` runs COMMAND and prints how long
# it took, in wall-clock seconds and in CPU-seconds of the processes it waited for, so a slow phase
# shows in every log. Returns COMMAND's status.
_phase_cpu() { # PID of a shell: the CPU ticks of its children that were waited for
  local stat
  stat=$(cat "/proc/$1/stat")
  set -- ${stat##*) }
  echo $(( ${14} + ${15} ))
}
phase() {
  local name=$1 shell=$BASHPID start cpu status=0
  shift
  start=$(date +%s) cpu=$(_phase_cpu "$shell")
  "$@" || status=$?
  echo "== time of $name: $(( $(date +%s) - start )) s, $(( ($(_phase_cpu "$shell") - cpu) / $(getconf CLK_TCK) )) CPU-s"
  return $status
}
