# Sourced by the scripts: the number of parallel build and test jobs, from QUELM_JOBS (default:
# every core of the machine).
quelm_jobs="${QUELM_JOBS:-$(nproc)}"
if ! [[ "$quelm_jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "QUELM_JOBS must be a whole number of jobs from 1 to 9999, not '$quelm_jobs'" >&2
  exit 2
fi
