#!/usr/bin/env bash
# Every speed figure of the tool in one run, each beside the peer it is
# measured against in that same run and beside its goal: the tool's own cost
# per round against a bare vfork + execve loop, the comparison against `cat`
# of both files and `cmp -s`, --jobs N against N separate runs and --jobs 1,
# interactive rounds against the two-FIFO shell loop, and, where Wine and a
# Windows build are there, tavro.exe against a comparing cmd loop.
#
#   bench/all.sh BUILD_DIR [WINDOWS_BUILD_DIR]
#
# Peers take turns with the tool (interleaved blocks), and every ratio is one
# of medians, so that load elsewhere on the machine falls on both sides alike.
# A few minutes on an idle machine. Knobs: TAVRO_BENCH_BLOCKS (4) blocks per
# figure, TAVRO_BENCH_SIZES ("1 16 200", MiB) for the comparison,
# TAVRO_BENCH_JOBS ("4 <cores>") for --jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: all.sh BUILD_DIR [WINDOWS_BUILD_DIR]}" && pwd)
windows=${2:-$here/../build-windows}
cores=$(nproc)
blocks=${TAVRO_BENCH_BLOCKS:-4}
sizes=${TAVRO_BENCH_SIZES:-1 16 200}
jobs_list=${TAVRO_BENCH_JOBS:-4 $cores}

cmake --build "$build" --target tavro spawn_floor compare_files make_output bench_nop bench_burn_ms \
    bench_print_args bench_guess_interactor bench_guesser > /dev/null
tavro=$build/cli/tavro
programs=$build/bench/programs
need "$tavro" "$build/bench/spawn_floor" "$build/bench/compare_files" "$build/bench/make_output" "$programs/nop" \
    "$programs/burn_ms" "$programs/print_args" "$programs/guess_interactor" "$programs/guesser"

work=$(mktemp -d /tmp/tavro-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== TAVRO Compare, every speed figure: $cores cores, $(uname -sr), $(date -u '+%Y-%m-%d %H:%M UTC')"
warn_if_busy
summary=()
# figure LABEL RATIO OP GOAL: a line of the summary at the end.
figure() { summary+=("$(goal "$1" "$2" "$3" "$4" x)"); }

# elapsed COMMAND...: wall seconds of one run; fails when the command does.
elapsed() {
    local start end
    start=$(now_ns)
    "$@" || return 1
    end=$(now_ns)
    div $((end - start)) 1000000000
}

# ---------------------------------------------------------------- own cost
rounds=250
cp "$programs/nop" gen && cp "$programs/nop" std && cp "$programs/nop" sol
floor_round() { [[ $("$build/bench/spawn_floor" "$1" "$rounds" ./gen ./std ./sol) == "$rounds rounds, 0 differed" ]]; }
tavro_round() { "$tavro" --gen ./gen --std ./std --sol ./sol --rounds "$rounds" --time-limit 1000 --quiet > /dev/null; }
vf=() ps=() tv=()
for ((b = 0; b < blocks; b++)); do
    vf+=("$(elapsed floor_round vfork)")
    tv+=("$(elapsed tavro_round)")
    ps+=("$(elapsed floor_round posix_spawn)")
done
ms() { div "$(median "$@")" "$(div "$rounds" 1000)"; }
echo
echo "-- own cost per round: three no-libc programs that only exit, $blocks blocks of $rounds rounds"
printf '   %-28s %8s ms a round\n' "bare vfork + execve loop" "$(fmt "$(ms "${vf[@]}")" 3)" \
    "posix_spawn loop" "$(fmt "$(ms "${ps[@]}")" 3)" "tavro" "$(fmt "$(ms "${tv[@]}")" 3)"
figure "own cost: tavro over the vfork + execve floor" "$(div "$(median "${tv[@]}")" "$(median "${vf[@]}")")" "<=" 1.3

# ---------------------------------------------------------------- comparison
echo
echo "-- comparison of two identical page-cached files, median of $blocks interleaved runs"
printf '   %6s %8s %8s %8s %8s %8s %12s\n' MiB repeats "cat s" "ours s" "mapped s" "cmp s" "ours peak KiB"
declare -A peak=()
for mib in $sizes; do
    "$build/bench/make_output" a.txt "$mib"
    cp a.txt b.txt
    # Small files are compared many times in one process, so that the start
    # of a process does not hide the comparison.
    repeats=$(((256 + mib - 1) / mib))
    cat_args=()
    for ((k = 0; k < repeats; k++)); do cat_args+=(a.txt b.txt); done
    cat "${cat_args[@]}" > /dev/null
    cat_both() { cat "${cat_args[@]}" > /dev/null; }
    cmp_loop() { for ((k = 0; k < repeats; k++)); do cmp -s a.txt b.txt || return 1; done; }
    c=() o=() r=() m=()
    for ((b = 0; b < blocks; b++)); do
        c+=("$(elapsed cat_both)")
        o+=("$(elapsed "$build/bench/compare_files" --repeat "$repeats" a.txt b.txt)")
        r+=("$(elapsed "$build/bench/compare_files" --map --repeat "$repeats" a.txt b.txt)")
        m+=("$(elapsed cmp_loop)")
    done
    peak[$mib]=$(/usr/bin/time -f %M "$build/bench/compare_files" a.txt b.txt 2>&1 > /dev/null)
    printf '   %6s %8s %8s %8s %8s %8s %12s\n' "$mib" "$repeats" "$(fmt "$(median "${c[@]}")" 3)" \
        "$(fmt "$(median "${o[@]}")" 3)" "$(fmt "$(median "${r[@]}")" 3)" "$(fmt "$(median "${m[@]}")" 3)" "${peak[$mib]}"
    figure "compare, $mib MiB: speed over the read floor (cat of both)" \
        "$(div "$(median "${c[@]}")" "$(median "${o[@]}")")" ">=" 0.9
    echo "info  compare, $mib MiB: over cmp -s $(fmt "$(div "$(median "${m[@]}")" "$(median "${o[@]}")")" 2) x;" \
        "mapping instead of reading $(fmt "$(div "$(median "${c[@]}")" "$(median "${r[@]}")")" 2) x the read floor"
done
rm -f a.txt b.txt
read -r -a size_array <<< "$sizes"
if ((${#size_array[@]} > 1)); then
    small=${size_array[-2]} big=${size_array[-1]}
    figure "compare: peak memory, $big MiB over $small MiB files" "$(div "${peak[$big]}" "${peak[$small]}")" "<=" 1.05
fi

# ---------------------------------------------------------------- --jobs
echo
echo "-- --jobs on CPU-bound programs (three of about 20 ms a round), median of $blocks blocks"
burn="$programs/burn_ms 20"
per=16
# jobs_run ROUNDS JOBS [SCRATCH]
jobs_run() {
    "$tavro" --gen "$burn" --std "$burn" --sol "$burn" --rounds "$1" --time-limit -1 --jobs "$2" \
        --scratch "${3:-Temp}" --quiet > /dev/null
}
separate() {
    local pids=() ok=0
    for ((k = 0; k < $1; k++)); do jobs_run "$per" 1 "Temp-$k" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || ok=1; done
    return $ok
}
for n in $jobs_list; do
    one=() many=() apart=()
    for ((b = 0; b < blocks; b++)); do
        one+=("$(div "$per" "$(elapsed jobs_run "$per" 1)")")
        many+=("$(div $((n * per)) "$(elapsed jobs_run $((n * per)) "$n")")")
        apart+=("$(div $((n * per)) "$(elapsed separate "$n")")")
    done
    printf '   N = %-2s rounds/s: --jobs 1 %6s, --jobs %s %6s, %s separate runs %6s\n' "$n" \
        "$(fmt "$(median "${one[@]}")" 1)" "$n" "$(fmt "$(median "${many[@]}")" 1)" "$n" "$(fmt "$(median "${apart[@]}")" 1)"
    figure "--jobs $n over $n separate runs" "$(div "$(median "${many[@]}")" "$(median "${apart[@]}")")" ">=" 0.95
    figure "--jobs $n over --jobs 1 (goal 0.9 N)" "$(div "$(median "${many[@]}")" "$(median "${one[@]}")")" ">=" \
        "$(awk -v n="$n" 'BEGIN { print 0.9 * n }')"
done

# ---------------------------------------------------------------- interactive
echo
rounds=50
echo "-- interactive rounds: guess the number (11 exchanges), $blocks blocks of $rounds rounds"
cp "$programs/print_args" igen && cp "$programs/guess_interactor" interactor && cp "$programs/guesser" isol
fifo_loop() {
    rm -f to_sol to_int
    mkfifo to_sol to_int
    local failed=0 pid
    for ((i = 0; i < rounds; i++)); do
        ./igen '1000 777' > in
        ./interactor ok in log < to_int > to_sol 2> /dev/null &
        pid=$!
        ./isol right > to_int < to_sol
        wait "$pid" || failed=$((failed + 1))
    done
    ((failed == 0))
}
tavro_interactive() {
    "$tavro" --gen "./igen '1000 777'" --sol './isol right' --interactor './interactor ok' --rounds "$rounds" \
        --time-limit 1000 --quiet > /dev/null
}
ti=() sh=()
for ((b = 0; b < blocks; b++)); do
    ti+=("$(elapsed tavro_interactive)")
    sh+=("$(elapsed fifo_loop)")
done
printf '   %-28s %8s rounds/s\n' "two-FIFO shell loop" "$(fmt "$(div "$rounds" "$(median "${sh[@]}")")" 0)" \
    "tavro --interactor" "$(fmt "$(div "$rounds" "$(median "${ti[@]}")")" 0)"
figure "interactive: tavro over the two-FIFO shell loop" "$(div "$(median "${sh[@]}")" "$(median "${ti[@]}")")" ">=" 5

# ---------------------------------------------------------------- Windows
echo
if command -v wine > /dev/null && [[ -f $windows/cli/tavro.exe && -f $windows/examples/gen.exe ]]; then
    windows=$(cd "$windows" && pwd)
    rounds=20
    echo "-- Windows under Wine: the demo programs, $((blocks / 2 > 0 ? blocks / 2 : 1)) blocks of $rounds rounds"
    export WINEPREFIX=${WINEPREFIX:-$windows/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
    wineboot -i > /dev/null 2>&1 || true
    cp "$windows/cli/tavro.exe" "$windows/examples/gen.exe" "$windows/examples/brute.exe" .
    # The loop people write on Windows, the same without the comparison, and
    # starts alone: what Wine's process start costs by itself.
    cat > compare.bat << BAT
@echo off
for /L %%i in (1,1,$rounds) do (
  gen.exe %%i > in.txt
  brute.exe < in.txt > ans.txt
  brute.exe < in.txt > out.txt
  fc /b ans.txt out.txt > nul
  if errorlevel 1 echo Different in round %%i
)
BAT
    cat > starts.bat << BAT
@echo off
for /L %%i in (1,1,$((3 * rounds))) do brute.exe < nul > nul
BAT
    cmd_compare() { wine cmd /c compare.bat > cmd.out 2>&1 && ! grep -q Different cmd.out; }
    tavro_exe() { wine tavro.exe --gen 'gen.exe {round}' --std brute.exe --sol brute.exe --rounds "$rounds" --quiet > /dev/null; }
    starts() { wine cmd /c starts.bat > /dev/null 2>&1; }
    wc=() we=() ws=()
    for ((b = 0; b < (blocks / 2 > 0 ? blocks / 2 : 1); b++)); do
        wc+=("$(elapsed cmd_compare)")
        we+=("$(elapsed tavro_exe)")
        ws+=("$(elapsed starts)")
    done
    start_ms=$(div "$(median "${ws[@]}")" "$(div $((3 * rounds)) 1000)")
    round_ms=$(div "$(median "${we[@]}")" "$(div "$rounds" 1000)")
    printf '   %-34s %8s rounds/s\n' "cmd loop with fc /b" "$(fmt "$(div "$rounds" "$(median "${wc[@]}")")" 2)" \
        "tavro.exe" "$(fmt "$(div "$rounds" "$(median "${we[@]}")")" 2)"
    # A round of the cmd loop starts four programs (fc too), tavro's three:
    # while a start costs this much, the start alone bounds the ratio.
    echo "   one program start from cmd: $(fmt "$start_ms" 1) ms; a tavro.exe round: $(fmt "$round_ms" 1) ms" \
        "= $(fmt "$(div "$round_ms" "$start_ms")" 2) starts (the cmd loop starts 4 programs a round, tavro 3)"
    figure "Windows: tavro.exe over a comparing cmd loop (Wine)" "$(div "$(median "${wc[@]}")" "$(median "${we[@]}")")" ">=" 2
else
    echo "-- Windows under Wine: skipped (needs wine and a Windows build in $windows)"
fi

echo
echo "== summary ($cores cores; ratios of medians of interleaved runs)"
printf '%s\n' "${summary[@]}"
