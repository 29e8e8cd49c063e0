#!/usr/bin/env bash
# The README's scale-out examples, run as written on the demo's sources, with
# only the counts made smaller: GNU parallel over four ranges of 100 rounds,
# each failure it keeps reproduced by the Re-run line it printed, all of them
# in one campaign; and the Slurm script for array tasks, one of them a range
# run again and one after the campaign was stopped.
#
#   readme_scale_out_test.sh TAVRO_DIR README EXAMPLES_DIR
set -euo pipefail
tavro_dir=$(realpath "$1") readme=$(realpath "$2") examples=$(realpath "$3")
command -v parallel > /dev/null || { echo "GNU parallel is not installed (scripts/install-deps.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The build cache and parallel's notes go to the test's folder, never the user's home.
export HOME=$work XDG_CACHE_HOME=$work/cache PATH="$tavro_dir:$PATH"
cp "$examples/gen.cpp" "$examples/brute.cpp" "$examples/fast.cpp" "$work/"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The example is a line ending in a backslash and its continuation.
example=$(sed -n '/^seq 0 9 | parallel/{N;s/\\\n *//;p;}' "$readme")
[[ -n $example ]] || fail "no GNU parallel example in the README"
example=${example/seq 0 9/seq 0 3}
example=${example//10000/100}
echo "$ $example"
status=0
bash -c "$example" > parallel.out 2> parallel.err || status=$?
# parallel's status is the number of jobs that failed: those that found failures.
(( status <= 4 )) || { cat parallel.err; fail "parallel ended with $status"; }
for k in 0 1 2 3; do
    grep -q "^100 rounds: .*; seed 42$" parallel.out || fail "no summary for the ranges"
    [[ -d work-$k ]] || fail "work-$k was not made"
done
[[ $(grep -c '^100 rounds: ' parallel.out) == 4 ]] || fail "not four summaries"

reruns=$(grep '^Re-run: ' parallel.out | sed 's/^Re-run: //') || true
[[ -n $reruns ]] || fail "no failure found in 400 rounds of the demo"
checked=0
while IFS= read -r line; do
    round=$(sed 's/.* --first-round \([0-9]*\) .*/\1/' <<< "$line")
    k=$(( (round - 1) / 100 ))
    kept=work-$k/failures/round-$round.in
    [[ -s $kept ]] || fail "round $round was not kept in work-$k"
    again=$(cd "work-$k" && eval "$line") && fail "the re-run of round $round passed"
    # The input it prints is the one kept.
    printed=$(sed -n '/^Input (/,/^Re-run: /p' <<< "$again" | sed '1d;$d')
    [[ $printed == "$(cat "$kept")" ]] || fail "round $round came back with another input: $printed"
    checked=$((checked + 1))
done <<< "$reruns"
[[ $checked == $(ls work-*/failures/*.in | wc -l) ]] || fail "kept cases and Re-run lines differ in number"
echo "$checked kept failures reproduced"

# The campaign the four ranges made: every round counted, each distinct
# failing input once, every failing round recorded.
campaign_json() { tavro campaign campaign --json || [[ $? == 1 ]]; }
check_campaign() {  # RANGES ROUNDS FAILING_ROUNDS DISTINCT_INPUTS
    campaign_json | python3 -c '
import json, sys
s = json.load(sys.stdin)
want = [int(a) for a in sys.argv[1:]]
got = [len(s["ranges"]), s["rounds"], s["failingRounds"], len(s["failures"])]
if got != want: sys.exit(f"campaign: ranges, rounds, failing rounds, distinct inputs {got}, expected {want}")
' "$@"
}
distinct=$(for f in work-*/failures/*.in; do md5sum < "$f"; done | sort -u | wc -l)
check_campaign 4 400 "$checked" "$distinct" || fail "the campaign does not add up"
summary=$(tavro campaign campaign) && fail "tavro campaign says a campaign with failures has none"
grep -q "^Campaign campaign: 4 ranges (4 finished), 400 rounds" <<< "$summary" || fail "no campaign summary: $summary"
echo "campaign: $checked failing rounds, $distinct distinct inputs"

# The Slurm script, for array task 2: the third range again, as a requeued
# job would run it. The campaign has it done already and adds nothing.
sed -n '/^#!\/bin\/sh$/,/^```$/p' "$readme" | sed '$d' > stress.sh
grep -q 'SLURM_ARRAY_TASK_ID' stress.sh || fail "no Slurm script in the README"
sed -i 's/10000/100/g' stress.sh
status=0
SLURM_SUBMIT_DIR=$work SLURM_ARRAY_TASK_ID=2 sh stress.sh > slurm.out 2>&1 || status=$?
(( status <= 1 )) || { cat slurm.out; fail "the Slurm script ended with $status"; }
grep -q "rounds 201–300 of this campaign are done already" slurm.out || { cat slurm.out; fail "task 2 ran again"; }
check_campaign 4 400 "$checked" "$distinct" || fail "task 2 changed the campaign"

# Task 4 is a new range, run as the README's Slurm script runs it.
status=0
SLURM_SUBMIT_DIR=$work SLURM_ARRAY_TASK_ID=4 sh stress.sh > slurm.out 2>&1 || status=$?
(( status <= 1 )) || { cat slurm.out; fail "the Slurm script ended with $status"; }
grep -q "^100 rounds: .*; seed 42$" slurm.out || { cat slurm.out; fail "the Slurm script ran no rounds"; }
echo "Slurm task 4: $(grep '^100 rounds' slurm.out)"
[[ $(campaign_json | python3 -c 'import json,sys; print(json.load(sys.stdin)["rounds"])') == 500 ]] ||
    fail "task 4 is not in the campaign"

# A stop: the next range runs nothing.
tavro campaign campaign --stop || fail "tavro campaign --stop failed"
status=0
SLURM_SUBMIT_DIR=$work SLURM_ARRAY_TASK_ID=5 sh stress.sh > slurm.out 2>&1 || status=$?
(( status == 0 )) && grep -q "was stopped" slurm.out || { cat slurm.out; fail "task 5 ran in a stopped campaign"; }
[[ ! -d work-5/Temp ]] || fail "task 5 left its scratch folder"
echo "campaign stopped: task 5 ran nothing"
