#!/usr/bin/env bash
# Runs bench_script_layout: for each mode and script, the engine and Qt each
# in a process of its own, in turn, RUNS times (default 5), and prints the
# medians of the two and the min / median / max of the run-by-run ratios
# engine / Qt (for "type", of the keys' medians; the first key's figures
# follow). With CALLGRIND=1 it also counts once per side under callgrind the
# instructions of what is timed (timedPart), which load does not move.
#   bench/script_layout.sh [build-dir] [runs] [modes] [scripts]
# modes and scripts are comma-separated lists (default: all of each).
#   bench/script_layout.sh build 5 first64,size hindi,urdu
set -euo pipefail
BUILD="${1:-build}"
RUNS="${2:-5}"
MODES="${3:-first64,first16,size,width,again,type,heap}"
SCRIPTS="${4:-latin,vietnamese,urdu,hindi,bengali,arabic,tamil,japanese,thai,greek,chinese,hebrew,korean,persian,russian,ethiopic}"
BIN="$BUILD/bench/bench_script_layout"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# The figure a run prints: its time or heap, or for "type" the keys' median
# (and, with a second argument, the first key's time).
figureOf() {
  local line
  line="$("$BIN" "$1" "$2" "$3" 2>/dev/null | sed -n 's/^RESULT //p')"
  [ -n "$line" ] || { echo "bench_script_layout $1 $2 $3 failed" >&2; exit 1; }
  case "$2" in
    type) echo "$line" | sed 's/first \([0-9.]*\) ms, median \([0-9.]*\) ms.*/\2 \1/' ;;
    *) echo "$line" | sed 's/ .*//' ;;
  esac
}
instructionsOf() {
  local out
  out="$(mktemp)"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='*timedPart*' "$BIN" "$1" "$2" "$3" >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
  rm -f "$out"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v e="$1" -v q="$2" 'BEGIN { printf "%.3f", (q > 0) ? e / q : 0 }'; }

printf '%-7s %-11s %10s %10s %6s %6s %6s\n' mode script engine qt min median max
IFS=, read -r -a modes <<< "$MODES"
IFS=, read -r -a scripts <<< "$SCRIPTS"
for m in "${modes[@]}"; do
  for s in "${scripts[@]}"; do
    ratios=() engine=() qt=() firstE=() firstQ=() firstRatios=()
    for ((r = 0; r < RUNS; ++r)); do
      if ((r % 2 == 0)); then e="$(figureOf engine "$m" "$s")"; q="$(figureOf qt "$m" "$s")"
      else q="$(figureOf qt "$m" "$s")"; e="$(figureOf engine "$m" "$s")"; fi
      read -r e fe <<< "$e"
      read -r q fq <<< "$q"
      engine+=("$e") qt+=("$q")
      ratios+=("$(ratio "$e" "$q")")
      if [ "$m" = type ]; then firstE+=("$fe") firstQ+=("$fq") firstRatios+=("$(ratio "$fe" "$fq")"); fi
    done
    sorted=($(printf '%s\n' "${ratios[@]}" | sort -g))
    printf '%-7s %-11s %10s %10s %6s %6s %6s\n' "$m" "$s" "$(median "${engine[@]}")" "$(median "${qt[@]}")" \
      "${sorted[0]}" "$(median "${ratios[@]}")" "${sorted[${#sorted[@]} - 1]}"
    if [ "$m" = type ]; then
      sorted=($(printf '%s\n' "${firstRatios[@]}" | sort -g))
      printf '%-7s %-11s %10s %10s %6s %6s %6s\n' "first" "$s" "$(median "${firstE[@]}")" "$(median "${firstQ[@]}")" \
        "${sorted[0]}" "$(median "${firstRatios[@]}")" "${sorted[${#sorted[@]} - 1]}"
    fi
    if [ "${CALLGRIND:-}" = 1 ] && [ "$m" != heap ]; then
      ie="$(instructionsOf engine "$m" "$s")"; iq="$(instructionsOf qt "$m" "$s")"
      awk -v e="$ie" -v q="$iq" -v m="$m" -v s="$s" \
        'BEGIN { printf "%-7s %-11s instructions %.0f M / Qt %.0f M = %.2f\n", m, s, e / 1e6, q / 1e6, e / q }'
    fi
  done
done
