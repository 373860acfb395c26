// The constraint commands as a user meets them: the commands by id on the
// real main frame, clicks on the view, the distance dialog answered as a user
// would, Esc, and one Undo per constraint.

#include "app/CCadApp.h"

#include "app/dialog_answer_widgets.h"
#include "app/running_app.h"
#include "ui/panel/CModernPanel.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a fresh drawing of selected lines, runs a constraint command by id and picks segments or
// nodes with mouse events, then checks the constraint's kind, the moved geometry, the view's state
// and Undo. The view's sub mode tells the stage: 10 while segments are picked, 11 while nodes are
// picked, 12 once picking has ended. Lines empties the undo history, so the tests can count
// entries and constraints from zero. Where a click opens the distance dialog, its answer must be
// arranged before that click.
constexpr double kDegrees = 180.0 / 3.14159265358979;

// The direction of a line's only edge, in degrees.
double Direction(const CFigure* line) {
    // Runs from the first node to the second, so a reversed line differs by 180. From (50, 0) to
    // (150, 100) it gives 45.
    const std::vector<CVector> nodes = line->GetVertexPositions();
    return std::atan2(nodes[1].y - nodes[0].y, nodes[1].x - nodes[0].x) * kDegrees;
}

// The angle between two directions, folded into 0 to 90.
double Between(double a, double b) {
    // Taking the remainder by 180 makes a line and its reverse equal: 170 and -10 give 0. Past 90
    // the smaller angle counts, so 10 and 170 give 160 and then 20.
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d > 90 ? 180 - d : d;
}

class CCadAppConstraintsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        InstallDialogAnswerFinder();
    }
    void TearDown() override {
        // Drops an answer that a test queued but no dialog took, which could otherwise reach a
        // dialog of the next test.
        ResetDialogAnswer();
        app.Document()->SetModifiedFlag(false);
    }

    // A new drawing of these lines, all selected, with the Select tool.
    std::vector<CFigure*> Lines(const std::vector<std::vector<double>>& lines) {
        // Leaves the picking tool of an earlier case before the figures it may have picked are
        // cleared.
        Run(kIdEditSelect);
        Drawing()->Clear();
        std::vector<CFigure*> made;
        for (const auto& l : lines) {
            CFigure* line = Drawing()->AddOwnedFigure(
                std::make_unique<CLine>(CVector(l[0], l[1], 0), CVector(l[2], l[3], 0)));
            line->Refresh();
            made.push_back(line);
        }
        // Adding the lines must not count as an edit, so that one Undo in a test reverses the
        // constraint and an empty undo list means nothing was done.
        Drawing()->ClearUndoHistory();
        Drawing()->SelectFigures(made, nullptr);
        Frame();
        // The drawing owns these figures; the pointers are good until the next call clears the
        // drawing.
        return made;
    }
    void Click(double x, double y) {
        const CPoint p = At(CVector(x, y, 0));
        // The last argument is the set of buttons held after the event: the left one at the press,
        // none at the release.
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }
    std::size_t ConstraintCount() {
        // Sums what each figure stores itself. A constraint between two lines is stored with one
        // of them, the last one picked, and so counts once.
        std::size_t n = 0;
        for (int i = 0; i < Count(); ++i) n += Figure(i)->GetConstraints().size();
        return n;
    }
};

TEST_F(CCadAppConstraintsTest, EachConstraintCommandTiesThePickedLines) {
    struct Case {
        const char* name;
        unsigned id;
        std::vector<std::vector<double>> lines;
        std::vector<std::vector<double>> clicks;
        int kind;
        // May be null, for kinds where only the stored constraint is checked.
        std::function<void(CFigure* first, CFigure* second)> check;
    };
    // The directions are 0 and 45 degrees, so the lines start neither parallel nor perpendicular.
    // Both commands store kAngle, and only the check on the resulting angle tells them apart.
    const std::vector<std::vector<double>> twoLines = {{-200, 0, 0, 0}, {50, 0, 150, 100}};
    const Case cases[] = {
        {"horizontal", kIdConstraintHorizontal, {{-100, -50, 100, 50}}, {{50, 25}}, kHorizontal,
         [](CFigure* line, CFigure*) { EXPECT_LE(Between(Direction(line), 0), 0.6); }},
        {"vertical", kIdConstraintVertical, {{-50, -100, 50, 100}}, {{25, 50}}, kVertical,
         [](CFigure* line, CFigure*) { EXPECT_LE(Between(Direction(line), 90), 0.6); }},
        {"perpendicular", kIdConstraintPerpendicular, twoLines, {{-100, 0}, {100, 50}}, kAngle,
         [](CFigure* a, CFigure* b) { EXPECT_NEAR(Between(Direction(a), Direction(b)), 90, 1); }},
        {"parallel", kIdConstraintParallel, twoLines, {{-100, 0}, {100, 50}}, kAngle,
         [](CFigure* a, CFigure* b) { EXPECT_LE(Between(Direction(a), Direction(b)), 1); }},
        {"colinear", kIdConstraintColinear, {{-200, 0, 0, 0}, {50, 30, 150, 80}}, {{-100, 0}, {100, 55}},
         kColinear, [](CFigure*, CFigure* b) {
             // The first line lies on y = 0 and stays there, so both nodes of the second must come
             // down to it.
             for (const CVector& p : b->GetVertexPositions()) EXPECT_LE(std::fabs(p.y), 1.5);
         }},
        {"equal", kIdConstraintEqual, {{-200, 0, 0, 0}, {50, 50, 100, 50}}, {{-100, 0}, {75, 50}}, kEqual,
         [](CFigure*, CFigure* b) {
             const std::vector<CVector> p = b->GetVertexPositions();
             // The first line is 200 long and the second 50. The second keeps its node at x = 50
             // and grows to 50 + 200 = 250, along its own direction.
             EXPECT_NEAR(p[0].x, 50, 3);
             EXPECT_NEAR(p[1].x, 250, 3);
             EXPECT_NEAR(p[1].y, 50, 3);
         }},
        {"vector", kIdConstraintVector, twoLines, {{-100, 0}, {100, 50}}, kVector, nullptr},
        {"point", kIdModifyPointConstraint, {{-200, 0, -50, 0}, {50, 50, 200, 50}}, {{-50, 0}, {50, 50}},
         kPoint, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CFigure*> lines = Lines(c.lines);
        // Copied before the command runs, as the constraint moves the figures themselves. In the
        // cases with one line, front and back are the same figure.
        const std::vector<std::vector<CVector>> before = {lines.front()->GetVertexPositions(),
                                                          lines.back()->GetVertexPositions()};
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(View()->GetTool(), ViewTool::Node);
        // The point constraint picks nodes, the others pick whole segments.
        EXPECT_EQ(View()->GetSubMode(), c.id == kIdModifyPointConstraint ? 11 : 10);
        for (const auto& p : c.clicks) Click(p[0], p[1]);
        CFigure* last = lines.back();
        ASSERT_EQ(last->GetConstraints().size(), 1u);
        EXPECT_EQ(last->GetConstraints()[0]->GetKind(), c.kind);
        EXPECT_EQ(ConstraintCount(), 1u);
        if (c.check) c.check(lines.front(), last);
        // The pick that made it ends picking for the Select tool, the
        // selection kept; one Undo takes the constraint and its move back.
        EXPECT_EQ(View()->GetTool(), ViewTool::Select);
        EXPECT_EQ(View()->GetSubMode(), 12);
        // The selection has to survive, so that another constraint can be put on the same lines
        // without selecting again.
        EXPECT_EQ(Drawing()->GetSelectedCount(), int(lines.size()));
        ASSERT_TRUE(Run(kIdEditUndo));
        EXPECT_EQ(ConstraintCount(), 0u);
        // Read through the pointer from before the Undo: the line must be moved back in place, not
        // replaced.
        const std::vector<CVector> now = last->GetVertexPositions();
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_NEAR(now[i].x, before.back()[i].x, 1e-6);
            EXPECT_NEAR(now[i].y, before.back()[i].y, 1e-6);
        }
    }
}

// Modify > Constraint Segments > Perpendicular on two selected lines: the side
// panel lists the constraint for the selection as it stands, and again for
// each line alone, as after the panel's "+ Add constraint".
TEST_F(CCadAppConstraintsTest, AConstraintMadeOnTheSelectionShowsInTheSidePanel) {
    CModernPanel* panel = app.MainFrame()->SidePanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<CFigure*> lines = Lines({{-200, 0, 0, 0}, {50, 0, 150, 100}});
    // Brings the panel up to date with the selection. It is needed after each change, or the rows
    // read would be those of the state before.
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(panel->GetRowValue("Type"), "2 objects");
    EXPECT_EQ(panel->CountConstraintRows(), 0);
    // The count is part of the row's label, so a label with the wrong number finds no row and
    // gives "(no row)".
    EXPECT_EQ(panel->GetRowValue("Constraints (0)"), "(no row)");
    ASSERT_TRUE(Run(kIdConstraintPerpendicular));
    Click(-100, 0);
    Click(100, 50);
    ASSERT_EQ(ConstraintCount(), 1u);
    app.MainFrame()->UpdatePass();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    EXPECT_NE(panel->GetRowValue("Constraints (1)"), "(no row)");
    EXPECT_EQ(panel->CountConstraintRows(), 1);
    // Only one of the lines stores the constraint, yet the panel has to list it for both.
    for (CFigure* line : lines) {
        Drawing()->SelectFigures({line}, nullptr);
        app.MainFrame()->UpdatePass();
        EXPECT_EQ(panel->CountConstraintRows(), 1);
    }
}

TEST_F(CCadAppConstraintsTest, EscLeavesPickingForTheSelectTool) {
    for (unsigned id : {kIdConstraintVector, kIdConstraintPerpendicular, kIdModifyPointConstraint,
                        kIdModifyDistanceConstraint}) {
        const std::vector<CFigure*> lines = Lines({{-200, 0, 0, 0}, {50, 0, 150, 100}});
        ASSERT_TRUE(Run(id));
        Click(-100, 0);
        QTest::keyClick(View(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(View()->GetTool(), ViewTool::Select) << id;
        EXPECT_EQ(View()->GetSubMode(), 12) << id;
        EXPECT_EQ(ConstraintCount(), 0u);
    }
    // The gesture ended: a new command starts its picks afresh.
    Lines({{-200, 0, 0, 0}, {50, 0, 150, 100}});
    ASSERT_TRUE(Run(kIdConstraintPerpendicular));
    Click(-100, 0);
    QTest::keyClick(View(), Qt::Key_Escape);
    // Needs a single pick. Had the abandoned perpendicular pick survived the Esc, this click could
    // have completed that one as well; a count of 1 shows it did not.
    ASSERT_TRUE(Run(kIdConstraintHorizontal));
    Click(100, 50);
    EXPECT_EQ(ConstraintCount(), 1u);
}

TEST_F(CCadAppConstraintsTest, TheDistanceToolAsksTheDistanceAndMovesTheSecondLine) {
    const std::vector<CFigure*> lines = Lines({{-200, 0, -50, 0}, {50, 0, 200, 0}});
    ASSERT_TRUE(Run(kIdModifyDistanceConstraint));
    EXPECT_EQ(View()->GetTool(), ViewTool::Node);
    EXPECT_EQ(View()->GetSubMode(), 11);
    // Point and distance constraints share sub mode 11; this value marks the distance.
    EXPECT_EQ(View()->PointConstraint(), 3);
    Click(-50, 0);
    EXPECT_EQ(ConstraintCount(), 0u);

    // The press on the second node opens the dialog with their distance.
    std::string shown;
    // The click below does not return while the dialog is open, so the field is read and answered
    // from a timer that fires inside the dialog's event loop. The captured string outlives it, as
    // the click returns only after the answer.
    QTimer::singleShot(30, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* edit = dialog->findChild<QLineEdit*>(QString::number(kDistanceConstraintValue)))
                shown = edit->text().toStdString();
        McpAnswerDialog({{kDistanceConstraintValue, "150"}}, kControlOk);
    });
    Click(50, 0);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(shown, "100");
    ASSERT_EQ(ConstraintCount(), 1u);
    const std::vector<CVector> second = lines[1]->GetVertexPositions();
    // The nodes at x = -50 and x = 50 are 100 apart. For 150 the second line moves 50 to the
    // right, to x = 100, and the first stays where it was.
    EXPECT_NEAR(second[0].x, 100, 1e-3);
    EXPECT_NEAR(second[0].y, 0, 1e-3);
    const std::vector<CVector> first = lines[0]->GetVertexPositions();
    EXPECT_NEAR(first[0].x, -200, 1e-9);
    EXPECT_NEAR(first[1].x, -50, 1e-9);
    EXPECT_EQ(View()->GetSubMode(), 12);

    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_EQ(ConstraintCount(), 0u);
    EXPECT_NEAR(lines[1]->GetVertexPositions()[0].x, 50, 1e-9);

    // Cancel makes nothing, and also ends the tool's picking.
    Drawing()->SelectFigures(lines, nullptr);
    ASSERT_TRUE(Run(kIdModifyDistanceConstraint));
    Click(-50, 0);
    McpAnswerDialog({}, kControlCancel);
    Click(50, 0);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(ConstraintCount(), 0u);
    EXPECT_EQ(View()->GetSubMode(), 12);
    // The first node picked must be forgotten too, or the next use of the tool would start with
    // one pick already made.
    EXPECT_TRUE(Drawing()->DistancePicks().empty());
}

TEST_F(CCadAppConstraintsTest, TheDistanceDialogRefusesWhatIsNoDistance) {
    const std::vector<CFigure*> lines = Lines({{-200, 0, -50, 0}, {50, 0, 200, 0}});
    // Zero and negative numbers, text, and two words that number parsers commonly accept: infinity
    // is even above 0, so being finite has to be checked apart.
    for (const char* typed : {"0", "-5", "nan", "inf", "ten"}) {
        SCOPED_TRACE(typed);
        Drawing()->SelectFigures(lines, nullptr);
        ASSERT_TRUE(Run(kIdModifyDistanceConstraint));
        Click(-50, 0);
        // Emptied for each entry, so that the first message found belongs to this one.
        boxes.clear();
        // The refused answer leaves the dialog open; a later Cancel closes it.
        McpAnswerDialog({{kDistanceConstraintValue, typed}}, kControlOk);
        // Comes well after the refused answer. Without it the dialog would stay open and the click
        // below would not return.
        QTimer::singleShot(600, [] { McpAnswerDialog({}, kControlCancel); });
        Click(50, 0);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), "Distance: Please enter a number above 0.");
        EXPECT_EQ(ConstraintCount(), 0u);
        EXPECT_EQ(Drawing()->m_undoNames.size(), 0u);
        EXPECT_NEAR(lines[1]->GetVertexPositions()[0].x, 50, 1e-9);
        EXPECT_EQ(View()->GetSubMode(), 12);
    }
}

TEST_F(CCadAppConstraintsTest, WithNothingSelectedClicksDoNothing) {
    Lines({{-200, 0, -50, 0}, {50, 0, 200, 0}});
    Drawing()->ClearSelection();
    for (unsigned id : {kIdModifyDistanceConstraint, kIdModifyPointConstraint, kIdConstraintParallel}) {
        ASSERT_TRUE(Run(id));
        Click(-50, 0);
        Click(50, 0);
        Click(-100, 0);
        EXPECT_EQ(ConstraintCount(), 0u) << id;
        EXPECT_EQ(Drawing()->m_undoNames.size(), 0u) << id;
        // With nothing to pick the tool stays in its picking mode; it is a finished or cancelled
        // pick that leads to 12.
        EXPECT_EQ(View()->GetSubMode(), id == kIdConstraintParallel ? 10 : 11);
    }
}

TEST_F(CCadAppConstraintsTest, TheConstraintCommandsAreEnabledButAngularIsNot) {
    for (unsigned id : {kIdModifyPointConstraint, kIdConstraintVector, kIdConstraintParallel,
                        kIdConstraintPerpendicular, kIdConstraintHorizontal, kIdConstraintColinear,
                        kIdConstraintEqual, kIdConstraintVertical, kIdModifyDistanceConstraint})
        EXPECT_TRUE(CommandEnabled(id)) << id;
    EXPECT_FALSE(CommandEnabled(kIdConstraintAngle));
}

} // namespace
