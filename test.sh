#!/usr/bin/env bash
# Builds everything (tests and benchmarks always on) and runs the whole test suite; finding no
# test at all is a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh" -DBUILD_TESTING=ON -DORVIK_BUILD_BENCH=ON
build=${BUILD_DIR:-$root/build}
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$build" && ctest --output-on-failure --no-tests=error -j "$(nproc)"
