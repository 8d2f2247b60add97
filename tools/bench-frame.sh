#!/usr/bin/env bash
# Installs what is missing, builds the game-frame benchmark and runs it: the first level at
# 1280x720 from three fixed views, drawn by the software renderer and by the OpenGL renderer on
# Mesa's llvmpipe with 1, 2, 4 and 8 threads, in the same run. Arguments go to the benchmark
# (--threads 1,2,...; --views 0,1,2; --frames N; --warmup N; --data DIR holding Media).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
tools/build.sh native
cmake --build build/native --target game_frame_bench
exec build/native/bench/game_frame_bench "$@"
