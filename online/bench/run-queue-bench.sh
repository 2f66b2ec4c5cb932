#!/bin/bash
# A queue of small files through the download manager against the same files fetched by a bare
# download control, both under Wine from the fake sites on 127.0.0.1; prints the time ratio with
# the manager shown and hidden (minimised).
#   online/bench/run-queue-bench.sh [win64 build folder] [files]   (defaults build/bench-win64, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
files=${2:-100}
bench=$build/online/bench/online_queue_bench.exe
[ -f "$bench" ] || { echo "build $bench first" >&2; exit 1; }
sites=$build/online/bench-sites
harness="$root/cmake/wine-run.sh"
if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
/usr/bin/python3 "$root/testsupport/fake_sites.py" start "$sites" >/dev/null
cleanup() {
  /usr/bin/python3 "$root/testsupport/fake_sites.py" stop "$sites" >/dev/null
  if [ -n "$stop_wine" ]; then "$harness" "$build/wine" --stop; fi
}
trap cleanup EXIT
. "$sites/ports.env"
"$harness" "$build/wine" "$bench" "127.0.0.1:$FAKE_SITES" "$files" | tr -d '\r'
ZAVFLV_BENCH_HIDDEN=1 "$harness" "$build/wine" "$bench" "127.0.0.1:$FAKE_SITES" "$files" | tr -d '\r'
