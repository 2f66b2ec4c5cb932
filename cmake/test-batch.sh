#!/bin/sh
# The command of every GoogleTest case (gtest_discover_tests' emulator, see zavflv_test):
#   test-batch.sh STATE_DIR TESTS SUITES ALONE -- [RUNNER ...] PROGRAM --gtest_filter=Suite.Test --gtest_also_run_disabled_tests
# The first case of a batch (the program's cases, or a suite's when the program has more than
# SUITES) that a CTest run starts runs the batch's cases of that run in one process
# (test-batch.py); the others print the verdict it kept for them. This part is a plain shell,
# since starting a process is most of what each case costs.
state=$1 tests=$2 suites=$3 alone=$4
shift 5
eval "filter=\${$(($# - 1))}; last=\${$#}"
case "$filter:$last" in
  --gtest_filter=*:--gtest_also_run_disabled_tests) ;;
  *) exec "$@" ;;  # the listing of the tests, or a run by hand
esac
name=${filter#--gtest_filter=}
# ALONE: gtest patterns joined by ":", the cases that need a process of their own
set -f
IFS=:
for pattern in $alone; do
  # shellcheck disable=SC2254
  case "$name" in $pattern) exec "$@" ;; esac
done
unset IFS
set +f
[ "${ZAVFLV_TEST_ALONE:-}" = 1 ] && exec "$@"
# The run is the CTest process that started this case: its process id and start time.
read -r comm < "/proc/$PPID/comm" 2>/dev/null || exec "$@"
[ "$comm" = ctest ] || exec "$@"
read -r stat < "/proc/$PPID/stat" || exec "$@"
set -f
# shellcheck disable=SC2086
set -- ${stat##*) } -- "$@"
run=$PPID-${20}
while [ "$1" != -- ]; do shift; done
shift
set +f
result=$state/$run/${tests##*/}/$name
if [ -f "$result.rc" ]; then
  cat "$result.out"
  read -r rc < "$result.rc"
  exit "$rc"
fi
exec /usr/bin/python3 -I -S "${0%.sh}.py" "$state" "$tests" "$suites" "$alone" "$run" "$result" -- "$@"
