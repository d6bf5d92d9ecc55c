#!/usr/bin/env bash
# Installs what is missing, builds the optimised program with its benchmarks, and runs the
# benchmark on generated networks: bench/run.sh [--baseline-rev REV] [quelm_bench options, see --help]
#
# --baseline-rev REV builds the program of commit REV (its sources from git, in a temporary folder)
# and hands it to the benchmark as --baseline, which then alternates whole runs of both programs on
# every case and compares their output files byte for byte.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
args=()
baseline_rev=""
while [ $# -gt 0 ]; do
  if [ "$1" = "--baseline-rev" ]; then
    [ $# -ge 2 ] || { echo "bench/run.sh: --baseline-rev needs a commit" >&2; exit 2; }
    baseline_rev="$2"
    shift 2
  else
    args+=("$1")
    shift
  fi
done
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DQUELM_BENCH=ON
if [ -n "$baseline_rev" ]; then
  base="$(mktemp -d "${TMPDIR:-/tmp}/quelm-baseline-XXXXXX")"
  trap 'rm -rf "$base"' EXIT
  git -C "$root" archive "$baseline_rev" | tar -x -C "$base"
  cmake -S "$base" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELM_TESTS=OFF -DQUELM_BENCH=OFF > /dev/null
  cmake --build "$base/build" -j 4 --target QUELM > /dev/null
  args+=(--baseline "$base/build/QUELM")
fi
"$root/build/bench/quelm_bench" "${args[@]}"
