#!/usr/bin/env bash
# Rounds per second of tavro.exe under Wine against the loop people write on
# Windows: a cmd batch file running the generator, the standard program and
# the solution, and comparing with fc /b. Both run the demo programs built as
# .exe (gen {round}, brute as both solutions, so every round runs all three).
# (Wine's cmd mishandles `||` after a redirection inside a block, so the
# batch file tests errorlevel.)
#
#   bench/wine_rounds.sh WINDOWS_BUILD_DIR
#
# TAVRO_BENCH_ROUNDS (default 200) rounds per driver, in TAVRO_BENCH_BLOCKS
# (default 4) blocks taken in turns; each figure is the median block.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: wine_rounds.sh WINDOWS_BUILD_DIR}" && pwd)
rounds=${TAVRO_BENCH_ROUNDS:-200}
blocks=${TAVRO_BENCH_BLOCKS:-4}
per_block=$((rounds / blocks))
for f in "$build/cli/tavro.exe" "$build/examples/gen.exe" "$build/examples/brute.exe"; do
    [[ -f $f ]] || { echo "missing $f: build with cmake --build --preset windows first" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tavro-wine-rounds-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/cli/tavro.exe" "$build/examples/gen.exe" "$build/examples/brute.exe" .
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
wineboot -i >/dev/null 2>&1 || true
warn_if_busy

cat > loop.bat <<BAT
@echo off
for /L %%i in (1,1,$per_block) do (
  gen.exe %%i > in.txt
  brute.exe < in.txt > ans.txt
  brute.exe < in.txt > out.txt
  fc /b ans.txt out.txt > nul
  if errorlevel 1 echo Different in round %%i
)
BAT

shell_rates=() tavro_rates=()
for ((b = 0; b < blocks; b++)); do
    start=$(now_ns)
    wine cmd /c loop.bat > shell.out 2>&1
    end=$(now_ns)
    if grep -q Different shell.out; then echo "the batch loop found a difference: broken setup" >&2; exit 1; fi
    shell_rates+=("$(div "$per_block" "$(div $((end - start)) 1000000000)")")

    start=$(now_ns)
    wine tavro.exe --gen 'gen.exe {round}' --std brute.exe --sol brute.exe --rounds "$per_block" --quiet > tavro.out
    end=$(now_ns)
    tavro_rates+=("$(div "$per_block" "$(div $((end - start)) 1000000000)")")
done

shell=$(median "${shell_rates[@]}")
tavro=$(median "${tavro_rates[@]}")
echo "rounds per second under Wine, median of $blocks blocks of $per_block rounds:"
echo "  cmd batch loop: $(fmt "$shell" 1)   (blocks: ${shell_rates[*]})"
echo "  tavro.exe:      $(fmt "$tavro" 1)   (blocks: ${tavro_rates[*]})"
echo "  ratio:          $(fmt "$(div "$tavro" "$shell")" 2)x"
