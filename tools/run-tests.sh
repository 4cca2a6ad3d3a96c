#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs every test:
#   1. the program and every test under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   2. the threaded tests again under ThreadSanitizer.
# The two runs share the cores, then the tests that measure timing run
# alone. Exits non-zero on any build failure, failed test or sanitizer
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# Compiler cache hits also for another checkout of the same sources (CI
# clones afresh each time).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

tools/install-dependencies.sh

jobs=$(nproc)
build() {  # build <folder> "<targets...>" <cmake options...>
  local dir=$1 targets=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  # shellcheck disable=SC2086 # the targets are a list
  ninja -C "$dir" $targets
}
echo "== Build under AddressSanitizer and UndefinedBehaviorSanitizer"
# The program and the tests with what they run; the benchmarks and the tools
# run by hand are left to `ninja -C build/release` or their own targets.
build build/asan "controller all_tests" -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=address,undefined \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF
echo "== Build the threaded tests under ThreadSanitizer"
build build/tsan threaded_tests -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=thread \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF

asan_tests() {
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build/asan --output-on-failure "$@"
}
tsan_tests() {
  TSAN_OPTIONS="suppressions=$top/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure -L threaded "$@"
}

# Most tests wait on timers, peers and the simulated kiln rather than
# compute, so one run alone leaves the cores mostly idle: the two runs go
# side by side, each printed once it ends.
echo "== Tests under both sanitizers, side by side"
failed=0
asan_tests -LE '^alone$' -j "$jobs" > build/asan/side-by-side.log 2>&1 & asan_run=$!
tsan_tests -LE '^alone$' -j "$jobs" > build/tsan/side-by-side.log 2>&1 & tsan_run=$!
wait "$asan_run" || failed=1
echo "-- AddressSanitizer and UndefinedBehaviorSanitizer"
cat build/asan/side-by-side.log
wait "$tsan_run" || failed=1
echo "-- ThreadSanitizer"
cat build/tsan/side-by-side.log

# The tests that measure relay and reading timing, with nothing beside them.
echo "== Timing tests, alone"
asan_tests -L '^alone$' || failed=1
tsan_tests -L '^alone$' || failed=1
exit "$failed"
