#!/bin/sh
# The pictures the screen tests play, made by ffmpeg: a one-second FLV (Sorenson H.263) of a still
# test card at each size users play, and ffmpeg's own decoding of its first frame as the oracle.
# The card's edges are softened in proportion to its size, so that the comparison measures where
# the picture is and how large, not how one scaler's filter differs from another's.
#   make_picture_fixtures.sh OUT_DIR
set -e
out=$1
mkdir -p "$out"
ff="ffmpeg -hide_banner -loglevel error -y"
for card in 176x144:1.6 320x240:2.9 640x480:5.8 1280x720:11.6; do
  size=${card%%:*}
  sigma=${card#*:}
  $ff -f lavfi -i "smptehdbars=size=$size:rate=10:duration=1" -vf "gblur=sigma=$sigma" -c:v flv -q:v 2 \
      "$out/card_$size.flv"
  $ff -i "$out/card_$size.flv" -frames:v 1 "$out/card_$size.png"
done
# a clip that plays on while a hand pauses and resumes it, however slowly (no sound: its time is the clock's)
$ff -f lavfi -i "smptehdbars=size=640x480:rate=5:duration=180" -c:v flv -q:v 2 "$out/clip_3min.flv"
