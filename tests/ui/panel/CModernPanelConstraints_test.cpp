/*
 * Drives the constraint rows of the modern panel in the running application, with real mouse and
 * key events on the panel and the view. Lines go straight into the drawing, are tied by
 * constraints and selected, and an idle pass then lets the panel catch up with the selection.
 * Panel clicks land at the centre of rectangles read from the panel's own rows. Answers to menus
 * and dialogs are armed before the click that opens them, since that click returns only when the
 * menu or dialog is done. Results are read from the drawing's constraints, its undo list and the
 * row texts.
 */
#include "ui/panel/CModernPanel.h"

#include "ui/panel/panel_app.h"
#include "ui/panel/panel_menu.h"
#include "app/dialog_answer_widgets.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "ui/UiText.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

namespace {


} // namespace

// Adds to the panel fixture the drawing of lines, the tying of pairs, the search for rows and the
// mouse input. Rows are rebuilt while a test runs, so row numbers, references and pointers taken
// from them should be fetched anew after a change.
class PanelConstraintsTest : public PanelAppFixture {
protected:
    void SetUp() override {
        PanelAppFixture::SetUp();
        // Needed by the distance test, which answers a dialog through McpAnswerDialog; it comes
        // after the base SetUp, which sets up what the finder works in.
        InstallDialogAnswerFinder();
    }
    // Undo, which leaves nothing selected, and the figure selected again.
    void UndoAndSelect(CFigure* figure) {
        ASSERT_TRUE(Commands().Run(kIdEditUndo));
        Select({figure});
    }
    CFigure* AddLine(double x0, double y0, double x1, double y1, const std::string& name = {}) {
        auto* line = new CLine(CVector(x0, y0, 0), CVector(x1, y1, 0));
        Drawing()->AddFigure(line);
        line->Refresh();
        if (!name.empty()) {
            // The record is read, changed and written back whole, so that its other names stay as
            // they were.
            FigureNameSet names = line->GetNameRecord();
            names.name = name;
            line->SetNameRecord(names);
        }
        return line;
    }
    // Selects exactly these figures; an empty list clears the selection. The idle pass at the end
    // is what lets the panel follow, so a test can look at the rows right after this call.
    void Select(const std::vector<CFigure*>& figures) {
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures(figures, dc.get());
        Idle();
    }
    // Two lines 100 long, the first selected; the second tied to it by a
    // constraint of that kind (an angle, a distance, an equal length).
    struct Pair {
        CFigure* a;
        CFigure* b;
        CConstraint* constraint;
    };
    // The second line starts out of true on purpose: from (0, 40) to (100, 60) it leans about 11.3
    // degrees and is about 102 long, so it is neither square to the first line nor equal to it
    // until the constraint is made. A perpendicular constraint is of kind kAngle with the value
    // 90. Any kind other than kAngle and kDistance gives an equal length.
    Pair TiedPair(int kind) {
        CFigure* a = AddLine(0, 0, 100, 0, "Wall");
        CFigure* b = AddLine(0, 40, 100, 60);
        bool made = false;
        if (kind == kAngle)
            made = b->AddPerpendicularConstraint({a, 0}, {b, 0});
        else if (kind == kDistance)
            made = b->AddDistanceConstraint({a, 0}, {b, 0}, 25);
        else
            made = b->AddEqualConstraint({a, 0}, {b, 0});
        EXPECT_TRUE(made);
        Select({a});
        // The first line has just this one constraint, so entry 0 is the new one; at() throws if
        // none was made.
        return {a, b, Drawing()->ConstraintsOf(a).at(0).second};
    }
    // Takes an index into all the panel's rows, not the number of a constraint; FindConstraintRow
    // turns the second into the first. A bad index throws, -1 too, since it becomes a huge size_t.
    const PanelRow& Row(int index) const { return panel->m_rows.at(std::size_t(index)); }
    // Action rows are told apart by their field: 0 is the row that opens the add menu, 1 is the
    // prompt of a running pick. Gives -1 if the panel shows no such row.
    int ActionRow() const {
        for (std::size_t i = 0; i < panel->m_rows.size(); ++i)
            if (panel->m_rows[i].kind == PanelRowKind::Action && panel->m_rows[i].field == 0)
                return int(i);
        return -1;
    }
    // Gives nullptr while no pick is waiting. The pointer leads into the panel's row list and is
    // good until that list is rebuilt.
    const PanelRow* PromptRow() const {
        for (const PanelRow& row : panel->m_rows)
            if (row.kind == PanelRowKind::Action && row.field == 1)
                return &row;
        return nullptr;
    }
    static CPoint Centre(const CRect& r) { return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void PanelMouse(QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
        const QPointF local(p.x, p.y);
        // Qt wants two things here: the button that caused the event, which is none for a move,
        // and the buttons still down after it, which is none for a release. The event is sent, not
        // posted, so its whole effect is there on return.
        QMouseEvent event(type, local, panel->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    void PanelClick(CPoint p) {
        // The move comes first, as with a real mouse, so the panel knows what is under the pointer
        // before the press.
        PanelMouse(QEvent::MouseMove, p, Qt::NoButton);
        PanelMouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        PanelMouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    // Takes world coordinates and lets At turn them into a view point, so the tests can name the
    // ends and edges of lines by the numbers they were drawn with.
    void ViewClick(CVector world) {
        const CPoint p = At(world);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    // No menu showed for the answer armed before; it is taken back.
    static void ExpectNoMenu(const std::shared_ptr<MenuAnswerResult>& answer) {
        EXPECT_FALSE(answer->showed);
        // Without this the answer would stay armed and take the next menu that opens. Deleting is
        // harmless if the object is already gone, as the pointer is then null.
        delete answer->waiting.data();
    }
    // The editor may not exist yet, hence the first test. isHidden asks about the editor itself,
    // while isVisible would also be false whenever a parent window is not shown.
    bool EditorShown() const { return panel->Editor() && !panel->Editor()->isHidden(); }
};

TEST_F(PanelConstraintsTest, TheAddConstraintMenuStartsAGuidedPickWithItsPrompt) {
    CFigure* wall = AddLine(0, 0, 100, 0, "Wall");
    CFigure* other = AddLine(0, 40, 100, 60);
    // The unnamed line is called by its kind and number.
    const std::string unnamed = "Line 2";
    const std::string edges = ", then an edge of the other object (Esc cancels)";
    const std::string ends = ", then an end of the other object (Esc cancels)";
    // Distance and Point ask for ends, the others for edges. Horizontal and Vertical need one edge
    // and no second object, so their prompt has no second half. Both the named and the unnamed
    // line get their turn as the selected figure.
    const struct {
        const char* entry;
        int command;
        CFigure* selected;
        std::string prompt;
    } cases[] = {
        {"Distance...", kIdModifyDistanceConstraint, other, "Click an end of " + unnamed + ends},
        {"Parallel", kIdConstraintParallel, wall, "Click an edge of Wall" + edges},
        {"Perpendicular", kIdConstraintPerpendicular, wall, "Click an edge of Wall" + edges},
        {"Colinear", kIdConstraintColinear, wall, "Click an edge of Wall" + edges},
        {"Equal length", kIdConstraintEqual, wall, "Click an edge of Wall" + edges},
        {"Point (coincident)", kIdModifyPointConstraint, wall, "Click an end of Wall" + ends},
        {"Vector (same direction)", kIdConstraintVector, wall, "Click an edge of Wall" + edges},
        {"Horizontal", kIdConstraintHorizontal, wall, "Click the edge of Wall to keep level (Esc cancels)"},
        {"Vertical", kIdConstraintVertical, other,
         "Click the edge of " + unnamed + " to keep level (Esc cancels)"},
    };
    for (const auto& c : cases) {
        Select({c.selected});
        const int action = ActionRow();
        ASSERT_GE(action, 0) << c.entry;
        // No prompt row may be left from the case before, or the check after the click would prove
        // nothing.
        ASSERT_EQ(PromptRow(), nullptr) << c.entry;
        const auto seen = AnswerNextMenu({c.entry});
        PanelClick(Centre(Row(action).rect));
        ASSERT_TRUE(seen->showed) << c.entry;
        // The nine commands in order, a separator before "Horizontal", no ticks.
        std::vector<std::string> texts;
        for (const ShownMenuEntry& entry : seen->entries) {
            texts.push_back(entry.text);
            EXPECT_FALSE(entry.checked) << entry.text;
            if (entry.text == c.entry) {
                EXPECT_EQ(entry.id, c.command);
            }
        }
        // The empty text is the separator. The whole list is compared, so a missing, extra or
        // moved entry fails as well.
        EXPECT_EQ(texts, (std::vector<std::string>{"Distance...", "Parallel", "Perpendicular", "Colinear",
                                                   "Equal length", "Point (coincident)", "Vector (same direction)",
                                                   "", "Horizontal", "Vertical"}));
        EXPECT_EQ(panel->m_prompt, c.prompt) << c.entry;
        // The pending select-all is what offers the unselected line to the pick, and the node tool
        // is what takes its clicks.
        EXPECT_TRUE(Drawing()->m_selectAll) << c.entry;
        EXPECT_EQ(View()->GetTool(), ViewTool::Node) << c.entry;
        const PanelRow* prompt = PromptRow();
        ASSERT_NE(prompt, nullptr) << c.entry;
        EXPECT_EQ(prompt->label, c.prompt);
        // The prompt stands below the add row. That row is looked up again, as its number may have
        // changed with the new row.
        EXPECT_GT(prompt->rect.top, Row(ActionRow()).rect.top);
        // The selection stays the one figure; Esc in the view ends the pick
        // and the prompt row goes with the next idle pass.
        EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
        QTest::keyClick(View(), Qt::Key_Escape);
        EXPECT_FALSE(Drawing()->m_selectAll) << c.entry;
        Idle();
        EXPECT_EQ(PromptRow(), nullptr) << c.entry;
        // The text outlives the pick, so the row has to depend on the pick still waiting and not
        // on the text being there.
        EXPECT_EQ(panel->m_prompt, c.prompt) << "kept until the next pick";
    }
}

TEST_F(PanelConstraintsTest, AGuidedPickIsRefusedWithoutExactlyOneFigure) {
    CFigure* a = AddLine(0, 0, 100, 0);
    CFigure* b = AddLine(0, 40, 100, 60);
    // Nothing selected and two lines selected: a prompt names one figure, so either side of one
    // must be refused.
    const struct {
        std::vector<CFigure*> selection;
    } cases[] = {{{}}, {{a, b}}};
    for (const auto& c : cases) {
        Select(c.selection);
        // Starting a pick switches to the node tool, so an unchanged tool shows that no command
        // went out.
        const ViewTool tool = View()->GetTool();
        EXPECT_FALSE(panel->StartConstraintFromPanel(kIdConstraintParallel)) << c.selection.size();
        EXPECT_EQ(panel->m_prompt, "");
        EXPECT_FALSE(Drawing()->m_selectAll);
        EXPECT_EQ(View()->GetTool(), tool) << "no command sent";
        Idle();
        EXPECT_EQ(PromptRow(), nullptr);
    }
    // A command that no handler takes starts no pick.
    Select({a});
    // The case rests on this command having no handler; if one were added, the refusal below would
    // be about something else.
    ASSERT_FALSE(Commands().HasHandler(kIdTestLocalLast));
    EXPECT_FALSE(panel->StartConstraintFromPanel(kIdTestLocalLast));
    EXPECT_FALSE(Drawing()->m_selectAll);
    EXPECT_EQ(panel->m_prompt, "");
    // A dismissed menu starts nothing either.
    const auto seen = AnswerNextMenu({});
    PanelClick(Centre(Row(ActionRow()).rect));
    EXPECT_TRUE(seen->showed);
    EXPECT_FALSE(Drawing()->m_selectAll);
    EXPECT_EQ(panel->m_prompt, "");
}

TEST_F(PanelConstraintsTest, TheGuidedPickTakesTheOtherObjectWithTheViewsClicks) {
    CFigure* a = AddLine(0, 0, 100, 0, "Wall");
    CFigure* b = AddLine(0, 40, 100, 60);
    Select({a});
    // Parallel: an edge of the selected line, then one of the unselected line,
    // which the pending select-all offers.
    ASSERT_TRUE(panel->StartConstraintFromPanel(kIdConstraintParallel));
    // The middle of the first line. The next click, at (50, 50), is the middle of the second,
    // which runs from y = 40 to y = 60.
    ViewClick(CVector(50, 0, 0));
    EXPECT_TRUE(Drawing()->m_selectAll);
    ViewClick(CVector(50, 50, 0));
    EXPECT_FALSE(Drawing()->m_selectAll);
    ASSERT_EQ(Drawing()->ConstraintsOf(a).size(), 1u);
    // Parallel is not a kind of its own: it is an angle constraint with the value 0, which the row
    // shows as 0 and the degree sign.
    EXPECT_EQ(Drawing()->ConstraintsOf(a).at(0).second->GetKind(), kAngle);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
    Idle();
    EXPECT_EQ(PromptRow(), nullptr);
    EXPECT_EQ(panel->CountConstraintRows(), 1);
    EXPECT_EQ(panel->RowText(0), "0\xB0");

    // Distance: an end of each, the distance answered in its dialog; its
    // second end ends the pick too.
    ASSERT_TRUE(panel->StartConstraintFromPanel(kIdModifyDistanceConstraint));
    ViewClick(CVector(0, 0, 0));
    // Armed before the second click, because that click opens the dialog and returns after it has
    // closed.
    McpAnswerDialog({{kDistanceConstraintValue, "30"}}, kControlOk);
    // The parallel constraint may have turned this line, so its end is read from its present
    // outline and not taken from the numbers it was drawn with.
    const std::vector<CVector> ends = b->GetOutlinePolylines().at(0);
    ViewClick(ends.front());
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_FALSE(Drawing()->m_selectAll);
    EXPECT_EQ(panel->CountConstraintRows(), 2);
    EXPECT_EQ(panel->RowText(1), "30");
    EXPECT_EQ(PromptRow(), nullptr);
}

TEST_F(PanelConstraintsTest, ADeletedConstraintLeavesBothFiguresAndUndoBringsItBack) {
    const Pair pair = TiedPair(kEqual);
    // Cleared after the setup, so that the flag found set later comes from the deletion.
    Drawing()->m_modified = false;
    ASSERT_EQ(panel->CountConstraintRows(), 1);
    const std::size_t undo = Drawing()->UndoEntryCount();
    // The delete box, pressed as the user does.
    const int row = panel->FindConstraintRow(0);
    PanelClick(Centre(Row(row).deleteRect));
    // The constraint is listed under both its figures, so both lists have to lose it, and both get
    // it back on undo.
    EXPECT_TRUE(Drawing()->ConstraintsOf(pair.a).empty());
    EXPECT_TRUE(Drawing()->ConstraintsOf(pair.b).empty());
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo + 1);
    EXPECT_EQ(Drawing()->m_undoNames.back(), "cdel");
    EXPECT_TRUE(Drawing()->m_modified);
    EXPECT_EQ(panel->m_repaintKey, "");
    EXPECT_EQ(panel->CountConstraintRows(), 0);
    UndoAndSelect(pair.a);
    ASSERT_EQ(Drawing()->ConstraintsOf(pair.a).size(), 1u);
    ASSERT_EQ(Drawing()->ConstraintsOf(pair.b).size(), 1u);
    EXPECT_EQ(panel->CountConstraintRows(), 1);
    // The accessor deletes the same way; rows that are not constraint rows,
    // and numbers past the last, are refused.
    EXPECT_TRUE(panel->DeleteNthConstraint(0));
    EXPECT_TRUE(Drawing()->ConstraintsOf(pair.b).empty());
    UndoAndSelect(pair.a);
    const std::size_t before = Drawing()->UndoEntryCount();
    panel->CountConstraintRows();
    // These are panel row indices: before the first, the add row, the first row of the panel, and
    // one past the last. Row 0 is refused though constraint 0 exists, because DeleteNthConstraint
    // counts constraints while DeleteConstraintRow counts rows.
    for (int refused : {-1, ActionRow(), 0, int(panel->m_rows.size())})
        EXPECT_FALSE(panel->DeleteConstraintRow(refused)) << refused;
    EXPECT_FALSE(panel->DeleteNthConstraint(1));
    EXPECT_FALSE(panel->DeleteNthConstraint(-1));
    EXPECT_EQ(Drawing()->UndoEntryCount(), before);
    EXPECT_EQ(panel->CountConstraintRows(), 1);
    // A row whose constraint went meanwhile deletes nothing.
    const int stale = panel->FindConstraintRow(0);
    // Removed behind the panel's back, so the row still carries the old pointer. The panel has to
    // find out that the constraint is gone before it uses it.
    ASSERT_TRUE(Drawing()->RemoveConstraint(Row(stale).constraint, true));
    EXPECT_FALSE(panel->DeleteConstraintRow(stale));
}

TEST_F(PanelConstraintsTest, TheAccessorsReadTypeAndChooseValues) {
    const Pair angle = TiedPair(kAngle);
    CFigure* c = AddLine(0, -50, 100, -50);
    // The first line now carries three constraints, one of each kind, and selecting it shows all
    // three.
    ASSERT_TRUE(c->AddDistanceConstraint({angle.a, 0}, {c, 0}, 25));
    CFigure* d = AddLine(0, -90, 100, -90);
    ASSERT_TRUE(d->AddEqualConstraint({angle.a, 0}, {d, 0}));
    Select({angle.a});
    ASSERT_EQ(panel->CountConstraintRows(), 3);
    // The rows in display order: their kinds.
    int angleRow = -1, distanceRow = -1, equalRow = -1;
    // The order of the rows is not taken for granted: the kind of each constraint decides which of
    // the three variables gets its number. The checks after the loop fail if a kind is missing.
    for (int n = 0; n < 3; ++n) {
        const int kind = Row(panel->FindConstraintRow(n)).constraint->GetKind();
        (kind == kAngle ? angleRow : kind == kDistance ? distanceRow : equalRow) = n;
    }
    ASSERT_GE(angleRow, 0);
    ASSERT_GE(distanceRow, 0);
    ASSERT_GE(equalRow, 0);
    EXPECT_EQ(panel->RowText(angleRow), "90\xB0");
    EXPECT_EQ(panel->RowText(distanceRow), "25");
    EXPECT_EQ(panel->RowText(equalRow), "");
    EXPECT_EQ(panel->RowText(3), "(no row)");
    EXPECT_EQ(panel->RowText(-1), "(no row)");

    // The order matters, as each case starts from the values the one before it left. The result
    // says whether the row takes such input, not whether the value was accepted: typing -3 gives
    // true, yet the distance stays at 30.50. Where there is no such row or no such value, the
    // result is false.
    const struct {
        const char* what;
        std::function<bool()> act;
        bool result;
        int row;
        const char* text;
    } cases[] = {
        {"choice 1 is parallel", [&] { return panel->ChooseConstraintAngle(angleRow, 1); }, true, angleRow, "0\xB0"},
        {"choice 2 is perpendicular", [&] { return panel->ChooseConstraintAngle(angleRow, 2); }, true, angleRow,
         "90\xB0"},
        {"any other choice too", [&] { return panel->ChooseConstraintAngle(angleRow, 7); }, true, angleRow, "90\xB0"},
        {"a distance has no angle", [&] { return panel->ChooseConstraintAngle(distanceRow, 1); }, false, distanceRow,
         "25"},
        {"no such row", [&] { return panel->ChooseConstraintAngle(3, 1); }, false, angleRow, "90\xB0"},
        {"a distance typed", [&] { return panel->TypeConstraintValue(distanceRow, " 30.5 mm"); }, true, distanceRow,
         "30.50"},
        {"an angle typed", [&] { return panel->TypeConstraintValue(angleRow, "45"); }, true, angleRow, "45\xB0"},
        {"a refused value is still typed", [&] { return panel->TypeConstraintValue(distanceRow, "-3"); }, true,
         distanceRow, "30.50"},
        {"an angle above 180", [&] { return panel->TypeConstraintValue(angleRow, "200"); }, true, angleRow, "45\xB0"},
        {"no number", [&] { return panel->TypeConstraintValue(angleRow, "abc"); }, true, angleRow, "45\xB0"},
        {"an equal length has no value", [&] { return panel->TypeConstraintValue(equalRow, "5"); }, false, equalRow,
         ""},
        {"no such row to type", [&] { return panel->TypeConstraintValue(3, "5"); }, false, distanceRow, "30.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.act(), c.result) << c.what;
        EXPECT_EQ(panel->RowText(c.row), c.text) << c.what;
        // Neither accepted nor refused input may leave the editor open or a row marked as being
        // edited.
        EXPECT_FALSE(EditorShown()) << c.what;
        EXPECT_EQ(panel->m_editRow, -1) << c.what;
        EXPECT_FALSE(panel->m_editingValue) << c.what;
    }
    // A typed value is one "cvalue" step.
    EXPECT_EQ(Drawing()->m_undoNames.back(), "cvalue");
    // The last accepted change took the angle from 90 to 45. One undo brings 90 back, so the
    // refused 200 and abc after it left no step of their own.
    UndoAndSelect(angle.a);
    EXPECT_EQ(panel->RowText(angleRow), "90\xB0");
}

TEST_F(PanelConstraintsTest, TheValueBoxOpensTheAngleMenuOrTheDistanceEditor) {
    const Pair pair = TiedPair(kAngle);
    // The tick allows a small error around 0 and 90: 89.9995 is off by 0.0005 and still counts as
    // perpendicular, while 89.99 is off by 0.01 and does not.
    const struct {
        double angle;
        const char* ticked;
    } ticks[] = {{90, "Perpendicular"}, {89.9995, "Perpendicular"}, {89.99, "Another angle..."},
                 {0, "Parallel"},       {0.0005, "Parallel"},        {45, "Another angle..."}};
    for (const auto& t : ticks) {
        ASSERT_TRUE(Drawing()->SetConstraintValue(pair.constraint, t.angle));
        // Read back from the constraint, since what it holds may differ slightly from the number
        // asked for.
        const double before = pair.constraint->GetValue();
        const std::size_t undo = Drawing()->UndoEntryCount();
        const int row = panel->FindConstraintRow(0);
        const auto seen = AnswerNextMenu({});
        PanelClick(Centre(Row(row).valueRect));
        ASSERT_TRUE(seen->showed) << t.angle;
        ASSERT_EQ(seen->entries.size(), 3u);
        const char* texts[] = {"Parallel", "Perpendicular", "Another angle..."};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(seen->entries[std::size_t(k)].text, texts[k]);
            // The entry ids run from 1 to 3, and 1 and 2 are the same choice numbers that
            // ChooseConstraintAngle takes for parallel and perpendicular.
            EXPECT_EQ(seen->entries[std::size_t(k)].id, k + 1);
            EXPECT_EQ(seen->entries[std::size_t(k)].checked, std::string(texts[k]) == t.ticked) << t.angle;
        }
        // Dismissed: nothing changes.
        EXPECT_EQ(pair.constraint->GetValue(), before);
        EXPECT_EQ(Drawing()->UndoEntryCount(), undo);
        EXPECT_FALSE(EditorShown());
    }
    // The menu's choices.
    const struct {
        const char* choice;
        double value;
    } choices[] = {{"Parallel", 0}, {"Perpendicular", 90}};
    for (const auto& c : choices) {
        // Starting from 45 makes both choices a real change, so that the modified flag and the
        // undo step have a cause.
        ASSERT_TRUE(Drawing()->SetConstraintValue(pair.constraint, 45));
        Drawing()->m_modified = false;
        AnswerNextMenu({c.choice});
        PanelClick(Centre(Row(panel->FindConstraintRow(0)).valueRect));
        EXPECT_NEAR(pair.constraint->GetValue(), c.value, 1e-9) << c.choice;
        EXPECT_TRUE(Drawing()->m_modified);
        EXPECT_EQ(Drawing()->m_undoNames.back(), "cvalue");
    }
    // "Another angle..." opens the editor on the value box with the angle.
    const int row = panel->FindConstraintRow(0);
    AnswerNextMenu({"Another angle..."});
    PanelClick(Centre(Row(row).valueRect));
    ASSERT_TRUE(EditorShown());
    EXPECT_TRUE(panel->m_editingValue);
    EXPECT_EQ(panel->m_editRow, row);
    // The last choice above left the angle at 90. The text is selected as a whole, so typing
    // replaces it; the degree sign of the row is not part of it.
    EXPECT_EQ(panel->Editor()->text(), "90");
    EXPECT_EQ(panel->Editor()->selectedText(), "90");
    const QRect editor = panel->Editor()->geometry();
    // QRect takes a width and a height, so they are worked out from the edges of the value box.
    // The editor may be smaller than the box but must not reach outside it.
    EXPECT_TRUE(QRect(Row(row).valueRect.left, Row(row).valueRect.top, Row(row).valueRect.right - Row(row).valueRect.left,
                      Row(row).valueRect.bottom - Row(row).valueRect.top)
                    .contains(editor));
    panel->Editor()->setText("60");
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_NEAR(pair.constraint->GetValue(), 60, 1e-6);

    // A distance's value box opens no menu: the editor at once, Escape
    // leaves the value.
    CFigure* c = AddLine(0, -50, 100, -50);
    ASSERT_TRUE(c->AddDistanceConstraint({pair.a, 0}, {c, 0}, 25));
    // The new line has no other constraint, so its row 0 is sure to be the distance, whereas the
    // first line now has two.
    Select({c});
    const int distance = panel->FindConstraintRow(0);
    ASSERT_EQ(Row(distance).constraint->GetKind(), kDistance);
    const auto seen = AnswerNextMenu({});
    PanelClick(Centre(Row(distance).valueRect));
    // An answer was armed although no menu should open: this shows that none did, and takes the
    // answer back before it can meet a later menu.
    ExpectNoMenu(seen);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(panel->Editor()->text(), "25");
    QTest::keyClick(panel->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(panel->m_editingValue);
    EXPECT_EQ(panel->RowText(0), "25");
}

TEST_F(PanelConstraintsTest, AConstraintDeletedWhileItsMenuOrEditorIsOpenIsLeftAlone) {
    Pair pair = TiedPair(kAngle);
    const struct {
        const char* choice;
    } cases[] = {{"Parallel"}, {"Perpendicular"}, {"Another angle..."}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Drawing()->SetConstraintValue(pair.constraint, 45));
        const int row = panel->FindConstraintRow(0);
        ASSERT_GE(row, 0);
        CConstraint* constraint = Row(row).constraint;
        const std::size_t undo = Drawing()->UndoEntryCount();
        // Deleted while the menu is open, then the rows rebuilt by the idle pass.
        const auto seen = AnswerNextMenu({c.choice}, [&] {
            ASSERT_TRUE(Drawing()->RemoveConstraint(constraint, true));
            Idle();
        });
        PanelClick(Centre(Row(row).valueRect));
        ASSERT_TRUE(seen->showed) << c.choice;
        // The one new step is the removal itself; a choice that still had an effect would have
        // added another.
        EXPECT_EQ(Drawing()->UndoEntryCount(), undo + 1) << c.choice;
        EXPECT_FALSE(EditorShown()) << c.choice;
        EXPECT_FALSE(panel->m_editingValue) << c.choice;
        EXPECT_EQ(panel->CountConstraintRows(), 0);
        UndoAndSelect(pair.a);
        ASSERT_EQ(panel->CountConstraintRows(), 1);
        // Undo may bring the constraint back as a new object, so the pointer is taken from the row
        // again before the next round uses it.
        pair.constraint = Row(panel->FindConstraintRow(0)).constraint;
    }
    // The value editor open, the constraint deleted: Enter sets nothing.
    const int row = panel->FindConstraintRow(0);
    AnswerNextMenu({"Another angle..."});
    PanelClick(Centre(Row(row).valueRect));
    ASSERT_TRUE(EditorShown());
    // Here no idle pass follows, so the editor stays open on a row whose constraint is gone.
    ASSERT_TRUE(Drawing()->RemoveConstraint(Row(row).constraint, true));
    // Counted after the removal, so that any further step could come only from the Enter below.
    const std::size_t undo = Drawing()->UndoEntryCount();
    panel->Editor()->setText("30");
    QTest::keyClick(panel->Editor(), Qt::Key_Return);
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo);
    EXPECT_FALSE(panel->m_editingValue);
    // A stale row opens no menu and no editor.
    const auto seen = AnswerNextMenu({});
    // Called directly with the old row number, as a click would first have to find the row.
    panel->OpenConstraintValueMenu(row);
    ExpectNoMenu(seen);
    EXPECT_FALSE(EditorShown());
}
