// Drawing texts: a pan step of a view of laid-out texts, the renderer's
// drawing of an unchanged text, a fresh layout and a text's outlines.
//
// Goals: a pan step (16 px, with its paint) over 10^3 laid-out texts on a
// 1920 x 1080 view under 16 ms and without a layout (baseline: the same step
// over 10^3 lines); Render of an unchanged 100-glyph text under 50 us; a
// fresh layout of 1000 characters under 20 ms; GetOutlines of 1000 glyphs
// under 50 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <string>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"
#include "platform/text_editor.h"
#include "view/CCadView.h"
#include "tool_view.h"
#include "widget_app.h"

namespace {

// A shown 1920 x 1080 view of n texts (or lines) spread over its client area.
struct ViewOf {
    ToolView v{ViewTool::Select};
    CDraw& drawing = v.drawing;
    CCadView& view = v.view;
    std::vector<CTextCad*> texts;

    ViewOf(int n, bool asTexts) {
        const auto dc = view.GetPreparedDC();
        for (int i = 0; i < n; ++i) {
            const CPoint at(40 + (i % 25) * 74, 30 + (i / 25 % 40) * 25);
            const CVector a = view.ClientToWorld(at), b = view.ClientToWorld(CPoint(at.x + 70, at.y + 22));
            if (!asTexts) {
                drawing.AddOwnedFigure(std::make_unique<CLine>(a, b));
                continue;
            }
            auto text = std::make_unique<CTextCad>();
            text->OnCreateButtonDown(a);
            text->OnCreateButtonUp(b);
            text->UpdateFrame();
            text->SetText(dc.get(), "Text " + std::to_string(i), 0);
            text->SetCharHeight(dc.get(), 160);
            texts.push_back(static_cast<CTextCad*>(drawing.AddOwnedFigure(std::move(text))));
        }
        FullRender();
    }
    void FullRender() {
        drawing.m_dirty = true;
        view.InvalidateAll();
        QApplication::processEvents();
    }
    long long Layouts() const {
        long long n = 0;
        for (const CTextCad* t : texts) n += t->LayoutCount();
        return n;
    }
};

void PanSteps(benchmark::State& state, bool asTexts) {
    ViewOf v(BenchSize(1000), asTexts);
    const long long layouts = v.Layouts();
    int direction = 1;
    for (auto _ : state) {
        v.view.PanBy(CSize(16 * direction, 0));
        v.FullRender();
        direction = -direction;
    }
    if (v.Layouts() != layouts) state.SkipWithError("a pan laid a text out");
    state.counters["layouts_during_pans"] = double(v.Layouts() - layouts);
    state.SetItemsProcessed(state.iterations() * BenchSize(1000));
    state.SetLabel("per item: one figure of a pan step and its paint");
}

void BM_PanOverTexts(benchmark::State& state) {
    PanSteps(state, true);
}
BENCHMARK(BM_PanOverTexts)->Unit(benchmark::kMillisecond);

void BM_PanOverLinesBaseline(benchmark::State& state) {
    PanSteps(state, false);
}
BENCHMARK(BM_PanOverLinesBaseline)->Unit(benchmark::kMillisecond);

// A text of n characters in words, laid out on an offscreen host.
struct TextOn {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp;
    OffscreenTextEditorHost host{4000, 3000};
    std::unique_ptr<CDC> dc;
    std::unique_ptr<CTextCad> text;
    explicit TextOn(int n) {
        CTextCad::SetParentWindow(&host);
        dc = host.PreparedDC();
        text = std::make_unique<CTextCad>();
        text->OnCreateButtonDown(CVector(0, 0, 0));
        text->OnCreateButtonUp(CVector(20000, -15000, 0));
        text->UpdateFrame();
        std::string content;
        for (int i = 0; i < n; ++i) content += (i % 9 == 8) ? ' ' : static_cast<char>('a' + i % 26);
        text->SetText(dc.get(), content, 0);
        text->SetCharHeight(dc.get(), 240);
        text->Draw(dc.get());
    }
    ~TextOn() {
        text.reset();
        CTextCad::SetParentWindow(nullptr);
    }
};

void BM_RenderUnchangedText(benchmark::State& state) {
    TextOn t(100);
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    if (renderer == nullptr || !t.text->IsSimpleLine() || !BeginD2DOnDC(renderer, t.dc.get())) {
        state.SkipWithError("no renderer pass");
        return;
    }
    for (auto _ : state) t.text->Render(renderer);
    EndD2DOnDC(renderer);
    state.counters["glyph_builds"] = t.text->GlyphBuildCount();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per item: Render of a 100-glyph text");
}
BENCHMARK(BM_RenderUnchangedText)->Unit(benchmark::kMicrosecond);

void BM_FreshLayout(benchmark::State& state) {
    TextOn t(1000);
    for (auto _ : state) {
        t.text->MutableLayout().current = false;
        ResetTextCaches();
        const int saved = t.dc->SaveDC();
        t.dc->IntersectClipRect(0, 0, 0, 0);
        t.text->Draw(t.dc.get());
        t.dc->RestoreDC(saved);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per item: a fresh layout of 1000 characters, drawn clipped");
}
BENCHMARK(BM_FreshLayout)->Unit(benchmark::kMillisecond);

void BM_OutlinesOf1000Glyphs(benchmark::State& state) {
    TextOn t(1000);
    std::size_t figures = 0;
    for (auto _ : state) figures = t.text->GetOutlines(t.dc.get()).size();
    state.counters["figures"] = double(figures);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per item: GetOutlines of a 1000-character text");
}
BENCHMARK(BM_OutlinesOf1000Glyphs)->Unit(benchmark::kMillisecond);

} // namespace
