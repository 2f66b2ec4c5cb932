#!/bin/bash
# Downloads a 200 MB file from nginx on 127.0.0.1 through the download control (under Wine, CHUNK
# 1024 and 65536) and through the plain Inet read loop of the same chunk size (the floor,
# runtime/inet/bench/inet_bench), alternating, best of three each; checks every copy and prints
# the throughput ratios control/floor and curl's figure for the record.
#   online/bench/run-download-bench.sh [win64 build folder]   (default build/bench-win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
ours=$build/online/bench/online_download_bench.exe
floor=$build/runtime/inet/bench/inet_bench.exe
for f in "$ours" "$floor"; do [ -f "$f" ] || { echo "build $f first" >&2; exit 1; }; done
. "$root/testsupport/bench_peers.sh"
bench_peers_start "$root" "$build" download-bench
best() { sort -g | head -1; }

curl_s=$(curl -s -o "$work/curl.bin" -w '%{time_total}\n' "$url")
bench_check "$work/curl.bin" curl

for chunk in 1024 65536; do
  f_all=; o_all=
  for _ in 1 2 3; do
    out=$("$harness" "$build/wine" "$floor" "$url" "$(bench_winpath "$work/floor.bin")" "$chunk" | tr -d '\r')
    case $out in bytes=$SIZE_200MB\ seconds=*) ;; *) echo "floor: $out" >&2; exit 1 ;; esac
    bench_check "$work/floor.bin" "Inet read loop $chunk"
    f_all+="$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')"$'\n'
    out=$("$harness" "$build/wine" "$ours" "$url" "$(bench_winpath "$work/ours.bin")" "$chunk" | tr -d '\r')
    case $out in bytes=$SIZE_200MB\ seconds=*) ;; *) echo "DownLoad: $out" >&2; exit 1 ;; esac
    bench_check "$work/ours.bin" "DownLoad $chunk"
    o_all+="$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')"$'\n'
  done
  f_s=$(printf '%s' "$f_all" | best)
  o_s=$(printf '%s' "$o_all" | best)
  awk -v mb="$mb" -v c="$chunk" -v f="$f_s" -v o="$o_s" 'BEGIN {
    printf "Inet read loop CHUNK %-5d %7.3f s  %8.1f MB/s\n", c, f, mb / f
    printf "DownLoad       CHUNK %-5d %7.3f s  %8.1f MB/s\n", c, o, mb / o
    printf "throughput ratio DownLoad/floor CHUNK %d: %.2f\n", c, f / o
  }'
done
awk -v mb="$mb" -v c="$curl_s" 'BEGIN { printf "curl (native) %7.3f s  %8.1f MB/s\n", c, mb / c }'
