// CompareOutputs throughput by read-buffer size, in-process, on 64 MiB files
// that stay in the page cache. Bytes per second count the LF file once, per
// CPU second of this process (Google Benchmark's default), which other work on
// the machine disturbs less than wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/contest_text.h"
#include "engine/compare/output_compare.h"

namespace {

// Target LF size of each file; WriteContestFile stops at the first line end reaching it, so files
// end slightly past it.
constexpr long long kFileBytes = 64LL * 1024 * 1024;

struct TFiles {
    std::filesystem::path dir;
    std::string lf, lfCopy, crlf;
    long long lfBytes = 0;

    // mkdtemp fills in the XXXXXX in place, so pattern then names the new folder; failing to make
    // it or any of its three files exits with 1.
    TFiles() {
        char pattern[] = "/tmp/tavro-compare-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir = pattern;
        lf = dir / "lf.txt";
        lfCopy = dir / "lf-copy.txt";
        crlf = dir / "crlf.txt";
        lfBytes = tavro::bench::WriteContestFile(lf, kFileBytes, false);
        // lfCopy must equal lf for the same-output cases; both come from the same line sequence,
        // and their sizes are checked to match.
        if (lfBytes < 0 || tavro::bench::WriteContestFile(lfCopy, kFileBytes, false) != lfBytes ||
            tavro::bench::WriteContestFile(crlf, kFileBytes, true) < 0) {
            std::fprintf(stderr, "cannot write the files in %s\n", dir.c_str());
            std::exit(1);
        }
    }
    ~TFiles() { std::filesystem::remove_all(dir); }
};

TFiles& Files() {
    // A function-local static writes the files once, on first use, and removes them at exit.
    static TFiles files;
    return files;
}

void Run(benchmark::State& state, const std::string& output, bool ignoreSpace) {
    const TFiles& files = Files();
    const std::size_t bufferSize = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        bool same = tavro::CompareOutputs(ignoreSpace, output, files.lf, bufferSize);
        // A wrong answer marks the benchmark as failed instead of timing it.
        if (!same) state.SkipWithError("the outputs should be the same");
        benchmark::DoNotOptimize(same);
    }
    // Each iteration counts lfBytes even for the CRLF file, so all three benchmarks report on one
    // scale.
    state.SetBytesProcessed(state.iterations() * files.lfBytes);
}

void BM_SameLf(benchmark::State& state) { Run(state, Files().lfCopy, false); }
void BM_CrlfAgainstLf(benchmark::State& state) { Run(state, Files().crlf, false); }
void BM_SameLfIgnoreSpace(benchmark::State& state) { Run(state, Files().lfCopy, true); }

void BufferSizes(benchmark::internal::Benchmark* b) {
    // Seven buffer sizes from 512 bytes to 1 MiB, each measured for at least 0.3 s.
    for (long size : {512L, 4L << 10, 16L << 10, 64L << 10, 128L << 10, 256L << 10, 1L << 20}) b->Arg(size);
    b->Unit(benchmark::kMillisecond)->MinTime(0.3);
}

}  // namespace

BENCHMARK(BM_SameLf)->Apply(BufferSizes);
BENCHMARK(BM_CrlfAgainstLf)->Apply(BufferSizes);
BENCHMARK(BM_SameLfIgnoreSpace)->Apply(BufferSizes);

BENCHMARK_MAIN();
