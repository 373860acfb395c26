// The first frame of a big drawing: the program (CCadApp, its main window
// 1920 x 1080 on the offscreen platform) opens a native file of 10^5 mixed
// figures (60 % lines, 20 % circles, 10 % arcs, 10 % closed polylines) as a
// dropped file opens, and the time runs until the view's first paint after
// the open has been presented (goal: within 0.5 s). Its parts beside it: the
// open alone (read and adopted) and the paint alone; and the process's
// resident growth at the first frame. Between iterations the program starts
// a new drawing, so that each open replaces an empty one, as at start-up.
// Then what working on all of it costs: Select All with its repaint, a click
// beside the figures, a window drawn round them, a drag of them all and its
// Undo, each as the resident growth over the opened drawing and its time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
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
#include "platform/commands/command_ids.h"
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
    // A press, moves and a release of the left button on the view.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QWidget* viewport = app.View()->viewport();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int k = 1; k <= 10; ++k) {
            Mouse(QEvent::MouseMove, from + (to - from) * k / 10, Qt::LeftButton);
            QApplication::processEvents();
        }
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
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

// What working on all 10^5 figures holds: resident growth over the opened
// drawing after each step (the figures are selected by a window round the
// view, the view fitted to them).
void BM_SelectAndMoveAll(benchmark::State& state) {
    Program& program = TheProgram();
    program.WriteFile();
    double mb[4] = {0, 0, 0, 0}, seconds[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        if (!program.NewDrawing() || !program.app.OpenDroppedFile(program.path) || !program.UntilPainted()) {
            state.SkipWithError("the drawing was not shown");
            break;
        }
        malloc_trim(0);
        const std::size_t opened = ResidentBytes();
        double since = WallSeconds();
        auto grown = [&](int k) {
            const double now_s = WallSeconds();
            seconds[k] += now_s - since;
            since = now_s;
            const std::size_t now = ResidentBytes();
            if (now > opened) mb[k] = std::max(mb[k], static_cast<double>(now - opened) / (1024.0 * 1024.0));
        };
        state.ResumeTiming();
        CMainFrame* frame = program.app.MainFrame();
        frame->RunCommand(kIdEditSelectAll);
        program.app.View()->InvalidateAll();
        program.UntilPainted();
        program.Mouse(QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
        program.Mouse(QEvent::MouseButtonRelease, QPoint(3, 3), Qt::NoButton);
        QApplication::processEvents();
        grown(0);
        const QSize view = program.app.View()->viewport()->size();
        program.Drag(QPoint(1, 1), QPoint(view.width() - 2, view.height() - 2));
        grown(1);
        program.Drag(QPoint(view.width() / 2, view.height() / 2), QPoint(view.width() / 2 + 40, view.height() / 2 + 25));
        grown(2);
        frame->RunCommand(kIdEditUndo);
        QApplication::processEvents();
        grown(3);
    }
    state.counters["select_all_click_MB"] = mb[0];
    state.counters["window_select_MB"] = mb[1];
    state.counters["move_MB"] = mb[2];
    state.counters["undo_MB"] = mb[3];
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["select_all_click_s"] = seconds[0] / n;
    state.counters["window_select_s"] = seconds[1] / n;
    state.counters["move_s"] = seconds[2] / n;
    state.counters["undo_s"] = seconds[3] / n;
    program.NewDrawing();
    std::filesystem::remove(program.path);
}
BENCHMARK(BM_SelectAndMoveAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(BenchIterations(1));

} // namespace
