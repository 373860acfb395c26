// The right-click menu and the Properties dialog, each beside its baseline:
// - menu 320 opened with its update pass and closed again (goal: under
//   5 ms), against the same number of plain items shown without a pass;
// - the Properties list of a figure with 10^3 constraints filled (goal:
//   under 50 ms), against a list filled with the same lines;
// - Zoom to Fit in the NorthEast view, which fits the projected content,
//   over 10^4 figures (goal: within 3 x the drawing's own Zoom to Fit).
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "bench_size.h"
#include "dialogs/COBJEdit.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "mesh/CMesh.h"
#include "platform/commands/control_ids.h"
#include "platform/text.h"
#include "tool_view.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

CCadApp& Program() {
    static CCadApp* app = [] {
        WidgetApp();
        auto* made = new CCadApp; // never destroyed, as the widget application
        made->InitInstance({});
        made->MainFrame()->show();
        QApplication::processEvents();
        return made;
    }();
    return *app;
}

void BM_ContextMenuWithUpdatePass(benchmark::State& state) {
    CMainFrame* frame = Program().MainFrame();
    QMenu* menu = frame->ContextMenu(kMenuSelectTool);
    int items = 0;
    for (QAction* action : menu->actions()) items += action->isSeparator() ? 0 : 1;
    for (auto _ : state) {
        frame->UpdatePass();
        menu->popup(QPoint(100, 100));
        menu->hide();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["items"] = items;
}
BENCHMARK(BM_ContextMenuWithUpdatePass)->Unit(benchmark::kMillisecond);

void BM_ContextMenuBaselinePlainItems(benchmark::State& state) {
    WidgetApp();
    QMenu menu;
    for (QAction* action : Program().MainFrame()->ContextMenu(kMenuSelectTool)->actions())
        menu.addAction(action->text());
    for (auto _ : state) {
        menu.popup(QPoint(100, 100));
        menu.hide();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContextMenuBaselinePlainItems)->Unit(benchmark::kMillisecond);

// A figure with n horizontal constraints of its own.
struct ConstrainedLine {
    CDraw drawing;
    CFigure* line = nullptr;
    explicit ConstrainedLine(int n) {
        WidgetApp();
        line = drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(100, 0, 0)));
        line->Refresh();
        const int edge = line->GetMesh().EdgeMap().begin() == line->GetMesh().EdgeMap().end()
                             ? 0
                             : (*line->GetMesh().EdgeMap().begin()).first;
        for (int i = 0; i < n; ++i) line->AddHorizontalConstraint({line, edge});
    }
};

void BM_PropertiesConstraintList(benchmark::State& state) {
    ConstrainedLine made(int(state.range(0)));
    COBJEdit dialog;
    for (auto _ : state) dialog.SetTarget(&made.drawing, made.line);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertiesConstraintList)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PropertiesListBaselineSameLines(benchmark::State& state) {
    ConstrainedLine made(int(state.range(0)));
    QStringList lines;
    for (const auto& [owner, constraint] : made.drawing.ConstraintsOf(made.line))
        lines.push_back(QString::fromStdU16String(Cp1252ToUtf16(constraint->Describe())));
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        list.addItems(lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertiesListBaselineSameLines)->Arg(1000)->Unit(benchmark::kMillisecond);

// 10^4 lines in a grid, seen from the NorthEast.
struct ManyLines : ToolView {
    explicit ManyLines(int n) : ToolView(ViewTool::Select) {
        for (int i = 0; i < n; ++i) {
            const double x = (i % 100) * 12.0, y = (i / 100) * 9.0;
            CFigure* line = drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(x, y, 0), CVector(x + 8, y + 5, 0)));
            line->Refresh();
        }
        view.OnStandardView(6);
    }
};

void BM_ZoomToFitNorthEast(benchmark::State& state) {
    ManyLines many(int(state.range(0)));
    for (auto _ : state) many.view.OnZoomToFit();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZoomToFitNorthEast)->Arg(BenchSize(10000))->Unit(benchmark::kMillisecond);

void BM_ZoomToFitBaselineDrawingOnly(benchmark::State& state) {
    ManyLines many(int(state.range(0)));
    for (auto _ : state) {
        double factor = 1.0;
        many.drawing.ZoomToFit(&factor);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZoomToFitBaselineDrawingOnly)->Arg(BenchSize(10000))->Unit(benchmark::kMillisecond);

} // namespace
