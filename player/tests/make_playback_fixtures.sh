#!/bin/sh
# The media the playback tests play, made by ffmpeg: two 4-second FLVs (Sorenson H.263 + MP3), an
# SWF of 24 frames, three 15-second 640x480 FLVs of distinct pictures (a test pattern, colour bars,
# a red ground) and what goes wrong with files: clipA15 cut at 3 KB and at 300 KB (inside a tag),
# its header alone, and a text named as an SWF.   make_playback_fixtures.sh OUT_DIR
# One ffmpeg run makes them all: each start of ffmpeg costs more than a small file.
set -e
out=$1
mkdir -p "$out"
short="clipA:440 clipB:880"
long="clipA15:testsrc=:330 clipB15:smptebars=:550 clipC15:color=c=red:770"
set --
for clip in $short; do
  set -- "$@" -f lavfi -i testsrc=size=160x120:rate=10:duration=4 \
              -f lavfi -i "sine=frequency=${clip#*:}:sample_rate=22050:duration=4"
done
set -- "$@" -f lavfi -i testsrc=size=160x120:rate=8:duration=3
for clip in $long; do
  rest=${clip#*:}
  src=${rest%:*}
  case $src in *=) ;; *) src="$src:" ;; esac
  set -- "$@" -f lavfi -i "${src}size=640x480:rate=24:duration=15" \
              -f lavfi -i "sine=frequency=${rest##*:}:sample_rate=22050:duration=15"
done
n=0
for clip in $short; do
  set -- "$@" -map $n:v -map $((n + 1)):a -c:v flv -c:a libmp3lame -ar 22050 -ac 1 -shortest "$out/${clip%%:*}.flv"
  n=$((n + 2))
done
set -- "$@" -map $n:v -c:v flv -f swf "$out/anim.swf"
n=$((n + 1))
for clip in $long; do
  set -- "$@" -map $n:v -map $((n + 1)):a -c:v flv -q:v 2 -c:a libmp3lame -ar 22050 -ac 1 -shortest \
              "$out/${clip%%:*}.flv"
  n=$((n + 2))
done
ffmpeg -hide_banner -loglevel error -y -filter_threads 1 "$@"
head -c 3072 "$out/clipA15.flv" > "$out/cut3k.flv"
head -c 307200 "$out/clipA15.flv" > "$out/cut300k.flv"
head -c 13 "$out/clipA15.flv" > "$out/header.flv"
printf 'this is no movie\r\n' > "$out/y.swf"
