#!/bin/sh
# The media the playback tests play, made by ffmpeg: two 4-second FLVs (Sorenson H.263 + MP3) and
# an SWF of 24 frames.   make_playback_fixtures.sh OUT_DIR
set -e
out=$1
mkdir -p "$out"
ff="ffmpeg -hide_banner -loglevel error -y"
for clip in clipA:440 clipB:880; do
  name=${clip%%:*}
  freq=${clip#*:}
  $ff -f lavfi -i testsrc=size=160x120:rate=10:duration=4 \
      -f lavfi -i sine=frequency=$freq:sample_rate=22050:duration=4 \
      -c:v flv -c:a libmp3lame -ar 22050 -ac 1 -shortest "$out/$name.flv"
done
$ff -f lavfi -i testsrc=size=160x120:rate=8:duration=3 -c:v flv -f swf "$out/anim.swf"
