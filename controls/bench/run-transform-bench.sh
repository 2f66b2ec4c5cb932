#!/bin/bash
# Runs the window-shape benchmark under Wine and prints its table.
#   controls/bench/run-transform-bench.sh [win64 build folder] [rounds]   (default build/bench-win64, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
bench=$build/controls/controls_transform_bench.exe
[ -f "$bench" ] || { echo "build $bench first" >&2; exit 1; }
harness="$root/cmake/wine-run.sh"
# Stop the Wine display and server afterwards unless a test run had them going already.
if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
cleanup() { if [ -n "$stop_wine" ]; then "$harness" "$build/wine" --stop; fi; }
trap cleanup EXIT
"$harness" "$build/wine" "$bench" "${2:-20}" | tr -d '\r'
