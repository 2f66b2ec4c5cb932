#!/bin/bash
# Our Sorenson H.263 decoder against ffmpeg -threads 1 on a 640x480, 60 s FLV1 file (natively),
# then the CPU share of playing that file with sound in the Flash stand-in under Wine (decode,
# convert, draw) when a win64 build is given.
#   flash/video/bench/run-video-bench.sh NATIVE_BUILD_DIR [WIN64_BUILD_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$build/flash-video-bench
mkdir -p "$work"
flv=$work/640x480_60s.flv
if [ ! -s "$flv" ]; then
  # a typical FLV1 rate for the size, a moving picture, key frames every 10 s, MP3 sound
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=640x480:rate=25:duration=60,scroll=h=0.002:v=0.001" \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 \
    -c:v flv -b:v 800k -g 250 -c:a libmp3lame -b:a 128k "$flv"
fi
"$build/flash/video/bench/flash_video_bench" "$flv"
if [ $# -ge 2 ]; then
  win64=$(cd "$2" && pwd)
  python3 "$here/../../tests/make_fixtures.py" "$win64/flash-fixtures"
  harness=("$here/../../../cmake/wine-run.sh" "$win64/wine")
  "${harness[@]}" --start
  trap '"${harness[@]}" --stop' EXIT
  win() { local p=$1; echo "Z:${p//\//\\}"; }
  "${harness[@]}" "$win64/flash/bench/flash_bench.exe" "$(win "$flv")" \
    "$(win "$win64/flash-fixtures/player.swf")" --video | sed 's/^/playing in the stand-in: /'
fi
