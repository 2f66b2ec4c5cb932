#!/bin/bash
# Builds the three presets and runs every test of native and win64 (win64 under Wine).
# Usage: ./test.sh [ctest arguments, e.g. -R http]
set -uo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh || exit 1
jobs=$(nproc)
status=0
echo "== include floors"
python3 scripts/check-includes.py || status=1
for preset in native win64 win32; do
  echo "== build $preset"
  if ! { cmake --preset "$preset" >"build-$preset.log" 2>&1 && cmake --build --preset "$preset" -j "$jobs" >>"build-$preset.log" 2>&1; }; then
    tail -n 60 "build-$preset.log"
    echo "build of $preset FAILED (see build-$preset.log)"
    exit 1
  fi
done
# report <log>: the failures with their output, then CTest's summary; the whole log stays in <log>
report() {
  grep -E -A150 '\*\*\*Failed|\*\*\*Exception|\*\*\*Timeout|Not Run' "$1" | head -n 1500
  grep -E '^[0-9]+% tests passed|tests failed out of|^Total Test time|^The following tests|^\s+[0-9]+ - |^No tests were found' "$1"
}
for preset in native win64; do
  echo "== test $preset"
  if [ "$preset" = win64 ]; then
    # The Wine prefixes and screens are made before CTest lists the tests: made by the first
    # listing while the others wait for it, on a loaded machine, they outlasted the listing's limit.
    # every state folder the configure step wrote (the plain screen and each managed one)
    for state in build/win64/wine build/win64/wine-*/; do
      state=${state%/}
      cmake/wine-run.sh "$state" --env >/dev/null || { echo "the Wine harness of $state could not be made"; status=1; }
    done
  fi
  # Tests labelled "desktop" drive the real pointer and keyboard and need the foreground, which any
  # other test's window may take: they run after the others, one at a time.
  ctest --preset "$preset" -j "$jobs" -LE desktop --timeout 600 --output-on-failure "$@" >"test-$preset.log" 2>&1
  rc=$?
  report "test-$preset.log"
  [ $rc -eq 0 ] || status=1
  if [ "$preset" = win64 ]; then
    echo "== test $preset, desktop tests one at a time"
    ctest --preset "$preset" -j 1 -L desktop --timeout 600 --output-on-failure "$@" >"test-$preset-desktop.log" 2>&1
    rc=$?
    report "test-$preset-desktop.log"
    # a -R that selects no desktop test is no failure
    if [ $rc -ne 0 ] && ! grep -q '^No tests were found' "test-$preset-desktop.log"; then status=1; fi
  fi
done
[ $status -eq 0 ] && echo "ALL TESTS PASSED" || echo "TESTS FAILED"
exit $status
