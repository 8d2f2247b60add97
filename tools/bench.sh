#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them: the software rasterizer against
# Mesa's llvmpipe, side by side in the same run. Arguments go to the benchmark (default --quick;
# --filter, --sizes and --threads narrow the grid).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
tools/build.sh native
cmake --build build/native --target pgl_bench
exec build/native/bench/pgl_bench "${@:---quick}"
