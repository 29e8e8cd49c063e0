#!/usr/bin/env bash
# The window's memory over a long run with the Report window open.
#
#   bench/ui_memory.sh BUILD_DIR
#
# TAVRO_UI_MEMORY_ROUNDS (default 1000000) rounds of the static tiny programs from
# the real window (offscreen), the Report window open from the start. Goals:
# peak resident memory under 150 MB, and no growth once Memo1 and the Report
# window have reached their line caps (the last third of the run past the
# caps peaks no more than 5 MB above the middle third). The run must be at
# least a few times longer than the caps (about 14,300 rounds) to say
# anything about growth; at about 150 rounds a second on a busy machine the
# full million takes about two hours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"
build=$(cd "${1:?usage: ui_memory.sh BUILD_DIR}" && pwd)
rounds=${TAVRO_UI_MEMORY_ROUNDS:-1000000}
window=$build/bench/ui/ui_memory_bench
programs=$build/bench/programs
need "$window" "$programs/tiny_gen_static" "$programs/tiny_sum_static"

work=$(mktemp -d /tmp/tavro-ui-memory-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$programs/tiny_gen_static" gen
cp "$programs/tiny_sum_static" std
cp "$programs/tiny_sum_static" sol
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config
warn_if_busy

"$window" ./gen ./std ./sol "$rounds" 2>/dev/null | tee figures.txt
line=$(tail -n 1 figures.txt)
field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$line"; }
goal "peak resident memory, $rounds rounds, Report window open" "$(field peak_rss_mb)" "<=" 150 MB
goal "growth past the caps (last third against middle third)" "$(field growth_mb)" "<=" 5 MB
