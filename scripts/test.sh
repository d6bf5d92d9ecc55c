#!/usr/bin/env bash
# Installs what is missing, then builds and tests three times, each build as its preset in
# CMakePresets.json sets it: optimised (build/, every test), AddressSanitizer with
# UndefinedBehaviorSanitizer (build-asan/, every test), and ThreadSanitizer (build-tsan/, the
# tests of the models, the solver and the platform layers, which run the parallel passes on
# several threads). Any failure is a non-zero exit.
# QUELM_JOBS sets the number of parallel build and test jobs (default: every core);
# QUELM_WERROR=ON turns warnings in our own code into errors (CI sets it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/jobs.sh

bash scripts/install-deps.sh

for preset in release asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" -DQUELM_WERROR="${QUELM_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" --parallel "$quelm_jobs"
  ctest --preset "$preset" --parallel "$quelm_jobs"
done

echo "All tests passed."
