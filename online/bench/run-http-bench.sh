#!/bin/bash
# Downloads a 200 MB file from nginx on 127.0.0.1 with DataConnection (under Wine), with a plain
# Win32 loop of recv and WriteFile (the floor: the platform's own speed under Wine) and with curl,
# checks every copy and prints DataConnection's throughput as a share of the floor and of curl.
#   online/bench/run-http-bench.sh [win64 build folder]   (default build/bench-win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench-win64}" && pwd)
bench=$build/online/bench/online_http_bench.exe
floor=$build/online/bench/online_http_floor.exe
[ -f "$bench" ] && [ -f "$floor" ] || { echo "build $bench and $floor first" >&2; exit 1; }
. "$root/testsupport/bench_peers.sh"
bench_peers_start "$root" "$build" http-bench

curl_s=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")
bench_check "$work/curl.bin" curl

winpath=$(bench_winpath "$work/dc.bin")
best() {  # label program args...: best of 3 seconds, copies checked
  local label=$1 t b=; shift
  for _ in 1 2 3; do
    out=$("$harness" "$build/wine" "$@" | tr -d '\r')
    case $out in
      bytes=$SIZE_200MB\ seconds=*) t=${out##*seconds=} ;;
      *) echo "$label: $out" >&2; exit 1 ;;
    esac
    bench_check "$work/dc.bin" "$label"
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b"
}
floor_s=$(best "floor (recv + WriteFile)" "$floor" "$url" "$winpath")
declare -A dc_s
for packet in 1024 65536; do
  dc_s[$packet]=$(best "DataConnection (PacketSize $packet)" "$bench" "$url" "$winpath" "$packet")
done

awk -v mb="$mb" -v c="$curl_s" -v f="$floor_s" -v d1="${dc_s[1024]}" -v d64="${dc_s[65536]}" 'BEGIN {
  printf "curl (native)                   %7.3f s  %8.1f MB/s\n", c, mb / c
  printf "floor: recv 64 KB + WriteFile   %7.3f s  %8.1f MB/s\n", f, mb / f
  printf "DataConnection PacketSize 1024  %7.3f s  %8.1f MB/s\n", d1, mb / d1
  printf "DataConnection PacketSize 65536 %7.3f s  %8.1f MB/s\n", d64, mb / d64
  printf "throughput ratio DataConnection/floor: %.2f (PacketSize 1024), %.2f (PacketSize 65536)\n", f / d1, f / d64
  printf "throughput ratio DataConnection/curl: %.2f (PacketSize 1024), %.2f (PacketSize 65536)\n", c / d1, c / d64
}'
