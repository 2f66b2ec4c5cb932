#!/bin/bash
# The menu hook's cost under Wine: 1,000,000 sent messages with and without it.
#   menuskin/bench/run-menu-bench.sh [BUILD_DIR]   (default build/bench-win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-win64}
exe=$build/menuskin/bench/menuskin_hook_bench.exe
[ -f "$exe" ] || { echo "build menuskin_hook_bench first" >&2; exit 1; }
"$root/cmake/wine-run.sh" "$build/wine" "$exe" | tr -d '\r'
