#!/usr/bin/env bash
# Installs the dependencies, builds the project and runs every test:
#   1. the normal build and all its tests;
#   2. the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the threaded tests under ThreadSanitizer.
# Exits non-zero on any build failure, failed test or sanitizer report.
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
# CTest starts the tests that took longest first, from the times it kept of
# the last run; the sanitizer phases take the release phase's, so that their
# slowest tests do not start last and leave one core idle.
release_test_times() {  # release_test_times <folder>
  mkdir -p "$1/Testing/Temporary"
  cp build/release/Testing/Temporary/CTestCostData.txt "$1/Testing/Temporary/"
}

echo "== Build and test"
# The program and the tests with what they run; the benchmarks and the tools
# run by hand are left to `ninja -C build/release` or their own targets.
build build/release "controller all_tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Only the tests and the programs they run: the tools and the controller
# itself have no test of their own here.
build build/asan all_tests -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=address,undefined \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF
release_test_times build/asan
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Threaded tests under ThreadSanitizer"
build build/tsan threaded_tests -DCMAKE_BUILD_TYPE=Debug -DCONTROLLER_SANITIZE=thread \
  -DCONTROLLER_BUILD_BENCHMARKS=OFF
release_test_times build/tsan
TSAN_OPTIONS="suppressions=$top/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -L threaded -j "$jobs"
