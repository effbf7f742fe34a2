// One captured 22-player full-field view: the sensor's parse, then parse and merge into the
// world model with the type analyzer, against two floors: reading the view's numbers with strtod
// and with std::from_chars. Also counts heap allocations per step, which must be zero once the
// model is warm.
#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/game_mode.h"

namespace {

unsigned long g_allocations = 0;

}  // namespace

// The counting operator new pairs with free(); GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string& view() { return orvik_bench::longestCapturedView(); }

// Every number of the view read with strtod, the least any parser of it has to do.
void BM_StrtodFloor(benchmark::State& state) {
    const char* const text = view().c_str();
    int count = 0;
    for (auto _ : state) {
        double sum = 0.0;
        count = 0;
        const char* p = text;
        while (*p != '\0') {
            const char c = *p;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                char* end = nullptr;
                sum += std::strtod(p, &end);
                ++count;
                p = end > p ? end : p + 1;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = count;
}

// The same numbers read with std::from_chars (exact, locale-free): the floor a reader built on it
// can reach.
void BM_FromCharsFloor(benchmark::State& state) {
    const char* const text = view().c_str();
    const char* const text_end = text + view().size();
    int count = 0;
    for (auto _ : state) {
        double sum = 0.0;
        count = 0;
        const char* p = text;
        while (p != text_end) {
            const char c = *p;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                double v = 0.0;
                const std::from_chars_result r = std::from_chars(p, text_end, v);
                sum += v;
                ++count;
                p = r.ptr > p ? r.ptr : p + 1;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = count;
}

void BM_SensorParse(benchmark::State& state) {
    const char* const text = view().c_str();
    orvik::GlobalVisualSensor sensor;
    sensor.parse(text, 13.0, orvik::GameTime(0, 0));
    const unsigned long before = g_allocations;
    for (auto _ : state) {
        sensor.parse(text, 13.0, orvik::GameTime(1, 0));
        benchmark::DoNotOptimize(sensor.players().data());
    }
    if (sensor.players().size() != 22) state.SkipWithError("the view did not give 22 players");
    state.counters["allocs_per_view"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}

// Parse, then merge into the world model, which runs the analyzer on every step (play-on,
// consecutive cycles).
void BM_ParseAndMerge(benchmark::State& state) {
    const char* const text = view().c_str();
    orvik::GlobalVisualSensor sensor;
    orvik::GlobalWorldModel wm;
    wm.init(orvik::LEFT);
    wm.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    orvik::GameMode mode;
    mode.update("play_on", orvik::GameTime(0, 0));
    wm.updatePlayMode(mode, orvik::GameTime(0, 0));
    long cycle = 0;
    for (int i = 0; i < 3; ++i, ++cycle) {  // warm up: players kept, analyzer in its mode
        sensor.parse(text, 13.0, orvik::GameTime(cycle, 0));
        wm.updateAfterSeeGlobal(sensor, orvik::GameTime(cycle, 0));
    }
    const unsigned long before = g_allocations;
    for (auto _ : state) {
        const orvik::GameTime now(cycle++, 0);
        sensor.parse(text, 13.0, now);
        wm.updateAfterSeeGlobal(sensor, now);
        benchmark::DoNotOptimize(&wm.players());
    }
    if (wm.players().size() != 22) state.SkipWithError("the model did not keep 22 players");
    state.counters["allocs_per_view"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StrtodFloor);
BENCHMARK(BM_FromCharsFloor);
BENCHMARK(BM_SensorParse);
BENCHMARK(BM_ParseAndMerge);

// Prints, after the table, each time and how many times each floor it took.
class RatioReporter : public orvik_bench::RelativeReporter {
  public:
    RatioReporter() : RelativeReporter("BM_StrtodFloor") {}

  private:
    void printSummary(const std::vector<Result>& results, double strtod_time) override {
        double from_chars_time = 0.0;
        for (const Result& r : results) {
            if (r.name == "BM_FromCharsFloor") from_chars_time = r.time;
        }
        std::printf(
            "view of %zu bytes; time per view and relative to the strtod and from_chars "
            "floors:\n",
            view().size());
        for (const Result& r : results) {
            std::printf("  %-18s %10.0f ns %8.2f x strtod", r.name.c_str(), r.time,
                        r.time / strtod_time);
            if (from_chars_time > 0.0) {
                std::printf(" %8.2f x from_chars", r.time / from_chars_time);
            }
            auto it = r.counters.find("allocs_per_view");
            if (it != r.counters.end()) {
                std::printf("   %.2f allocations per view", it->second.value);
            }
            std::printf("\n");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
