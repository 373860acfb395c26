// The first frame of a big drawing: the program (CCadApp, its main window
// 1920 x 1080 on the offscreen platform) opens a native file of 10^5 mixed
// figures (60 % lines, 20 % circles, 10 % arcs, 10 % closed polylines) as a
// dropped file opens, and the time runs until the view's first paint after
// the open has been presented (goal: within 0.5 s). Its parts beside it: the
// open alone (read and adopted) and the paint alone; and the process's
// resident growth at the first frame. Between iterations the program starts
// a new drawing, so that each open replaces an empty one, as at start-up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/file/DrawingFiles.h"
#include "figures/base/NativeFileScope.h"
#include "mixed_figures.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "render3d/CRender.h"
#include "process_memory.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

constexpr int kMixed = BenchSize(100000);

// Counts the paints the view's viewport has been sent.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Program {
    CCadApp app;
    PaintCounter counter;
    std::string path = (std::filesystem::temp_directory_path() / "orvo_bench_first_frame.ovd").string();
    Program() {
        WidgetApp();
        GetRenderer();
        SetMessageBoxAnswerer([](const std::string&, int) { return int(kAnswerNo); });
        app.InitInstance({});
        app.MainFrame()->resize(1920, 1080);
        app.MainFrame()->show();
        QApplication::processEvents();
        app.View()->viewport()->installEventFilter(&counter);
    }
    // Written as the document's save writes it.
    void WriteFile() {
        CDraw drawing;
        for (int i = 0; i < kMixed; ++i)
            drawing.AddFigure(MixedFigure(i, false).release());
        std::string error;
        CDC dc;
        const NativeFileScope native;
        if (!SaveDrawingFile(drawing, &dc, path, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    // Runs the event loop until the viewport has been painted once more;
    // false when no paint came within 60 s.
    bool UntilPainted() {
        const int before = counter.paints;
        const double start = WallSeconds();
        while (counter.paints == before) {
            if (WallSeconds() - start > 60) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }
    bool NewDrawing() {
        app.Document()->OnNewDocument();
        app.View()->InvalidateAll();
        const bool painted = UntilPainted();
        malloc_trim(0);
        return painted;
    }
};

Program& TheProgram() {
    static Program* program = new Program; // never destroyed, as the widget application
    return *program;
}

void BM_OpenMixedDrawingFirstFrame(benchmark::State& state) {
    Program& program = TheProgram();
    program.WriteFile();
    static double firstFrameMb = 0;
    double open = 0, paint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!program.NewDrawing()) {
            state.SkipWithError("the view was not painted");
            break;
        }
        const std::size_t before = ResidentBytes();
        state.ResumeTiming();
        const double start = WallSeconds();
        const bool opened = program.app.OpenDroppedFile(program.path);
        const double read = WallSeconds();
        const bool painted = opened && program.UntilPainted();
        const double shown = WallSeconds();
        state.PauseTiming();
        if (!painted) {
            state.SkipWithError(opened ? "the view was not painted" : "open failed");
            break;
        }
        open += read - start;
        paint += shown - read;
        const std::size_t after = ResidentBytes();
        if (after > before)
            firstFrameMb = std::max(firstFrameMb, static_cast<double>(after - before) / (1024.0 * 1024.0));
        state.ResumeTiming();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["open_s"] = open / n;
    state.counters["paint_s"] = paint / n;
    state.counters["first_frame_MB"] = firstFrameMb;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(program.path)) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * kMixed);
    program.NewDrawing();
    std::filesystem::remove(program.path);
}
BENCHMARK(BM_OpenMixedDrawingFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchIterations(3));

} // namespace
