// The side panel's objects tab over 10^4 figures on two layers, a tenth of
// them selected:
// - the repaint key that every idle pass builds (goal under 5 ms), beside a
//   plain loop that joins the figures' names;
// - the outline's rebuild with its layout (goal under 30 ms), and the whole
//   idle refresh after a change (key, rebuild, layout), beside the same loop;
// - its repaint, tabs and all, into a panel-sized picture (goal under 8 ms),
//   beside filling that picture and drawing the names of the rows it shows.
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "bench_size.h"
#include "panel_frame.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/commands.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/CModernPanel.h"
#include "widget_app.h"

namespace {

struct ObjectsTab : PanelOnFrame {

    explicit ObjectsTab(int figures) {
        drawing.DefineLayer("walls", 0, 3, "CONTINUOUS");
        for (int i = 0; i < figures; ++i) {
            if (i == 0 || i == figures / 3) drawing.MakeLayerCurrent(i == 0 ? "walls" : "Normal");
            auto box = std::make_unique<CRectangle>(CVector(i, 0, 0), CVector(i + 5, 5, 0));
            if (i % 4 == 0) {
                FigureNameSet names = box->GetNameRecord();
                names.name = "Part " + std::to_string(i);
                box->SetNameRecord(names);
            }
            drawing.AddOwnedFigure(std::move(box));
        }
        for (int i = 0; i < figures; i += 10) drawing.m_selection.push_back(drawing.GetFigure(i));
        PlacePanel();
        panel->SelectTab(1);
    }
    std::string Names() const {
        std::string names;
        for (int i = 0; i < drawing.GetFigureCount(); ++i) names += drawing.GetFigure(i)->GetName() + ",";
        return names;
    }
};

void BM_RepaintKeyObjectsTab10000(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    for (auto _ : state) benchmark::DoNotOptimize(tab.panel->BuildRepaintKey().size());
    state.SetItemsProcessed(state.iterations() * tab.drawing.GetFigureCount());
}
BENCHMARK(BM_RepaintKeyObjectsTab10000)->Unit(benchmark::kMillisecond);

void BM_OutlineRebuild10000(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    for (auto _ : state) {
        tab.panel->BuildOutline();
        tab.panel->LayoutOutline();
        benchmark::DoNotOptimize(tab.panel->TreeRowCount());
    }
    state.SetItemsProcessed(state.iterations() * tab.drawing.GetFigureCount());
}
BENCHMARK(BM_OutlineRebuild10000)->Unit(benchmark::kMillisecond);

// What the idle pass does when the key changed: the key, the whole rebuild
// (layer rows, library list, outline) and the layout.
void BM_ObjectsTabIdleRefresh10000(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    for (auto _ : state) {
        tab.panel->m_repaintKey.clear();
        benchmark::DoNotOptimize(tab.panel->OnUpdateCmdUI(Commands()));
    }
    state.SetItemsProcessed(state.iterations() * tab.drawing.GetFigureCount());
}
BENCHMARK(BM_ObjectsTabIdleRefresh10000)->Unit(benchmark::kMillisecond);

void BM_Baseline_JoinFigureNames10000(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    for (auto _ : state) benchmark::DoNotOptimize(tab.Names().size());
    state.SetItemsProcessed(state.iterations() * tab.drawing.GetFigureCount());
}
BENCHMARK(BM_Baseline_JoinFigureNames10000)->Unit(benchmark::kMillisecond);

void BM_OutlineRepaint10000(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    QImage image(tab.panel->width(), tab.panel->height(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(ToGdiColor(GetUiTheme().window));
        QPainter painter(&image);
        tab.panel->PaintBackground(painter);
    }
    state.SetItemsProcessed(state.iterations() * tab.panel->TreeRowCount());
}
BENCHMARK(BM_OutlineRepaint10000)->Unit(benchmark::kMillisecond);

void BM_Baseline_FillAndDrawShownNames(benchmark::State& state) {
    ObjectsTab tab(BenchSize(10000));
    QImage image(tab.panel->width(), tab.panel->height(), QImage::Format_RGB32);
    const int rowHeight = tab.panel->Scale(26);
    const int shown = std::min(tab.panel->TreeRowCount(), image.height() / rowHeight);
    for (auto _ : state) {
        image.fill(ToGdiColor(GetUiTheme().window));
        QPainter painter(&image);
        painter.setFont(GetUiFont(1.0f, 9, false));
        for (int i = 0; i < shown; ++i)
            painter.drawText(QRect(40, i * rowHeight, image.width() - 80, rowHeight), Qt::AlignVCenter,
                             QString::fromStdString(tab.panel->TreeRowText(i)));
    }
    state.SetItemsProcessed(state.iterations() * tab.panel->TreeRowCount());
}
BENCHMARK(BM_Baseline_FillAndDrawShownNames)->Unit(benchmark::kMillisecond);

} // namespace
