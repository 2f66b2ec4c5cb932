#!/bin/bash
# The benchmark movie played in the Flash control under the Wine harness of a win64 build, against
# the same frames drawn beforehand and only shown (its floor), in one run.
#   flash/swf/bench/run-swf-play-bench.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
harness=("$here/../../../cmake/wine-run.sh" "$build/wine")
"${harness[@]}" --start
trap '"${harness[@]}" --stop' EXIT
"${harness[@]}" "$build/flash/swf/bench/flash_swf_play_bench.exe" "${2:-10}"
