#!/usr/bin/env bash
# The build's and the tests' jobs: scripts/setup.sh builds with the number
# VELORIN_JOBS or CMAKE_BUILD_PARALLEL_LEVEL asks for (every core without
# either), the tests' count follows VELORIN_JOBS or CTEST_PARALLEL_LEVEL, and
# a number that is none is refused with a message before anything is built.
# Usage: jobs-test.sh <source root>
set -uo pipefail
ROOT="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Stand-ins for the tools setup.sh calls: every package installed, and a cmake
# that records what it was asked.
mkdir -p "$WORK/bin" "$WORK/build"
cat > "$WORK/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
cat > "$WORK/bin/cmake" <<'STUB'
#!/bin/sh
echo "$@" >> "$CMAKE_CALLS"
STUB
chmod +x "$WORK/bin/dpkg-query" "$WORK/bin/cmake"
touch "$WORK/build/CMakeCache.txt"
export CMAKE_CALLS="$WORK/calls"

build_jobs() { # prints the --parallel value of setup.sh's build, or its failure
  rm -f "$CMAKE_CALLS"
  if ! env -u VELORIN_JOBS -u CMAKE_BUILD_PARALLEL_LEVEL -u CI PATH="$WORK/bin:$PATH" "$@" \
      "$ROOT/scripts/setup.sh" "$WORK/build" some_target > "$WORK/out" 2>&1; then
    echo "refused"
    return
  fi
  sed -n 's/.*--build .* --parallel \([0-9]*\) --target some_target.*/\1/p' "$CMAKE_CALLS"
}

cores="$(nproc 2>/dev/null || echo 2)"
check_build() { # expected, then the environment
  local expected="$1"; shift
  local got; got="$(build_jobs "$@")"
  [ "$got" = "$expected" ] || fail "build with '$*': --parallel '$got', expected '$expected'"
}
check_build "$cores"
check_build 3 VELORIN_JOBS=3
check_build 2 CMAKE_BUILD_PARALLEL_LEVEL=2
check_build 5 VELORIN_JOBS=5 CMAKE_BUILD_PARALLEL_LEVEL=2
check_build refused VELORIN_JOBS=two
check_build refused VELORIN_JOBS=0
if [ "$(build_jobs VELORIN_JOBS=-1)" = refused ]; then
  grep -q "the number of jobs must be a whole number above 0, not '-1'" "$WORK/out" \
    || fail "a refused number is not said: $(cat "$WORK/out")"
  [ ! -e "$CMAKE_CALLS" ] || fail "a refused number still built"
fi

# The tests' count, as ./test and scripts/sanitize.sh take it.
# shellcheck source=../../scripts/jobs.sh
. "$ROOT/scripts/jobs.sh"
[ "$(env -u VELORIN_JOBS CTEST_PARALLEL_LEVEL=4 bash -c ". '$ROOT/scripts/jobs.sh'; velorin_jobs \"\$CTEST_PARALLEL_LEVEL\"")" = 4 ] \
  || fail "CTEST_PARALLEL_LEVEL=4 is not the tests' count"
[ "$(VELORIN_JOBS=6 velorin_jobs 4)" = 6 ] || fail "VELORIN_JOBS does not win over the tool's variable"
grep -q 'velorin_jobs "${CTEST_PARALLEL_LEVEL:-}"' "$ROOT/test" || fail "./test does not take its count from velorin_jobs"

if ((failures)); then
  exit 1
fi
echo "jobs: all cases passed"
