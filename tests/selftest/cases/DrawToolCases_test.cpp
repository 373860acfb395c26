/*
 * Checks the helpers that judge what the draw tools leave on screen, then drives the tools
 * themselves in a running program. The first tests feed numbers and small hand-made images to the
 * measuring functions, so no window takes part in them. The next group pins the tables of tools
 * and cases, and the two scope tests throw on purpose to see a setting put back. The fixture tests
 * share one drawing and one context per test. A failed check in a case is written to the context
 * as text, so a test has to read its ok flag or its failure text after the run.
 */
#include "selftest/cases/DrawToolCases.h"

#include "selftest/ui_case_app.h"
#include "dialogs/ColourPicker.h"
#include "figures/images/CImage.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/cases/Probes.h"

#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {
// The tolerance is 3 plus the length of one pixel in drawing units. With 200 pixels for 100 units,
// one pixel is half a unit, which gives 3.5; with 50 pixels it is two units, which gives 5. A zero
// or negative pixel count has no usable scale and leaves the plain 3.
TEST(CurveToleranceTest, ThreePlusOnePixelOverThePixelsPerUnit) {
    struct Row {
        int pixels; // for 100 units along x
        double want;
    };
    const Row rows[] = {{100, 4}, {200, 3.5}, {50, 5}, {0, 3}, {-100, 3}};
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(CurveToleranceOfPixels(row.pixels), row.want) << row.pixels;
}

// A point is scaled by the two radii, and its distance from the unit circle is multiplied by the
// smaller radius. For (0,52) on radii 100 and 50 that is 52 / 50 - 1 = 0.04, times 50, so 2.
TEST(EllipseDeviationTest, MeasuresInUnitsOfTheSmallerRadius) {
    EXPECT_DOUBLE_EQ(EllipseDeviationOf({CVector(0, 52, 0)}, 0, 0, 100, 50), 2);
    EXPECT_NEAR(
        EllipseDeviationOf({CVector(100, 0, 0), CVector(0, -50, 0), CVector(-100, 0, 0)}, 0, 0, 100, 50), 0,
        1e-12);
    // The first point lies 100 from the centre (10,20), which is 40 beyond the radius of 60. The
    // second lies exactly on the circle, so an average would give 20 and only the maximum gives
    // 40.
    EXPECT_NEAR(EllipseDeviationOf({CVector(110, 20, 0), CVector(10, 80, 0)}, 10, 20, 60, 60), 40, 1e-12)
        << "the largest, around its own centre";
    // -1 means nothing was measured, as opposed to 0 for a perfect fit. It also lies below every
    // tolerance, so a caller that tests only the upper limit would take it for a match.
    EXPECT_EQ(EllipseDeviationOf({}, 0, 0, 100, 50), -1);
    EXPECT_EQ(EllipseDeviation(nullptr, 0, 0, 100, 50), -1);
}

TEST(PassesNearTest, ASquareOfHalfWidthTheToleranceEdgesIncluded) {
    const double x = 10, y = -20;
    // This corner is about 5.66 from the centre, yet it counts: the tolerance of 4 applies to x
    // and y separately, not to the straight distance.
    EXPECT_TRUE(PassesNearPoints({CVector(x + 4, y - 4, 0)}, x, y, 4));
    EXPECT_TRUE(PassesNearPoints({CVector(x - 4, y + 4, 0)}, x, y, 4));
    EXPECT_FALSE(PassesNearPoints({CVector(x + 4.001, y, 0)}, x, y, 4));
    EXPECT_FALSE(PassesNearPoints({CVector(x, y - 4.001, 0)}, x, y, 4));
    EXPECT_TRUE(PassesNearPoints({CVector(500, 500, 0), CVector(x, y, 0)}, x, y, 4)) << "any one point";
    EXPECT_FALSE(PassesNearPoints({}, x, y, 4));
    EXPECT_FALSE(PassesNear(nullptr, x, y, 4));
}

// A QImage made from a size starts with undefined pixels, so the fill is needed before any
// brightness is compared.
QImage WhiteFrame(int w, int h) {
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::white);
    return frame;
}

// Each pixel counts by its brightest channel, and the smallest of those values is the result. So
// (227,147,148) counts as 227 and (90,40,120) as 120, although its green is only 40.
TEST(DarkestInFrameTest, SmallestBrightestChannelBetweenTheCornersBothIncluded) {
    QImage frame = WhiteFrame(40, 30);
    EXPECT_EQ(DarkestInFrame(frame, CPoint(0, 0), CPoint(39, 29)), 255);
    frame.setPixel(10, 5, qRgb(227, 147, 148)); // a red fill at half strength
    frame.setPixel(20, 20, qRgb(90, 40, 120));
    EXPECT_EQ(DarkestInFrame(frame, CPoint(10, 5), CPoint(10, 5)), 227);
    EXPECT_EQ(DarkestInFrame(frame, CPoint(0, 0), CPoint(39, 29)), 120);
    EXPECT_EQ(DarkestInFrame(frame, CPoint(20, 20), CPoint(5, 3)), 120) << "corners in either order";
    // The dark pixel sits at (20,20), so ending at (19,19) leaves it out and the 227 of the other
    // one remains.
    EXPECT_EQ(DarkestInFrame(frame, CPoint(0, 0), CPoint(19, 19)), 227) << "the far corner just outside";
    EXPECT_EQ(DarkestInFrame(frame, CPoint(-50, -50), CPoint(10, 5)), 227) << "cut to the frame";
    // With no pixel to look at the answer is 255, the same as for an all white area.
    EXPECT_EQ(DarkestInFrame(frame, CPoint(100, 100), CPoint(200, 200)), 255) << "off the frame";
}

// Only the green channel of the listed points matters: (255,30,255) is bright but gives 30, and
// wins over the 60 of (0,60,0).
TEST(LeastGreenInFrameTest, SmallestGreenOfThePixelsOffTheFrameIgnored) {
    QImage frame = WhiteFrame(10, 20);
    std::vector<CPoint> column;
    for (int y = 5; y <= 13; ++y)
        column.emplace_back(4, y);
    EXPECT_EQ(LeastGreenInFrame(frame, column), 255);
    frame.setPixel(4, 9, qRgb(0, 60, 0));
    frame.setPixel(4, 12, qRgb(255, 30, 255));
    // Black would bring the result to 0 if neighbouring pixels were read too.
    frame.setPixel(5, 10, qRgb(0, 0, 0)); // beside the column
    EXPECT_EQ(LeastGreenInFrame(frame, column), 30);
    // The first point is left of the frame and the second below its 20 rows, so neither is read
    // and the starting value of 255 comes back, as it does for an empty list.
    EXPECT_EQ(LeastGreenInFrame(frame, {CPoint(-1, 9), CPoint(4, 40)}), 255);
    EXPECT_EQ(LeastGreenInFrame(frame, {}), 255);
}

TEST(DrawToolSpecsTest, EightRowsInCaseOrderWithTheirKeys) {
    const std::vector<DrawToolSpec> rows = DrawToolSpecs();
    ASSERT_EQ(rows.size(), 8u);
    const char* keys[] = {"tcircle", "tcircle2", "tcircle3", "tellipse", "tarc", "tarc3", "tarc2", "tarcsce"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].key, keys[i]);
        // The double click test further down starts its drag at the last but one point of the
        // path, so a row with fewer than two points would make it index out of range.
        EXPECT_GE(rows[i].path.size(), 2u) << keys[i];
        EXPECT_FALSE(rows[i].outline.empty()) << keys[i];
    }
    EXPECT_TRUE(rows[6].ink.empty()) << "the half circle is checked only when done";
    // 100 times the cosine of 45 degrees: the checked point lies halfway along a quarter circle of
    // radius 100.
    EXPECT_DOUBLE_EQ(rows[4].ink[0].x, 70.7107);
}

TEST(DrawToolCasesTest, FortyTwoCasesUnderDrawTheTextOnesRunLast) {
    std::vector<Case> cases;
    DrawToolCases(cases);
    ASSERT_EQ(cases.size(), 42u);
    for (const Case& c : cases)
        EXPECT_EQ(c.menu, "Draw") << c.key;
    EXPECT_EQ(cases[0].key, "tcircle");
    EXPECT_EQ(cases[1].key, "tcircle_text");
    EXPECT_EQ(cases[1].command, "Circle after a text");
    EXPECT_EQ(cases.back().key, "tsplinedbl");
    // The cases are moved in, so only the ordered list may be used from here on. Keys ending in
    // _text must fill the places from 34 to 41, eight of the 42.
    const std::vector<Case> ordered = OrderCases(std::move(cases), {});
    for (std::size_t i = 0; i < ordered.size(); ++i)
        EXPECT_EQ(ordered[i].key.ends_with("_text"), i >= 34) << i << " " << ordered[i].key;
    // The first text case of the group is still the first one after sorting, though it stood at
    // index 1 before.
    EXPECT_EQ(ordered[34].key, "tcircle_text");
    // The runner lists the group under its menu, beside other groups' cases
    // of the Draw menu (the stroke cases' Calligraphic Pen).
    const std::vector<Case> listed = SelectCases(AllCases(), "draw", "", "");
    // Counting exactly one match catches a case missing from the runner's list as well as one
    // registered twice.
    for (const Case& c : ordered)
        EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const Case& l) { return l.key == c.key; }), 1)
            << c.key;
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const Case& l) { return l.key == "calligraphy"; }), 1);
    // The one extra entry is the calligraphy case counted above; another case added to the Draw
    // menu from elsewhere changes this number.
    EXPECT_EQ(listed.size(), ordered.size() + 1);
}

TEST(NearPlaneScopeTest, PutsTheNearPlaneBackWhenTheCaseEndsEarly) {
    const float before = GetNearPlane();
    try {
        NearPlaneScope scope;
        // Moved away from the old value first, otherwise the comparison at the end would hold even
        // if the scope restored nothing.
        SetNearPlane(before + 17.5f);
        throw std::runtime_error("forced end");
    } catch (const std::runtime_error&) {
    }
    // Exact equality is right for these floats, because the saved value itself should come back,
    // not a recomputed one.
    EXPECT_EQ(GetNearPlane(), before);
}

TEST(PickerPresetScopeTest, ClearsThePresetHoweverTheScopeEnds) {
    // Declared outside the try block so that it outlives the scope, which hands out its address as
    // the preset.
    ColourPickRequest answer;
    InitColourPickRequest(answer);
    try {
        PickerPresetScope scope(answer);
        EXPECT_EQ(ColourPickerTestPreset(), &answer);
        throw std::runtime_error("forced end");
    } catch (const std::runtime_error&) {
    }
    // The first scope ended by an exception and the next one ends normally; both ways must leave a
    // null pointer, not one to an answer that may soon be gone.
    EXPECT_EQ(ColourPickerTestPreset(), nullptr);
    { PickerPresetScope scope(answer); }
    EXPECT_EQ(ColourPickerTestPreset(), nullptr);
}

// The draw tool cases and the tools' bad input on the running program.
class DrawToolCasesAppTest : public UiCaseAppFixture {
protected:
    // The context is bound to the view and drawing of the started program, so StartApp has to come
    // before BindContext.
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        // Default guards are put back so that what a case changed in them does not carry over into
        // the next test.
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    // The case of the group with the key, run in this context.
    void RunCase(const std::string& key) {
        std::vector<Case> cases;
        DrawToolCases(cases);
        for (const Case& c : cases)
            if (c.key == key) {
                // The result lands in ctx and nothing is returned, so the caller has to check
                // ctx.ok itself.
                c.run(ctx);
                return;
            }
        // A mistyped or renamed key must fail here; otherwise the test would go on without having
        // run a case.
        ADD_FAILURE() << "no case " << key;
    }
    // Sends just the double click event, without a press or release around it, at the pixel that
    // shows the drawing point. sendEvent returns after the event is handled, which is why the
    // event can live on the stack.
    void DoubleClickAt(double x, double y) {
        const CPoint at = ctx.toClient(x, y);
        QWidget* viewport = View()->viewport();
        const QPointF local(at.x, at.y);
        QMouseEvent event(QEvent::MouseButtonDblClick, local, viewport->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
};

TEST_F(DrawToolCasesAppTest, TheCircleCasePassesAndCountsItsShape) {
    RunCase("tcircle");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_EQ(Count(), 1);
}

// The first argument is the number of figures before the drawing step. The failure text is
// compared as a whole, so any sentence from the later point checks would show that the function
// had gone on.
TEST_F(DrawToolCasesAppTest, ExpectOneCurveAfterNothingOrTwoFiguresSaysHowManyAndStops) {
    ctx.expectOneCurve(0, 0, 0, 100, 100, {MakeVector(0, 100)}, "Circle");
    EXPECT_EQ(ctx.failure, "Circle: 0 new objects, expected 1; ");
    // A fresh context clears the failure text and the ok flag but keeps the same drawing, which is
    // still empty here.
    ctx = Ctx{View(), app.MainFrame(), Drawing(), dc.get()};
    ctx.addLine(-10, 0, 10, 0);
    ctx.addLine(-10, 5, 10, 5);
    ctx.expectOneCurve(0, 0, 0, 100, 100, {MakeVector(0, 100)}, "Circle");
    EXPECT_EQ(ctx.failure, "Circle: 2 new objects, expected 1; ");
}

TEST_F(DrawToolCasesAppTest, ExpectOneCurveStillChecksThePointsOfACurveOffTheEllipse) {
    ctx.addLine(-60, -80, 60, -80); // its ends 100 from the centre, its middle 80
    ctx.expectOneCurve(0, 0, 0, 100, 100, {MakeVector(-60, -80), MakeVector(100, 0)}, "Arc");
    EXPECT_EQ(ctx.failure.find("Arc: off the expected curve"), std::string::npos)
        << "only the line's vertices are measured: " << ctx.failure;
    EXPECT_EQ(ctx.failure.find("(-60,-80)"), std::string::npos) << ctx.failure;
    // The line touches the circle at its ends only and comes nowhere near (100,0), so this
    // sentence proves that the point checks really ran.
    EXPECT_NE(ctx.failure.find("Arc: does not pass through (100,0)"), std::string::npos) << ctx.failure;

    ctx = Ctx{View(), app.MainFrame(), Drawing(), dc.get()};
    // The end (-50,200) is about 206 from the centre, some 106 beyond the radius. The line from
    // the first half is still in the drawing, which is why the count passed next is 1.
    ctx.addLine(-50, 200, 50, 200);
    ctx.expectOneCurve(1, 0, 0, 100, 100, {MakeVector(-50, 200)}, "Arc");
    EXPECT_NE(ctx.failure.find("Arc: off the expected curve by "), std::string::npos) << ctx.failure;
    EXPECT_EQ(ctx.failure.find("does not pass through"), std::string::npos)
        << "the point checks ran and passed";
}

TEST_F(DrawToolCasesAppTest, AnImageWhoseCornersFailedIsDeletedWithItsSentence) {
    EXPECT_EQ(AddPlacedImage(ctx, std::make_unique<CImage>(), false), nullptr);
    EXPECT_EQ(ctx.failure, "no image; ");
    EXPECT_EQ(Count(), 0);
    auto image = std::make_unique<CImage>();
    // Done in a statement of its own: beside std::move(image) in one argument list, the call could
    // run after the pointer had been emptied, since the order of arguments is not fixed.
    const bool placed = image->SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    ASSERT_TRUE(placed);
    EXPECT_NE(AddPlacedImage(ctx, std::move(image), placed), nullptr);
    // One figure in all: the rejected image left nothing behind and the placed one went in.
    EXPECT_EQ(Count(), 1);
}

// For each tool a release comes without a press, then moves with no button held. A tool that
// trusted its stored start point would make a figure here. The circle case at the end shows that
// ordinary drawing still works in the same session.
TEST_F(DrawToolCasesAppTest, AReleaseWithoutAPressMakesNothingAndTheToolStillDraws) {
    for (const DrawToolSpec& row : DrawToolSpecs()) {
        ASSERT_TRUE(ctx.command(row.command, row.label)) << ctx.failure;
        ctx.buttonUp(40, 30);
        ctx.moveSteps(40, 30, 60, 30, 0, 2);
        ctx.selectTool();
        EXPECT_EQ(Count(), 0) << row.label;
    }
    RunCase("tcircle");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
}

TEST_F(DrawToolCasesAppTest, EscWithNothingPendingMakesNothingAndTheToolStillDraws) {
    for (const DrawToolSpec& row : DrawToolSpecs()) {
        ASSERT_TRUE(ctx.command(row.command, row.label)) << ctx.failure;
        // 0x1B is the key code of Esc. The second one arrives after whatever the first has already
        // ended.
        ctx.key(0x1B);
        ctx.key(0x1B);
        EXPECT_EQ(Count(), 0) << row.label;
    }
    ctx.selectTool();
    RunCase("tellipse");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
}

TEST_F(DrawToolCasesAppTest, ADoubleClickMidDragLeavesNothingHalfMade) {
    for (const DrawToolSpec& row : DrawToolSpecs()) {
        // Taken anew for each tool, because a figure made by an earlier one may stay in the
        // drawing. Only the figures of this round are examined below.
        const int count0 = Count();
        ASSERT_TRUE(ctx.command(row.command, row.label)) << ctx.failure;
        const CVector& start = row.path[row.path.size() - 2];
        // The events come as press, held moves, double click and release, so the double click
        // falls into a drag that is still open.
        ctx.buttonDown(start.x, start.y);
        ctx.moveSteps(start.x, start.y, start.x + 30, start.y + 10, kMkLButton, 3);
        DoubleClickAt(start.x + 30, start.y + 10);
        ctx.buttonUp(start.x + 30, start.y + 10);
        ctx.selectTool();
        ctx.deselect();
        // Whatever the tool took from it, each figure in the drawing is whole.
        for (int i = count0; i < Count(); ++i)
            EXPECT_FALSE(Figure(i)->GetVertexPositions().empty()) << row.label;
    }
    // The loop may have left any number of figures, so the circle is expected at the index that is
    // free now.
    const int count0 = Count();
    ASSERT_TRUE(ctx.command(DrawToolSpecs()[0].command, "Circle"));
    ctx.dragExpectInk({MakeVector(200, -100), MakeVector(240, -100)}, {}, "");
    ctx.selectTool();
    ASSERT_EQ(Count(), count0 + 1) << "the next circle is one figure";
    // Dragging from (200,-100) to (240,-100) gives the centre and a radius of 40.
    EXPECT_LE(EllipseDeviation(Figure(count0), 200, -100, 40, 40), CurveTolerance(ctx));
    // Needed beside the upper limit, since the -1 for an unmeasured figure would pass that one.
    EXPECT_GE(EllipseDeviation(Figure(count0), 200, -100, 40, 40), 0);
}
} // namespace
