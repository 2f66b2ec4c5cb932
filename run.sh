#!/bin/bash
# Builds the win64 program and starts ZavFlv.exe under Wine from build/win64/program.
# Usage: ./run.sh [--seconds N] [file]
# Without a DISPLAY it runs on its own virtual screen, saves screenshot.png after N seconds (10 by
# default) and stops.
set -uo pipefail
cd "$(dirname "$0")"
root=$PWD
seconds=10
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
./scripts/install-deps.sh || exit 1
{ cmake --preset win64 >build-win64.log 2>&1 && cmake --build --preset win64 --target ZavFlv >>build-win64.log 2>&1; } \
  || { tail -n 40 build-win64.log; echo "build FAILED"; exit 1; }
program=build/win64/program
# a file given on the command line is handed over as a Windows path
winargs=()
for a in "${args[@]+"${args[@]}"}"; do
  if [ -e "$a" ]; then a="Z:$(realpath "$a" | tr / '\\')"; fi
  winargs+=("$a")
done
if [ -n "${DISPLAY:-}" ]; then
  state=build/win64/run-desktop
  eval "$(ZAVFLV_HOST_DISPLAY=$DISPLAY cmake/wine-run.sh "$state" --env)"
  cd "$program" && exec setarch "$(uname -m)" --addr-no-randomize /usr/lib/wine/wine64 ./ZavFlv.exe "${winargs[@]+"${winargs[@]}"}"
fi
state=build/win64/run-headless
cmake/wine-run.sh "$state" --start
eval "$(cmake/wine-run.sh "$state" --env)"
(cd "$program" && setarch "$(uname -m)" --addr-no-randomize /usr/lib/wine/wine64 ./ZavFlv.exe "${winargs[@]+"${winargs[@]}"}" </dev/null >"$root/build/win64/run.log" 2>&1) &
sleep "$seconds"
import -window root "$root/screenshot.png"
echo "screenshot saved to screenshot.png"
cmake/wine-run.sh "$state" --stop
wait
