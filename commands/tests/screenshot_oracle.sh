#!/bin/sh
# The screenshot of the menu form's command against ImageMagick: the saved bitmap must equal, pixel
# for pixel, a solid picture of the stand-in's size and colour.
#   screenshot_oracle.sh OUT_DIR PROGRAM_RUNNER...
set -eu
out=$1; shift
rm -rf "$out"
mkdir -p "$out"
ZAVFLV_SHOT_DIR=$out "$@"
read -r size colour < "$out/expected.txt"
convert -size "$size" "xc:$colour" "$out/expected.png"
ae=$(compare -metric AE "$out/shot.bmp" "$out/expected.png" null: 2>&1) || true
echo "pixels that differ: $ae"
[ "$ae" = "0" ]
for bmp in "$out"/menu-*.bmp; do convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"; done
