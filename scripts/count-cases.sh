#!/usr/bin/env bash
# Counts the GoogleTest cases that the last ctest run of a build ran, from the
# reports each test program leaves in <build>/test-results/ (a program runs
# many cases in one process, so ctest's own count is of programs and shards).
# Usage: scripts/count-cases.sh <build-dir>
set -euo pipefail
dir="${1:?build folder}/test-results"
if ! compgen -G "$dir/*.xml" >/dev/null; then
  echo "no test reports"
  exit 0
fi
run=$(cat "$dir"/*.xml | grep -c '<testcase .*status="run" result="completed"' || true)
skipped=$(cat "$dir"/*.xml | grep -c '<testcase .*result="skipped"' || true)
failed=$(cat "$dir"/*.xml | grep -c '<failure' || true)
echo "$run test cases run, $skipped skipped, $failed failures, in $(ls "$dir"/*.xml | wc -l) programs and shards"
