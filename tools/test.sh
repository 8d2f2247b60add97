#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native unit tests, the
# same tests with AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build's tests
# under Wine (unit tests, Windows test programs and end-to-end runs of the game). The time of each
# phase (install, each build, each suite) is printed as it ends.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. tools/phase.sh
start=$(date +%s)
phase install "$root/tools/install-deps.sh" || exit 1
"$root/tools/build.sh" all || exit 1

jobs=$("$root/tools/jobs.sh")
passed=0 failed=0
suite() { # name, build dir, more ctest options
  local name=$1 dir=$2 log
  shift 2
  log=$(mktemp)
  echo "== $name"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure "$@") 2>&1 | tee "$log"
  local total fails
  total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  fails=$(grep -oE '[0-9]+ tests failed out of' "$log" | grep -oE '^[0-9]+' || echo 0)
  if ! grep -q 'tests failed out of' "$log"; then
    echo "$name: no test summary" >&2
    fails=$((fails + 1))
  fi
  passed=$((passed + total - fails))
  failed=$((failed + fails))
  # With a repeat, a failed try is shown as it happens: the tries that failed beyond the tests that
  # failed in the end are tests that passed only when run again.
  local tries
  tries=$(grep -cE 'Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception|Not Run)' "$log" || true)
  [ "$tries" -le "$fails" ] || echo "$name: $((tries - fails)) failed tries of tests run again"
  rm -f "$log"
}
run_suite() { phase "$1 suite" suite "$@"; }

run_suite native build/native
run_suite sanitizers build/asan
# The threaded code's tests under ThreadSanitizer; each file reader fuzzed for a few seconds, after
# a replay of the inputs that once made it fail (tests/fuzz, tools/fuzz.sh).
run_suite threads build/tsan
run_suite fuzz build/fuzz

# The Windows test programs open windows: give them a display of their own.
display=""
for n in $(seq 70 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null' EXIT
sleep 1
# On a crowded machine Wine itself now and then dies at a program's exit (a Unix signal, nothing
# on the Windows side): a test gets a second run, and one that fails twice fails.
DISPLAY=":$display" run_suite windows build/windows --repeat until-pass:2

echo
echo "== time of the whole test command: $(( ($(date +%s) - start) / 60 )) minutes"
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
