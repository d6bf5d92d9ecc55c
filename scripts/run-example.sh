#!/usr/bin/env bash
# Installs what is missing, builds the program (build/QUELM, nothing else), and solves a bundled
# example case in build/example-run/.
# Usage: scripts/run-example.sh [example name without extension, default orifice_network]
# An example whose name ends in _keyword is a keyword-text case (input format 1, no material file);
# every other one is a JSON case with its material file.
# QUELM_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/jobs.sh
name="${1:-orifice_network}"

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$quelm_jobs" --target QUELM

run="$root/build/example-run"
mkdir -p "$run"
format=2
[[ "$name" == *_keyword ]] && format=1
cp "examples/$name.inp" "$run/"
if [[ -f "examples/$name.mtl" ]]; then cp "examples/$name.mtl" "$run/"; else rm -f "$run/$name.mtl"; fi
cd "$run"
set +e
"$root/build/QUELM" "$name" 0 "$format" 0
status=$?
set -e
echo "QUELM exit status: $status; results in $run/$name.out"
exit $status
