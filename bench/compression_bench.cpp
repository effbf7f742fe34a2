// Per-datagram compression of a full-field view against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "orvik/gz/gzcompressor.h"

namespace {

// The longest view of the captured match, with its NUL, as the client would send it.
const std::string& view() {
    // The NUL is part of the string, so size() counts it: a 1000-character line gives 1001 bytes
    // to copy and compress.
    static const std::string text = orvik_bench::longestCapturedView() + '\0';
    return text;
}

// This is the summary's baseline; ClobberMemory makes each copy's stores actually happen instead
// of being merged away.
void BM_Memcpy(benchmark::State& state) {
    const std::string& src = view();
    std::vector<char> dest(src.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

void BM_Compress(benchmark::State& state) {
    const std::string& src = view();
    // The argument, 1, 6 or 9 from the registrations below, is passed to the compressor's
    // constructor.
    orvik::GZCompressor compressor(static_cast<int>(state.range(0)));
    std::string dest;
    for (auto _ : state) {
        compressor.compress(src.data(), static_cast<int>(src.size()), dest);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
    // Both counters are taken after the loop: the input size and the size of the last datagram,
    // whose ratio is the compression achieved.
    state.counters["view_bytes"] = static_cast<double>(src.size());
    state.counters["datagram_bytes"] = static_cast<double>(dest.size());
}

void BM_Inflate(benchmark::State& state) {
    const std::string& src = view();
    orvik::GZCompressor compressor(static_cast<int>(state.range(0)));
    std::string datagram;
    // The view is compressed once before timing, so the loop measures only inflation of the
    // datagram that this argument produced.
    compressor.compress(src.data(), static_cast<int>(src.size()), datagram);
    orvik::GZDecompressor decompressor;
    std::string dest;
    for (auto _ : state) {
        decompressor.decompress(datagram.data(), static_cast<int>(datagram.size()), dest);
        benchmark::DoNotOptimize(dest.data());
    }
    // Only the last output is checked: a mismatch marks the run as failed, which also keeps it out
    // of the summary.
    if (dest != src) state.SkipWithError("inflated text differs from the view");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Compress)->Arg(1)->Arg(6)->Arg(9);
BENCHMARK(BM_Inflate)->Arg(1)->Arg(6)->Arg(9);

// Prints, after the table, how many times slower than the copy each run was.
class RatioReporter : public orvik_bench::RelativeReporter {
  public:
    // Must match the registered name exactly; a run with an argument is named like BM_Compress/6
    // and never matches.
    RatioReporter() : RelativeReporter("BM_Memcpy") {}

  private:
    void printSummary(const std::vector<Result>& results, double copy_time) override {
        std::printf("view of %zu bytes; time relative to memcpy of the same bytes:\n",
                    view().size());
        for (const Result& r : results) {
            if (r.name != baseline()) {
                // A run of 2000 ns against a 50 ns copy prints 40.0 x memcpy.
                std::printf("  %-16s %10.1f x memcpy\n", r.name.c_str(), r.time / copy_time);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stray flags end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
