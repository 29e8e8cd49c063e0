#!/usr/bin/env bash
# Every benchmark, one after another, each figure with PASS or MISS against
# its goal. Builds what it needs with cmake --build; takes about four minutes.
#
#   bench/run_all.sh BUILD_DIR
#
# BUILD_DIR must be configured with TAVRO_BUILD_BENCH=ON (the default), best
# as a Release build, e.g.:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run_all.sh BUILD_DIR}

cmake --build "$build" --target tavro spawn_floor compare_files make_output \
    bench_tiny_gen bench_tiny_sum bench_tiny_gen_static bench_tiny_sum_static > /dev/null
"$here/rounds.sh" "$build"
echo
"$here/compare.sh" "$build"
echo
cmake --build "$build" --target bench_burn_ms demo_gen demo_brute demo_fast > /dev/null
"$here/jobs.sh" "$build"
echo
"$here/demo_hunt.sh" "$build"
echo
cmake --build "$build" --target bench_print_args bench_guess_interactor bench_guesser > /dev/null
"$here/interactive.sh" "$build"
if cmake --build "$build" --target compare_buffer_bench > /dev/null 2>&1; then
    echo
    echo "== CompareOutputs by read-buffer size, in-process, 64 MiB files (G/s here is GiB/s)"
    "$build/bench/compare_buffer_bench" 2>&1 | grep -v '^\*\*\*WARNING'
else
    echo "compare_buffer_bench not built: Google Benchmark (libbenchmark-dev) was not found"
fi
