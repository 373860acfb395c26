/*
 * Checks the dimension cases and the helpers that read dimensions back. The first tests compare
 * the listed keys, menus and expected texts without an app. The app tests then build lines, with
 * or without a dimension, and check how text, angle and new figures are read from them. Figures
 * are addressed by their index in the drawing, so a test relies on the order in which it adds
 * them. The last two try to edit a value where that must fail and check that the drawing is
 * unchanged or the refusal is named.
 */
#include "selftest/cases/DimensionCases.h"

#include "selftest/ui_case_app.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/message_box.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/cases/DimPreviewCases.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Reduces the cases to their keys in list order, so one comparison covers number, order and
// spelling.
std::vector<std::string> Keys(const std::vector<Case>& cases) {
    std::vector<std::string> keys;
    for (const Case& c : cases)
        keys.push_back(c.key);
    return keys;
}

// The order is part of what is checked, since the runner goes through the cases as they are
// listed.
TEST(DimensionCasesTest, TheGroupsListTheirCasesInOrderUnderTheirMenus) {
    std::vector<Case> dims, zoomed, previews;
    DimensionCases(dims);
    ZoomedCases(zoomed);
    DimPreviewCases(previews);
    EXPECT_EQ(Keys(dims),
              (std::vector<std::string>{"dimh",           "dimv",         "dimf",         "diml",
                                        "leader",         "dima",         "dimr",         "dimd",
                                        "dimaw1",         "dimaw2",       "dimaw3",       "dimaw4",
                                        "dimarect1",      "dimarect2",    "dimarect3",    "dimfollownode",
                                        "dimfollowshape", "dimdriveline", "dimdriverect", "dimdrivetwo",
                                        "dimrfollow",     "dimrdrive",    "dimddrive",    "dimafollow",
                                        "dimamove",       "dimadrive",    "leaderclick"}));
    EXPECT_EQ(Keys(zoomed), (std::vector<std::string>{"zoomdim", "zoomfillet", "zoomchamfer"}));
    EXPECT_EQ(Keys(previews),
              (std::vector<std::string>{"pvdimh", "pvdimv", "pvdiml", "pvdimf", "pvleader", "pvdima"}));
    for (const Case& c : dims)
        EXPECT_EQ(c.menu, "Dimensions") << c.key;
    for (const Case& c : previews)
        EXPECT_EQ(c.menu, "Dimensions") << c.key;
    // From x = -100 to 100 is 200, so the horizontal dimension ignores the height of 80.
    EXPECT_EQ(dims[0].expected,
              "a drag from one end of a line (-100,0)-(100,80) to the other, then a click to place "
              "it: shows '200 mm' (ends snap to the line's ends; units are mm)");
    // The literal is split after \xD8 because a hex escape takes in every hex digit that follows,
    // and the 200 would become part of it.
    EXPECT_EQ(dims[7].expected, "a drag from a radius-100 circle's edge out, then a click: shows '\xD8"
                                "200 mm', nothing left by the click");
    EXPECT_EQ(previews[1].command, "Vertical preview");
    // 27 dimension cases and 6 previews share the menu, which makes 33. The lower-case filter
    // still finds "Dimensions".
    EXPECT_EQ(SelectCases(AllCases(), "dimensions", "", "").size(), 33u);
    EXPECT_EQ(SelectCases(AllCases(), "zoomed", "", "").size(), 3u);
}

TEST(DimensionCasesTest, TheDiameterTextIsTheWindows1252Byte) {
    EXPECT_EQ(std::string(kCircleRows[1].shown), std::string("\xD8") + "200 mm");
    // One byte for the sign and six for "200 mm". In UTF-8 the sign would take two bytes and the
    // size would be 8.
    EXPECT_EQ(std::string(kCircleRows[1].shown).size(), 7u);
}

// Both ends are included: (180 - 30) / 3 + 1 = 51.
TEST(ArcInWedgeTest, FiftyOneRadiiFromThirtyToOneHundredEightyInStepsOfThree) {
    const std::vector<double> radii = ArcInWedgeRadii();
    ASSERT_EQ(radii.size(), 51u);
    EXPECT_EQ(radii.front(), 30);
    EXPECT_EQ(radii[1], 33);
    EXPECT_EQ(radii.back(), 180);
}

class DimensionCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        // A test's answerer may hold references to its local variables, so it must not outlive the
        // test.
        SetMessageBoxAnswerer({});
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
};

// The parts are searched in the order they were added, and the first text wins: "other" comes
// second and is not returned. Without a text part, for a figure that is no block and for null the
// result is empty.
TEST_F(DimensionCasesAppTest, DimensionTextIsTheFirstTextPartOfABlockAndNothingElse) {
    CLibS block;
    std::unique_ptr<CLine> line = CLine::FromTwoPoints(CVector(0, 0, 0), CVector(10, 0, 0));
    block.AddChild(line.get());
    EXPECT_EQ(DimensionText(&block), "") << "no text part";
    CTextCad first, second;
    first.SetText(ctx.dc, "200 mm", 0);
    second.SetText(ctx.dc, "other", 0);
    block.AddChild(&first);
    block.AddChild(&second);
    EXPECT_EQ(DimensionText(&block), "200 mm");
    EXPECT_EQ(DimensionText(line.get()), "") << "not a block";
    EXPECT_EQ(DimensionText(nullptr), "");
}

// The second argument is the index of the first figure that counts as new, normally the count
// taken before a step. At 1, past the only line, nothing is listed.
TEST_F(DimensionCasesAppTest, NewFiguresTextOfALine) {
    EXPECT_EQ(NewFiguresText(ctx, 0), "");
    ctx.addLine(-100, 0, 100, 80);
    EXPECT_EQ(NewFiguresText(ctx, 0), "[CLine (-100,0)-(100,80)] ");
    EXPECT_EQ(NewFiguresText(ctx, 1), "");
}

// The angle is measured from the corner at the origin towards the line's farther end, whichever
// way the line was drawn.
TEST_F(DimensionCasesAppTest, LineAnglePicksTheEndAwayFromTheCorner) {
    ctx.addLine(212, 212, 0, 0);
    ctx.addLine(0, 0, -100, 0);
    ctx.addLine(0, 0, 0, 50);
    // This line is stored from (212,212) to the origin. Taken in its own direction it would give
    // 225 or -135 and not 45.
    EXPECT_NEAR(LineAngle(ctx, 0), 45, 1e-6) << "the first point lies farther";
    EXPECT_NEAR(LineAngle(ctx, 1), 180, 1e-6);
    EXPECT_NEAR(LineAngle(ctx, 2), 90, 1e-6);
    // 1e9 stands for a missing figure and cannot be mistaken for an angle.
    EXPECT_EQ(LineAngle(ctx, 3), 1e9) << "no figure";
}

// The count is checked first; only when exactly one figure is new is its text looked at.
TEST_F(DimensionCasesAppTest, ExpectNewDimensionGivesTheCountUnlessExactlyOneWasAdded) {
    ctx.expectNewDimension(0, "200 mm", "Horizontal");
    EXPECT_EQ(ctx.failure, "Horizontal: 0 new figures, want 1 (); ");
    ctx.failure.clear();
    ctx.addLine(-100, 0, 100, 80);
    ctx.addLine(0, 0, 10, 0);
    ctx.expectNewDimension(0, "200 mm", "Horizontal");
    EXPECT_EQ(ctx.failure,
              "Horizontal: 2 new figures, want 1 ([CLine (-100,0)-(100,80)] [CLine (0,0)-(10,0)] ); ");
    ctx.failure.clear();
    // Counted from index 1 just the second line is new, so the count passes and the missing text
    // is what fails.
    ctx.expectNewDimension(1, "200 mm", "Horizontal");
    EXPECT_EQ(ctx.failure, "Horizontal: no text part ([CLine (0,0)-(10,0)] ); ");
}

TEST_F(DimensionCasesAppTest, ALineWithItsDimensionReadsAndShowsTheValue) {
    ASSERT_TRUE(AddLineWithDimension(ctx)) << ctx.failure;
    // The line is figure 0, so counting from 1 leaves the dimension as the only new figure.
    ctx.expectNewDimension(1, "200 mm", "Horizontal");
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_NE(NewFiguresText(ctx, 1).find(" parts:"), std::string::npos) << NewFiguresText(ctx, 1);
    EXPECT_NE(NewFiguresText(ctx, 1).find("'200 mm'"), std::string::npos) << NewFiguresText(ctx, 1);
}

TEST_F(DimensionCasesAppTest, EditValueOnALineIsDisabledAndAsksNothing) {
    ctx.addLine(-100, 0, 100, 80);
    // (-60,16) lies on the line, which rises by 0.4 per unit: 40 units from its left end give 16.
    // The click selects a plain line, for which the command is off, and the second message tells
    // that no dialog came up.
    EXPECT_FALSE(EditDimensionValue(ctx, -60, 16, "300"));
    EXPECT_EQ(ctx.failure, "Dimension > Edit Value is disabled; Edit Value asked nothing; ");
}

TEST_F(DimensionCasesAppTest, ANonNumericValueIsRefusedAndTheDrawingStays) {
    ASSERT_TRUE(AddLineWithDimension(ctx)) << ctx.failure;
    std::vector<std::string> boxes;
    // Records each box and answers it with its default, so a refusal cannot hold up the test.
    SetMessageBoxAnswerer([&](const std::string& text, int buttons) {
        boxes.push_back(text);
        return DefaultMessageBoxAnswer(buttons);
    });
    // The refusal keeps the dialog open: Cancel closes it.
    QTimer::singleShot(1500, [] {
        // Runs from the open dialog's own event loop, because the call below does not return while
        // the dialog is up. With no dialog open it does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    // The number field takes no letters (or OK refuses them with its box).
    EditDimensionValue(ctx, -60, 150, "abc");
    // Both ways of refusing are accepted: the field takes no letters and no box appears, or
    // exactly this one box does.
    EXPECT_TRUE(boxes.empty() || boxes == std::vector<std::string>{"Please enter a number greater than 0."});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The line still has its two end points, and the dimension, figure 1, still shows the old
    // value.
    EXPECT_GE(ctx.findFigureWithNodes({MakeVector(-100, 0), MakeVector(100, 80)}, 0.01), 0) << ctx.describe();
    EXPECT_EQ(DimensionText(ctx.figure(1)), "200 mm");
}
} // namespace
