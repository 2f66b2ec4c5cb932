#!/bin/bash
# Pictures for the playlist's scrollbar test, made by ImageMagick.
#   skin.bmp           a scrollbar picture laid out as the skin loader reads it: five columns 15 wide
#                      (up arrow over down arrow 16 high each, the same pressed, track tile 30 high,
#                      thumb, pressed thumb), each with a few odd pixels so that a wrong crop shows
#   strip_top.bmp      the strip of a 140-pixel-high list cut from it: up arrow, track tiles from
#   strip_bottom.bmp   y 16 to 124, thumb at the top / the bottom of its travel, down arrow
#   strip_pressed.bmp  as strip_bottom with the pressed down arrow
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
convert -size 75x32 xc:'#808080' +antialias \
  -fill '#C00000' -draw 'rectangle 0,0 14,15' -fill '#FF8080' -draw 'line 2,3 12,3' \
  -fill '#00A000' -draw 'rectangle 0,16 14,31' -fill '#80FF80' -draw 'line 2,28 12,28' \
  -fill '#600000' -draw 'rectangle 15,0 29,15' -fill '#006000' -draw 'rectangle 15,16 29,31' \
  -fill '#F0F0F0' -draw 'line 17,27 27,27' \
  -fill '#2040C0' -draw 'rectangle 30,0 44,29' -fill '#A0C0FF' -draw 'line 30,0 44,0' \
  -fill '#FFFFFF' -draw 'point 37,11' -fill '#102060' -draw 'line 30,29 44,29' \
  -fill '#E0C000' -draw 'rectangle 45,0 59,29' -fill '#604000' -draw 'line 47,14 57,14' \
  -fill '#C000C0' -draw 'rectangle 60,0 74,29' \
  -type TrueColor BMP3:skin.bmp
convert skin.bmp -crop 15x30+30+0 +repage -type TrueColor BMP3:tile.bmp
convert -size 15x108 tile:tile.bmp -type TrueColor BMP3:track.bmp
strip() {  # name, thumb top in the strip, crop of the down arrow
  convert -size 15x140 xc:black \
    \( skin.bmp -crop 15x16+0+0 +repage \) -geometry +0+0 -composite \
    track.bmp -geometry +0+16 -composite \
    \( skin.bmp -crop 15x30+45+0 +repage \) -geometry +0+"$2" -composite \
    \( skin.bmp -crop "$3" +repage \) -geometry +0+124 -composite \
    -type TrueColor BMP3:"$1"
}
strip strip_top.bmp 16 15x16+0+16
strip strip_bottom.bmp 94 15x16+0+16
strip strip_pressed.bmp 94 15x16+15+16
