#!/usr/bin/env bash
# bench-smoke.sh [BUILD=build] [ENTRY...]
# Every benchmark once on a tiny input, so none can fall behind the code it measures. A benchmark's entry is
# bench/<name>/run.sh, bench/<name>/run.mjs or bench/<name>/*-bench.mjs; each runs from the repository root
# with BENCH_SMOKE=1 (and BENCH_BUILD=BUILD) and must end within BENCH_SMOKE_TIMEOUT seconds (600), succeed
# and print its figures (a line with a number in it); the figures themselves are not checked. Ends with one
# line, "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift $(($# > 0 ? 1 : 0))
limit=${BENCH_SMOKE_TIMEOUT:-600}
binary=${HALVIX_BINARY:-$(realpath "$build")/halvix}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

entries=("$@")
if [ ${#entries[@]} = 0 ]; then
  mapfile -t entries < <(find bench -mindepth 2 -maxdepth 2 -type f \
    \( -name run.sh -o -name run.mjs -o -name '*-bench.mjs' \) | sort)
fi

passed=0
failed=0
for entry in "${entries[@]}"; do
  case $entry in
    *.sh) runner=bash ;;
    *) runner=node ;;
  esac
  started=$SECONDS
  BENCH_SMOKE=1 BENCH_BUILD="$build" HALVIX_BINARY="$binary" \
    timeout -k 20 "$limit" "$runner" "$entry" </dev/null >"$out" 2>&1
  rc=$?
  took=$((SECONDS - started))
  if [ "$rc" = 0 ] && grep -q '[0-9]' "$out"; then
    echo "ok   $entry (${took} s)"
    passed=$((passed + 1))
  else
    if [ "$rc" = 124 ]; then why="timed out after $limit s"; else why="exit status $rc"; fi
    echo "FAIL $entry ($why, ${took} s); the end of its output:"
    tail -n 40 "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
