#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default build/).
#   scripts/build.sh [--keep] [--target NAME]... [CMAKE_OPTION...]
# ORVIK_SANITIZE=1 builds a Debug build (assertions on) with AddressSanitizer and
# UndefinedBehaviorSanitizer, otherwise a RelWithDebInfo build. The CMAKE_OPTIONs (-DNAME=VALUE)
# are added to the configure step. --target builds only the named targets (default: all).
# --keep leaves a folder that is already configured as it is (only an ORVIK_SANITIZE given in the
# environment is applied to it); a new folder is configured with the project's defaults.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0 targets=() options=()
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=1 ;;
    --target) targets+=("$2"); shift ;;
    *) options+=("$1") ;;
  esac
  shift
done

"$root/scripts/deps.sh"
build=${BUILD_DIR:-$root/build}
sanitize=OFF type=RelWithDebInfo
[ "${ORVIK_SANITIZE:-0}" = 1 ] && sanitize=ON type=Debug
variant=(-DORVIK_SANITIZE=$sanitize -DCMAKE_BUILD_TYPE=$type)
if [ $keep = 0 ] || [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${variant[@]}" "${options[@]}" >/dev/null
elif [ -n "${ORVIK_SANITIZE+set}" ]; then
  cmake -S "$root" -B "$build" "${variant[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
