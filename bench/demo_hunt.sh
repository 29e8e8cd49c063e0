#!/usr/bin/env bash
# How long it takes to find, keep and explain the demo's bug with one tavro
# command, beside the classic shell loop's time for as many rounds.
#
#   bench/demo_hunt.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: demo_hunt.sh BUILD_DIR}" && pwd)
source "$here/bench_lib.sh"
tavro=$build/cli/tavro
ex=$build/examples
need "$tavro" "$ex/gen" "$ex/brute" "$ex/fast"
warn_if_busy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== the demo's bug, found by tavro --stop-on-failure --keep failures"
start=$(now_ns)
status=0
"$tavro" --gen "$ex/gen {seed}" --std "$ex/brute" --sol "$ex/fast" --rounds 100000 --stop-on-failure --keep failures \
    > report.txt || status=$?
end=$(now_ns)
tail -n 5 report.txt
round=$(sed -n 's/^Stopped at the first failure, round \([0-9]*\):.*/\1/p' report.txt)
[[ $status == 1 && -n $round && -s failures/round-$round.in ]] || { echo "the bug was not found and kept" >&2; exit 1; }
tavro_s=$(div $((end - start)) 1000000000)

start=$(now_ns)
for ((i = 1; i <= round; ++i)); do
    "$ex/gen" "$i" > in; "$ex/brute" < in > out1; "$ex/fast" < in > out2; cmp -s out1 out2 || true
done
end=$(now_ns)
loop_s=$(div $((end - start)) 1000000000)
echo "found in round $round: tavro $(fmt "$tavro_s" 3) s (kept and explained), shell loop $(fmt "$loop_s" 3) s for as many rounds"
echo "info  shell loop over tavro: $(fmt "$(div "$loop_s" "$tavro_s")" 2) x"
