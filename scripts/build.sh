#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default build/). ORVIK_SANITIZE=1 builds with ASan and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build=${BUILD_DIR:-$root/build}
sanitize=OFF
[ "${ORVIK_SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S "$root" -B "$build" -DORVIK_SANITIZE=$sanitize "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
