#!/bin/bash
# The playlist control against a three-column report list view (see play_list_bench.cpp).
#   playlist/bench/run-bench.sh BUILD_DIR [n ...]      BUILD_DIR: a win64 build
#   ZAVFLV_BENCH_LISTVIEW_MAX=1000 runs the list view only up to 1,000 rows (it is slow under Wine)
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
# a Wine state of its own, so that test runs of the same build (which stop their harness) leave it alone
harness=("$here/../../cmake/wine-run.sh" "$build/wine-bench")
"${harness[@]}" --start
trap '"${harness[@]}" --stop' EXIT
"${harness[@]}" "$build/playlist/bench/playlist_bench.exe" "$@" | tr -d '\r'
