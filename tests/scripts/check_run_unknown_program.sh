#!/usr/bin/env bash
# run.sh refuses a first word that names no program: status 2, one usage line on standard error,
# nothing on standard output, and nothing built (its build folder is never created).
#   check_run_unknown_program.sh RUN_SH
set -euo pipefail
run_sh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for word in coahc Trainer coach_ "" "trainer coach"; do
  status=0
  BUILD_DIR="$work/build" "$run_sh" "$word" --help >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" != 2 ] || [ -s "$work/out" ] || [ -e "$work/build" ] ||
     [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q '^usage: .*\[trainer|coach\]' "$work/err"; then
    echo "run.sh \"$word\" --help: status $status, output and errors:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
done
