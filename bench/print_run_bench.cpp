// The print run's sheet: the test drawing printed onto the 1240 x 1754 sheet
// at 150 dpi with both pixel passes and the saved BMP (goal under 60 ms),
// and the two pixel passes alone beside a plain loop over the sheet (goal
// under twice the loop).
#include <benchmark/benchmark.h>

#include "drawing/print/PrintDrawing.h"
#include "selftest/runs/PrintRun.h"
#include "tool_view.h"

#include <QTemporaryDir>

namespace {
void BM_PrintToBitmap(benchmark::State& state) {
    ToolView tv(ViewTool::Select);
    QTemporaryDir folder;
    PrintRun() = PrintRunState();
    PrintRun().folder = folder.path().toStdString();
    {
        auto dc = tv.view.GetPreparedDC();
        MakePrintTestDrawing(&tv.drawing, dc.get());
    }
    PrintJobSettings settings;
    PrintRun().matchColour = 0x000000; // both passes
    for (auto _ : state) {
        PrintPlacement placement;
        DeviceMetrics metrics;
        int ink = 0;
        benchmark::DoNotOptimize(PrintToBitmap(&tv.view, &tv.drawing, "bench", &settings, &placement, &metrics, &ink));
        state.PauseTiming();
        PrintRun().report.clear();
        state.ResumeTiming();
    }
    PrintRun() = PrintRunState();
}
BENCHMARK(BM_PrintToBitmap)->Unit(benchmark::kMillisecond);

// A sheet with some ink on it, as a print leaves it.
struct InkedSheet {
    SheetBitmap sheet;
    InkedSheet() {
        CreateSheetBitmap(nullptr, 1240, 1754, &sheet);
        for (int i = 0; i < 1240 * 1754; i += 37)
            sheet.pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    }
};

void BM_SheetPixelPasses(benchmark::State& state) {
    InkedSheet inked;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountColouredPixels(inked.sheet));
        benchmark::DoNotOptimize(CountMatchingPixels(inked.sheet, 0x000000));
    }
}
BENCHMARK(BM_SheetPixelPasses)->Unit(benchmark::kMillisecond);

// The baseline: one look at every pixel.
void BM_SheetPlainLoop(benchmark::State& state) {
    InkedSheet inked;
    for (auto _ : state) {
        int white = 0;
        for (int i = 0; i < 1240 * 1754; ++i)
            white += (inked.sheet.pixels[i] & 0xFFFFFFu) == 0xFFFFFFu;
        benchmark::DoNotOptimize(white);
    }
}
BENCHMARK(BM_SheetPlainLoop)->Unit(benchmark::kMillisecond);
} // namespace
