#!/bin/bash
# Downloads a 200 MB file from nginx on 127.0.0.1 with DataConnection (under Wine), with a plain
# Win32 loop of recv and WriteFile (the floor: the platform's own speed under Wine) and with curl,
# checks every copy and prints DataConnection's throughput as a share of the floor and of curl.
#   online/bench/run-http-bench.sh [win64 build folder]   (default build/win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
bench=$build/online/bench/online_http_bench.exe
floor=$build/online/bench/online_http_floor.exe
[ -f "$bench" ] && [ -f "$floor" ] || { echo "build $bench and $floor first" >&2; exit 1; }
peers=$build/online/bench-peers
work=$build/online/bench-out
mkdir -p "$work"
harness="$root/cmake/wine-run.sh"
# Stop the Wine display and server afterwards unless a test run had them going already.
if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
/usr/bin/python3 "$root/online/tests/peers/peers.py" start "$peers" --big
cleanup() {
  /usr/bin/python3 "$root/online/tests/peers/peers.py" stop "$peers"
  rm -rf "$work"
  if [ -n "$stop_wine" ]; then "$harness" "$build/wine" --stop; fi
}
trap cleanup EXIT
. "$peers/ports.env"
url=http://127.0.0.1:$NGINX/files/200mb.bin
mb=$(( SIZE_200MB / 1048576 ))

check() {  # file label
  local sum
  sum=$(sha256sum "$1" | cut -d' ' -f1)
  [ "$sum" = "$SHA_200MB" ] || { echo "$2: the copy differs from the served file" >&2; exit 1; }
}

curl_s=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")
check "$work/curl.bin" curl
rm -f "$work/curl.bin"

winpath="Z:$(echo "$work/dc.bin" | tr / '\\')"
best() {  # label program args...: best of 3 seconds, copies checked
  local label=$1 t b=; shift
  for _ in 1 2 3; do
    out=$("$harness" "$build/wine" "$@" | tr -d '\r')
    case $out in
      bytes=$SIZE_200MB\ seconds=*) t=${out##*seconds=} ;;
      *) echo "$label: $out" >&2; exit 1 ;;
    esac
    check "$work/dc.bin" "$label"
    rm -f "$work/dc.bin"
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b"
}
"$harness" "$build/wine" --start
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
