#!/usr/bin/env bash
# Builds everything: the Windows dependencies (once, into a cache outside the repo), the native
# build with its tools and tests, the sanitizer builds (AddressSanitizer, ThreadSanitizer), the
# readers' fuzz programs (clang), the Windows programs and the game's Media. Each build's time is
# printed.
# Usage: tools/build.sh [BUILD[:TARGET,...]...]   (default all)
#   BUILD is native, asan, tsan, fuzz, windows or all; the targets, when given, are built instead of
#   the build's usual ones (tools/play.sh: native:contentbuilder windows:game).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- all
jobs=$("$root/tools/jobs.sh")
cd "$root"
. tools/phase.sh

declare -A targets=()
for arg in "$@"; do
  name=${arg%%:*}
  case $name in
    all) for b in native asan tsan fuzz windows; do targets[$b]=""; done ;;
    native|asan|tsan|fuzz|windows) targets[$name]=$([ "$arg" = "$name" ] || echo "${arg#*:}" | tr , ' ') ;;
    *) echo "unknown build: $name" >&2; exit 2 ;;
  esac
done
wanted() { [ -n "${targets[$1]+set}" ]; }

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
build() { # build, dir, the targets when none were asked for...
  local chosen=${targets[$1]} dir=$2
  shift 2
  [ -n "$chosen" ] || chosen="$*"
  # shellcheck disable=SC2086 # target names are words
  cmake --build "$dir" -j "$jobs" ${chosen:+--target $chosen}
}
quiet() { "$@" >/dev/null; }
# The Windows dependencies and the shader compiler, built from Debian source packages once: they
# download and compile while the native builds run.
windows_deps() {
  phase "Windows dependencies" tools/build-windows-deps.sh
  phase "hlsl2dxbc" quiet tools/build-hlsl2dxbc.sh
}
if wanted windows; then
  windows_deps &
  deps=$!
fi

if wanted native; then
  configure build/native
  phase "native build" build native build/native
fi
if wanted asan; then
  configure build/asan -DZINDREL_SANITIZE=ON
  phase "AddressSanitizer build" build asan build/asan unit_tests
fi
if wanted tsan; then
  configure build/tsan -DZINDREL_THREAD_SANITIZE=ON
  phase "ThreadSanitizer build" build tsan build/tsan unit_tests
fi
if wanted fuzz; then
  configure build/fuzz -DZINDREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  phase "fuzz build" build fuzz build/fuzz fuzz_programs
fi
if wanted windows; then
  wait "$deps"
  extra=()
  if [ -x tools/build-hlsl2dxbc.sh ]; then
    extra+=(-DZINDREL_HLSL2DXBC="$(tools/build-hlsl2dxbc.sh)")
  fi
  configure build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake "${extra[@]}"
  phase "Windows build" build windows build/windows
fi
