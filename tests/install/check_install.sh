#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, builds tests/install/app against the installed
# package alone (find_package(orvik), orvik::orvik) and runs it; the programs built in the tree
# must be installed too.
#   check_install.sh BUILD_DIR CXX_COMPILER BUILD_TYPE SANITIZE(ON|OFF)
set -euo pipefail
build=$1 cxx=$2 type=$3 sanitize=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for program in "$build"/*/orvik_*; do
  [ -x "$program" ] || continue
  if [ ! -x "$work/prefix/bin/$(basename "$program")" ]; then
    echo "$(basename "$program") was not installed" >&2
    exit 1
  fi
done

# The library of a sanitizer build needs the sanitizer runtime in the program too.
flags=()
if [ "$sanitize" = ON ]; then
  flags=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
fi
cmake -S "$here/app" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" ${flags[@]+"${flags[@]}"} >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/orvik_app"
