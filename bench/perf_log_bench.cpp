// Cost of a timing scope with the performance log off (one flag test) and on.
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The variable is changed before ResetPerfLog, so the reset happens with the new setting already
// in place. The last argument of setenv lets a new path replace one that is already set.
void SwitchLog(const char* path) {
    if (path)
        ::setenv("ORVOCAD_PERF_LOG", path, 1);
    else
        ::unsetenv("ORVOCAD_PERF_LOG");
    ResetPerfLog();
}

void BM_CountedScopeLogOff(benchmark::State& state) {
    // Clears the variable even when the shell that started the run had set it.
    SwitchLog(nullptr);
    for (auto _ : state) {
        ProfileScope scope;
        ProfileScopeBegin(scope, perf_names::kFigureSave);
        benchmark::DoNotOptimize(ProfileScopeEnd(scope));
    }
}
BENCHMARK(BM_CountedScopeLogOff);

void BM_SectionScopeLogOff(benchmark::State& state) {
    SwitchLog(nullptr);
    for (auto _ : state) {
        PerfScope section("view.mousemove");
        benchmark::DoNotOptimize(section.start);
    }
}
BENCHMARK(BM_SectionScopeLogOff);

void BM_CountedScopeLogOn(benchmark::State& state) {
    // Lines sent to the null device are discarded, so disk speed stays out of the figure.
    SwitchLog("/dev/null");
    for (auto _ : state) {
        ProfileScope scope;
        ProfileScopeBegin(scope, perf_names::kFigureSave);
        benchmark::DoNotOptimize(ProfileScopeEnd(scope));
    }
    // The benchmarks share one process and its environment, so the log is switched off again for
    // whichever runs next.
    SwitchLog(nullptr);
}
BENCHMARK(BM_CountedScopeLogOn);

void BM_SectionScopeLogOn(benchmark::State& state) {
    SwitchLog("/dev/null");
    for (auto _ : state) {
        PerfScope section("view.mousemove");
        benchmark::DoNotOptimize(section.start);
    }
    SwitchLog(nullptr);
}
BENCHMARK(BM_SectionScopeLogOn);

} // namespace
