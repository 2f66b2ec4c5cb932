#!/bin/bash
# Builds the benchmark programs and runs every benchmark, one ratio line each (not part of
# ./test.sh). The portable code is timed as users run it: the "bench" preset is native -O2 without
# sanitizers; the Windows programs come from the win64 build and run under Wine.
#   ./bench.sh            everything
#   ./bench.sh gif|flv|http
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
what=${1:-all}
[ -x scripts/install-deps.sh ] && [ -z "${ZAVFLV_NO_DEPS:-}" ] && scripts/install-deps.sh >/dev/null
log=$root/build/bench.log
mkdir -p build
if [ "$what" != http ]; then
  cmake --preset bench >"$log" 2>&1 && cmake --build --preset bench -j4 >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = http ]; then
  cmake --preset win64 >>"$log" 2>&1 && \
    cmake --build --preset win64 -j4 --target online_http_bench online_http_floor >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = gif ]; then
  controls/bench/run-gif-bench.sh build/bench
fi
if [ "$what" = all ] || [ "$what" = flv ]; then
  flvextract/bench/run-bench.sh build/bench | sed -n 's/^  ratio ours\/ffmpeg: /FLV audio extraction: ratio ours\/ffmpeg /p'
fi
if [ "$what" = all ] || [ "$what" = http ]; then
  online/bench/run-http-bench.sh build/win64 | sed -n 's/^throughput ratio /HTTP 200 MB download: throughput ratio /p'
fi
