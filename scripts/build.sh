#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh <folder> [extra CMake options...]
# QUELM_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/jobs.sh"
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$quelm_jobs"
