#!/usr/bin/env bash
# Installs what is missing, builds the optimised program with its benchmarks, and runs the
# benchmark on generated networks: bench/run.sh [quelm_bench options, see --help]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DQUELM_BENCH=ON
exec "$root/build/bench/quelm_bench" "$@"
