/*
 * Checks the connector cases and the helpers they are built on. Plain tests cover the list of
 * cases, the comparison of points and boxes and the reading of files; the others need the running
 * app. There the helpers are mostly led into failure, by event filters that swallow clicks or by
 * drawings that lack what is looked for, and ctx.failure is compared with the exact message. A
 * case is run by looking up its key and calling its function with ctx.
 */
#include "selftest/cases/ConnectorCases.h"

#include "app/dialog_answer_widgets.h"
#include "selftest/ui_case_app.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/dialog_answer.h"
#include "platform/text.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiGuards.h"
#include "view/CCadView.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {
// Keeps the order of the pairs, which matters because PointsNear and PathCrossesBox read the
// points as a sequence.
std::vector<CVector> Points(std::initializer_list<std::pair<double, double>> list) {
    std::vector<CVector> points;
    for (const auto& [x, y] : list)
        points.push_back(MakeVector(x, y));
    return points;
}

// The four groups append to one list, so the order of the calls gives the wanted order of the
// cases.
TEST(ConnectorCasesTest, TwentySevenRowsUnderConnectorsInTheRunnersOrder) {
    std::vector<Case> cases;
    ConnectorCases(cases);
    Connector2Cases(cases);
    Connector3Cases(cases);
    ConnectorFollowCases(cases);
    ASSERT_EQ(cases.size(), 27u);
    std::set<std::string> keys;
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "Connectors");
        EXPECT_TRUE(c.object.empty());
        keys.insert(c.key);
    }
    // A key used twice would make the set smaller than 27; keys must be unique because cases are
    // looked up by them.
    EXPECT_EQ(keys.size(), 27u);
    EXPECT_EQ(cases[0].key, "connector");
    EXPECT_EQ(cases[10].key, "addpin");
    EXPECT_EQ(cases[15].key, "porthover");
    EXPECT_EQ(cases[19].key, "connpreview");
    EXPECT_EQ(cases.back().key, "connheadsexport");
    const std::vector<Case> all = SelectCases(AllCases(), "Connectors", "", "");
    ASSERT_EQ(all.size(), 27u) << "the runner lists all four groups under their menu, in their order";
    // Compared place by place: groups listed in another order would still add up to 27.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].key, cases[i].key);
}

// The tolerance holds for x and y separately and includes its limit: -148.5 is exactly 1.5 from
// -150 and passes, -148.4 is 1.6 away and fails.
TEST(PointsNearTest, SameLengthAndEachPairWithinTheToleranceInXAndY) {
    const std::vector<CVector> wanted = Points({{-150, 0}, {150, 0}});
    EXPECT_TRUE(PointsNear(Points({{-148.5, 1.5}, {151.5, -1.5}}), wanted, 1.5)) << "at the tolerance";
    EXPECT_FALSE(PointsNear(Points({{-148.4, 0}, {150, 0}}), wanted, 1.5)) << "x beyond it";
    EXPECT_FALSE(PointsNear(Points({{-150, 0}, {150, 1.6}}), wanted, 1.5)) << "y beyond it";
    EXPECT_FALSE(PointsNear(Points({{-150, 0}}), wanted, 1.5)) << "fewer points";
    // The same two points in reverse fail, since the first is then 300 away from its partner.
    EXPECT_FALSE(PointsNear(Points({{150, 0}, {-150, 0}}), wanted, 1.5)) << "in order";
    EXPECT_TRUE(PointsNear({}, {}, 0));
}

// Only the inside of the box counts. A connector may start on a side or run along it, as one
// attached to a box does.
TEST(PathCrossesBoxTest, ARunAlongASideOrCornerDoesNotCrossOneThroughTheInsideDoes) {
    const Box box{-250, -50, -150, 50};
    EXPECT_FALSE(PathCrossesBox(Points({{-200, 50}, {-200, 80}, {150, 80}}), box)) << "leaving the top";
    EXPECT_FALSE(PathCrossesBox(Points({{-250, -50}, {-250, 50}}), box)) << "along the left side";
    EXPECT_FALSE(PathCrossesBox(Points({{-300, 50}, {-150, 50}, {-150, 100}}), box))
        << "along the top to a corner";
    // x = -200 lies between -250 and -150, so the run from y = 100 to -100 passes through the
    // inside although both its ends are outside.
    EXPECT_TRUE(PathCrossesBox(Points({{-200, 100}, {-200, -100}}), box)) << "straight through";
    EXPECT_TRUE(PathCrossesBox(Points({{-300, 0}, {-100, 0}}), box)) << "across";
    EXPECT_FALSE(PathCrossesBox(Points({{-200, 0}}), box)) << "one point is no run";
}

TEST(ReadFileTextTest, RawBytesAndTheirOverlappingCounts) {
    const std::string path = ::testing::TempDir() + "/connector_read.txt";
    {
        // Binary, so that the "\r\n" reaches the file unchanged and can be compared byte for byte.
        std::ofstream out(path, std::ios::binary);
        out << "aaa\r\nh B\0h B";
    }
    const std::string text = ReadFileText(path);
    EXPECT_EQ(text, "aaa\r\nh B");
    EXPECT_EQ(CountOccurrences(text, "aa"), 2) << "\"aaa\" holds \"aa\" twice";
    EXPECT_EQ(CountOccurrences(text, "h B"), 1);
    // A missing file reads as empty text, so a caller sees no occurrences in it and gets no error.
    EXPECT_EQ(ReadFileText(path + ".missing"), "");
}

// Swallows the view's mouse presses: a connector command then makes nothing.
struct NoClicks : QObject {
    // Returning true ends the event here. Moves still get through, but without press and release
    // no figure is drawn.
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    }
};

// Swallows the view's presses while the Add Pin tool is active: the tool's
// dialog then never asks for the pin's name.
struct NoPinClicks : QObject {
    // Must be set before the filter is installed, as eventFilter uses it without a check.
    CCadView* view = nullptr;
    bool eventFilter(QObject*, QEvent* e) override {
        // The tool is asked at each event, so the clicks that build the block beforehand still
        // reach the view.
        return view->GetTool() == ViewTool::Pin &&
               (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease);
    }
};

class ConnectorCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        // Needed for armed answers to find the controls of the app's dialogs, as when the pin is
        // given its name.
        InstallDialogAnswerFinder();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        // A failed test may leave an answer armed, which the next test's dialog would otherwise
        // take.
        McpDisarmDialogAnswer();
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    const Case& Find(const std::string& key) {
        // Filled on the first call and kept for the whole process, so the returned reference stays
        // valid from test to test.
        static std::vector<Case> cases;
        if (cases.empty()) {
            ConnectorCases(cases);
            Connector2Cases(cases);
            Connector3Cases(cases);
            ConnectorFollowCases(cases);
        }
        // The key must exist: the result of the search is dereferenced without a check for the
        // end.
        return *std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.key == key; });
    }
};

// 1e9 in both coordinates stands for "no pin", for a figure without one as well as for an index
// past the end. It is so far off that a comparison with a real point fails by itself.
TEST_F(ConnectorCasesAppTest, PinPointWithoutAPinIsFarAway) {
    AddBoxesAB(ctx);
    const CVector p = PinPoint(ctx, 0);
    EXPECT_EQ(p.x, 1e9);
    EXPECT_EQ(p.y, 1e9);
    EXPECT_EQ(PinPoint(ctx, 5).x, 1e9) << "no figure 5";
}

// The checks go from the number of figures to a connector among them to its two attachments, and
// the first that fails gives the message and -1.
TEST_F(ConnectorCasesAppTest, FindAttachedConnectorNamesEachFailure) {
    AddBoxesAB(ctx);
    EXPECT_EQ(FindAttachedConnector(ctx, "two"), -1);
    // The third figure makes the count right, but it is a rectangle, so the search now fails at
    // the next check.
    ctx.add(new CRectangle(MakeVector(0, 200), MakeVector(50, 250)), true);
    EXPECT_EQ(FindAttachedConnector(ctx, "boxes"), -1);
    ctx.reset();
    AddBoxesAB(ctx);
    // The line starts at a box but ends at (0,-200), where there is none, so one end stays free.
    ASSERT_TRUE(ctx.connect(kIdDrawStraightConnector, -150, 0, 0, -200)) << ctx.failure;
    EXPECT_EQ(FindAttachedConnector(ctx, "free"), -1);
    // Three messages in one string: ctx.reset() empties the drawing but leaves the failure text,
    // which is why it is cleared by hand below.
    EXPECT_EQ(ctx.failure, "two: 2 figures, want 3; boxes: no connector; free: 1 attachments, want 2; ");
    ctx.reset();
    ctx.failure.clear();
    AddBoxesAB(ctx);
    ASSERT_TRUE(ctx.connect(kIdDrawStraightConnector, -150, 0, 150, 0));
    // The two boxes are figures 0 and 1, so the connector drawn after them is 2.
    EXPECT_EQ(FindAttachedConnector(ctx, "both"), 2) << ctx.failure;
}

TEST_F(ConnectorCasesAppTest, ACommandThatMakesNoConnectorFailsTheCountAndReadsNothing) {
    NoClicks filter;
    View()->viewport()->installEventFilter(&filter);
    // These cases look at the connector they have drawn. With the clicks swallowed they must stop
    // at the count; reading on would add more text to the failure than the one message expected.
    for (const char* key : {"connectorflip", "connectorfree", "connfloat", "connelbowside", "heads",
                            "headssaved", "connheadsexport", "connectorfollow", "junction"}) {
        // ok and failure are set back by hand because reset does not touch the failure text.
        ctx.reset();
        ctx.ok = true;
        ctx.failure.clear();
        Find(key).run(ctx);
        EXPECT_FALSE(ctx.ok) << key;
        EXPECT_EQ(ctx.failure, "2 figures, want 3; ") << key;
    }
    View()->viewport()->removeEventFilter(&filter);
}

TEST_F(ConnectorCasesAppTest, TheBlockWithItsPinIsBuiltAndAnUnaskedNameEndsIt) {
    ASSERT_TRUE(ctx.addBlockWithPin()) << ctx.failure;
    // The pin lands where the click's whole pixel maps back to, hence the tolerance of 3 around
    // -60.
    EXPECT_NEAR(PinPoint(ctx, 0).x, -60, 3) << "the clicked pixel";
    ctx.reset();
    NoPinClicks filter;
    filter.view = View();
    View()->viewport()->installEventFilter(&filter);
    EXPECT_FALSE(ctx.addBlockWithPin());
    View()->viewport()->removeEventFilter(&filter);
    EXPECT_EQ(ctx.failure, "Add Pin did not ask for a name; ");
    // An answer still armed here could be typed into a later dialog that has nothing to do with
    // the pin.
    EXPECT_FALSE(McpAnswerDialogArmed()) << "the answer is not left armed";
    ctx.selectTool();
}

// No connector is selected, or even drawn, so the command is off; the full menu path in the
// message tells which one it was.
TEST_F(ConnectorCasesAppTest, ADisabledHeadCommandIsNamed) {
    EXPECT_FALSE(ctx.command(kIdConnectorEndArrow, "Modify > Connector > End Head > Arrow"));
    EXPECT_EQ(ctx.failure, "Modify > Connector > End Head > Arrow is disabled; ");
}

TEST_F(ConnectorCasesAppTest, PropertiesWithNothingSelectedAreNotShown) {
    AddBoxesAB(ctx);
    ctx.deselect();
    EXPECT_FALSE(ctx.properties(PropertiesAnswer{}));
    EXPECT_FALSE(ctx.ok);
    // Tells a dialog that never opened from one that opened and was not answered.
    EXPECT_FALSE(LastPropertiesAnswer().shown);
    EXPECT_EQ(ctx.failure, "Properties dialog not shown; ");
}
} // namespace
