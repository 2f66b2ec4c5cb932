#!/bin/bash
# Audio extraction of a ~200 MB FLV: our extraction against ffmpeg's stream copy of the same audio.
#   flvextract/bench/run-bench.sh BUILD_DIR
# BUILD_DIR is a native build (Linux program) or a win64 build (Windows program under its Wine
# harness). The FLV is made once with ffmpeg in BUILD_DIR/flvextract-bench/. Best of 3 runs each;
# ffmpeg's time is the wall clock of its process; ours both the time measured inside the program and
# the wall clock of its process (which, for the Windows program, includes starting it under Wine).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$build/flvextract-bench
mkdir -p "$work/out"
flv=$work/big.flv
if [ ! -s "$flv" ]; then
  echo "making $flv ..." >&2
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:d=141 -ac 2 \
    -c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0 "$work/audio.mp3"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=25:d=141 -i "$work/audio.mp3" \
    -c:v flv -q:v 1 -g 50 -c:a copy "$flv"
fi
size=$(stat -L -c %s "$flv")

best_ffmpeg=
for _ in 1 2 3; do
  start=$(date +%s%N)
  ffmpeg -hide_banner -loglevel error -y -i "$flv" -map 0:a -c copy -id3v2_version 0 -write_xing 0 \
    -f mp3 "$work/ffmpeg.mp3"
  t=$(( ($(date +%s%N) - start) / 1000 ))
  [ -z "$best_ffmpeg" ] || [ "$t" -lt "$best_ffmpeg" ] && best_ffmpeg=$t
done

if [ -f "$build/flvextract/bench/flvextract_bench.exe" ]; then
  harness=("$here/../../cmake/wine-run.sh" "$build/wine")
  "${harness[@]}" --start
  trap '"${harness[@]}" --stop' EXIT
  run_ours() { "${harness[@]}" "$build/flvextract/bench/flvextract_bench.exe" "Z:${flv//\//\\}" "Z:${work//\//\\}\\out\\" 1; }
  kind="win64 under Wine"
else
  run_ours() { "$build/flvextract/bench/flvextract_bench" "$flv" "$work/out/" 1; }
  kind="native"
fi
best_ours= best_ours_wall=
for _ in 1 2 3; do
  start=$(date +%s%N)
  t=$(run_ours | tr -d '\r' | tail -n 1)
  wall=$(( ($(date +%s%N) - start) / 1000 ))
  [ -z "$best_ours" ] || awk -v a="$t" -v b="$best_ours" 'BEGIN { exit !(a < b) }' && best_ours=$t
  [ -z "$best_ours_wall" ] || [ "$wall" -lt "$best_ours_wall" ] && best_ours_wall=$wall
done
mine=$work/out/big.mp3
cmp -s "$work/ffmpeg.mp3" "$mine" || { echo "the two MP3 files differ" >&2; exit 1; }

awk -v size="$size" -v ours="$best_ours" -v wall="$best_ours_wall" -v ff="$best_ffmpeg" -v kind="$kind" 'BEGIN {
  printf "FLV %.1f MB, audio extraction (%s), best of 3\n", size / 1048576, kind
  printf "  ours:   %8.1f ms extracting, %8.1f ms the whole process\n", ours, wall / 1000
  printf "  ffmpeg: %8.1f ms the whole process (stream copy)\n", ff / 1000
  printf "  ratio ours/ffmpeg: %.3f (extraction), %.3f (process against process)\n", ours / (ff / 1000), wall / ff
}'
