/*
 * Sets a drawing's display units and reads them back, then checks the scale that fits its figures
 * to the page frame. A linear unit goes in as a type and a kind but is kept as a name in the
 * shared display units, and reading derives the pair from that name, so some choices come back as
 * another pair. The scale tests give the frame a size of 100 x 50, add figures of known size and
 * compare the ratio.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"
#include "figures/text/dimensions/DisplayUnits.h"

namespace {

// The pair passed in, the name it is kept under, and the pair that reading the name gives.
struct LinearCase {
    int type, kind;
    const char* name;  // stored
    int readType, readKind;
};

TEST(CDrawUnits, StartsInMillimetresAndDegrees) {
    CDraw draw;
    // All start at 0, a value none of the expected results has, so an output left unwritten would
    // show.
    int type = 0, kind = 0, precision = 0, unit = 0, anglePrecision = 0;
    draw.GetLinearUnit(&type, &kind, &precision);
    draw.GetAngleUnit(&unit, &anglePrecision);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(precision, 1);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(anglePrecision, 1);
    EXPECT_FALSE(draw.m_unitOption);
}

TEST(CDrawUnits, LinearChoicesStoreTheirNamesAndReadBack) {
    const LinearCase cases[] = {
        {1, 1, "linear-inch", 1, 1},       {1, 2, "linear-feet", 1, 2},
        {1, 3, "linear-millimeter", 1, 3}, {1, 4, "linear-centimeter", 1, 4},
        {1, 5, "linear-meter", 1, 5},      {2, 3, "linear-architect", 2, 1},
        {3, 5, "linear-feet", 1, 2}, // Engineering reads back as decimal feet
        {4, 2, "linear-fractional", 4, 1},
    };
    for (const LinearCase& c : cases) {
        CDraw draw;
        // The units are shared, not held by the drawing, so each row starts from the defaults and
        // can't pass on the name a previous row stored.
        ResetDisplayUnits();
        draw.SetLinearUnit(c.type, c.kind, c.type + 2);
        EXPECT_EQ(GetDisplayUnits().linearUnit, c.name) << c.type << "/" << c.kind;
        int type = 0, kind = 0, precision = 0;
        draw.GetLinearUnit(&type, &kind, &precision);
        EXPECT_EQ(type, c.readType) << c.name;
        EXPECT_EQ(kind, c.readKind) << c.name;
        EXPECT_EQ(precision, c.type + 2);
    }
}

TEST(CDrawUnits, PointsAndUnknownCodesOnlyChangeThePrecision) {
    CDraw draw;
    // Centimetres are not the starting unit, so a code that fell back to the default instead of
    // leaving the unit alone would be noticed.
    draw.SetLinearUnit(1, 4, 2);
    for (auto [type, kind] : {std::pair{1, 6}, {1, 0}, {0, 3}, {5, 1}, {-1, 1}}) {
        // The precision changes with each type, from 2 for type -1 to 8 for type 5, which shows
        // that it is stored even when the unit is refused.
        draw.SetLinearUnit(type, kind, 3 + type);
        EXPECT_EQ(GetDisplayUnits().linearUnit, "linear-centimeter") << type << "/" << kind;
        EXPECT_EQ(GetDisplayUnits().linearPrecision, 3 + type);
    }
    // Null outputs are skipped.
    draw.GetLinearUnit(nullptr, nullptr, nullptr);
    draw.GetAngleUnit(nullptr, nullptr);
}

TEST(CDrawUnits, AngleUnitTwoIsDegreesAndAnyOtherRadians) {
    CDraw draw;
    for (auto [code, name, readBack] : {std::tuple{1, "angle-radian", 1}, {2, "angle-degree", 2},
                                        {0, "angle-radian", 1}, {7, "angle-radian", 1}}) {
        draw.SetAngleUnit(code, code + 1);
        EXPECT_EQ(GetDisplayUnits().angleUnit, name);
        int unit = 0, precision = 0;
        draw.GetAngleUnit(&unit, &precision);
        EXPECT_EQ(unit, readBack);
        EXPECT_EQ(precision, code + 1);
    }
}

TEST(CDrawUnits, FitToScreenIsKeptByTheDrawing) {
    CDraw draw;
    draw.SetFitToScreen(true);
    EXPECT_TRUE(draw.m_unitOption);
    draw.SetFitToScreen(false);
    EXPECT_FALSE(draw.m_unitOption);
}

// The page frame 100 x 50 from (0, 0) at one unit per pixel.
class FitScale : public testing::Test {
protected:
    void SetUp() override {
        draw.m_pageFrame.SetCorners(CVector(0, 0, 0), CVector(100, 50, 0));
    }
    CDraw draw;
};

TEST_F(FitScale, IsTheLargerOfTheWidthAndHeightRatios) {
    const struct {
        double width, height;
        float expect;
    } cases[] = {{200, 100, 2.0f}, {200, 200, 4.0f}, {50, 25, 0.5f}, {400, 50, 4.0f}};
    for (const auto& c : cases) {
        // A drawing of its own for each row; in a shared one the figures of earlier rows would
        // widen the box.
        CDraw d;
        d.m_pageFrame.SetCorners(CVector(0, 0, 0), CVector(100, 50, 0));
        auto figure = MakeSquare(0, 0, 1);
        // One diagonal from (-10, -10) spans the box, so the size must be taken from corner to
        // corner and not from the origin. A box of 200 x 200 gives 200/100 = 2 across and 200/50 =
        // 4 down, and 4 is the answer.
        figure->SetMeshFromPolylines({{CVector(-10, -10, 0), CVector(-10 + c.width, -10 + c.height, 0)}});
        d.AddOwnedFigure(std::move(figure));
        EXPECT_NEAR(d.ComputeFitScale(), c.expect, 0.03f) << c.width << " x " << c.height;
    }
}

TEST_F(FitScale, CountsOnlyFiguresOnShownLayersOfTheList) {
    draw.AddOwnedFigure(MakeSquare(0, 0, 100));
    // Figures added from here on go to this layer. The big square would give 1000/50 = 20 if it
    // counted, against 2 for the small one.
    draw.UseLayer("Hidden");
    draw.AddOwnedFigure(MakeSquare(0, 0, 1000));
    draw.ToggleLayerHidden("Hidden");
    EXPECT_NEAR(draw.ComputeFitScale(), 2.0f, 0.03f);

    // A figure whose layer is not in the list does not count either.
    CFigure* stray = draw.AddOwnedFigure(MakeSquare(0, 0, 1000));
    // This layer is not hidden, so the square is left out because the drawing's list lacks the
    // layer, not because of the flag.
    LayerRecord elsewhere;
    elsewhere.name = "Elsewhere";
    elsewhere.hidden = false;
    stray->SetLayer(elsewhere);
    EXPECT_NEAR(draw.ComputeFitScale(), 2.0f, 0.03f);
}

TEST_F(FitScale, EmptyOrFlatBoxesGiveOne) {
    EXPECT_EQ(draw.ComputeFitScale(), 1.0f); // no figures
    auto line = MakeSquare(0, 0, 1);
    // The width alone would give 300/100 = 3; with no height the answer is 1.
    line->SetMeshFromPolylines({{CVector(0, 0, 0), CVector(300, 0, 0)}});
    draw.AddOwnedFigure(std::move(line));
    EXPECT_EQ(draw.ComputeFitScale(), 1.0f); // a flat figure box

    CDraw noFrame;
    noFrame.AddOwnedFigure(MakeSquare(0, 0, 100));
    EXPECT_EQ(noFrame.ComputeFitScale(), 1.0f); // the page frame was never set
}

} // namespace
