// The command palette and the command line, each beside its baseline:
// - filtering all palette rows for each keystroke of "zoom in" (goal: under
//   1 ms a keystroke), against a lower-case substring scan of the same texts;
// - one paint of the expanded command line holding 200 log lines (goal:
//   under 2 ms);
// - RunLine of "rect <0,0> <1,1>" (goal: within 1.2x of CParser::Execute of
//   the same line).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QMenuBar>
#include <cctype>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "scripting/CParser.h"
#include "ui/CCommandPalette.h"
#include "ui/CModernCommandBar.h"
#include "widget_app.h"

namespace {

const std::vector<PaletteEntry>& Entries() {
    static const std::vector<PaletteEntry> entries = [] {
        WidgetApp();
        CMainFrame frame;
        std::vector<PaletteEntry> collected;
        CollectMenuEntries(frame.menuBar(), "", collected);
        CollectRailEntries(collected);
        return collected;
    }();
    return entries;
}

const char* const kKeystrokes[] = {"z", "zo", "zoo", "zoom", "zoom ", "zoom i", "zoom in"};

void BM_PaletteFilterPerKeystroke(benchmark::State& state) {
    const std::vector<PaletteEntry>& entries = Entries();
    for (auto _ : state)
        for (const char* query : kKeystrokes) benchmark::DoNotOptimize(FilterPaletteEntries(entries, query));
    state.SetItemsProcessed(state.iterations() * std::int64_t(std::size(kKeystrokes)));
    state.counters["rows"] = double(entries.size());
}
BENCHMARK(BM_PaletteFilterPerKeystroke)->Unit(benchmark::kMicrosecond);

// Baseline: each row's name and path lower-cased and searched for the text.
void BM_PaletteLowerCaseScan(benchmark::State& state) {
    const std::vector<PaletteEntry>& entries = Entries();
    for (auto _ : state) {
        for (const char* query : kKeystrokes) {
            int found = 0;
            for (const PaletteEntry& entry : entries) {
                std::string text = entry.name + " " + entry.path;
                for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
                found += text.find(query) != std::string::npos;
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(std::size(kKeystrokes)));
}
BENCHMARK(BM_PaletteLowerCaseScan)->Unit(benchmark::kMicrosecond);

void BM_ExpandedCommandLinePaint200Lines(benchmark::State& state) {
    WidgetApp();
    CModernCommandBar bar;
    bar.resize(1920, 400);
    bar.SetExpanded(true);
    bar.resize(1920, bar.CalcFixedLayout().height());
    bar.Layout();
    for (int i = 0; i < 200; ++i)
        bar.AppendLog("circle <" + std::to_string(i) + ",0> 5 and a reply line of some length " + std::to_string(i),
                      i % 2 == 0);
    QImage target(bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar.render(&target); // the paint event, as the screen gets it
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["paints"] = double(bar.PaintCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandedCommandLinePaint200Lines)->Unit(benchmark::kMillisecond);

void RunLines(benchmark::State& state, bool throughBar) {
    WidgetApp();
    CDraw draw;
    CParser parser(CommandTarget{&draw, nullptr});
    CModernCommandBar bar;
    bar.resize(1200, bar.CalcFixedLayout().height());
    bar.SetHost(CommandLineHost{[&] { return &parser; }, nullptr, nullptr});
    for (auto _ : state) {
        if (throughBar) {
            benchmark::DoNotOptimize(bar.RunLine("rect <0,0> <1,1>"));
        } else {
            std::string transcript;
            parser.Execute("rect <0,0> <1,1>", transcript);
            benchmark::DoNotOptimize(transcript);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_RunLine(benchmark::State& state) { RunLines(state, true); }
void BM_ExecuteSameLine(benchmark::State& state) { RunLines(state, false); }
BENCHMARK(BM_RunLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteSameLine)->Unit(benchmark::kMicrosecond);

} // namespace
