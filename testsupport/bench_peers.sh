# Sourced by the download benchmarks: nginx on 127.0.0.1 serving a 200 MB file, the Wine display
# and server of the build folder (stopped afterwards unless a test run had them going), and the
# check of every copy against the served file.
#   bench_peers_start ROOT BUILD NAME  starts them (state under BUILD/NAME); sets harness, work,
#                                      url, mb, SIZE_200MB, SHA_200MB; cleans up at exit
#   bench_check FILE LABEL             exits unless FILE equals the served file; removes FILE
#   bench_winpath PATH                 the Wine path of PATH
bench_peers_start() {
  local root=$1 build=$2 name=$3
  bench_peers=$build/$name-peers
  work=$build/$name-out
  harness=$root/cmake/wine-run.sh
  bench_wine=$build/wine
  mkdir -p "$work"
  if [ -f "$bench_wine/xvfb.pid" ] && kill -0 "$(cat "$bench_wine/xvfb.pid")" 2>/dev/null; then
    bench_stop_wine=
  else
    bench_stop_wine=1
  fi
  bench_local_peers=$root/testsupport/local_peers.py
  /usr/bin/python3 "$bench_local_peers" start "$bench_peers" --big
  trap bench_peers_cleanup EXIT
  . "$bench_peers/ports.env"
  url=http://127.0.0.1:$NGINX/files/200mb.bin
  mb=$(( SIZE_200MB / 1048576 ))
  "$harness" "$bench_wine" --start
}

bench_peers_cleanup() {
  /usr/bin/python3 "$bench_local_peers" stop "$bench_peers"
  rm -rf "$work"
  if [ -n "$bench_stop_wine" ]; then "$harness" "$bench_wine" --stop; fi
}

bench_check() {
  local sum
  sum=$(sha256sum "$1" | cut -d' ' -f1)
  [ "$sum" = "$SHA_200MB" ] || { echo "$2: the copy differs from the served file" >&2; exit 1; }
  rm -f "$1"
}

bench_winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
