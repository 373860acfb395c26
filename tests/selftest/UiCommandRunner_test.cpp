/*
 * Checks first how command cases are named, selected, ordered and written as report rows, with no
 * program started, and then runs cases in the started program. RunUICommandCases takes the cases
 * in order, writes a CSV file, a Markdown file and a progress log into the folder and returns the
 * number of failed cases; passes and total come back through its references. A case fails by an
 * unmet expectation, a disabled command or an exception, and the next one still runs on an empty
 * drawing.
 */
#include "selftest/UiCommandRunner.h"

#include "app/dialog_answer_widgets.h"
#include "app/running_app.h"
#include "selftest/Runners.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/env_guard.h"

#include <QString>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {
std::string ReadAll(const std::string& path) {
    // Binary, so the \r\n line ends can be compared as written. A missing file gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Body for cases that are only listed and never run.
void Nothing(Ctx&, const Shape&) {}

std::vector<std::string> Keys(const std::vector<Case>& cases) {
    std::vector<std::string> keys;
    for (const Case& c : cases)
        keys.push_back(c.key);
    return keys;
}

// Cases of two menus, one per shape for "move", and one without a shape.
std::vector<Case> SomeCases() {
    std::vector<Case> cases;
    const std::vector<Shape> shapes = Shapes();
    for (const Shape& shape : shapes)
        Add(cases, "Edit", "Move", &shape, "it moves", Nothing, "move");
    // The key is "rect" without an underscore, to show below that the object selection looks at
    // the part after the underscore and not at the whole key.
    Add(cases, "Edit", "Delete", nullptr, "it goes", Nothing, "rect");
    Add(cases, "Transform", "Mirror", &shapes[0], "it mirrors", Nothing, "mirror");
    return cases;
}

TEST(UiCommandCasesTest, AddNamesTheCaseByItsShape) {
    const std::vector<Case> cases = SomeCases();
    // With a shape the key gets an underscore and the shape's short name, such as "move_circl";
    // without one it stays as given.
    EXPECT_EQ(Keys(cases),
              (std::vector<std::string>{"move_rect", "move_circl", "move_pline", "move_block", "move_arc",
                                        "move_spline", "move_text", "rect", "mirror_rect"}));
    // The object column has the full name, not the short one used in the key.
    EXPECT_EQ(cases[1].object, "circle");
    EXPECT_EQ(cases[7].object, "");
}

TEST(UiCommandCasesTest, TheSelectionsApplyInTheirOrder) {
    struct Row {
        const char* filter;
        const char* objects;
        const char* keys;
        std::vector<std::string> selected;
    };
    // The menu has to match as a whole word, in any letter case. The object list matches short
    // names exactly. The key list also sets the order: "rect,move_arc,rect,nokey" gives rect twice
    // and drops the unknown key.
    const Row rows[] = {
        {"", "", "", Keys(SomeCases())},
        {"transFORM", "", "", {"mirror_rect"}},
        {"Trans", "", "", {}},
        {"", "rect", "", {"move_rect", "mirror_rect"}}, // not "rect" alone
        {"", "Rect", "", {}},                           // letter case counts
        {"", ",circl,,text,", "", {"move_circl", "move_text"}},
        {"", " text", "", {}}, // blanks are kept
        {"", "", "rect,move_arc,rect,nokey", {"rect", "move_arc", "rect"}},
        {"edit", "rect", "mirror_rect,move_rect", {"move_rect"}},
        {",,,", ",,,", ",,,", {}},
        {"", "", ",,,", {}}, // a list of no entries keeps nothing
    };
    // All selections apply together: with "edit", "rect" and the keys "mirror_rect,move_rect", the
    // mirror case drops out because its menu is Transform, and only move_rect is left.
    for (const Row& row : rows)
        EXPECT_EQ(Keys(SelectCases(SomeCases(), row.filter, row.objects, row.keys)), row.selected)
            << row.filter << " / " << row.objects << " / " << row.keys;
}

TEST(UiCommandCasesTest, TextCasesAndArcAfterTextRunLastBeforeTheAiCases) {
    std::vector<Case> groups, ai;
    // Only keys ending in "_text" and the one key "arcaftertext" move back, so "textual" stays in
    // front. Both groups keep their own order, and the AI case comes last although its key also
    // ends in "_text".
    for (const char* key : {"a_text", "arcaftertext", "b_rect", "textual", "c_text", "d"})
        Add(groups, "Edit", key, nullptr, "", Nothing, key);
    Add(ai, "AI", "ask", nullptr, "", Nothing, "ask_text");
    EXPECT_EQ(Keys(OrderCases(groups, ai)), (std::vector<std::string>{"b_rect", "textual", "d", "a_text",
                                                                      "arcaftertext", "c_text", "ask_text"}));
}

TEST(UiCommandCasesTest, ReportRowsQuoteAndEscapeTheirCells) {
    std::vector<Case> cases;
    Add(cases, "Edit", "Undo Delete, Redo", nullptr, "a | b", Nothing, "undo");
    Add(cases, "Edit", "Say \"hi\"", nullptr, "ok", Nothing, "say");
    // The comma makes the command cell quoted. The detail cell is quoted in either case.
    EXPECT_EQ(CsvRow(cases[0], "", true), "Edit,\"Undo Delete, Redo\",,PASS,\"\"\r\n");
    // The two cells treat quotes differently: in the command they are doubled, in the detail they
    // become apostrophes.
    EXPECT_EQ(CsvRow(cases[1], "box 'X': \"Yes\" | ; ", false),
              "Edit,\"Say \"\"hi\"\"\",,FAIL,\"box 'X': 'Yes' | ; \"\r\n");
    // Markdown leaves quotes alone but has to escape the bar, which would otherwise start a new
    // cell.
    EXPECT_EQ(MarkdownRow(cases[0], "", true), "| Edit | Undo Delete, Redo |  | a \\| b | PASS |\r\n");
    EXPECT_EQ(MarkdownRow(cases[1], "got \"x\" | ; ", false),
              "| Edit | Say \"hi\" |  | ok | FAIL: got \"x\" \\| ;  |\r\n");
}

class UiCommandRunTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
    }
    void TearDown() override {
        // The guards are global, so they go back to their defaults before the next test.
        RunGuards() = UiRunGuards();
        RunningAppFixture::TearDown();
    }
    std::string Out(const std::string& name) { return ReadAll(folder.File(name)); }
};

TEST_F(UiCommandRunTest, EachCaseIsReportedAndTheRunGoesOnAfterAThrow) {
    std::vector<Case> cases;
    Add(
        cases, "Edit", "Draw a line", nullptr, "one figure",
        [](Ctx& ctx, const Shape&) {
            ctx.addLine(0, 0, 100, 0);
            ctx.expectCount(1, "after the line");
        },
        "line");
    Add(
        cases, "Edit", "Union", nullptr, "nothing to join",
        [](Ctx& ctx, const Shape&) {
            ctx.expectCount(0, "at the start"); // the previous case's line is gone
            // With nothing drawn this command is disabled, which is the failure the reports below
            // have to show.
            ctx.command(kIdShapeUnion, "Shape > \"Union\"");
        },
        "delete");
    Add(
        cases, "Edit", "Throw", nullptr, "", [](Ctx&, const Shape&) { throw std::runtime_error("x"); },
        "throw");
    // A named local, because Add below takes the address of its first element.
    const std::vector<Shape> shapes = Shapes();
    Add(
        cases, "Edit", "Make", &shapes[0], "the rectangle",
        [](Ctx& ctx, const Shape& shape) {
            shape.make(ctx);
            ctx.expectBox(0, Box{-150, -100, 150, 100}, "rectangle", 1);
            ctx.clickSelect(shape.pickX, shape.pickY, 1);
        },
        "make");
    // Start at -1 so that the checks below can tell whether the run wrote them.
    int passes = -1, total = -1;
    EXPECT_EQ(RunUICommandCases(View(), QString::fromStdString(folder.Path().string()), cases, passes, total),
              2);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(total, 4);
    // The run gives the view a fixed size, so coordinates do not depend on the window of the
    // machine.
    EXPECT_EQ(View()->viewport()->size(), QSize(1890, 641));
    EXPECT_EQ(Count(), 0);
    // The two failures stand between two passes, in the order the cases were added. The quotes
    // around Union have become apostrophes here, while the Markdown report keeps them.
    EXPECT_EQ(Out("ui_cmd_d2d.csv"), "menu,command,object,status,detail\r\n"
                                     "Edit,Draw a line,,PASS,\"\"\r\n"
                                     "Edit,Union,,FAIL,\"Shape > 'Union' is disabled; \"\r\n"
                                     "Edit,Throw,,FAIL,\"exception; \"\r\n"
                                     "Edit,Make,rectangle,PASS,\"\"\r\n");
    const std::string md = Out("ui_cmd_d2d.md");
    EXPECT_EQ(md.rfind("# UI command tests (Direct2D)\r\n\r\n", 0), 0u);
    EXPECT_NE(md.find("| Menu | Command | Object | Expected | Result |\r\n| --- | --- | --- | --- | --- |\r\n"
                      "| Edit | Draw a line |  | one figure | PASS |\r\n"),
              std::string::npos);
    EXPECT_NE(md.find("| Edit | Union |  | nothing to join | FAIL: Shape > \"Union\" is disabled;  |\r\n"),
              std::string::npos);
    EXPECT_TRUE(md.ends_with("|\r\n\r\nDirect2D: 2 of 4 pass.\r\n")) << md;
    // This mark may only stand in the report of a run that broke off.
    EXPECT_EQ(md.find("(run not finished)"), std::string::npos);
    // One line per case, failed ones included, ending in a plain \n unlike the reports. A case
    // without an object leaves the separator at the end of its line.
    EXPECT_EQ(Out("ui_cmd_progress.log"), "Edit / Draw a line / \nEdit / Union / \nEdit / Throw / \n"
                                          "Edit / Make / rectangle\n");
}

TEST_F(UiCommandRunTest, NoSelectedCaseLeavesAnEmptyReport) {
    EnvGuard env;
    env.Set("ORVOCAD_UI_CMD_FILTER", "no such menu");
    int passes = -1, total = -1;
    // This test goes through the registered slot, so it also shows that the real runner is in
    // place. A null slot must stop the test before the call.
    ASSERT_NE(SelfTestRunners().uiCommandTests, nullptr);
    EXPECT_EQ(SelfTestRunners().uiCommandTests(View(), QString::fromStdString(folder.Path().string()), passes,
                                               total),
              0);
    // Both began at -1, so a sum of 0 shows that they were set.
    EXPECT_EQ(passes + total, 0);
    EXPECT_EQ(Out("ui_cmd_d2d.csv"), "menu,command,object,status,detail\r\n");
    const std::string md = Out("ui_cmd_d2d.md");
    // The totals follow the separator line directly, so the table has no rows.
    EXPECT_NE(md.find("| --- | --- | --- | --- | --- |\r\n\r\nDirect2D: 0 of 0 pass.\r\n"), std::string::npos)
        << md;
}

TEST_F(UiCommandRunTest, AnUnwritableFolderStillRunsTheCases) {
    std::vector<Case> cases;
    Add(
        cases, "Edit", "Line", nullptr, "", [](Ctx& ctx, const Shape&) { ctx.addLine(0, 0, 10, 0); }, "line");
    int passes = 0, total = 0;
    // Folders cannot be made below /proc, even by root. The lost report does not count as a failed
    // case, so the result is 0 while total shows that the case ran.
    EXPECT_EQ(RunUICommandCases(View(), "/proc/no/such/folder", cases, passes, total), 0);
    EXPECT_EQ(total, 1);
}
} // namespace
