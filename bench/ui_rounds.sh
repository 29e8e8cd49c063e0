#!/usr/bin/env bash
# Rounds per second from the window against the command line, and the
# window's responsiveness and memory over a long run.
#
#   bench/ui_rounds.sh BUILD_DIR
#
# 1. TAVRO_UI_BENCH_ROUNDS (default 2000) rounds of the tiny programs, by
#    tavro and by ui_rounds_bench (the real window, offscreen), taking turns
#    TAVRO_UI_BENCH_TURNS (default 3) times; the medians are compared. Goal:
#    the window reaches at least 90% of the command line's rounds/s.
# 2. One run of TAVRO_UI_BENCH_LONG_ROUNDS (default 100000) rounds from the
#    window: its longest event-loop gap (goal: under 250 ms, the window keeps
#    painting) and its peak memory. 0 skips it.
set -euo pipefail
build=$(cd "${1:?usage: ui_rounds.sh BUILD_DIR}" && pwd)
rounds=${TAVRO_UI_BENCH_ROUNDS:-2000}
turns=${TAVRO_UI_BENCH_TURNS:-3}
long_rounds=${TAVRO_UI_BENCH_LONG_ROUNDS:-100000}
tavro=$build/cli/tavro
window=$build/bench/ui/ui_rounds_bench
programs=$build/bench/programs
for f in "$tavro" "$window" "$programs/tiny_gen" "$programs/tiny_sum"; do
    [[ -x $f ]] || { echo "ui_rounds.sh: $f is missing; build the project first" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tavro-ui-rounds-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$programs/tiny_gen" gen
cp "$programs/tiny_sum" std
cp "$programs/tiny_sum" sol
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config

now() { date +%s.%N; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

cli_rates=() ui_rates=()
for ((t = 1; t <= turns; t++)); do
    start=$(now)
    "$tavro" --gen ./gen --std ./std --sol ./sol --rounds "$rounds" > /dev/null
    cli_rates+=("$(awk -v n="$rounds" -v s="$start" -v e="$(now)" 'BEGIN { printf "%.1f", n / (e - s) }')")
    line=$("$window" ./gen ./std ./sol "$rounds")
    ui_rates+=("$(awk '{ for (i = 1; i < NF; i++) if ($i == "rounds_per_s") print $(i + 1) }' <<< "$line")")
    echo "turn $t: tavro ${cli_rates[-1]} rounds/s, window ${ui_rates[-1]} rounds/s"
done
cli=$(printf '%s\n' "${cli_rates[@]}" | median)
ui=$(printf '%s\n' "${ui_rates[@]}" | median)
ratio=$(awk -v u="$ui" -v c="$cli" 'BEGIN { printf "%.1f", 100 * u / c }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r >= 90 ? "PASS" : "FAIL") }')
echo "$rounds rounds: tavro $cli rounds/s, window $ui rounds/s: $ratio% of the command line (goal >= 90%): $verdict"

if ((long_rounds > 0)); then
    line=$("$window" ./gen ./std ./sol "$long_rounds")
    echo "window, $long_rounds rounds: $line"
    gap=$(awk '{ for (i = 1; i < NF; i++) if ($i == "worst_gap_ms") print $(i + 1) }' <<< "$line")
    echo "longest event-loop gap ${gap} ms (goal < 250 ms): $( ((gap < 250)) && echo PASS || echo FAIL)"
fi
[[ $verdict == PASS ]]
