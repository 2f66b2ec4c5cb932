#!/bin/bash
# The menu form's look on the screen: runs menuskin_menu_shot under the build's Wine display,
# captures the display with ImageMagick's import and compares the probe points it wrote.
#   menuskin/bench/run-menu-shot.sh [BUILD_DIR]   (default build/bench-win64; writes menu-shot.png there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-win64}
exe=$build/menuskin/bench/menuskin_menu_shot.exe
[ -f "$exe" ] || { echo "build menuskin_menu_shot first" >&2; exit 1; }
harness=$root/cmake/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { echo "Z:$(echo "$1" | tr / '\\')"; }
"$harness" "$build/wine" --start
export DISPLAY=":$(tr -dc 0-9 < "$build/wine/display")"
"$harness" "$build/wine" "$exe" "$(win "$work/probes.txt")" "$(win "$work/ready")" "$(win "$work/done")" &
pid=$!
for _ in $(seq 200); do [ -f "$work/ready" ] && break; sleep 0.1; done
[ -f "$work/ready" ] || { echo "the menu did not open" >&2; kill $pid; exit 1; }
import -window root "$build/menu-shot.png"
touch "$work/done"
wait $pid
fail=0
while read -r name x y r g b tol; do
  got=$(convert "$build/menu-shot.png" -crop "1x1+$x+$y" -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -1)
  read -r gr gg gb <<<"$got"
  d=$(( (gr>r?gr-r:r-gr) > (gg>g?gg-g:g-gg) ? (gr>r?gr-r:r-gr) : (gg>g?gg-g:g-gg) ))
  d=$(( d > (gb>b?gb-b:b-gb) ? d : (gb>b?gb-b:b-gb) ))
  if [ "$d" -le "$tol" ]; then st=ok; else st=FAIL; fail=1; fi
  echo "$st $name at ($x,$y): expected ($r,$g,$b) got ($gr,$gg,$gb)"
done < <(tr -d '\r' < "$work/probes.txt")
exit $fail
