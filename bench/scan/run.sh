#!/bin/bash
# run.sh CORPUS BUILD_DIR [RUNS=3]
# Scan throughput over CORPUS (made by make-corpus.sh) for the native command and the tools it is compared
# with, warm (files in the page cache) and cold (the corpus's files dropped from the cache before each run
# with posix_fadvise; folder entries stay cached). Each figure is the median of RUNS runs.
# BENCH_SMOKE=1: one run of each over twelve short files (BUILD_DIR from BENCH_BUILD, else build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
if [ "${BENCH_SMOKE:-}" = 1 ]; then
  corpus=$(mktemp -d); trap 'rm -rf "$corpus"' EXIT
  bash "$src/bench/tiny-corpus.sh" "$corpus" 12
  build=$(realpath "${BENCH_BUILD:-$src/build}"); runs=1
else
  corpus=$(realpath "$1"); build=$(realpath "$2"); runs=${3:-3}
fi
bin=$build/bench/scan_bench
cmake --build "$build" --target scan_bench > /dev/null

tools=("command|$bin scan $corpus" "taglib-seq|$bin seq $corpus" "music-metadata|node $here/mm_scan.cjs $corpus")
py=
for cand in /usr/bin/python3 python3; do
  if "$cand" -c 'import mutagen' 2>/dev/null; then py=$cand; break; fi
done
if [ -n "$py" ]; then
  tools+=("mutagen|$py $here/mutagen_scan.py $corpus")
else
  echo "mutagen: left out, Python's mutagen is not installed (apt-get install python3-mutagen)"
fi
tools+=("floor-64k|$bin floor $corpus")

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {  # measure warm|cold COMMAND...: prints "files seconds"
  local mode=$1; shift
  local files="" times=()
  [ "$mode" = warm ] && "$@" > /dev/null
  for _ in $(seq "$runs"); do
    [ "$mode" = cold ] && "$bin" evict "$corpus"
    read -r files t _ < <("$@")
    times+=("$t")
  done
  echo "$files $(printf '%s\n' "${times[@]}" | median)"
}

declare -A warm cold count
for entry in "${tools[@]}"; do
  name=${entry%%|*}; cmd=${entry#*|}
  read -r n w < <(measure warm $cmd); read -r _ c < <(measure cold $cmd)
  count[$name]=$n; warm[$name]=$w; cold[$name]=$c
done

echo "corpus: $(wc -l < "$corpus/manifest.tsv") lines in manifest, $(du -sh "$corpus" | cut -f1); $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-15s %6s %9s %9s %9s %9s %12s\n' tool files warm_s warm_f/s cold_s cold_f/s warm_vs_cmd
for entry in "${tools[@]}"; do
  name=${entry%%|*}
  awk -v n="$name" -v f="${count[$name]}" -v w="${warm[$name]}" -v c="${cold[$name]}" -v base="${warm[command]}" \
    'BEGIN { printf "%-15s %6d %9.3f %9.0f %9.3f %9.0f %11.2fx\n", n, f, w, f / w, c, f / c, w / base }'
done
