#!/usr/bin/env bash
# Rounds per second of tavro's interactive mode against the usual shell
# workaround: two FIFOs, the interactor in the background, the solution in
# the foreground, the interactor's exit code read with wait.
#
#   bench/interactive.sh BUILD_DIR
#
# Both run the same three C programs (a generator printing "1000 777", the
# guess-the-number interactor and a correct binary search: 11 exchanges a
# round). The drivers take turns in blocks; each figure is the median block.
# TAVRO_BENCH_ROUNDS (default 600) rounds per driver, in TAVRO_BENCH_BLOCKS
# (default 6) blocks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: interactive.sh BUILD_DIR}" && pwd)
rounds=${TAVRO_BENCH_ROUNDS:-600}
blocks=${TAVRO_BENCH_BLOCKS:-6}
per_block=$((rounds / blocks))
tavro=$build/cli/tavro
programs=$build/bench/programs
need "$tavro" "$programs/print_args" "$programs/guess_interactor" "$programs/guesser"

work=$(mktemp -d /tmp/tavro-interactive-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$programs/print_args" gen
cp "$programs/guess_interactor" interactor
cp "$programs/guesser" sol
warn_if_busy

# The workaround as people write it. The solution opens its output FIFO
# first, so that neither side blocks opening the other's.
shell_loop() {
    rm -f to_sol to_int
    mkfifo to_sol to_int
    local failed=0
    for ((i = 0; i < $1; i++)); do
        ./gen '1000 777' > in
        ./interactor ok in log < to_int > to_sol 2> /dev/null &
        local pid=$!
        ./sol right > to_int < to_sol
        wait "$pid" || failed=$((failed + 1))
    done
    echo "$failed"
}

run() {
    case $1 in
    tavro) "$tavro" --gen "./gen '1000 777'" --sol './sol right' --interactor './interactor ok' --rounds "$2" \
        --time-limit 1000 --quiet > report.txt ;;
    shell) [[ $(shell_loop "$2") == 0 ]] ;;
    esac
}

drivers=(tavro shell)
declare -A times=()
for ((b = 0; b < blocks; b++)); do
    for d in "${drivers[@]}"; do
        start=$(now_ns)
        run "$d" "$per_block" || { echo "$d: a round failed" >&2; exit 1; }
        times[$d]+="$(div $(( $(now_ns) - start )) 1000000) "
    done
done
declare -A rate=()
for d in "${drivers[@]}"; do
    ms=$(median ${times[$d]})
    rate[$d]=$(div "$per_block" "$(div "$ms" 1000)")
    printf '%-6s %8s rounds/s  (median block of %d rounds: %s ms; %s ms a round)\n' "$d" "$(fmt "${rate[$d]}" 0)" \
        "$per_block" "$(fmt "$ms" 1)" "$(fmt "$(div "$ms" "$per_block")" 2)"
done
echo "tavro runs $(fmt "$(div "${rate[tavro]}" "${rate[shell]}")" 2)x the rounds per second of the shell workaround"
