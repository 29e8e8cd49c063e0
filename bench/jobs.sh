#!/usr/bin/env bash
# Rounds per second of tavro --jobs 2 against --jobs 1: with programs that burn
# about 20 ms of CPU each (where two cores can help) and with tiny ones (where
# process creation, which does not scale on these machines, dominates).
#
#   bench/jobs.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: jobs.sh BUILD_DIR}" && pwd)
source "$here/bench_lib.sh"
tavro=$build/cli/tavro
burn=$build/bench/programs/burn_ms
gen=$build/bench/programs/tiny_gen
sum=$build/bench/programs/tiny_sum
need "$tavro" "$burn" "$gen" "$sum"
warn_if_busy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# rate ROUNDS JOBS GEN STD SOL: rounds per second of one run.
rate() {
    local rounds=$1 jobs=$2 start end
    start=$(now_ns)
    "$tavro" --gen "$3" --std "$4" --sol "$5" --rounds "$rounds" --time-limit -1 --jobs "$jobs" --quiet > /dev/null
    end=$(now_ns)
    div "$rounds" "$(div $((end - start)) 1000000000)"
}

echo "== --jobs 2 against --jobs 1"
burn_one=$(rate 60 1 "$burn 20" "$burn 20" "$burn 20")
burn_two=$(rate 60 2 "$burn 20" "$burn 20" "$burn 20")
tiny_one=$(rate 1000 1 "$gen" "$sum" "$sum")
tiny_two=$(rate 1000 2 "$gen" "$sum" "$sum")
echo "CPU-bound (3 x 20 ms a round): jobs 1 $(fmt "$burn_one" 1) rounds/s, jobs 2 $(fmt "$burn_two" 1) rounds/s"
echo "tiny programs:                 jobs 1 $(fmt "$tiny_one" 1) rounds/s, jobs 2 $(fmt "$tiny_two" 1) rounds/s"
goal "CPU-bound: --jobs 2 over --jobs 1" "$(div "$burn_two" "$burn_one")" ">=" 1.7 "x"
echo "info  tiny programs: --jobs 2 over --jobs 1 $(fmt "$(div "$tiny_two" "$tiny_one")" 2) x (no goal: spawning does not scale here)"
