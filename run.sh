#!/usr/bin/env bash
# Builds one program and runs it: ./run.sh [trainer|coach] [program options...]
# The trainer connects to a server at localhost:6001, the coach to localhost:6002, unless
# --host/--port say otherwise.
# Only the program (and the library under it) is built; the settings of an already configured
# build folder are left as they are, so ./test.sh and ./run.sh share one folder in any order.
# The build's progress goes to standard error: standard output is the program's own.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# No word, or an option first, means the trainer; any other first word is refused before
# anything is built.
program=trainer
if [ $# -gt 0 ]; then
  case $1 in
    trainer|coach) program=$1; shift ;;
    -*) ;;
    *)
      echo "usage: $0 [trainer|coach] [program options...] (\"$1\" is not a program)" >&2
      exit 2
      ;;
  esac
fi
BUILD_DIR=${BUILD_DIR:-$root/build}
export BUILD_DIR
"$root/scripts/build.sh" --keep --target "orvik_$program" >&2
exec "$BUILD_DIR/$program/orvik_$program" "$@"
