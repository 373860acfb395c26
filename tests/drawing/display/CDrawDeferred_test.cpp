#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "drawing/display/DrawDisplay.h"
#include "drawing/display_figures.h"
#include "figures/circles/CCercle.h"
#include "geometry/perf_log.h"
#include "platform/render/d2d_on_dc.h"

namespace {

class CDrawDeferredTest : public testing::Test {
protected:
    void SetUp() override { SetPerfClockForTesting(&DisplayTestClock); }
    void TearDown() override {
        ::unsetenv("ORVOCAD_RENDERER");
        SetPerfClockForTesting(nullptr);
        g_displayNowNs = 0;
    }
    ProbeFigure* Add(std::string name, double x = 0, double y = 0) {
        auto figure = std::make_unique<ProbeFigure>(std::move(name), &log, false, x, y);
        ProbeFigure* raw = figure.get();
        draw.AddOwnedFigure(std::move(figure));
        return raw;
    }
    ProbeFigure* AddPending(std::string name, double x = 0, double y = 0) {
        ProbeFigure* figure = Add(std::move(name), x, y);
        figure->MarkBuildPending();
        return figure;
    }
    // Queues the text as a display pass that ran out of time would.
    void Queue(CFigure* text) {
        draw.m_pendingTextLayout.push_back(text);
        draw.m_textFillQueue.emplace(text, text->GetSerial());
    }

    CDraw draw;
    DisplayCanvas canvas;
    std::vector<std::string> log;
};

TEST_F(CDrawDeferredTest, FinishingEverythingLeavesOnlyBuildsThatKeepTheirFlag) {
    AddPending("A");
    Add("P"); // nothing pending
    AddPending("K")->buildClears = false;
    AddPending("C");
    draw.CountDeferredFigures();
    EXPECT_EQ(draw.m_deferredCount, 3);
    draw.FinishAllDeferred(&canvas.dc);
    EXPECT_EQ(log, (std::vector<std::string>{"BA", "BK", "BC"}));
    EXPECT_EQ(draw.m_deferredCount, 1);
}

TEST_F(CDrawDeferredTest, AFigureMadePendingIsCountedAsItArrives) {
    // A circle from its centre and radius waits for its build like one read
    // from a file: the drawing counts it without a recount.
    CFigure* circle = draw.CreateCircle(CVector(0, 0, 0), 10.0f);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->IsBuildPending());
    EXPECT_EQ(draw.m_deferredCount, 1);
    draw.FinishAllDeferred(&canvas.dc);
    EXPECT_FALSE(circle->IsBuildPending());
    // Built without its mesh, which the first ask makes from the samples.
    EXPECT_TRUE(circle->IsMeshPending());
    EXPECT_EQ(circle->MeshAsItStands().GetVertexCount(), 0);
    EXPECT_EQ(circle->GetMesh().GetVertexCount(), 150);
    EXPECT_EQ(draw.m_deferredCount, 0);
}

TEST_F(CDrawDeferredTest, OnceTheBudgetIsSpentTheRestIsOnlyCounted) {
    struct Case {
        double budget;
        std::vector<std::string> built;
        int left;
    };
    const Case cases[] = {
        {25.0, {"B0", "B1", "B2"}, 2},       // spent after the third build (30 ms > 25)
        {30.0, {"B0", "B1", "B2", "B3"}, 1}, // exactly at the budget is not past it
        {1e30, {"B0", "B1", "B2", "B3", "B4"}, 0},
        {0.0, {"B0"}, 4}, // the first is built before any time has passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        CDraw drawing;
        log.clear();
        for (int i = 0; i < 5; ++i) {
            auto figure = std::make_unique<ProbeFigure>("" + std::to_string(i), &log, false);
            figure->MarkBuildPending();
            figure->drawMs = 10.0;
            drawing.AddOwnedFigure(std::move(figure));
        }
        drawing.CountDeferredFigures();
        EXPECT_EQ(drawing.FinishDeferredFigures(&canvas.dc, c.budget), c.left > 0);
        EXPECT_EQ(log, c.built);
        EXPECT_EQ(drawing.m_deferredCount, c.left);
    }
}

TEST_F(CDrawDeferredTest, WithoutADeviceContextOrPendingCountNothingIsBuilt) {
    AddPending("A");
    draw.CountDeferredFigures();
    EXPECT_FALSE(draw.FinishDeferredFigures(nullptr, 100));
    EXPECT_EQ(draw.FinishDeferredNear(nullptr, CAABB()), 0);
    EXPECT_EQ(draw.FinishDeferredSelected(nullptr), 0);
    EXPECT_EQ(draw.m_deferredCount, 1);
    draw.m_deferredCount = 0; // the count says nothing is left
    EXPECT_FALSE(draw.FinishDeferredFigures(&canvas.dc, 100));
    EXPECT_TRUE(log.empty());
}

TEST_F(CDrawDeferredTest, NearAndSelectedFinishOnlyTheirFigures) {
    AddPending("A", 0, 0);
    ProbeFigure* far = AddPending("F", 500, 500);
    ProbeFigure* kept = AddPending("K", 1000, 1000);
    kept->buildClears = false;
    draw.CountDeferredFigures();
    CAABB nowhere;
    nowhere.Update(CVector(-300, -300, 0));
    nowhere.Update(CVector(-200, -200, 0));
    EXPECT_EQ(draw.FinishDeferredNear(&canvas.dc, nowhere), 0);
    EXPECT_EQ(draw.m_deferredCount, 3);
    CAABB near;
    near.Update(CVector(-5, -5, 0));
    near.Update(CVector(1, 1, 0));
    EXPECT_EQ(draw.FinishDeferredNear(&canvas.dc, near), 1);
    EXPECT_EQ(draw.m_deferredCount, 2);

    draw.m_selection = {far, kept};
    EXPECT_EQ(draw.FinishDeferredSelected(&canvas.dc), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"BA", "BF", "BK"}));
    EXPECT_EQ(draw.m_deferredCount, 1);
    draw.m_deferredCount = 0;
    EXPECT_EQ(draw.FinishDeferredSelected(&canvas.dc), 0);
    EXPECT_EQ(draw.m_deferredCount, 0);
}

TEST_F(CDrawDeferredTest, TheTextQueueDropsGoneAndNonTextEntriesAndDoesOneAtLeast) {
    ProbeFigure* first = Add("1");
    ProbeFigure* notText = Add("N");
    ProbeFigure* second = Add("2");
    ProbeFigure* third = Add("3");
    ProbeFigure* gone = Add("G");
    for (ProbeFigure* text : {first, notText, gone, second, third}) {
        text->plainText = true;
        Queue(text);
    }
    notText->plainText = false; // no longer a plain text when the fill comes
    first->drawMs = 5.0;
    second->drawMs = 5.0;
    std::unique_ptr<CFigure> taken = draw.TakeFigure(4); // deleted while queued
    taken.reset();

    // A budget of 0: the first text only. Laid out invisibly, then drawn.
    std::vector<CFigure*> done = draw.ProcessTextFillQueue(&canvas.dc, 0.0);
    EXPECT_EQ(done, std::vector<CFigure*>{first});
    EXPECT_EQ(log, (std::vector<std::string>{"D1", "D1"}));
    EXPECT_EQ(draw.m_textFillQueue.count(first), 0u);

    log.clear();
    done = draw.ProcessTextFillQueue(&canvas.dc, 4.0);
    EXPECT_EQ(done, std::vector<CFigure*>{second});
    EXPECT_EQ(draw.m_pendingTextLayout, std::vector<CFigure*>{third});
    done = draw.ProcessTextFillQueue(&canvas.dc, 100.0);
    EXPECT_EQ(done, std::vector<CFigure*>{third});
    EXPECT_TRUE(draw.m_pendingTextLayout.empty());
    EXPECT_TRUE(draw.m_textFillQueue.empty());
    EXPECT_TRUE(draw.ProcessTextFillQueue(&canvas.dc, 100.0).empty());
    EXPECT_TRUE(draw.ProcessTextFillQueue(nullptr, 100.0).empty());
}

TEST_F(CDrawDeferredTest, WithoutTheRendererATextIsLaidOutThroughAnEmptyClipThenDrawn) {
    ::setenv("ORVOCAD_RENDERER", "gdi", 1);
    ResetD2DState();
    ProbeFigure* text = Add("T");
    text->plainText = true;
    text->paint = true;
    Queue(text);
    draw.ProcessTextFillQueue(&canvas.dc, 100.0);
    EXPECT_EQ(log, (std::vector<std::string>{"DT", "DT"}));
    EXPECT_EQ(text->clipKinds, (std::vector<int>{NULLREGION, SIMPLEREGION}));
    EXPECT_EQ(canvas.ColourAt(5, 5), 0xFF0000u);
    CRect clip;
    EXPECT_EQ(canvas.dc.GetClipBox(&clip), SIMPLEREGION); // the clip is given back
}

TEST_F(CDrawDeferredTest, RenderableTextsAreDrawnThroughTheRenderer) {
    auto text = std::make_unique<ProbeFigure>("T", &log, true);
    text->plainText = true;
    CFigure* raw = draw.AddOwnedFigure(std::move(text));
    Queue(raw);
    draw.ProcessTextFillQueue(&canvas.dc, 100.0);
    EXPECT_EQ(log, (std::vector<std::string>{"RT"}));
    EXPECT_FALSE(IsD2DOnDCActive());
}

TEST_F(CDrawDeferredTest, AThrowingTextLeavesNoRendererPassNorEmptyClipBehind) {
    for (const bool renderable : {true, false}) {
        SCOPED_TRACE(renderable ? "rendered" : "laid out");
        auto owned = std::make_unique<ProbeFigure>("T", &log, renderable);
        ProbeFigure* text = owned.get();
        text->plainText = true;
        text->throws = !renderable;
        text->throwsOnRender = renderable;
        draw.AddOwnedFigure(std::move(owned));
        Queue(text);
        EXPECT_THROW(draw.ProcessTextFillQueue(&canvas.dc, 100.0), std::runtime_error);
        EXPECT_FALSE(IsD2DOnDCActive());
        CRect clip;
        EXPECT_EQ(canvas.dc.GetClipBox(&clip), SIMPLEREGION);
        EXPECT_TRUE(draw.m_pendingTextLayout.empty()); // not taken again
        EXPECT_TRUE(BeginD2DOnDC(GetD2DRenderer(), &canvas.dc));
        EndD2DOnDC(GetD2DRenderer());
    }
}

} // namespace
