#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one for a bounded time (the RTF
# reader's unless FUZZ_TARGET names document_rtf_fuzzer, document_xml_fuzzer
# or paragraph_analysis_fuzzer). Usage: fuzz/run_fuzz.sh [build-dir]. FUZZ_SECONDS sets
# the time (default 30); FUZZ_SEED, when set, libFuzzer's seed, so that a run
# repeats the inputs of another with that seed (ctest sets one: a run in CI
# tries what a run of the same length or longer tried here). Exits 77 (a skipped test for ctest) when this machine has no
# clang with libFuzzer; scripts/setup.sh installs it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build/fuzz}"
SECONDS_TO_RUN="${FUZZ_SECONDS:-30}"

CXX=""
for candidate in clang++-14 clang++; do
  if command -v "$candidate" >/dev/null 2>&1; then
    CXX="$(command -v "$candidate")"
    break
  fi
done
if [ -z "$CXX" ]; then
  echo "No clang++ on this machine: the fuzz target is not built."
  exit 77
fi
mkdir -p "$BUILD"
probe="$BUILD/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe"
if ! "$CXX" -fsanitize=fuzzer,address,undefined "$probe" -o "$BUILD/probe" >/dev/null 2>&1; then
  echo "$CXX cannot link libFuzzer with the sanitizers: the fuzz target is not built."
  exit 77
fi

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then
  GENERATOR=(-G Ninja)
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT/fuzz" -B "$BUILD" "${GENERATOR[@]}" "${LAUNCHER[@]}" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=
fi
cmake --build "$BUILD" --parallel "$(nproc 2>/dev/null || echo 2)"

TARGET="${FUZZ_TARGET:-rtf_reader_fuzzer}"
SEEDS=("$ROOT/fuzz/corpus")
DICT=(-dict="$ROOT/fuzz/rtf.dict")
LEAKS=1
case "$TARGET" in
  document_xml_fuzzer) SEEDS=("$ROOT/fuzz/corpus-xml"); DICT=(); LEAKS=0 ;;
  document_rtf_fuzzer) LEAKS=0 ;;
  paragraph_analysis_fuzzer) SEEDS=("$ROOT/fuzz/corpus-text"); DICT=(-dict="$ROOT/fuzz/text.dict") ;;
esac
# New inputs go to the build folder; the seeds in the source tree stay as they are.
mkdir -p "$BUILD/corpus-$TARGET"
# The document targets keep one QApplication for the whole run on purpose.
export ASAN_OPTIONS="detect_leaks=$LEAKS:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
SEED=()
if [ -n "${FUZZ_SEED:-}" ]; then
  SEED=(-seed="$FUZZ_SEED")
fi
exec "$BUILD/$TARGET" "$BUILD/corpus-$TARGET" "${SEEDS[@]}" \
  "${DICT[@]}" "${SEED[@]}" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$BUILD/$TARGET-" -print_final_stats=1
