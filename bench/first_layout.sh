#!/usr/bin/env bash
# Runs bench_first_layout's cases, the engine and Qt each in a process of its
# own, in turn, RUNS times (default 5), and prints for each case the times'
# medians and the min / median / max of the run-by-run ratios engine / Qt.
# With CALLGRIND=1 it also counts, once per side under callgrind, the
# instructions of the layout (firstLayout), which load does not move.
#   bench/first_layout.sh [build-dir] [runs] [case...]
set -euo pipefail
BUILD="${1:-build}"
RUNS="${2:-5}"
shift $(( $# > 2 ? 2 : $# )) || true
CASES=("$@")
((${#CASES[@]})) || CASES=(script bible latinhan five mixed8 mixed16)
BIN="$BUILD/bench/bench_first_layout"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
msOf() { "$BIN" "$1" "$2" 2>/dev/null | sed -n 's/.* first layout \([0-9.]*\) ms.*/\1/p'; }
instructionsOf() {
  local out
  out="$(mktemp)"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='*firstLayout*' "$BIN" "$1" "$2" >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
  rm -f "$out"
}
printf '%-10s %10s %10s %6s %6s %6s\n' case engine_ms qt_ms min median max
for c in "${CASES[@]}"; do
  ratios=() engine=() qt=()
  for ((r = 0; r < RUNS; ++r)); do
    if ((r % 2 == 0)); then e="$(msOf engine "$c")"; q="$(msOf qt "$c")"; else q="$(msOf qt "$c")"; e="$(msOf engine "$c")"; fi
    engine+=("$e") qt+=("$q")
    ratios+=("$(awk -v e="$e" -v q="$q" 'BEGIN { printf "%.3f", e / q }')")
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  sorted=($(printf '%s\n' "${ratios[@]}" | sort -g))
  printf '%-10s %10s %10s %6s %6s %6s\n' "$c" "$(median "${engine[@]}")" "$(median "${qt[@]}")" \
    "${sorted[0]}" "$(median "${ratios[@]}")" "${sorted[${#sorted[@]} - 1]}"
  if [ "${CALLGRIND:-}" = 1 ]; then
    ie="$(instructionsOf engine "$c")"; iq="$(instructionsOf qt "$c")"
    awk -v e="$ie" -v q="$iq" -v c="$c" 'BEGIN { printf "%-10s instructions %.0f M / Qt %.0f M = %.2f\n", c, e / 1e6, q / 1e6, e / q }'
  fi
done
