#!/bin/sh
# The pictures the screen tests play, made by ffmpeg: a one-second FLV (Sorenson H.263) of a still
# test card at each size users play, and ffmpeg's own decoding of its first frame as the oracle.
# The card's edges are softened in proportion to its size, so that the comparison measures where
# the picture is and how large, not how one scaler's filter differs from another's.
#   make_picture_fixtures.sh OUT_DIR
# One ffmpeg run encodes them all and one decodes: each start of ffmpeg costs more than a card.
set -e
out=$1
mkdir -p "$out"
cards="176x144:1.6 320x240:2.9 640x480:5.8 1280x720:11.6"
set --
for card in $cards; do
  set -- "$@" -f lavfi -i "smptehdbars=size=${card%%:*}:rate=10:duration=1"
done
# a clip that plays on while a hand pauses and resumes it, however slowly (no sound: its time is the clock's)
set -- "$@" -f lavfi -i "smptehdbars=size=640x480:rate=5:duration=180"
n=0
for card in $cards; do
  set -- "$@" -map $n:v -vf "gblur=sigma=${card#*:}" -c:v flv -q:v 2 "$out/card_${card%%:*}.flv"
  n=$((n + 1))
done
ffmpeg -hide_banner -loglevel error -y -filter_threads 1 "$@" -map $n:v -c:v flv -q:v 2 "$out/clip_3min.flv"
set --
for card in $cards; do
  set -- "$@" -i "$out/card_${card%%:*}.flv"
done
n=0
for card in $cards; do
  set -- "$@" -map $n:v -frames:v 1 "$out/card_${card%%:*}.png"
  n=$((n + 1))
done
ffmpeg -hide_banner -loglevel error -y "$@"
