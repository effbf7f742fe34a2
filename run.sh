#!/usr/bin/env bash
# Builds one program and runs it: ./run.sh [trainer|coach] [program options...]
# The trainer connects to a server at localhost:6001, the coach to localhost:6002, unless
# --host/--port say otherwise.
# Only the program (and the library under it) is built; the settings of an already configured
# build folder are left as they are, so ./test.sh and ./run.sh share one folder in any order.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
program=trainer
case "${1:-}" in trainer|coach) program=$1; shift ;; esac
BUILD_DIR=${BUILD_DIR:-$root/build}
export BUILD_DIR
"$root/scripts/build.sh" --keep --target "orvik_$program"
exec "$BUILD_DIR/$program/orvik_$program" "$@"
