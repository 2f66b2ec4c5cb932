#!/bin/sh
# The pictures the screen tests play, made by ffmpeg: a one-second FLV (Sorenson H.263) of a still
# test card at each size users play, and ffmpeg's own decoding of its first frame as the oracle.
#   make_picture_fixtures.sh OUT_DIR
set -e
out=$1
mkdir -p "$out"
ff="ffmpeg -hide_banner -loglevel error -y"
for size in 176x144 320x240 640x480 1280x720; do
  $ff -f lavfi -i "smptehdbars=size=$size:rate=10:duration=1" -c:v flv -q:v 2 "$out/card_$size.flv"
  $ff -i "$out/card_$size.flv" -frames:v 1 "$out/card_$size.png"
done
