#!/bin/bash
# CPU share of playing a 60 s FLV (MP3 44.1 kHz stereo, video not decoded) in the Flash stand-in
# on the real clock, under the Wine harness of a win64 build.
#   flash/bench/run-flash-bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$build/flash-bench
mkdir -p "$work"
flv=$work/60s.flv
if [ ! -s "$flv" ]; then
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=60 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 \
    -c:v flv -q:v 5 -g 25 -c:a libmp3lame -b:a 128k "$flv"
fi
python3 "$here/../tests/make_fixtures.py" "$build/flash-fixtures"
harness=("$here/../../cmake/wine-run.sh" "$build/wine")
"${harness[@]}" --start
trap '"${harness[@]}" --stop' EXIT
win() { local p=$1; echo "Z:${p//\//\\}"; }
"${harness[@]}" "$build/flash/bench/flash_bench.exe" "$(win "$flv")" "$(win "$build/flash-fixtures/player.swf")"
