#!/bin/bash
# run.sh BUILD_DIR [RUNS=20]: the host's commit time per batch (commit_bench), then the page's figures in
# the real program (page.mjs): hydration of a 20,000-track library, the main-thread cost of adding a track
# and of a search keystroke. BENCH_SMOKE=1 (BUILD_DIR from BENCH_BUILD, else build/): two commits of a
# 200-track library, one start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
if [ "${BENCH_SMOKE:-}" = 1 ]; then
  build=$(realpath "${BENCH_BUILD:-$src/build}"); runs=2; tracks=200
else
  build=$(realpath "$1"); runs=${2:-20}; tracks=20000
fi
cmake --build "$build" --target commit_bench > /dev/null
"$build/bench/commit_bench" "$runs" "$tracks"
HALVIX_BINARY=${HALVIX_BINARY:-$build/halvix} node "$here/page.mjs"
