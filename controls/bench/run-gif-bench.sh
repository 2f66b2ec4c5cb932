#!/bin/bash
# cGIF against giflib on every file of the GIF benchmark set (made once with ImageMagick in
# BUILD_DIR/gif-bench/): an animation of many 256-colour frames, one large 256-colour frame, a
# large frame of few colours, and small frames. One ratio line per file (below 1: faster).
#   controls/bench/run-gif-bench.sh BUILD_DIR   (a native build with controls_gif_bench)
set -euo pipefail
build=$(cd "$1" && pwd)
bench=$build/controls/controls_gif_bench
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
work=$build/gif-bench
mkdir -p "$work"
make() {  # name convert-arguments...
  local out=$work/$1.gif; shift
  [ -s "$out" ] || convert "$@" "$out"
}
make animation -delay 4 -loop 0 -size 640x480 plasma:fractal plasma:red-blue plasma:green-yellow plasma:fractal \
  plasma:orange-purple plasma:fractal plasma:white-black plasma:fractal plasma:cyan-navy plasma:fractal \
  -colors 256 -transparent black
make single_large_256 -size 2400x1800 plasma:fractal -colors 256
make single_large_16 -size 2400x1800 plasma:fractal -colors 16
make small_frames -delay 2 -loop 0 -size 64x64 $(for i in $(seq 40); do echo plasma:fractal; done) -colors 64
for f in animation single_large_256 single_large_16 small_frames; do
  rounds=20
  case $f in single_large_*) rounds=5 ;; esac
  ratio=$("$bench" "$work/$f.gif" "$rounds" | sed -n 's/^ratio cGIF\/giflib: //p')
  echo "GIF $f: ratio cGIF/giflib $ratio"
done
