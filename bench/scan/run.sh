#!/bin/bash
# run.sh CORPUS BUILD_DIR [RUNS=3]
# Scan throughput over CORPUS (made by make-corpus.sh) for the native command and the tools it is compared
# with, warm (files in the page cache) and cold (the corpus's files dropped from the cache before each run
# with posix_fadvise; folder entries stay cached). Each figure is the median of RUNS runs.
set -euo pipefail
corpus=$(realpath "$1"); build=$(realpath "$2"); runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
bin=$build/bench/scan_bench
mkdir -p "$build/bench"
cmake --build "$build" --target halvix_app > /dev/null
g++ -std=c++23 -O2 -DNDEBUG -I"$src/src" -I"$src/shell/include" "$here/scan_bench.cpp" \
    "$build/src/libhalvix_app.a" $(pkg-config --cflags --libs taglib libsodium sqlite3) -pthread -o "$bin"

py=python3
for cand in /usr/bin/python3 python3; do
  if "$cand" -c 'import mutagen' 2>/dev/null; then py=$cand; break; fi
done

tools=("command|$bin scan $corpus" "taglib-seq|$bin seq $corpus" "music-metadata|node $here/mm_scan.cjs $corpus"
       "mutagen|$py $here/mutagen_scan.py $corpus" "floor-64k|$bin floor $corpus")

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
