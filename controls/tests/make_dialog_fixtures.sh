#!/bin/sh
# The masked copy's oracle: a source picture with magenta and black parts, a background, and the
# source made transparent (-transparent) over the background by ImageMagick, for both key colours.
set -e
dir=$1
mkdir -p "$dir"
cd "$dir"
convert -size 24x24 xc:magenta +antialias -fill black -draw "rectangle 2,2 9,9" \
        -fill "rgb(200,30,40)" -draw "circle 16,16 16,10" -fill "rgb(0,128,255)" -draw "rectangle 12,2 21,5" \
        -type TrueColor BMP3:src.bmp
convert -size 24x24 gradient:"rgb(255,240,200)"-"rgb(20,60,120)" -type TrueColor BMP3:bg.bmp
convert bg.bmp \( src.bmp -transparent magenta \) -composite -type TrueColor BMP3:over_magenta.bmp
convert bg.bmp \( src.bmp -transparent black \) -composite -type TrueColor BMP3:over_black.bmp
