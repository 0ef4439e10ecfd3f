#!/bin/bash
# run.sh BUILD_DIR [RUNS=20]: the host's commit time per batch (commit_bench), then the page's figures in
# the real program (page.mjs): hydration of a 20,000-track library, the main-thread cost of adding a track
# and of a search keystroke.
set -euo pipefail
build=$(realpath "$1"); runs=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
mkdir -p "$build/bench"
cmake --build "$build" --target halvix_app > /dev/null
g++ -std=c++23 -O2 -DNDEBUG -I"$src/src" -I"$src/shell/include" "$here/commit_bench.cpp" \
    "$build/src/libhalvix_app.a" $(pkg-config --cflags --libs taglib libsodium sqlite3) -pthread \
    -o "$build/bench/commit_bench"
"$build/bench/commit_bench" "$runs"
node "$here/page.mjs"
