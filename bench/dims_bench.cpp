// Dimensions: building them, following a moved figure, the placement drag
// and their records.
//
// Goals: Regenerate of 10^3 linear dimensions under 1 s; a move of a line
// carrying 10^3 linked dimensions under 100 ms; one placement-drag step on a
// 1920 x 1080 view under 1 ms; writing and reading 10^4 dimensions (baseline:
// the same for 10^4 plain blocks of the same children).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"
#include "tool_view.h"
#include "widget_app.h"

namespace {

// The comma expression runs the installer while the globals are initialised, so once per process
// and ahead of the benchmarks; the stored value is true whatever the call does.
const bool g_waveInstalled = (ConstraintWave::InstallConstraintWave(), true);

// Plays the mouse gesture that creates a dimension: the kind is set first, then the press at p and
// the release at q. The result has not been regenerated; callers do that themselves, which lets
// BM_RegenerateLinear time that step alone.
std::unique_ptr<CDim> Pressed(const char* kind, CVector p, CVector q) {
    auto dim = std::make_unique<CDim>();
    dim->KindFromName(kind);
    dim->OnCreateButtonDown(p);
    dim->OnCreateButtonUp(q);
    return dim;
}

void BM_RegenerateLinear(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(1920, 1080);
    CTextCad::SetParentWindow(&host);
    const auto dc = host.PreparedDC();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building and destroying the dimensions stay off the clock, and each round gets new ones,
        // so Regenerate never meets a dimension that an earlier round has already laid out.
        state.PauseTiming();
        std::vector<std::unique_ptr<CDim>> dims;
        // The kinds take turns and the heights vary: i = 8 gives a DimF from (8, 0) to (108, 51),
        // since 8 % 3 is 2 and 50 + 8 % 7 is 51.
        for (int i = 0; i < n; ++i)
            dims.push_back(Pressed(i % 3 == 0 ? "DimH" : i % 3 == 1 ? "DimV" : "DimF", CVector(i, 0, 0),
                                   CVector(i + 100, 50 + i % 7, 0)));
        state.ResumeTiming();
        for (auto& dim : dims) dim->Regenerate(dc.get());
        state.PauseTiming();
        dims.clear();
        state.ResumeTiming();
    }
    // The host is a local of this function, so the parent window is cleared before it goes out of
    // scope.
    CTextCad::SetParentWindow(nullptr);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("per item: one linear dimension built with its label laid out");
}
BENCHMARK(BM_RegenerateLinear)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MoveLineWithLinkedDimensions(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(1920, 1080);
    CTextCad::SetParentWindow(&host);
    const auto dc = host.PreparedDC();
    const int n = static_cast<int>(state.range(0));
    CLine line(CVector(0, 0, 0), CVector(100, 0, 0));
    std::vector<std::unique_ptr<CDim>> dims;
    for (int i = 0; i < n; ++i) {
        dims.push_back(Pressed("DimF", CVector(0, 0, 0), CVector(100, 0, 0)));
        dims.back()->Regenerate(dc.get());
        // End 0 of the line is tied to point 0 of the dimension and end 1 to point 1, so 1000
        // dimensions put 2000 links on the one line.
        for (int end = 0; end < 2; ++end) {
            auto* link = new CConstraint(&line, dims.back().get());
            link->MakeDimensionPoint(&line, end, dims.back().get(), end);
            line.AppendConstraint(link);
        }
    }
    // The sign flips after each round, so the line swings between y = 0 and y = 1: every round is
    // a real move, yet the line does not drift however many rounds run.
    double dy = 1;
    for (auto _ : state) {
        line.Move(CVector(0, dy, 0, 0));
        line.NotifyMoved();
        dy = -dy;
    }
    // The dimensions go first; the line's links to them go with them.
    dims.clear();
    CTextCad::SetParentWindow(nullptr);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("per item: one dimension following the moved line");
}
BENCHMARK(BM_MoveLineWithLinkedDimensions)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlacementDragStep(benchmark::State& state) {
    ToolView v(ViewTool::DimHorizontal);
    const CPoint a = v.view.WorldToClient(CVector(-200, 0, 0));
    const CPoint b = v.view.WorldToClient(CVector(200, 0, 0));
    v.view.OnLButtonDown(MK_LBUTTON, a);
    v.view.OnMouseMove(MK_LBUTTON, b);
    // The release ends the drag over the two measured points; the timed moves below then pass 0
    // for the buttons, as the placement follows the mouse with none held.
    v.view.OnLButtonUp(0, b);
    const bool paint = state.range(0) != 0;
    int k = 0;
    for (auto _ : state) {
        // The height runs from 40 to 89 and then starts again at 40, so no two successive steps
        // ask for the same place.
        const CPoint p = v.view.WorldToClient(CVector(0, 40 + (k++ % 50), 0));
        v.view.OnMouseMove(0, p);
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it outside the timed step.
        if (paint) v.view.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(paint ? "per item: one placement step and the repaint of 1920 x 1080"
                         : "per item: one placement step of the placed dimension");
}
BENCHMARK(BM_PlacementDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Dimensions (or plain blocks of the same children) written and read back.
void RecordRoundTrip(benchmark::State& state, bool plain) {
    WidgetApp();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CFigure>> figures;
    for (int i = 0; i < n; ++i) {
        auto dim = Pressed("DimF", CVector(i, 0, 0), CVector(i + 100, 30, 0));
        dim->Regenerate(nullptr);
        if (plain)
            figures.push_back(dim->Clone());
        else
            figures.push_back(std::move(dim));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter w;
        for (auto& figure : figures) WriteFigureWithCode(*figure, w, nullptr);
        ByteReader r(w.Data());
        for (int i = 0; i < n; ++i) {
            // The type code comes ahead of the figure's own data and selects the reader, so it has
            // to be taken from the stream first.
            const int code = r.ReadI32();
            benchmark::DoNotOptimize(ReadFigureOfType(code, r, nullptr));
        }
        // The size of one round's records; a round both writes and reads them, but the rate below
        // counts them once.
        bytes = w.Data().size();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
void BM_DimensionRecords(benchmark::State& state) {
    RecordRoundTrip(state, false);
}
void BM_PlainBlockRecords(benchmark::State& state) {
    RecordRoundTrip(state, true);
}
BENCHMARK(BM_DimensionRecords)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBlockRecords)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
