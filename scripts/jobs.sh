# Sourced by ./test, scripts/setup.sh and scripts/sanitize.sh: how many jobs a
# build or a test run uses. VELORIN_JOBS sets both; without it the usual
# variable of each tool does (CMAKE_BUILD_PARALLEL_LEVEL for the build,
# CTEST_PARALLEL_LEVEL for the tests); without either, every core the
# machine reports.
# Usage: JOBS="$(velorin_jobs "${CMAKE_BUILD_PARALLEL_LEVEL:-}")"
velorin_jobs() {
  local jobs="${VELORIN_JOBS:-${1:-}}"
  if [ -z "$jobs" ]; then
    jobs="$(nproc 2>/dev/null || echo 2)"
  fi
  if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "Velorin: the number of jobs must be a whole number above 0, not '$jobs'" >&2
    return 2
  fi
  echo "$jobs"
}
