#!/bin/sh
# The gallery's BMPs become PNGs (opaque: GDI leaves the alpha byte of 32-bit images empty), and a montage sheet of them all (gallery/sheet.png).
set -e
dir=$1
cd "$dir"
for f in *.bmp; do [ -e "$f" ] || continue; convert "$f" -alpha off "${f%.bmp}.png"; rm -f "$f"; done
# Names are passed on the command line: ImageMagick's usual security policy refuses @list files.
looks=$(ls *.png | grep -v -e '^sheet.png$' -e '^screenshot.png$')
# one tile size for all (the largest look); without it montage places the looks apart from their labels
montage -label '%t' -pointsize 9 -geometry '200x128>+4+4' -tile 12x -background '#dddddd' $looks sheet.png
echo "gallery: $(ls *.png | wc -l) PNGs, sheet $dir/sheet.png"
