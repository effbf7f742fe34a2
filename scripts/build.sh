#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default build/). ORVIK_SANITIZE=1 builds a Debug build
# (assertions on) with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=${BUILD_DIR:-$root/build}
sanitize=OFF type=RelWithDebInfo
[ "${ORVIK_SANITIZE:-0}" = 1 ] && sanitize=ON type=Debug
cmake -S "$root" -B "$build" -DORVIK_SANITIZE=$sanitize -DCMAKE_BUILD_TYPE=$type "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
