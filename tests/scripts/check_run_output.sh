#!/usr/bin/env bash
# run.sh's standard output is the program's own: what the build prints goes to standard error.
# A copy of run.sh runs in a scratch tree whose build script and program are stand-ins that print
# on both streams.
#   check_run_output.sh RUN_SH
set -euo pipefail
run_sh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/build/trainer"
cp "$run_sh" "$work/tree/run.sh"
cat >"$work/tree/scripts/build.sh" <<'STUB'
#!/bin/sh
echo "[100%] Built target orvik_trainer"
echo "build: a warning" >&2
STUB
cat >"$work/build/trainer/orvik_trainer" <<'STUB'
#!/bin/sh
echo "trainer out: $*"
echo "trainer err" >&2
STUB
chmod +x "$work/tree/scripts/build.sh" "$work/build/trainer/orvik_trainer"

status=0
BUILD_DIR="$work/build" "$work/tree/run.sh" trainer --help >"$work/out" 2>"$work/err" || status=$?
expected_err=$'[100%] Built target orvik_trainer\nbuild: a warning\ntrainer err'
if [ "$status" != 0 ] || [ "$(cat "$work/out")" != "trainer out: --help" ] ||
   [ "$(cat "$work/err")" != "$expected_err" ]; then
  echo "run.sh trainer --help: status $status; standard output:" >&2
  cat "$work/out" >&2
  echo "standard error:" >&2
  cat "$work/err" >&2
  exit 1
fi
