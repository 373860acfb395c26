// The edit command tests' pieces live in an unnamed namespace of their own
// source; the source is compiled in here so that its pieces can be tested.
#include "selftest/EditCommandTests.cpp"

#include "app/running_app.h"
#include "selftest/Runners.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Shortens the tables below. The default of -1 control points marks a figure that is no curve,
// which is different from a curve with 0 points.
FigureSummary S(const char* name, int nodes, int edges, int controlPoints = -1, bool filled = false) {
    return {name, nodes, edges, controlPoints, filled};
}

// From the centre the circle's nodes are equally far, so the first control point must win, which
// keeps the choice repeatable. From (3, 110) the top node at (0, 100) is nearest.
TEST(EditCommandPieces, NearestAnchorTakesTheLowerOfEquallyNearNodesAndLeavesOtherFiguresAlone) {
    auto circle = CCercle::FromCentreRadius(P(0, 0), 100);
    const CVector first = circle->controlPoints[0];
    const CVector centre = NearestAnchor(circle.get(), P(0, 0));
    EXPECT_DOUBLE_EQ(centre.x, first.x);
    EXPECT_DOUBLE_EQ(centre.y, first.y);
    const CVector top = NearestAnchor(circle.get(), P(3, 110));
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.y, 100, 1e-3);

    // For a rectangle the asked point comes back unchanged: (151, 3) is not pulled to a corner or
    // onto the side at x = 150.
    CRectangle rect;
    rect.SetCorners(P(-150, -100), P(150, 100));
    const CVector same = NearestAnchor(&rect, P(151, 3));
    EXPECT_EQ(same.x, 151);
    EXPECT_EQ(same.y, 3);
}

// The arguments of Want are, in order, the number of figures afterwards, the change in nodes, in
// edges and in control points, and whether the figures must be closed. The first is an absolute
// count and the next three are differences, so 4 nodes before and 4 after fail a wanted +1. A part
// given as kUnchecked is not looked at.
TEST(EditCommandPieces, CheckOutcomeNamesEachDifference) {
    struct Row {
        std::vector<FigureSummary> before, after;
        Outcome want;
        bool ok;
        std::string failures;
    };
    // The third row shows that one failing outcome can collect several messages, and that the
    // closed check complains once for each figure: two open lines give the same sentence twice.
    // The last row passes whatever happened, as a default Outcome checks nothing.
    const Row rows[] = {
        {{S("CLine", 4, 4)},
         {S("CLine", 4, 4)},
         Want(1, 1, kUnchecked, kUnchecked, kUnchecked),
         false,
         "nodes 4 -> 4, want +1; "},
        {{S("CLine", 4, 4)},
         {S("CLine", 3, 3)},
         Want(kUnchecked, -1, 0, kUnchecked, kUnchecked),
         false,
         "edges 4 -> 3, want +0; "},
        {{S("CLine", 4, 4)},
         {S("CLine", 4, 3), S("CLine", 2, 1)},
         Want(1, kUnchecked, kUnchecked, kUnchecked, 1),
         false,
         "2 figures, want 1; CLine is open, want closed; CLine is open, want closed; "},
        {{S("CLine", 4, 4)},
         {S("CRectangle", 4, 4)},
         Want(kUnchecked, kUnchecked, kUnchecked, kUnchecked, 0),
         false,
         "CRectangle is closed, want open; "},
        // A figure that is no curve adds -1 to the control-point sum.
        {{S("CCercle", 4, 4, 13)},
         {S("CCercle", 3, 3, 10), S("CLine", 2, 1)},
         Want(kUnchecked, kUnchecked, kUnchecked, -3, kUnchecked),
         false,
         "control points 13 -> 9, want -3; "},
        {{S("CLine", 4, 4)}, {S("CLine", 9, 1), S("CText", 0, 0)}, Outcome{}, true, ""},
    };
    // The text is compared whole, so the order of the messages and the "; " after each are fixed
    // too.
    for (const Row& row : rows) {
        std::string failures;
        EXPECT_EQ(CheckOutcome(row.before, row.after, row.want, failures), row.ok) << row.failures;
        EXPECT_EQ(failures, row.failures);
    }
}

// Figures are joined with "; " and an empty list has words of its own. The control points are
// named only where there is a count, so a figure with -1 ends after its closed or open state.
TEST(EditCommandPieces, DescribeSummariesAndClosedOutlines) {
    EXPECT_EQ(DescribeSummaries({}), "no figures");
    EXPECT_EQ(DescribeSummaries({S("CCercle", 4, 4, 13, true)}),
              "CCercle 4 nodes/4 edges closed (filled), 13 control points");
    EXPECT_EQ(DescribeSummaries({S("CLine", 2, 1), S("CRectangle", 4, 4, -1, true)}),
              "CLine 2 nodes/1 edges open; CRectangle 4 nodes/4 edges closed (filled)");
    // An outline is closed from three nodes up, with at least as many edges as nodes. The rows 0/0
    // and 2/2 have enough edges but too few nodes, 3/2 is one edge short, and 4/5 shows that a
    // surplus edge does no harm.
    const struct {
        int nodes, edges;
        bool closed;
    } rows[] = {{0, 0, false}, {2, 2, false}, {3, 2, false}, {3, 3, true}, {4, 5, true}};
    for (const auto& row : rows)
        EXPECT_EQ(S("CLine", row.nodes, row.edges).IsClosed(), row.closed) << row.nodes << "/" << row.edges;
}

// A line has one edge fewer than nodes, so an empty one could come out as -1 edges; the summary
// must give 0. The -1 for control points stays, as a line is no curve.
TEST(EditCommandPieces, AFigureWithoutVerticesCountsNothing) {
    CLine empty;
    const FigureSummary summary = Summarize(&empty);
    EXPECT_EQ(summary.nodes, 0);
    EXPECT_EQ(summary.edges, 0);
    EXPECT_EQ(summary.controlPoints, -1);
}

// The picture name is put together from the prefix, five characters of the object's name, the
// command with its suffix, and the renderer. Without the suffix, two Delete Node cases on the
// circle could write to one file.
TEST(EditCommandPieces, TheStartCaseCarriesItsSuffixIntoThePictureName) {
    const std::vector<Case> cases = Cases();
    const std::vector<Shape> shapes = Shapes();
    // Counts on the order of Cases(): entry 14 must stay the circle's Delete Node at the start
    // node. The report test below uses the same index.
    const Case& c = cases.at(14);
    EXPECT_EQ(EditPngPath("out", "edit_", *FindShape(shapes, c.key), c, "gdi"),
              "out/edit_circl_deletestart_gdi.png");
    // An unknown key gives a null pointer rather than another shape. The line above dereferences
    // the result, which is right only because the key comes from the case list itself.
    EXPECT_EQ(FindShape(shapes, "none"), nullptr);
}

// Besides the wanted ids, two refusals are checked: a command that exists but is not on this menu,
// and a wanted command looked up in resources that hold no menus.
TEST(EditCommandPieces, TheNodeCommandsAreOnTheRightClickMenu) {
    for (unsigned id : kCommandIds)
        EXPECT_TRUE(OnRightClickMenu(ProgramResources(), id)) << id;
    EXPECT_FALSE(OnRightClickMenu(ProgramResources(), kIdFileNew));
    EXPECT_FALSE(OnRightClickMenu(CommandResources{}, kIdTransformInsertNode));
}

// Shows what CommandEnabled takes for disabled. A handler without an update handler is enabled,
// and so is one whose update handler sets a check mark, a radio mark or a text without touching
// the enabled state. The update handlers sit at another level than the command handlers, so the
// whole route has to be asked.
TEST(EditCommandPieces, OnlyAnUpdateHandlersDisableDisables) {
    CommandRegistry route;
    const unsigned plain = kIdTestLocalFirst, off = kIdTestLocalFirst + 1, marked = kIdTestLocalFirst + 2;
    for (unsigned id : {plain, off, marked})
        route.AddHandler(CommandLevel::View, id, [] {});
    route.AddUpdateHandler(CommandLevel::Document, off, [](CommandUpdate& u) { u.Enable(false); });
    route.AddUpdateHandler(CommandLevel::Document, marked, [](CommandUpdate& u) {
        u.SetCheck(1);
        u.SetRadio(true);
        u.SetText("x");
    });
    EXPECT_TRUE(CommandEnabled(route, plain));
    EXPECT_FALSE(CommandEnabled(route, off));
    EXPECT_TRUE(CommandEnabled(route, marked));
    EXPECT_TRUE(CommandEnabled(route, kIdTestLocalFirst + 3)); // no handler at all: still tried
}

// The outer results list runs parallel to the cases and the inner one to the renderer names. One
// case with two results therefore makes one table row with two cells, but two CSV rows.
TEST(EditCommandPieces, ReportsEscapeBarsInTheTableAndQuotesInTheCsv) {
    TempFolder folder;
    const std::vector<Case> cases = {Cases().at(14)};
    // The failing detail holds a quote and a bar, which would end a quoted CSV field and a table
    // cell. The table writes the bar as \| and keeps the quotes; the CSV turns the quotes into
    // single ones and keeps the bar.
    const std::vector<std::vector<EditResult>> results = {
        {{"circle", "Delete Node", "GDI", "FAIL", "a \"b\" | c"},
         {"circle", "Delete Node", "Direct2D", "PASS", "x"}}};
    WriteEditReport(folder.Path().string(), "r", "T", "D | E", cases, Shapes(), results, {"GDI", "Direct2D"});
    // Binary mode keeps the carriage returns, so the comparisons below also fix the line ends.
    std::ifstream md(folder.File("r.md"), std::ios::binary), csv(folder.File("r.csv"), std::ios::binary);
    const std::string mdText((std::istreambuf_iterator<char>(md)), {}),
        csvText((std::istreambuf_iterator<char>(csv)), {});
    // A passing cell shows only PASS; its detail "x" appears in the CSV alone. The totals are
    // counted by renderer, not by case.
    EXPECT_EQ(mdText,
              "# T\r\n\r\nD | E\r\n\r\n| Object | Command | Expected | GDI | Direct2D |\r\n"
              "| --- | --- | --- | --- | --- |\r\n"
              "| circle | Delete Node (start) | the start node of the closed curve: one node fewer, still "
              "closed and filled | FAIL: a \"b\" \\| c | PASS |\r\n\r\nGDI: 0 of 1 pass. Direct2D: 1 of 1 "
              "pass. \r\n");
    EXPECT_EQ(csvText,
              "object,command,renderer,status,detail\r\ncircle,Delete Node,GDI,FAIL,\"a 'b' | c\"\r\n"
              "circle,Delete Node,Direct2D,PASS,\"x\"\r\n");
}

// Runs the edit cases in the started program and reads back the files they write. The output
// folder lies in the fixture's own folder, so one test does not see another's reports.
class EditCommandRunsTest : public RunningAppFixture {
protected:
    // The base set-up comes first and the program starts next, since the drawing whose page is
    // hidden here exists only after that.
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        Drawing()->m_pageSetup.showPage = false; // as in a test run, which is not interactive
        out = folder.File("out");
        std::filesystem::create_directories(out);
    }

    // The reports end their lines with a carriage return and a line feed; getline removes only the
    // line feed, so the other is dropped here. A file that cannot be opened gives an empty list.
    std::vector<std::string> Lines(const std::string& name) {
        std::ifstream in(RunFile(out, name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The CSV rows after the header, each with its status and detail.
    std::vector<std::pair<std::string, std::string>> Rows(const std::string& name) {
        std::vector<std::pair<std::string, std::string>> rows;
        const std::vector<std::string> lines = Lines(name);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> fields;
            std::stringstream in(lines[i]);
            // Reads at most four fields and leaves the rest of the line, commas included, for the
            // detail. From the row circle,Delete Node,GDI,FAIL,"a, b" it takes FAIL as the status
            // and "a, b" with its quotes as the detail. The size must be tested before getline is
            // called, or a fifth call would take the start of the detail.
            for (std::string field; fields.size() < 4 && std::getline(in, field, ',');)
                fields.push_back(field);
            std::string detail;
            std::getline(in, detail);
            // A row with fewer than four fields gets an empty status, so a comparison with PASS
            // fails instead of reading past the fields.
            rows.emplace_back(fields.size() == 4 ? fields[3] : "", detail);
        }
        return rows;
    }

    std::string out;
};

// The 25 cases are drawn by two renderers, which makes 50 results and one picture for each.
TEST_F(EditCommandRunsTest, EveryCasePassesThroughTheDrawingWithBothRenderers) {
    // Starting at -1 makes a run that returns without setting its counts fail the comparisons.
    int passes = -1, total = -1;
    EXPECT_EQ(SelfTestRunners().editCommandTests(View(), QString::fromStdString(out), passes, total), 0);
    EXPECT_EQ(total, 50);
    EXPECT_EQ(passes, 50);
    for (const auto& [status, detail] : Rows("edit_report.csv"))
        EXPECT_EQ(status, "PASS") << detail;
    const std::vector<std::string> md = Lines("edit_report.md");
    ASSERT_FALSE(md.empty());
    EXPECT_EQ(md.back(), "GDI: 25 of 25 pass. Direct2D: 25 of 25 pass. ");
    EXPECT_EQ(Lines("edit_progress.log").at(0), "rectangle: Insert Node");
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, 50);
    EXPECT_TRUE(std::filesystem::exists(RunFile(out, "edit_circl_deletestart_d2d.png")));
    // The run has to take its figures out again, so the drawing ends empty as it began.
    EXPECT_EQ(Count(), 0);
}

// Here the commands go through the window, which draws with one renderer, so there is one result
// for each case and no doubling.
TEST_F(EditCommandRunsTest, EveryCasePassesThroughTheWindow) {
    int passes = -1, total = -1;
    EXPECT_EQ(SelfTestRunners().uiEditCommandTests(View(), QString::fromStdString(out), passes, total), 0);
    EXPECT_EQ(total, 25);
    EXPECT_EQ(passes, 25);
    // The report is named after the renderer in use, which depends on whether Direct2D could be
    // set up on this machine.
    const std::string tag = GetD2DRenderer() ? "d2d" : "gdi";
    for (const auto& [status, detail] : Rows("ui_edit_" + tag + ".csv"))
        EXPECT_EQ(status, "PASS") << detail;
    EXPECT_EQ(Lines("ui_edit_progress.log").size(), 25u);
    EXPECT_EQ(Count(), 0);
}

// A case that throws, an object not in the list and a progress log that
// cannot be opened: each case still gets its result and the next one runs.
TEST_F(EditCommandRunsTest, AFailingCaseNeverEndsARun) {
    std::vector<Shape> shapes = Shapes();
    // A copy under a new key leaves the first shape as it was, so the third case below can still
    // find it and pass.
    Shape throwing = shapes[0];
    throwing.key = "throws";
    throwing.make = [](CDraw*, CDC*) -> CFigure* { throw std::runtime_error("injected"); };
    shapes.push_back(throwing);
    // The same case three times: the first is pointed at the throwing shape, the second at a key
    // that no shape has, and the third is left as it is to prove that the run goes on.
    std::vector<Case> cases = {Cases()[0], Cases()[0], Cases()[0]};
    cases[0].key = "throws";
    cases[1].key = "none";
    // A folder with the log's name makes opening the log for writing fail. The folder inside it
    // keeps it from being removed as an empty one.
    std::filesystem::create_directories(RunFile(out, "edit_progress.log") + "/kept");
    std::filesystem::create_directories(RunFile(out, "ui_edit_progress.log") + "/kept");
    using Runner = int (*)(CCadView*, const std::string&, const std::vector<Shape>&, const std::vector<Case>&,
                           int&, int&);
    // The number of results for each case differs: two from the drawing run, one for each
    // renderer, and one from the window run.
    const struct {
        Runner run;
        std::string report;
        int results;
    } runs[] = {{RunDrawingCases, "edit_report.csv", 2},
                {RunWindowCases, std::string("ui_edit_") + (GetD2DRenderer() ? "d2d" : "gdi") + ".csv", 1}};
    for (const auto& run : runs) {
        int passes = 0, total = 0;
        // The return value counts the results that did not pass: two bad cases give 4 in the
        // drawing run and 2 in the window run.
        EXPECT_EQ(run.run(View(), out, shapes, cases, passes, total), 2 * run.results);
        EXPECT_EQ(passes, run.results);
        const auto rows = Rows(run.report);
        ASSERT_EQ(rows.size(), std::size_t(3 * run.results)) << run.report;
        // The rows are grouped by case and then by renderer. In the drawing run, rows 0 and 1 are
        // the case that threw, 2 and 3 the unknown key, and 4 and 5 the good case.
        for (int r = 0; r < run.results; ++r) {
            EXPECT_EQ(rows[std::size_t(r)].first, "ERROR");
            EXPECT_EQ(rows[std::size_t(r)].second, "\"exception: \"");
            EXPECT_EQ(rows[std::size_t(run.results + r)].first, "ERROR");
            EXPECT_EQ(rows[std::size_t(run.results + r)].second, "\"no object none\"");
            EXPECT_EQ(rows[std::size_t(2 * run.results + r)].first, "PASS");
        }
    }
}

// A figure still selected after the closing click stays, and the next case
// still runs with it in the drawing.
TEST_F(EditCommandRunsTest, AFigureLeftSelectedStaysAndTheNextCaseRuns) {
    // The point that the window run takes for empty canvas when it clicks to end a selection,
    // turned into world coordinates so that a figure can be laid over it.
    const CVector corner = View()->ClientToWorld(EmptyCanvasPoint(View()));
    std::vector<Shape> shapes = Shapes();
    Shape covered = shapes[0];
    covered.key = "covered";
    // Both captures are copies, so the function stays valid when push_back moves the shapes to new
    // memory.
    covered.make = [corner, make = shapes[0].make](CDraw* drawing, CDC* dc) {
        // An outline through the empty-canvas point takes the closing click.
        auto wall = std::make_unique<CLine>(
            std::vector<CVector>{P(corner.x, corner.y - 50), P(corner.x, corner.y + 50)});
        // The drawing takes over the wall, while the figure under test is what the function
        // returns. The run therefore knows nothing of the wall, which stays behind.
        drawing->AddOwnedFigure(std::move(wall));
        return make(drawing, dc);
    };
    shapes.push_back(covered);
    // The same case twice: the first runs with the wall over the empty point, the second under
    // normal conditions but with what the first left in the drawing.
    std::vector<Case> cases = {Cases()[3], Cases()[3]};
    cases[0].key = "covered";
    int passes = 0, total = 0;
    RunWindowCases(View(), out, shapes, cases, passes, total);
    EXPECT_EQ(total, 2);
    const auto rows = Rows(std::string("ui_edit_") + (GetD2DRenderer() ? "d2d" : "gdi") + ".csv");
    ASSERT_EQ(rows.size(), 2u);
    const std::string kept = " (still selected; left in the drawing)\"";
    // Compares only the end of the detail, since the note is added after whatever the check itself
    // reported. The closing quote belongs to the CSV field.
    EXPECT_EQ(rows[0].second.substr(rows[0].second.size() - kept.size()), kept);
    EXPECT_EQ(rows[1].first, "FAIL"); // the wall and the first rectangle are still there
    EXPECT_GE(Count(), 2);
}

} // namespace
