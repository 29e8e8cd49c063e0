#!/usr/bin/env bash
# What keeping every stage contained (the scratch folder held by handle, the
# sweep for orphans or the control group, the checks after each stage) costs
# per round: tavro against an earlier tavro without it, on the tiny static
# fixtures, where a round is nearly all process start-up.
#
#   bench/containment.sh BUILD_DIR BASELINE_TAVRO
#
# The two take turns in blocks, so a burst of load elsewhere falls on both.
# Each figure is the median block. TAVRO_BENCH_ROUNDS (default 2000) rounds per
# binary, in TAVRO_BENCH_BLOCKS (default 10) blocks. TAVRO_CGROUP_ROOT, when
# set, measures the control-group way instead of the subreaper.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: containment.sh BUILD_DIR BASELINE_TAVRO}" && pwd)
baseline=$(realpath "${2:?usage: containment.sh BUILD_DIR BASELINE_TAVRO}")
rounds=${TAVRO_BENCH_ROUNDS:-2000}
blocks=${TAVRO_BENCH_BLOCKS:-10}
per_block=$((rounds / blocks))
tavro=$build/cli/tavro
programs=$build/bench/programs
need "$tavro" "$baseline" "$programs/tiny_gen_static" "$programs/tiny_sum_static"

work=$(mktemp -d /tmp/tavro-containment-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
warn_if_busy
cp "$programs/tiny_gen_static" gen
cp "$programs/tiny_sum_static" std
cp "$programs/tiny_sum_static" sol

declare -A times=()
for ((b = 0; b < blocks; b++)); do
    for d in baseline contained; do
        bin=$([[ $d == baseline ]] && echo "$baseline" || echo "$tavro")
        start=$(now_ns)
        "$bin" --gen ./gen --std ./std --sol ./sol --rounds "$per_block" > report.txt
        times[$d]+=" $(div $(($(now_ns) - start)) $((per_block * 1000)))"
        [[ $(grep -c "are the same" report.txt) == "$per_block" ]] || { echo "$d: a round went wrong" >&2; exit 1; }
    done
done
echo "== containment: $((per_block * blocks)) rounds each, $blocks blocks, microseconds per round"
for d in baseline contained; do
    printf '   %-10s median %8s  best %8s\n' "$d" "$(fmt "$(median ${times[$d]})" 1)" "$(fmt "$(best ${times[$d]})" 1)"
done
ratio=$(div "$(median ${times[contained]})" "$(median ${times[baseline]})")
goal "time per round, contained over the baseline" "$ratio" "<=" 1.05 x
