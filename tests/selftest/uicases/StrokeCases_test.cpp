/*
 * Tests the helpers behind the stroke cases and the tool calls that add strokes. The plain tests
 * cover point spacing and the reading of replies without an application. The fixture starts one
 * and makes its main window the server's target, so tool calls act on the test's drawing while no
 * listener runs. Because a reply can read as ok although nothing was done, the tests also count
 * the figures.
 */
#include "selftest/uicases/StrokeCases.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "scripting/McpServer.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/ui_case_app.h"
#include "selftest/uicases/Loops.h"
#include "selftest/uicases/UiCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
TEST(StrokeCaseHelpers, LinePointsAreEvenFromFirstToLast) {
    // The last argument counts steps, not points: 3 steps give 4 points, with x moving by 300 / 3
    // = 100 and y by 30 / 3 = 10. One step gives just the two ends.
    const std::vector<PointD> points = LinePoints(-150, 0, 150, 30, 3);
    ASSERT_EQ(points.size(), 4u);
    const double xs[] = {-150, -50, 50, 150}, ys[] = {0, 10, 20, 30};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(points[k].x, xs[k]) << k;
        EXPECT_DOUBLE_EQ(points[k].y, ys[k]) << k;
    }
    EXPECT_EQ(LinePoints(0, 0, 1, 1, 1).size(), 2u);
}

TEST(StrokeCaseHelpers, ARepliesResultDecidesOkAndText) {
    struct Row {
        const char* reply;
        bool ok;
        const char* text;
    };
    // Only a boolean true in isError makes a reply fail; the string "yes" does not. The text is
    // that of the first content entry, and is empty when there is none or it is not a string.
    // Replies without a usable result, even broken JSON, read as ok with no text, so ok alone does
    // not prove that a tool ran.
    const Row rows[] = {
        {R"({"jsonrpc":"2.0","id":9,"result":{"content":[{"type":"text","text":"Added."}]}})", true, "Added."},
        {R"({"jsonrpc":"2.0","id":9,"result":{"content":[{"type":"text","text":"No."}],"isError":true}})", false,
         "No."},
        {R"({"result":{"content":[{"type":"text","text":"a"},{"type":"text","text":"b"}],"isError":false}})", true,
         "a"},
        {R"({"result":{"content":[],"isError":true}})", false, ""},
        {R"({"result":{"content":[{"type":"text","text":7}],"isError":"yes"}})", true, ""},
        {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})", true, ""},
        {R"({"result":null})", true, ""},
        {"", true, ""},
        {"{\"result\":{\"content\":[{\"text\":", true, ""},
        {"not json", true, ""},
    };
    for (const Row& row : rows) {
        const McpToolReply got = ReadMcpToolReply(row.reply);
        EXPECT_EQ(got.ok, row.ok) << row.reply;
        EXPECT_EQ(got.text, row.text) << row.reply;
    }
}

class StrokeCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
        // The main window exists only once the application has started, so the target is set last.
        McpServer::Instance().EnsureTargetWindow(app.MainFrame());
    }
    void TearDown() override {
        // The server is a single shared object that outlives the test, so it must drop the window
        // before the base fixture takes the application down.
        McpServer::Instance().ForgetTarget(app.MainFrame());
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
};

TEST_F(StrokeCasesAppTest, BadToolCallsGetAnErrorAndLeaveTheDrawingAlone) {
    ctx.addTestRectangle();
    struct Row {
        const char* tool;
        const char* arguments;
        bool ok;
        const char* text;
    };
    const Row rows[] = {
        {"no_such_tool", "{}", false, "Unknown tool: no_such_tool"},
        {"add_stroke", R"({"points":"-150,0,150,0","width":20})", false,
         "points: two points at least, flat [x0, y0, x1, y1, ...]"},
        {"add_stroke", R"({"points":[0,0],"width":20})", false,
         "points: two points at least, flat [x0, y0, x1, y1, ...]"},
        {"add_stroke", R"({"points":[0,0,10,0],"color":"red"})", false, "color: #rrggbb"},
        // Arguments that are no JSON spoil the whole request: a parse error
        // without a result, read as ok with no text; the figure count decides.
        {"add_stroke", R"({"points":[0,0,)", true, ""},
    };
    for (const Row& row : rows) {
        const McpToolReply reply = CallMcpTool(row.tool, row.arguments);
        EXPECT_EQ(reply.ok, row.ok) << row.tool << " " << row.arguments;
        EXPECT_EQ(reply.text, row.text) << row.tool << " " << row.arguments;
        // Counted after every row, so a stroke added by a bad call is reported with the call that
        // made it.
        EXPECT_EQ(ctx.count(), 1) << row.tool << " " << row.arguments;
    }
    EXPECT_DOUBLE_EQ(FigureArea(ctx.figure(0)), 60000);
    EXPECT_FALSE(McpServer::Instance().IsRunning()) << "no listener was opened";
}

TEST_F(StrokeCasesAppTest, TheMcpCaseMakesItsThreeStrokesWithoutAListener) {
    std::vector<Case> cases;
    StrokeCases(cases);
    ASSERT_EQ(cases.size(), 10u);
    // The case is picked by key and run directly on the context. Were the key not in the list,
    // nothing would run and the count of three below would fail.
    for (const Case& c : cases)
        if (c.key == "aiaddstroke") {
            EXPECT_EQ(c.menu, "Panel");
            c.run(ctx);
        }
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_EQ(ctx.count(), 3);
    EXPECT_FALSE(McpServer::Instance().IsRunning());
}
} // namespace
