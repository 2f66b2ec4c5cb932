#!/bin/bash
# Downloads a 200 MB file from nginx on 127.0.0.1 with the Internet Transfer control (under Wine,
# GetChunk(1024) written piece by piece, as the download control reads) and with curl, checks both
# copies and prints the throughput ratio and the peak working sets.
#   runtime/inet/bench/run-inet-bench.sh [win64 build folder]   (default build/bench-win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
bench=$build/runtime/inet/bench/inet_bench.exe
[ -f "$bench" ] || { echo "build $bench first" >&2; exit 1; }
# the figures alone on the program's output, also when run by hand (Wine's errors would come first)
export ZAVFLV_WINEDEBUG=${ZAVFLV_WINEDEBUG:--all}
. "$root/testsupport/bench_peers.sh"
bench_peers_start "$root" "$build" inet-bench

curl_out=$(/usr/bin/time -f 'peak_kb=%M' curl -s -o "$work/curl.bin" -w 'seconds=%{time_total}\n' "$url" 2>&1)
curl_s=$(echo "$curl_out" | sed -n 's/^seconds=//p')
curl_kb=$(echo "$curl_out" | sed -n 's/^peak_kb=//p')
bench_check "$work/curl.bin" curl

out=$("$harness" "$build/wine" "$bench" "$url" "$(bench_winpath "$work/inet.bin")" 1024 | tr -d '\r')
case $out in
  bytes=$SIZE_200MB\ seconds=*) ;;
  *) echo "Inet: $out" >&2; exit 1 ;;
esac
bench_check "$work/inet.bin" "Inet GetChunk(1024)"
inet_s=$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
inet_kb=$(echo "$out" | sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p')

awk -v mb="$mb" -v c="$curl_s" -v i="$inet_s" -v ck="$curl_kb" -v ik="$inet_kb" 'BEGIN {
  printf "curl                  %7.3f s  %8.1f MB/s  peak working set %6.1f MB\n", c, mb / c, ck / 1024
  printf "Inet GetChunk(1024)   %7.3f s  %8.1f MB/s  peak working set %6.1f MB\n", i, mb / i, ik / 1024
  printf "throughput ratio Inet/curl: %.2f\n", c / i
}'
