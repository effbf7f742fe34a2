#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time or number of runs.
#   scripts/fuzz.sh [-t SECONDS] [-r RUNS] [-j JOBS] [TARGET...]
# Defaults: 30 seconds per target, all targets, one job per core. Findings (crashes, sanitizer
# reports, hangs, runaway allocations) are written to fuzz-out/ and make the script fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=30 runs=-1 jobs=$(nproc)
while getopts "t:r:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    r) runs=$OPTARG; seconds=0 ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-r RUNS] [-j JOBS] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

known=()
for f in "$root"/fuzz/*_fuzz.cpp; do known+=("$(basename "$f" .cpp)"); done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${known[@]}")
for name in "${targets[@]}"; do
  found=0
  for k in "${known[@]}"; do [ "$name" = "$k" ] && found=1; done
  if [ $found = 0 ]; then
    echo "unknown fuzz target: $name (targets: ${known[*]})" >&2
    exit 2
  fi
done

"$root/scripts/deps.sh" clang libclang-rt-dev
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# Optimised, but with assertions: an input that reaches a failing assertion is a finding too.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DORVIK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" >/dev/null

# Only the fuzz targets (and the library under them) are built.
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
out="$root/fuzz-out"
mkdir -p "$out"

run_one() {
  local name=$1
  local corpus="$build/corpus/$name" seeds="$root/fuzz/corpus/$name" dict="$root/fuzz/dict/$name.dict"
  mkdir -p "$corpus"
  local args=(-max_len=8192 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024
              -print_final_stats=1 -artifact_prefix="$out/$name-")
  [ "$seconds" != 0 ] && args+=(-max_total_time="$seconds")
  [ "$runs" != -1 ] && args+=(-runs="$runs")
  [ -f "$dict" ] && args+=(-dict="$dict")
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  if "$build/fuzz/$name" "${args[@]}" "${dirs[@]}" >"$out/$name.log" 2>&1; then
    echo "$name ok $(grep -o 'number_of_executed_units: [0-9]*' "$out/$name.log" | tail -1 | cut -d' ' -f2)"
  else
    echo "$name FINDING $(grep -o 'number_of_executed_units: [0-9]*' "$out/$name.log" | tail -1 | cut -d' ' -f2) (see $out/$name.log)"
  fi
}
export -f run_one
export build root out seconds runs

echo "target result executions"
# Each name reaches run_one as an argument, never as part of the shell code.
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'run_one "$1"' run_one |
  tee "$out/summary.txt"
if grep -q FINDING "$out/summary.txt"; then
  echo "fuzzing found problems" >&2
  exit 1
fi
