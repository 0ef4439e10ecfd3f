#!/bin/bash
# tiny-corpus.sh OUTDIR [N=12]: N one-second tagged audio files of five kinds in a two-level folder tree,
# with a manifest.tsv as make-corpus.sh writes it: the input of a benchmark's smoke run.
set -euo pipefail
out=$(realpath -m "$1"); n=${2:-12}
mkdir -p "$out/Album"
kinds=(mp3 wav flac ogg m4a)
outputs=()
printf 'path\text\tkind\ttrue_duration_s\tsample_rate\thas_cover\n' > "$out/manifest.tsv"
for i in $(seq 0 $((n - 1))); do
  ext=${kinds[$((i % ${#kinds[@]}))]}
  dir=.; [ $((i % 2)) = 1 ] && dir=Album
  file="$dir/$(printf %02d "$i") - Tone $i.$ext"
  # One encoder run writes every file.
  outputs+=(-map 0:a -metadata title="Tone $i" -metadata artist="Bench" -metadata album="Tiny" "$out/$file")
  printf '%s\t%s\t%s\t1.0\t44100\t0\n' "$file" "$ext" "$((i % ${#kinds[@]}))" >> "$out/manifest.tsv"
done
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" "${outputs[@]}"
