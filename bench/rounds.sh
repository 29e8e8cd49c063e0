#!/usr/bin/env bash
# Rounds per second of tavro against the classic shell loop and against the
# spawn floor (spawn_floor, with posix_spawn and with vfork), on tiny C
# programs, dynamically and statically linked.
#
#   bench/rounds.sh BUILD_DIR
#
# The drivers take turns in blocks, so a burst of load elsewhere on the machine
# falls on all of them alike; each figure is the median block. The CPU time
# per round (driver and programs, user and system) is shown beside the wall
# time: it moves much less than wall time when other work shares the cores.
# TAVRO_BENCH_ROUNDS (default 2000) rounds per driver, in TAVRO_BENCH_BLOCKS
# (default 8) blocks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: rounds.sh BUILD_DIR}" && pwd)
rounds=${TAVRO_BENCH_ROUNDS:-2000}
blocks=${TAVRO_BENCH_BLOCKS:-8}
per_block=$((rounds / blocks))
tavro=$build/cli/tavro
floor=$build/bench/spawn_floor
programs=$build/bench/programs
need "$tavro" "$floor" "$programs/tiny_gen" "$programs/tiny_sum" "$programs/tiny_gen_static" "$programs/tiny_sum_static"

work=$(mktemp -d /tmp/tavro-rounds-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
warn_if_busy

timed() { /usr/bin/time -f "%U %S" -o cpu.txt "$@"; }
cpu_ms() { awk -v n="$per_block" '{ printf "%.6f", ($1 + $2) * 1000 / n }' cpu.txt; }

shell_loop() {
    bash -c 'for ((i = 0; i < $1; i++)); do
        ./gen > in; ./std < in > out1; ./sol < in > out2; cmp -s out1 out2 || echo differ
    done' _ "$1"
}

# run DRIVER N: N rounds with one driver; fails when a round disagrees. The
# CPU time of the driver and all it started goes to cpu.txt.
run() {
    case $1 in
    tavro) timed "$tavro" --gen ./gen --std ./std --sol ./sol --rounds "$2" --time-limit 1000 > report.txt ;;
    shell) [[ -z $(timed bash -c "$(declare -f shell_loop); shell_loop $2") ]] ;;
    posix_spawn | vfork) [[ $(timed "$floor" "$1" "$2" ./gen ./std ./sol) == "$2 rounds, 0 differed" ]] ;;
    esac
}

drivers=(posix_spawn vfork tavro shell)
for linkage in dynamic static; do
    suffix=$([[ $linkage == static ]] && echo _static || true)
    cp "$programs/tiny_gen$suffix" gen
    cp "$programs/tiny_sum$suffix" std
    cp "$programs/tiny_sum$suffix" sol
    declare -A times=() cpu=()
    for ((b = 0; b < blocks; b++)); do
        for d in "${drivers[@]}"; do
            start=$(now_ns)
            run "$d" "$per_block" || { echo "$d: a round went wrong" >&2; exit 1; }
            times[$d]+=" $(div $(($(now_ns) - start)) $((per_block * 1000000)))"
            cpu[$d]+=" $(cpu_ms)"
        done
    done

    echo "== rounds, $linkage fixtures: $((per_block * blocks)) rounds each, $blocks blocks, ms per round"
    printf '   %-12s %8s %8s %10s %12s\n' driver median best rounds/s "cpu ms/round"
    declare -A ms=()
    for d in "${drivers[@]}"; do
        ms[$d]=$(median ${times[$d]})
        printf '   %-12s %8s %8s %10s %12s\n' "$d" "$(fmt "${ms[$d]}" 3)" "$(fmt "$(best ${times[$d]})" 3)" \
            "$(fmt "$(div 1000 "${ms[$d]}")" 1)" "$(fmt "$(median ${cpu[$d]})" 3)"
    done
    goal "$linkage: tavro rounds/s over the shell loop's" "$(div "${ms[shell]}" "${ms[tavro]}")" ">=" 2.5 x
    goal "$linkage: tavro time per round over the posix_spawn floor's" "$(div "${ms[tavro]}" "${ms[posix_spawn]}")" "<=" 1.10 x
    echo "info  $linkage: shell loop over the floor: $(fmt "$(div "${ms[shell]}" "${ms[posix_spawn]}")" 2) x;" \
        "vfork floor faster than posix_spawn floor by" \
        "$(fmt "$(awk -v p="${ms[posix_spawn]}" -v v="${ms[vfork]}" 'BEGIN { print (p - v) / p * 100 }')" 1) %;" \
        "tavro over the vfork floor: $(fmt "$(div "${ms[tavro]}" "${ms[vfork]}")" 2) x"
    echo "info  $linkage, by CPU time: shell loop over tavro $(fmt "$(div "$(median ${cpu[shell]})" "$(median ${cpu[tavro]})")" 2) x;" \
        "tavro over the posix_spawn floor $(fmt "$(div "$(median ${cpu[tavro]})" "$(median ${cpu[posix_spawn]})")" 2) x"
    unset times cpu ms
done
