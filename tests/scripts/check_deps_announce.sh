#!/usr/bin/env bash
# deps.sh names the packages it installs before the package manager says anything, and all of
# it goes to standard error (standard output is the caller's: run.sh hands it to the program).
# The package tools are stand-ins on the search path: every package is missing, the user is
# root, and apt-get only prints its arguments on standard output.
#   check_deps_announce.sh DEPS_SH
set -euo pipefail
deps_sh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\necho "apt-get $*"\n' >"$work/bin/apt-get"
chmod +x "$work/bin/"*

status=0
PATH="$work/bin:$PATH" "$deps_sh" extra-package >"$work/out" 2>"$work/all" || status=$?
first=$(head -n 1 "$work/all")
if [ "$status" != 0 ] || [[ $first != "installing the packages the build needs: "*" extra-package" ]] ||
   ! grep -q "^apt-get install .* extra-package$" "$work/all" || [ -s "$work/out" ]; then
  echo "deps.sh: status $status, standard output:" >&2
  cat "$work/out" >&2
  echo "standard error:" >&2
  cat "$work/all" >&2
  exit 1
fi
