#!/bin/bash
# Downloads a 200 MB file from nginx on 127.0.0.1 through the download control (under Wine, CHUNK
# 1024 and 65536) and through the plain Inet read loop of the same chunk size (the floor,
# runtime/inet/bench/inet_bench), alternating, best of three each; checks every copy and prints
# the throughput ratios control/floor and curl's figure for the record.
#   online/bench/run-download-bench.sh [win64 build folder]   (default build/win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
ours=$build/online/bench/online_download_bench.exe
floor=$build/runtime/inet/bench/inet_bench.exe
for f in "$ours" "$floor"; do [ -f "$f" ] || { echo "build $f first" >&2; exit 1; }; done
peers=$build/download-bench-peers
work=$build/download-bench-out
mkdir -p "$work"
harness="$root/cmake/wine-run.sh"
if [ -f "$build/wine/xvfb.pid" ] && kill -0 "$(cat "$build/wine/xvfb.pid")" 2>/dev/null; then stop_wine=; else stop_wine=1; fi
/usr/bin/python3 "$root/runtime/inet/tests/inet_peers.py" start "$peers" --big
cleanup() {
  /usr/bin/python3 "$root/runtime/inet/tests/inet_peers.py" stop "$peers"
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
  rm -f "$1"
}
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
best() { sort -g | head -1; }

curl_s=$(curl -s -o "$work/curl.bin" -w '%{time_total}\n' "$url")
check "$work/curl.bin" curl

"$harness" "$build/wine" --start
for chunk in 1024 65536; do
  f_all=; o_all=
  for _ in 1 2 3; do
    out=$("$harness" "$build/wine" "$floor" "$url" "$(winpath "$work/floor.bin")" "$chunk" | tr -d '\r')
    case $out in bytes=$SIZE_200MB\ seconds=*) ;; *) echo "floor: $out" >&2; exit 1 ;; esac
    check "$work/floor.bin" "Inet read loop $chunk"
    f_all+="$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')"$'\n'
    out=$("$harness" "$build/wine" "$ours" "$url" "$(winpath "$work/ours.bin")" "$chunk" | tr -d '\r')
    case $out in bytes=$SIZE_200MB\ seconds=*) ;; *) echo "DownLoad: $out" >&2; exit 1 ;; esac
    check "$work/ours.bin" "DownLoad $chunk"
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
