#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs every test:
#   1. the program and every test under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   2. the threaded tests again under ThreadSanitizer.
# Exits non-zero on any build failure, failed test or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# Compiler cache hits also for another checkout of the same sources (CI
# clones afresh each time).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
# The test programs reuse precompiled headers, which the cache takes only so.
export CCACHE_SLOPPINESS=pch_defines,time_macros

tools/install-dependencies.sh

jobs=$(nproc)
build() {  # build <folder> "<targets...>" <cmake options...>
  local dir=$1 targets=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  # shellcheck disable=SC2086 # the targets are a list
  ninja -C "$dir" $targets
}
# The ThreadSanitizer phase starts the tests that took longest under the
# first phase first, from the times CTest kept of that run, so that its
# slowest tests do not start last and leave one core idle. (The first phase
# has no times on a fresh clone; there the tests marked LONG start first.)
first_phase_test_times() {  # first_phase_test_times <folder>
  mkdir -p "$1/Testing/Temporary"
  cp build/asan/Testing/Temporary/CTestCostData.txt "$1/Testing/Temporary/"
}

echo "== Build, and test under AddressSanitizer and UndefinedBehaviorSanitizer"
# The program and the tests with what they run; the benchmarks and the tools
# run by hand are left to `ninja -C build/release` or their own targets.
build build/asan "controller all_tests" -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=address,undefined \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Threaded tests under ThreadSanitizer"
build build/tsan threaded_tests -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=thread \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF
first_phase_test_times build/tsan
TSAN_OPTIONS="suppressions=$top/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -L threaded -j "$jobs"
