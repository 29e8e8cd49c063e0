#!/usr/bin/env bash
# CompareOutputs throughput (through compare_files) against cmp -s on two
# identical LF files, and against diff --strip-trailing-cr -q on an LF file
# and its CR LF copy, all in the page cache; peak memory of each.
#
#   bench/compare.sh BUILD_DIR
#
# TAVRO_BENCH_MIB (default 200) sets the size of the LF file. The files go to
# a temporary directory and are deleted afterwards. GB/s counts the LF file's
# bytes once per comparison, for every tool, so the ratios are time ratios.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

build=$(cd "${1:?usage: compare.sh BUILD_DIR}" && pwd)
mib=${TAVRO_BENCH_MIB:-200}
compare=$build/bench/compare_files
make_output=$build/bench/make_output
need "$compare" "$make_output"
command -v hyperfine > /dev/null || { echo "hyperfine is needed" >&2; exit 2; }

work=$(mktemp -d /tmp/tavro-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_output" lf.txt "$mib"
cp lf.txt lf-copy.txt
"$make_output" crlf.txt "$mib" crlf
"$make_output" small.txt 1
cp small.txt small-copy.txt
cat lf.txt lf-copy.txt crlf.txt > /dev/null  # into the page cache
bytes=$(stat -c %s lf.txt)
warn_if_busy

# seconds RUNS COMMAND...: median wall time of RUNS runs after one warm-up;
# a command that does not find the files the same fails the benchmark.
seconds() {
    local runs=$1
    shift
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv t.csv "$*" > /dev/null 2> hyperfine.err ||
        { cat hyperfine.err >&2; exit 1; }
    awk -F, 'NR == 2 { print $4 }' t.csv  # command,mean,stddev,median,...
}

# peak_kib COMMAND...: maximum resident set size of one run.
peak_kib() { /usr/bin/time -f %M -o rss.txt "$@" && cat rss.txt; }

gbps() { div "$bytes" "$(awk -v s="$1" 'BEGIN { print s * 1e9 }')"; }

echo "== compare, $(fmt "$(div "$bytes" 1e6)" 0) MB LF file, $(stat -c %s crlf.txt | awk '{ printf "%.0f", $1 / 1e6 }') MB CR LF copy, median of runs"
ours_lf=$(seconds 10 "$compare" lf.txt lf-copy.txt)
cmp_lf=$(seconds 10 cmp -s lf.txt lf-copy.txt)
ours_crlf=$(seconds 10 "$compare" crlf.txt lf.txt)
diff_crlf=$(seconds 3 diff --strip-trailing-cr -q lf.txt crlf.txt)
ours_space=$(seconds 10 "$compare" --ignore-space lf.txt lf-copy.txt)

printf '   %-46s %8s %8s %10s\n' case seconds GB/s "peak KiB"
row() { printf '   %-46s %8s %8s %10s\n' "$1" "$(fmt "$2" 3)" "$(fmt "$(gbps "$2")" 2)" "$3"; }
row "compare_files, LF = LF" "$ours_lf" "$(peak_kib "$compare" lf.txt lf-copy.txt)"
row "cmp -s, LF = LF" "$cmp_lf" "$(peak_kib cmp -s lf.txt lf-copy.txt)"
row "compare_files, CR LF = LF" "$ours_crlf" "$(peak_kib "$compare" crlf.txt lf.txt)"
row "diff --strip-trailing-cr -q, LF = CR LF" "$diff_crlf" "$(peak_kib diff --strip-trailing-cr -q lf.txt crlf.txt)"
row "compare_files --ignore-space, LF = LF" "$ours_space" "$(peak_kib "$compare" --ignore-space lf.txt lf-copy.txt)"

big_rss=$(peak_kib "$compare" crlf.txt lf.txt)
small_rss=$(peak_kib "$compare" small.txt small-copy.txt)
goal "compare_files over cmp -s, LF files" "$(div "$cmp_lf" "$ours_lf")" ">=" 3 x
goal "compare_files over diff --strip-trailing-cr -q, CR LF" "$(div "$diff_crlf" "$ours_crlf")" ">=" 5 x
goal "peak memory, $mib MiB files over 1 MiB files ($big_rss / $small_rss KiB)" "$(div "$big_rss" "$small_rss")" "<=" 1.05 x
