// The modern bars' hot paths, each beside its baseline:
// - every menu and toolbar icon drawn at 20 and at 40 pixels (goal: under
//   10 ms a set), against filling the same squares;
// - one status-bar paint at scale 2 (goal: under 2 ms);
// - the frame's idle update pass with the modern bars when nothing changed
//   (goal: under 50 us, no repaint).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <set>
#include <vector>

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "geometry/CVector.h"
#include "platform/mcp_state.h"
#include "ui/CModernStatus.h"
#include "ui/CommandIconEngine.h"
#include "ui/UiPaint.h"
#include "widget_app.h"

namespace {

// Each id in its own square of a row of squares.
void IconSet(benchmark::State& state, bool baseline) {
    WidgetApp();
    const int side = int(state.range(0));
    const std::vector<unsigned> ids = MenuAndToolbarIds(ProgramResources());
    QImage image(side * 16, side * int((ids.size() + 15) / 16), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const QRectF square(side * double(i % 16), side * double(i / 16), side, side);
            if (baseline)
                painter.fillRect(square, Qt::gray);
            else
                PaintCommandIconInState(painter, ids[i], square, IconState::Normal);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
    state.counters["icons"] = double(ids.size());
}

void BM_IconSet(benchmark::State& state) { IconSet(state, false); }
void BM_IconSetBaselineFill(benchmark::State& state) { IconSet(state, true); }
BENCHMARK(BM_IconSet)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconSetBaselineFill)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_StatusPaintAtScale2(benchmark::State& state) {
    WidgetApp();
    SetDpiScaleOverride(2.0f);
    mcp_state::SetRunning(true);
    CModernStatus bar;
    bar.resize(1920, bar.CalcFixedLayout().height());
    CVector cursor(1234.5, -678.9, 0);
    bar.Update("mouse", &cursor);
    bar.SetMessageText("Draw a rectangle: drag from one corner to the opposite corner");
    QImage target(bar.size() * 2, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    mcp_state::SetRunning(false);
    SetDpiScaleOverride(0);
}
BENCHMARK(BM_StatusPaintAtScale2)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdatePassUnchanged(benchmark::State& state) {
    WidgetApp();
    CMainFrame frame;
    frame.show();
    frame.UpdatePass();
    QApplication::processEvents();
    const int paints = frame.ModernStatus() ? frame.ModernStatus()->PaintCount() : 0;
    int written = 0;
    for (auto _ : state)
        written += frame.UpdatePass();
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
    state.counters["written"] = written;
    state.counters["repaints"] = frame.ModernStatus() ? frame.ModernStatus()->PaintCount() - paints : 0;
}
BENCHMARK(BM_FrameUpdatePassUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
