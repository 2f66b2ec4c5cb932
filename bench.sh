#!/bin/bash
# Builds the benchmark programs and runs every benchmark, one ratio line each (not part of
# ./test.sh). The portable code is timed as users run it: the "bench" preset is native -O2 without
# sanitizers; the Windows programs come from the bench-win64 build (-O2, where the tests' win64
# build is -O1) and run under Wine.
#   ./bench.sh            everything
#   ./bench.sh gif|flv|http|video|inet|start|play|full|browser|download|queue|swf|config
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
what=${1:-all}
[ -x scripts/install-deps.sh ] && [ -z "${ZAVFLV_NO_DEPS:-}" ] && scripts/install-deps.sh >/dev/null
log=$root/build/bench.log
# the programs' own error lines would come between the figures
export ZAVFLV_WINEDEBUG=-all
mkdir -p build
if [ "$what" != http ] && [ "$what" != inet ] && [ "$what" != play ] && [ "$what" != start ] \
   && [ "$what" != download ] && [ "$what" != queue ] && [ "$what" != full ]; then
  cmake --preset bench >"$log" 2>&1 && cmake --build --preset bench -j4 >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = http ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && \
    cmake --build --preset bench-win64 -j4 --target online_http_bench online_http_floor >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = video ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && cmake --build --preset bench-win64 -j4 --target flash_bench >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = inet ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && cmake --build --preset bench-win64 -j4 --target inet_bench >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = download ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && \
    cmake --build --preset bench-win64 -j4 --target online_download_bench inet_bench >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = start ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && \
    cmake --build --preset bench-win64 -j4 --target ZavFlv player_start_bench player_trivial_window >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = queue ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && cmake --build --preset bench-win64 -j4 --target online_queue_bench >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = config ]; then
  build/bench/startup/startup_xml_bench | sed -n \
    -e 's/^ratio ours\/libxml2: /Config.xml with a 10 MB comment read: ratio ours\/libxml2 /p' \
    -e 's/^growth ratio: /Config.xml with a 10 MB then a 5 MB comment read: growth ratio (2 = linear) /p' \
    -e 's/^junk ratio ours\/libxml2: /Config.xml of 10 MB of junk refused: ratio ours\/libxml2 /p' \
    -e 's/^gb2312 ratio ours\/libxml2: /Config.xml declared GB2312 with a 10 MB comment read: ratio ours\/libxml2 /p' \
    -e 's/^gb2312 growth ratio: /Config.xml declared GB2312 with a 10 MB then a 5 MB comment read: growth ratio (2 = linear) /p' \
    -e 's/^utf-16 ratio ours\/libxml2: /Config.xml in UTF-16 with a 10 MB comment read: ratio ours\/libxml2 /p'
fi
if [ "$what" = all ] || [ "$what" = swf ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && cmake --build --preset bench-win64 -j4 --target flash_swf_play_bench >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = play ] || [ "$what" = full ]; then
  cmake --preset bench-win64 >>"$log" 2>&1 && \
    cmake --build --preset bench-win64 -j4 --target ZavFlv player_play_floor >>"$log" 2>&1 \
    || { tail -30 "$log" >&2; exit 1; }
fi
if [ "$what" = all ] || [ "$what" = gif ]; then
  controls/bench/run-gif-bench.sh build/bench
fi
if [ "$what" = all ] || [ "$what" = browser ]; then
  # (a growth ratio of about 2 is a cost in proportion to the page's size)
  build/bench/runtime/browser/browser_bench | sed -n \
    -e 's/^ratio ours\/gumbo: /Browser stand-in, 2 MB result page loaded and walked: ratio ours\/gumbo /p' \
    -e 's/^growth ratio attributes in one tag: /Browser stand-in, one tag of 50,000 then 100,000 attributes parsed: growth ratio /p' \
    -e 's/^growth ratio nested div: /Browser stand-in, 50,000 then 100,000 nested <div> parsed: growth ratio /p'
fi
if [ "$what" = all ] || [ "$what" = swf ]; then
  build/bench/flash/swf/bench/flash_swf_bench | sed -n \
    -e 's/^ratio frame\/interval: /SWF 550x400 30 fps, 300 shapes drawn natively: ratio frame time\/interval /p' \
    -e 's/^ratio 100,000\/50,000 edges: /SWF shape of 65,534 line styles over 100,000 edges against half of each: ratio of frame times (2 = linear) /p'
  flash/swf/bench/run-swf-play-bench.sh build/bench-win64 | sed -n \
    's/^ratio control\/floor CPU: /SWF 550x400 30 fps, 300 shapes played in the control under Wine: CPU ratio control\/floor (prepared frames shown) /p'
fi
if [ "$what" = all ] || [ "$what" = flv ]; then
  flvextract/bench/run-bench.sh build/bench | sed -n 's/^  ratio ours\/ffmpeg: /FLV audio extraction: ratio ours\/ffmpeg /p'
fi
if [ "$what" = all ] || [ "$what" = http ]; then
  cmake --preset bench >>"$log" 2>&1 && cmake --build --preset bench -j4 --target online_header_bench >>"$log" 2>&1 && \
    build/bench/online/online_header_bench | sed 's/^/HTTP reply /'
  online/bench/run-http-bench.sh build/bench-win64 | sed -n 's/^throughput ratio /HTTP 200 MB download: throughput ratio /p'
fi
if [ "$what" = all ] || [ "$what" = video ]; then
  flash/video/bench/run-video-bench.sh build/bench build/bench-win64 | sed -n \
    -e 's/^ratio ours\/ffmpeg: /FLV1 640x480 60 s video decoding: ratio ours\/ffmpeg /p' \
    -e 's/^playing in the stand-in: cpu\/media: /FLV1 640x480 60 s played in the stand-in under Wine: CPU /p'
fi
if [ "$what" = all ] || [ "$what" = inet ]; then
  runtime/inet/bench/run-inet-bench.sh build/bench-win64 | sed -n \
    -e 's/^throughput ratio Inet\/curl: /Internet Transfer control 200 MB GetChunk(1024): throughput ratio Inet\/curl /p' \
    -e 's/^Inet GetChunk(1024) *[0-9.]* s *[0-9.]* MB\/s  peak working set *\([0-9.]*\) MB/Internet Transfer control 200 MB GetChunk(1024): peak working set \1 MB/p'
fi
if [ "$what" = all ] || [ "$what" = download ]; then
  online/bench/run-download-bench.sh build/bench-win64 | sed -n \
    -e 's/^throughput ratio DownLoad\/floor CHUNK \([0-9]*\): /Download control 200 MB CHUNK \1: throughput ratio DownLoad\/Inet read loop /p' \
    -e 's/^curl (native) *\([0-9.]*\) s *\([0-9.]*\) MB\/s/Download control 200 MB: curl (native, for the record) \1 s, \2 MB\/s/p'
fi
if [ "$what" = all ] || [ "$what" = start ]; then
  player/bench/run-start-bench.sh build/bench-win64 | sed -n 's/^start-time ratio ours\/floor: /Main window start under Wine: ratio ours\/floor window (manifest, DLLs, Config.xml) /p'
  player/bench/run-start-bench.sh build/bench-win64 1 --requests | sed 's/^/Main window start under Wine: /'
fi
if [ "$what" = all ] || [ "$what" = play ]; then
  python3 player/bench/play_bench.py build/bench-win64 | sed -n \
    -e 's/^playback ratio ZavFlv\/floor, process CPU: /Playback 640x480 FLV1+MP3 in the default window: CPU ratio ours\/floor /p' \
    -e 's/^playback ratio ZavFlv\/floor, with wineserver and X: /Playback 640x480 FLV1+MP3 in the default window, with wineserver and X: ratio ours\/floor /p' \
    -e 's/^mpv natively/Playback, mpv natively/p'
fi
if [ "$what" = all ] || [ "$what" = full ]; then
  # (the floor shows a prepared picture of the drawn size and decodes nothing)
  python3 player/bench/play_bench.py build/bench-win64 3 12 --full-screen | sed -n \
    -e 's/^full-screen ratio ZavFlv\/floor, process CPU: /Playback 1280x720 FLV1+MP3 in full screen on 1920x1080: CPU ratio ours\/floor /p' \
    -e 's/^full-screen ratio ZavFlv\/ffmpeg, process CPU: /Playback 1280x720 FLV1+MP3 in full screen on 1920x1080: CPU ratio ours\/ffmpeg -threads 1 decoding and scaling to 1920x1080 (bilinear, BGRA) /p' \
    -e 's/^full-screen ratio full screen\/default window, process CPU: /Playback 1280x720 FLV1+MP3: CPU ratio full screen on 1920x1080\/default window /p'
fi
if [ "$what" = all ] || [ "$what" = queue ]; then
  online/bench/run-queue-bench.sh build/bench-win64 | sed -n \
    's/^files=\([0-9]*\) window=\([a-z]*\) queue_ms=\([0-9]*\) single_ms=\([0-9]*\) ratio=/Download manager \2, a queue of \1 small files under Wine (\3 ms, bare control \4 ms): ratio queue\/single /p'
fi
