#!/usr/bin/env bash
# Builds the tests in a Debug build (assertions on) under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs them
# through ctest: a memory error, a leak or undefined behaviour fails the test
# that caused it. It covers the tests labelled "sanitized": every unit test
# program, the real-window programs of the text view and the prompter's
# rendering, where memory is handled hardest, and the editor's small program
# of objects that go while their own frames are on the stack (a prompter copy
# abandoned, a window deleted during its long layout or closed during a
# load), built on the libraries the unit programs need already, and the
# real program itself (built with the sanitizers) through a short journey
# watched from outside (tests/main/journey/): its leaks and memory errors
# at its end fail the run. The other
# window programs drive the same code through dialogs and menus, and are left
# to ./test, which keeps CI within its time on two cores. Unit tests run on the offscreen
# platform, window tests on the X server of xvfb-run, as in ./test. The fuzz
# test is left to ./test: its target is built with the sanitizers already.
# Usage: scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELORIN_SANITIZE_BUILD:-$ROOT/build-asan}"

VELORIN_CMAKE_OPTIONS="-DCMAKE_BUILD_TYPE=Debug -DVELORIN_SANITIZE=ON -DVELORIN_BUILD_BENCHMARKS=OFF" \
  "$ROOT/scripts/setup.sh" "$BUILD" sanitized_tests

# Leaks inside the system's libraries (Qt's, fontconfig's) that the tests
# cannot free are listed in lsan.supp; never a leak of our own code.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# shellcheck source=scripts/jobs.sh
. "$ROOT/scripts/jobs.sh"
JOBS="$(velorin_jobs "${CTEST_PARALLEL_LEVEL:-}")"
cd "$BUILD"
# Reports of this run only (scripts/count-cases.sh reads them).
rm -rf "$BUILD/test-results"
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --parallel "$JOBS" --label-regex sanitized "$@"
