#!/usr/bin/env bash
# Builds everything: the Windows dependencies (once, into a cache outside the repo), the native
# build with its tools and tests, the sanitizer builds (AddressSanitizer, ThreadSanitizer), the
# readers' fuzz programs (clang), the Windows programs and the game's Media.
# Usage: tools/build.sh [native|asan|tsan|fuzz|windows|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=${ZINDREL_JOBS:-$(nproc)}
cd "$root"

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

if [ "$what" = all ] || [ "$what" = native ]; then
  configure build/native
  cmake --build build/native -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = asan ]; then
  configure build/asan -DZINDREL_SANITIZE=ON
  cmake --build build/asan -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = tsan ]; then
  configure build/tsan -DZINDREL_THREAD_SANITIZE=ON
  cmake --build build/tsan -j "$jobs" --target unit_tests
fi
if [ "$what" = all ] || [ "$what" = fuzz ]; then
  configure build/fuzz -DZINDREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build/fuzz -j "$jobs" --target fuzz_programs
fi
if [ "$what" = all ] || [ "$what" = windows ]; then
  tools/build-windows-deps.sh
  extra=()
  if [ -x tools/build-hlsl2dxbc.sh ]; then
    extra+=(-DZINDREL_HLSL2DXBC="$(tools/build-hlsl2dxbc.sh)")
  fi
  configure build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-toolchain.cmake "${extra[@]}"
  cmake --build build/windows -j "$jobs"
fi
