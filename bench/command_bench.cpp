// The command registry under the shell: one idle update pass over every
// command of the menus, keys and toolbars (goal well under 1 ms), the same
// pass when nothing changed (the usual idle case), and running a command by
// id, beside a plain loop over the same handlers as the baseline.
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

#include "app/CMainFrame.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/commands.h"
#include "widget_app.h"

namespace {

// Widgets need an application: the one widget application of the benchmark
// program, which holds other files' benchmarks too.
void EnsureApplication() { WidgetApp(); }

// A pass that writes every state: the frame's commands change between
// passes.
void BM_UpdatePassAllChanged(benchmark::State& state) {
    EnsureApplication();
    CMainFrame frame;
    int ids = int(frame.Actions().Ids().size());
    bool on = false;
    for (unsigned id : frame.Actions().Ids())
        Commands().AddUpdateHandler(CommandLevel::View, id, [&on](CommandUpdate& ui) { ui.Enable(on); }, &on);
    for (auto _ : state) {
        on = !on;
        benchmark::DoNotOptimize(frame.UpdatePass());
    }
    Commands().RemoveOwner(&on);
    state.SetItemsProcessed(state.iterations() * ids);
}
BENCHMARK(BM_UpdatePassAllChanged)->Unit(benchmark::kMicrosecond);

// The idle case: nothing changed, nothing is written.
void BM_UpdatePassUnchanged(benchmark::State& state) {
    EnsureApplication();
    CMainFrame frame;
    int ids = int(frame.Actions().Ids().size());
    frame.SetClock([] { return std::time_t(0); });
    frame.UpdatePass();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.UpdatePass());
    state.SetItemsProcessed(state.iterations() * ids);
}
BENCHMARK(BM_UpdatePassUnchanged)->Unit(benchmark::kMicrosecond);

constexpr unsigned kHandlers = 400;

void BM_RunById(benchmark::State& state) {
    CommandRegistry registry;
    unsigned count = 0;
    for (unsigned i = 0; i < kHandlers; ++i)
        registry.AddHandler(CommandLevel(i % 4), 5000 + i, [&count] { ++count; });
    registry.SetPreCommandHook([&count](unsigned) { ++count; });
    unsigned id = 5000;
    for (auto _ : state) {
        registry.Run(id);
        id = id + 1 < 5000 + kHandlers ? id + 1 : 5000;
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunById);

// Baseline: calling the same handlers straight from a vector.
void BM_RunByIdBaseline(benchmark::State& state) {
    unsigned count = 0;
    std::vector<std::function<void()>> handlers;
    for (unsigned i = 0; i < kHandlers; ++i)
        handlers.push_back([&count] { ++count; });
    unsigned index = 0;
    for (auto _ : state) {
        handlers[index]();
        index = index + 1 < kHandlers ? index + 1 : 0;
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunByIdBaseline);

} // namespace
