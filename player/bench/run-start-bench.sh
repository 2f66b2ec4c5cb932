#!/bin/bash
# Times the start of ZavFlv.exe against its floor window (same manifest, DLLs, Config.xml) under Wine; prints both
# medians and their ratio (the maker's server on a closed port of 127.0.0.1). With --requests it instead makes one
# round under a window server that traces its requests and prints how many each start made up to its painted window.
#   player/bench/run-start-bench.sh [win64 build folder] [rounds] [--requests]   (default build/bench-win64, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
rounds=${2:-10}
bench=$build/player/player_start_bench.exe
[ -f "$bench" ] || { echo "build $bench first" >&2; exit 1; }
harness="$root/cmake/wine-run.sh"
win() { echo "Z:$(echo "$1" | tr / '\\')"; }
run() {  # state folder, rounds
  ZAVFLV_SERVER=http://127.0.0.1:9 "$harness" "$1" "$bench" "$(win "$build/program/ZavFlv.exe")" \
    "$(win "$build/player/player_trivial_window.exe")" "$2" | tr -d '\r'
}
if [ "${3:-}" != --requests ]; then
  if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
  cleanup() { if [ -n "$stop_wine" ]; then "$harness" "$build/wine" --stop; fi; }
  trap cleanup EXIT
  run "$build/wine" "$rounds"
  exit 0
fi
# One round under a window server of its own prefix that traces every request (the tests' server is
# left alone).
state=$build/wine-requests
trace=$(mktemp)
cleanup() { "$harness" "$state" --stop; rm -f "$trace"; }
trap cleanup EXIT
"$harness" "$state" --start
eval "$("$harness" "$state" --env)"
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=$(command -v wineserver)
"$server" -k
"$server" -w
"$server" -f -d1 -p 2>"$trace" &
traced=$!
run "$state" 1 >/dev/null
"$server" -k
wait "$traced" || true
python3 "$root/player/bench/start_requests.py" "$trace"
