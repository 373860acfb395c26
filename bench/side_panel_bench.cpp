// The side panel's properties tab:
// - the repaint key that every idle pass builds, with one rectangle selected
//   among 10^2 and among 10^5 figures (goal under 50 us, and level: the key
//   reads the selection, not the drawing), and with 10^4 selected (goal under
//   2 ms), beside the selection's bounds alone, which the key includes;
// - the whole panel's paint at scale 2 with a selected rectangle and ten
//   layers (goal under 8 ms), beside filling the same picture.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "panel_frame.h"
#include "platform/commands/commands.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/CModernPanel.h"
#include "widget_app.h"

namespace {

struct PropertiesTab : PanelOnFrame {

    PropertiesTab(int figures, int selected, int layers = 1) {
        for (int i = 1; i < layers; ++i) drawing.DefineLayer("layer " + std::to_string(i), 0, i, "CONTINUOUS");
        for (int i = 0; i < figures; ++i)
            drawing.AddOwnedFigure(std::make_unique<CRectangle>(CVector(i, 0, 0), CVector(i + 5, 5, 0)));
        for (int i = 0; i < selected; ++i) drawing.m_selection.push_back(drawing.GetFigure(figures / 2 + i - selected / 2));
        PlacePanel();
    }
};

void RepaintKey(benchmark::State& state, int figures, int selected) {
    PropertiesTab tab(figures, selected);
    for (auto _ : state) benchmark::DoNotOptimize(tab.panel->BuildRepaintKey().size());
    state.SetItemsProcessed(state.iterations() * selected);
}
void BM_RepaintKeyOneSelectedOf100(benchmark::State& state) { RepaintKey(state, 100, 1); }
void BM_RepaintKeyOneSelectedOf100000(benchmark::State& state) { RepaintKey(state, BenchSize(100000), 1); }
void BM_RepaintKey10000Selected(benchmark::State& state) { RepaintKey(state, BenchSize(10000), BenchSize(10000)); }
BENCHMARK(BM_RepaintKeyOneSelectedOf100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintKeyOneSelectedOf100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintKey10000Selected)->Unit(benchmark::kMicrosecond);

void BM_Baseline_SelectionBounds10000(benchmark::State& state) {
    PropertiesTab tab(BenchSize(10000), BenchSize(10000));
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto _ : state) benchmark::DoNotOptimize(tab.drawing.SelectionBounds(minX, minY, maxX, maxY));
    state.SetItemsProcessed(state.iterations() * tab.drawing.GetSelectedCount());
}
BENCHMARK(BM_Baseline_SelectionBounds10000)->Unit(benchmark::kMicrosecond);

// The panel at scale 2 over a picture of its size.
struct PaintAtScale2 {
    PaintAtScale2() { SetDpiScaleOverride(2.0f); }
    ~PaintAtScale2() { SetDpiScaleOverride(0.0f); }
};

void BM_PanelPaintAtScale2(benchmark::State& state) {
    PaintAtScale2 scale;
    PropertiesTab tab(100, 1, 10);
    tab.panel->setGeometry(0, 0, tab.panel->CalcFixedLayout().width(), 1800);
    tab.panel->OnUpdateCmdUI(Commands());
    QImage image(tab.panel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter dc(&image);
        dc.fillRect(image.rect(), ToGdiColor(GetUiTheme().window));
        tab.panel->PaintBackground(dc);
    }
    state.SetItemsProcessed(state.iterations() * (tab.panel->m_rows.size() + tab.panel->m_layerRows.size()));
}
BENCHMARK(BM_PanelPaintAtScale2)->Unit(benchmark::kMillisecond);

void BM_Baseline_FillPanelPictureAtScale2(benchmark::State& state) {
    PaintAtScale2 scale;
    PropertiesTab tab(100, 1, 10);
    QImage image(QSize(tab.panel->CalcFixedLayout().width(), 1800), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter dc(&image);
        dc.fillRect(image.rect(), ToGdiColor(GetUiTheme().window));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_FillPanelPictureAtScale2)->Unit(benchmark::kMillisecond);

} // namespace
