#!/usr/bin/env bash
# Installs what is missing, builds, and solves a bundled example case in build/example-run/.
# Usage: scripts/run-example.sh [example name without extension, default orifice_network]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
name="${1:-orifice_network}"

bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release

run="$root/build/example-run"
mkdir -p "$run"
cp "examples/$name.inp" "examples/$name.mtl" "$run/"
cd "$run"
set +e
"$root/build/QUELM" "$name" 0 2 0
status=$?
set -e
echo "QUELM exit status: $status; results in $run/$name.out"
exit $status
