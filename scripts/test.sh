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

# The fuzz targets of the readers, built with clang as tests/fuzz/README.md documents, each run
# for a short fixed number of inputs from its seeds (in a scratch corpus, so nothing in the tree
# changes). A signal, a sanitizer report or an unexpected exception fails the run.
echo "== fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUELM_FUZZ=ON -DQUELM_TESTS=OFF -DQUELM_BENCH=OFF -DQUELM_WERROR="${QUELM_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz --parallel "$quelm_jobs"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in json_case keyword_format1 keyword_format3 material restart configuration; do
  mkdir -p "$scratch/$target"
  if ! UBSAN_OPTIONS="suppressions=$root/tests/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1" \
       ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=16 \
       build-fuzz/tests/fuzz/fuzz_$target -seed=1 -runs=3000 -max_len=16384 -rss_limit_mb=2048 \
         -close_fd_mask=1 -artifact_prefix=build-fuzz/ "$scratch/$target" "tests/fuzz/corpus/$target" \
         tests/cases examples >"$scratch/$target.log" 2>&1; then
    cat "$scratch/$target.log"
    echo "fuzz_$target failed; the input that failed is kept in build-fuzz/"
    exit 1
  fi
  echo "fuzz_$target: $(grep -o 'Done [0-9]* runs' "$scratch/$target.log")"
done

echo "All tests passed."
