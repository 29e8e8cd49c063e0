#!/usr/bin/env bash
# The README's scale-out examples, run as written on the demo's sources, with
# only the counts made smaller: GNU parallel over four ranges of 100 rounds,
# each failure it keeps reproduced by the Re-run line it printed; and the Slurm
# script for one array task.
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

# The Slurm script, for array task 2.
sed -n '/^#!\/bin\/sh$/,/^```$/p' "$readme" | sed '$d' > stress.sh
grep -q 'SLURM_ARRAY_TASK_ID' stress.sh || fail "no Slurm script in the README"
sed -i 's/10000/100/g' stress.sh
status=0
SLURM_SUBMIT_DIR=$work SLURM_ARRAY_TASK_ID=2 sh stress.sh > slurm.out 2>&1 || status=$?
(( status <= 1 )) || { cat slurm.out; fail "the Slurm script ended with $status"; }
grep -q "^100 rounds: .*; seed 42$" slurm.out || { cat slurm.out; fail "the Slurm script ran no rounds"; }
# Task 2 is the third range again: the same rounds, so the same summary as parallel's.
grep -qxF "$(grep '^100 rounds' slurm.out)" parallel.out || fail "task 2 did not repeat range 2"
echo "Slurm task 2: $(grep '^100 rounds' slurm.out)"
