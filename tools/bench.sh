#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs one, side by side with Mesa's llvmpipe
# in the same run:
#   tools/bench.sh [OPTIONS]        the software rasterizer (default --quick; --filter, --sizes and
#                                   --threads narrow the grid)
#   tools/bench.sh frame [OPTIONS]  the game frame: the first level from three views on the
#                                   software and OpenGL renderers (--threads, --views, --frames,
#                                   --warmup, --pictures DIR)
#   tools/bench.sh world [OPTIONS]  the world's frame as a script adds actors, and the cost of the
#                                   scripts' instruction budget (--actors, --frames, --warmup)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
tools/build.sh native
if [ "${1:-}" = frame ]; then
  shift
  cmake --build build/native --target game_frame_bench
  exec build/native/bench/game_frame_bench "$@"
fi
if [ "${1:-}" = world ]; then
  shift
  cmake --build build/native --target world_bench
  exec build/native/bench/world_bench "$@"
fi
cmake --build build/native --target pgl_bench
exec build/native/bench/pgl_bench "${@:---quick}"
