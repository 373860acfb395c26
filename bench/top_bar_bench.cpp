// The top bar's layout and paint at scale 2 in a 1920-pixel frame (goal:
// under 3 ms together), beside the status bar's paint at the same scale and
// width as the baseline.
#include <benchmark/benchmark.h>

#include <QImage>

#include "app/CMainFrame.h"
#include "ui/CModernBar.h"
#include "ui/CModernStatus.h"
#include "ui/UiPaint.h"
#include "widget_app.h"

namespace {

void LayoutAndPaint(benchmark::State& state, bool topBar) {
    WidgetApp();
    SetDpiScaleOverride(2.0f);
    {
        CMainFrame frame;
        frame.resize(1920, 1080);
        CUiBarBase* bar = topBar ? static_cast<CUiBarBase*>(frame.ModernBar()) : frame.ModernStatus();
        if (bar == nullptr) {
            state.SkipWithError("no modern shell");
            SetDpiScaleOverride(0);
            return;
        }
        bar->resize(1920, bar->CalcFixedLayout().height());
        QImage target(bar->size() * 2, QImage::Format_ARGB32_Premultiplied);
        for (auto _ : state) {
            bar->Layout();
            bar->render(&target);
            benchmark::DoNotOptimize(target.constBits());
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["items"] = double(bar->m_items.size());
    }
    SetDpiScaleOverride(0);
}

void BM_TopBarLayoutAndPaintAtScale2(benchmark::State& state) { LayoutAndPaint(state, true); }
void BM_StatusBarLayoutAndPaintAtScale2Baseline(benchmark::State& state) { LayoutAndPaint(state, false); }
BENCHMARK(BM_TopBarLayoutAndPaintAtScale2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusBarLayoutAndPaintAtScale2Baseline)->Unit(benchmark::kMicrosecond);

} // namespace
