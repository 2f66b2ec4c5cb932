#!/bin/bash
# Times the start of ZavFlv.exe against its floor window (same manifest, DLLs, Config.xml) under Wine; prints both
# medians and their ratio (the maker's server on a closed port of 127.0.0.1).
#   player/bench/run-start-bench.sh [win64 build folder] [rounds]   (default build/win64, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
bench=$build/player/player_start_bench.exe
[ -f "$bench" ] || { echo "build $bench first" >&2; exit 1; }
harness="$root/cmake/wine-run.sh"
if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
cleanup() { if [ -n "$stop_wine" ]; then "$harness" "$build/wine" --stop; fi; }
trap cleanup EXIT
win() { echo "Z:$(echo "$1" | tr / '\\')"; }
ZAVFLV_SERVER=http://127.0.0.1:9 "$harness" "$build/wine" "$bench" "$(win "$build/program/ZavFlv.exe")" \
  "$(win "$build/player/player_trivial_window.exe")" "${2:-10}" | tr -d '\r'
