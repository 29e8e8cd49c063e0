# Helpers shared by the benchmark scripts; sourced, not run.

now_ns() { date +%s%N; }

# fmt VALUE DIGITS
fmt() { awk -v v="$1" -v d="$2" 'BEGIN { printf "%.*f", d, v }'; }

# div A B: A / B as a float.
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", (b == 0 ? 0 : a / b) }'; }

# median and best of whitespace-separated numbers.
median() { tr ' ' '\n' <<<"$*" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
best() { tr ' ' '\n' <<<"$*" | grep . | sort -g | head -n 1; }

# verdict VALUE OP GOAL: PASS when VALUE OP GOAL holds (OP is >= or <=).
verdict() {
    awk -v v="$1" -v op="$2" -v g="$3" 'BEGIN { ok = (op == ">=" ? v >= g : v <= g); print (ok ? "PASS" : "MISS") }'
}

# goal LABEL VALUE OP GOAL UNIT: one line of the summary, PASS or MISS first.
goal() {
    printf '%s  %-58s %s %s (goal %s %s)\n' "$(verdict "$2" "$3" "$4")" "$1" "$(fmt "$2" 2)" "$5" "$3 $4" "$5"
}

need() {
    for f in "$@"; do
        [[ -x $f ]] || { echo "missing $f: build with cmake --build <dir> first" >&2; exit 2; }
    done
}

# Other work on these two cores skews every figure; say so before measuring.
warn_if_busy() {
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    echo "load average before measuring: $load"
    if [[ $(verdict "$load" "<=" 1.0) == MISS ]]; then
        echo "warning: the machine is busy; figures will be noisy and slower than on an idle machine"
    fi
}
