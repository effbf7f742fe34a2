#!/usr/bin/env bash
# Builds the programs and runs one: ./run.sh [trainer|coach] [program options...]
# The trainer connects to a server at localhost:6001, the coach to localhost:6002, unless
# --host/--port say otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
program=trainer
case "${1:-}" in trainer|coach) program=$1; shift ;; esac
BUILD_DIR=${BUILD_DIR:-$root/build}
export BUILD_DIR
"$root/scripts/build.sh" -DORVIK_BUILD_TESTS=OFF -DORVIK_BUILD_BENCH=OFF
binary="$BUILD_DIR/$program/orvik_$program"
if [ ! -x "$binary" ]; then
  echo "the $program program was not built: $binary is missing" >&2
  exit 1
fi
exec "$binary" "$@"
