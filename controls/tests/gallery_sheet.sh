#!/bin/sh
# The gallery's BMPs become PNGs, and a montage sheet of them all (gallery/sheet.png).
set -e
dir=$1
cd "$dir"
for f in *.bmp; do convert "$f" "${f%.bmp}.png"; rm -f "$f"; done
ls *.png | grep -v -e '^sheet.png$' -e '^screenshot.png$' > list.txt
montage -label '%t' -pointsize 9 -geometry +4+4 -tile 12x -background '#dddddd' @list.txt sheet.png
rm -f list.txt
echo "gallery: $(ls *.png | wc -l) PNGs, sheet $dir/sheet.png"
