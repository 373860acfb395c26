/*
 * Drives the side panel inside the real frame: it selects figures or changes the drawing, lets the
 * idle pass rebuild the rows, then types, clicks, drags or turns the wheel. Results are read back
 * from the panel's rows and rectangles, the figures, the undo entries and the modified flag, and
 * in some tests from painted pixels. A rebuild replaces the rows, so indexes, pointers and
 * rectangles taken from them have to be looked up again afterwards. The theme and the forced
 * selection bar are shared switches that a test sets back after use.
 */
#include "ui/panel/CModernPanel.h"

#include "ui/panel/panel_app.h"
#include "platform/commands/command_actions.h"
#include "drawing/display/HoverOutline.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "ui/CSelectionBar.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <set>

namespace {

struct RowCase {
    const char* label;
    const char* value; // null: any value
};

} // namespace

class ModernPanelTest : public PanelAppFixture {
protected:
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const PanelRow& row : panel->m_rows)
            labels.push_back(row.label);
        return labels;
    }
    // The pointer leads into m_rows, so it is good only until the next rebuild. The first row with
    // the label wins, and null means there is none.
    const PanelRow* Row(const std::string& label) const {
        for (const PanelRow& row : panel->m_rows)
            if (row.label == label)
                return &row;
        return nullptr;
    }
    // An empty list clears the selection.
    void Select(const std::vector<CFigure*>& figures) {
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures(figures, dc.get());
    }
    // The coordinates go through unchecked, so a test can also add a line of NaNs, which has no
    // bounds.
    CFigure* AddLine(double x0, double y0, double x1, double y1) {
        auto* line = new CLine(CVector(x0, y0, 0), CVector(x1, y1, 0));
        Drawing()->AddFigure(line);
        line->Refresh();
        return line;
    }
    // Shown layers "L0", "L1", ... at the end of the list.
    void AddLayers(int n) {
        // The layers are pushed straight into the drawing's list, without a command or an undo
        // step. The panel learns of them at the next idle pass.
        for (int i = 0; i < n; ++i) {
            LayerRecord layer;
            layer.name = "L" + std::to_string(i);
            layer.hidden = false;
            Drawing()->m_layers.push_back(layer);
        }
    }
    // Two lines of equal length, the first selected.
    CConstraint* TieEqual(CFigure* a, CFigure* b) {
        // The constraint is appended to the first figure alone, and that one is selected, so its
        // row names the second as the other figure. It has no name yet, so the row shows its kind.
        auto* constraint = new CConstraint(a, b);
        constraint->m_kind = kEqual;
        a->AppendConstraint(constraint);
        Select({a});
        return constraint;
    }
    static CPoint Centre(const CRect& r) { return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Qt wants the button that caused the event apart from the buttons held down. A move has no
    // cause but may have a button held, which makes it a drag; a release names the left button and
    // needs NoButton for the held ones. sendEvent returns after the panel has handled the event,
    // so its state can be checked on the next line.
    void PanelMouse(QEvent::Type type, CPoint p, Qt::MouseButtons buttons = Qt::LeftButton,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, panel->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, keys);
        QApplication::sendEvent(panel, &event);
    }
    // The move comes first, as it would with a real mouse, so the panel knows what is under the
    // pointer before the press.
    void PanelClick(CPoint p) {
        PanelMouse(QEvent::MouseMove, p, Qt::NoButton);
        PanelMouse(QEvent::MouseButtonPress, p);
        PanelMouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    // The delta is in eighths of a degree, 120 to a notch, and a negative one scrolls down.
    void Wheel(CPoint p, int delta) {
        const QPointF local(p.x, p.y);
        QWheelEvent event(local, panel->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &event);
    }
    // The key goes to the editor, not to the panel, so an edit must have been opened before.
    void Key(int key) { QTest::keyClick(panel->Editor(), Qt::Key(key)); }
};

TEST_F(ModernPanelTest, RowsOfEachSelectionWithTheirValues) {
    // Nothing selected: the page set-up of the drawing.
    Drawing()->m_pageSetup.showPage = false;
    Idle();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Selection", "Page", "Paper", "Orientation", "Scale"}));
    const RowCase page[] = {{"Selection", "Nothing selected"}, {"Page", "Hidden"}, {"Paper", "A4"},
                            {"Orientation", "Automatic"},      {"Scale", "1 : 1"}};
    for (const RowCase& c : page)
        EXPECT_EQ(panel->GetRowValue(c.label), c.value) << c.label;
    // The page fields are written directly. The idle pass has to notice them by itself, so they
    // must be part of what it compares.
    Drawing()->m_pageSetup.showPage = true;
    Drawing()->m_pageSetup.orientation = 2;
    Drawing()->m_pageSetup.scaleDrawing = 50;
    Idle();
    EXPECT_EQ(panel->GetRowValue("Page"), "Shown");
    EXPECT_EQ(panel->GetRowValue("Orientation"), "Landscape");
    EXPECT_EQ(panel->GetRowValue("Scale"), "1 : 50");

    // A closed rectangle: no line heads; positions read "%.0f" or "%.2f".
    CFigure* box = SelectNewRectangle(10.004, 20, 40.01, 45);
    Idle();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Type", "Name", "X", "Y", "Width", "Height", "Stroke", "Fill",
                                                  "Line width", "Opacity %", "Layer", "Constraints (0)",
                                                  "+ Add constraint"}));
    // The width is 40.01 - 10.004 = 30.006, shown as 30.01. The X of 10.004 is whole to two
    // decimals and reads "10", not "10.00".
    const RowCase rectangle[] = {{"Type", "Rectangle"}, {"Name", ""},          {"X", "10"},
                                 {"Y", "20"},           {"Width", "30.01"},    {"Height", "25"},
                                 {"Line width", "1"},   {"Opacity %", "100"},  {"Layer", "Normal"}};
    for (const RowCase& c : rectangle)
        EXPECT_EQ(panel->GetRowValue(c.label), c.value) << c.label;
    ASSERT_NE(Row("Stroke"), nullptr);
    EXPECT_EQ(Row("Stroke")->kind, PanelRowKind::Stroke);
    EXPECT_EQ(Row("Width")->field, PanelField::Width);

    // An open line has both heads; two figures read "2 objects" and show the first.
    CFigure* line = AddLine(0, 0, 50, 0);
    Select({line});
    Idle();
    EXPECT_EQ(panel->GetRowValue("Type"), "Line");
    EXPECT_EQ(panel->GetRowValue("Start"), "None");
    EXPECT_EQ(panel->GetRowValue("End"), "None");
    Select({box, line});
    Idle();
    EXPECT_EQ(panel->GetRowValue("Type"), "2 objects");
    // These rows make sense for a single figure and have to go when two are selected.
    for (const char* absent : {"Name", "Start", "Constraints (0)", "+ Add constraint"})
        EXPECT_EQ(Row(absent), nullptr) << absent;
    EXPECT_EQ(panel->GetRowValue("Width"), "50");

    // A connector always has its heads.
    auto* connector = static_cast<CLine*>(AddLine(0, 10, 0, 10));
    // Both ends lie on the same point, which is the hard case for deciding whether a line is open.
    // The connector flag must settle it in favour of the heads.
    connector->SetConnectorLine(true);
    Select({connector});
    // "(no row)" is what GetRowValue returns for a label that is not listed, so this checks that
    // the row exists and leaves its value open.
    EXPECT_NE(panel->GetRowValue("Start"), "(no row)");

    // A text shows its format; a dimension its value and no heads.
    auto* text = new CTextCad();
    // Creates the text as a mouse drag in the view would: down at one corner and up at the other,
    // both turned from client pixels into world coordinates.
    text->OnCreateButtonDown(View()->ClientToWorld(CPoint{40, 40}));
    text->OnCreateButtonUp(View()->ClientToWorld(CPoint{300, 100}));
    text->UpdateFrame();
    ASSERT_TRUE(Drawing()->AddFigure(text));
    {
        // The block ends the life of this DC before Select() asks the view for another.
        auto dc = View()->GetPreparedDC();
        text->SetText(dc.get(), "Label", 0);
    }
    Select({text});
    EXPECT_EQ(panel->GetRowValue("Type"), "Text");
    EXPECT_EQ(panel->GetRowValue("Style"), "Regular");
    EXPECT_EQ(panel->GetRowValue("Align"), "Left");
    EXPECT_NE(panel->GetRowValue("Font"), "(no row)");
    // Only the unit is checked, so the test does not depend on the default size of the text.
    EXPECT_NE(panel->GetRowValue("Size").find(" pt"), std::string::npos);
}

TEST_F(ModernPanelTest, TheRepaintKeyRebuildsOnlyWhenWhatItShowsChanged) {
    // Later counts are relative to this one, because setting up the fixture may already have
    // rebuilt the rows.
    const int start = panel->RebuildCount();
    Idle();
    Idle();
    EXPECT_EQ(panel->RebuildCount(), start) << "nothing changed";
    CFigure* a = SelectNewRectangle(0, 0, 10, 10);
    Idle();
    // However much a new selection changes, one idle pass rebuilds once.
    EXPECT_EQ(panel->RebuildCount(), start + 1);
    // Another figure with equal properties still changes the key.
    CFigure* b = SelectNewRectangle(0, 0, 10, 10);
    Idle();
    EXPECT_EQ(panel->RebuildCount(), start + 2);
    (void)a;
    (void)b;
    // While a row is being edited, changes wait for the edit's end.
    ASSERT_TRUE(panel->FocusRow("Name"));
    // Counted after the edit has opened, so that only the change of selection can add to it.
    const int editing = panel->RebuildCount();
    Select({});
    Idle();
    EXPECT_EQ(panel->RebuildCount(), editing);
    const std::vector<std::string> labels = Labels();
    // The rows still describe the rectangle although nothing is selected any more. A rebuild now
    // would leave m_editRow pointing at an unrelated row, or past the end.
    EXPECT_EQ(panel->m_editRow, int(std::find(labels.begin(), labels.end(), "Name") - labels.begin()));
    Key(Qt::Key_Escape);
    EXPECT_EQ(panel->m_editRow, -1);
    Idle();
    // The postponed change is made up for by a single rebuild.
    EXPECT_EQ(panel->RebuildCount(), editing + 1);
    EXPECT_EQ(Labels().front(), "Selection");
    // The same tab again changes nothing; the other one rebuilds.
    panel->SelectTab(0);
    EXPECT_EQ(panel->RebuildCount(), editing + 1);
    panel->SelectTab(1);
    EXPECT_EQ(panel->RebuildCount(), editing + 2);
    // The outline tab has no property rows, but the layer section stays.
    EXPECT_TRUE(panel->m_rows.empty());
    EXPECT_FALSE(panel->m_layerRows.empty());
}

TEST_F(ModernPanelTest, TypedValuesChangeTheSelectionOrNothing) {
    CFigure* box = SelectNewRectangle(0, 0, 40, 20);
    Idle();
    // Each case lists the whole state expected after it, and the cases build on each other: a
    // refused text repeats the sizes left by the case before.
    struct Case {
        const char* label;
        const char* text;
        const char* width;
        const char* height;
        const char* x;
    } cases[] = {
        {"Width", "  25.5 mm", "25.50", "20", "0"}, // leading blanks, the longest number prefix
        {"Width", "abc", "25.50", "20", "0"},       // no number
        {"Width", "nan", "25.50", "20", "0"},
        {"Width", "inf", "25.50", "20", "0"},
        {"Width", "2e9", "25.50", "20", "0"},       // beyond 1e9
        {"Width", "0", "25.50", "20", "0"},         // not above 0
        {"Height", "-3", "25.50", "20", "0"},
        {"Height", "30", "25.50", "30", "0"},
        {"X", "+12", "25.50", "30", "12"},
    };
    for (const Case& c : cases) {
        const std::size_t undo = Drawing()->UndoEntryCount();
        // The three texts that are accepted. For the others the undo count must stay where it was.
        const bool changes = std::string(c.text) == "  25.5 mm" || std::string(c.text) == "30" ||
                             std::string(c.text) == "+12";
        // True means that the row exists and takes text, not that the value was changed: "abc"
        // returns true as well.
        EXPECT_TRUE(panel->SetRowValue(c.label, c.text)) << c.text;
        EXPECT_EQ(panel->GetRowValue("Width"), c.width) << c.text;
        EXPECT_EQ(panel->GetRowValue("Height"), c.height) << c.text;
        EXPECT_EQ(panel->GetRowValue("X"), c.x) << c.text;
        EXPECT_EQ(Drawing()->UndoEntryCount(), undo + (changes ? 1 : 0)) << c.text;
    }
    // Line widths round half up; outside 0 .. 10^6 they are refused.
    const struct {
        // The two refused widths expect the 2 that "2.4" left behind.
        const char* text;
        const char* width;
    } widths[] = {{"2.5", "3"}, {"2.4", "2"}, {"-1", "2"}, {"1e7", "2"}};
    for (const auto& c : widths) {
        panel->SetRowValue("Line width", c.text);
        EXPECT_EQ(panel->GetRowValue("Line width"), c.width) << c.text;
    }
    EXPECT_EQ(box->GetPenWidth(), 2);
    // Read-only rows take no text.
    EXPECT_FALSE(panel->SetRowValue("Type", "Circle"));
    EXPECT_FALSE(panel->SetRowValue("No such row", "1"));
}

TEST_F(ModernPanelTest, ANameEditIsOneUndoStepThatKeepsTheOtherFields) {
    CFigure* box = SelectNewRectangle(0, 0, 40, 20);
    // Fills in other fields of the record first. A rename that wrote a fresh record instead of
    // changing this one would wipe them.
    FigureNameSet names = box->GetNameRecord();
    names.description = "north wall";
    names.cost = 12.5;
    box->SetNameRecord(names);
    Drawing()->m_modified = false;
    // Taken after the set-up, so that the difference below is that of the rename.
    const std::size_t undo = Drawing()->UndoEntryCount();
    for (const char* name : {"Wall|1,#", "Wall|1,#"}) // the second changes nothing
        EXPECT_TRUE(panel->SetRowValue("Name", name));
    // The "|" also separates the parts of undo entries such as "order|0|2", so a name that
    // contains it must come through whole.
    EXPECT_EQ(box->GetNameRecord().name, "Wall|1,#");
    EXPECT_EQ(box->GetNameRecord().description, "north wall");
    EXPECT_EQ(box->GetNameRecord().cost, 12.5);
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo + 1);
    EXPECT_TRUE(Drawing()->m_modified);
    EXPECT_EQ(panel->GetRowValue("Name"), "Wall|1,#");
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    ASSERT_EQ(Count(), 1) << "the rename alone is undone";
    // From here on the figure is fetched by index and not through box, so the test does not rely
    // on Undo keeping the same object.
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "");
    // A name of 10^4 characters is taken whole.
    Select({Figure(0)});
    const std::string longName(10000, 'n');
    EXPECT_TRUE(panel->SetRowValue("Name", longName));
    // Compared inside EXPECT_TRUE so that a failure does not print 10000 letters twice.
    EXPECT_TRUE(panel->GetRowValue("Name") == longName);
    // The long name also has to survive the rebuild and the painting of its row.
    Idle();
    panel->repaint();
}

TEST_F(ModernPanelTest, EditorKeysFocusAndPresses) {
    SelectNewRectangle(0, 0, 40, 20);
    Idle();
    // Tab commits and moves to the next editable row; Esc drops the text.
    ASSERT_TRUE(panel->FocusRow("Width"));
    // One editor serves whichever row is being edited, so this pointer stays in use for the rest
    // of the test.
    QLineEdit* editor = panel->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QString::number(kPanelValueEdit));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "40");
    editor->setText("50");
    // Committing rebuilds the rows, so the panel has to find the next editable row among the new
    // ones. The order here is Width, then Height.
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->GetRowValue("Width"), "50");
    ASSERT_GE(panel->m_editRow, 0);
    EXPECT_EQ(panel->m_rows[std::size_t(panel->m_editRow)].label, "Height");
    editor->setText("99");
    Key(Qt::Key_Escape);
    EXPECT_EQ(panel->m_editRow, -1);
    EXPECT_FALSE(editor->isVisible());
    // The 99 typed into Height was dropped, so the height of the new rectangle is still there.
    EXPECT_EQ(panel->GetRowValue("Height"), "20");
    // Enter commits.
    ASSERT_TRUE(panel->FocusRow("Height"));
    editor->setText("30");
    Key(Qt::Key_Return);
    EXPECT_EQ(panel->GetRowValue("Height"), "30");
    // Tab on the last editable row commits and opens nothing.
    ASSERT_TRUE(panel->FocusRow("Opacity %"));
    editor->setText("50");
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->m_editRow, -1);
    EXPECT_EQ(panel->GetRowValue("Opacity %"), "50");
    // A press anywhere in the panel commits first, then acts on the press.
    ASSERT_TRUE(panel->FocusRow("X"));
    editor->setText("5");
    // The press hits the other tab, whose rows replace the one being edited. If the tab changed
    // before the commit, the 5 would have no row to go to.
    PanelClick(Centre(panel->m_tabRects[1]));
    EXPECT_EQ(panel->m_tab, 1);
    panel->SelectTab(0);
    EXPECT_EQ(panel->GetRowValue("X"), "5");
    // Focus leaving the editor commits too.
    ASSERT_TRUE(panel->FocusRow("Y"));
    editor->setText("7");
    View()->setFocus();
    QApplication::processEvents();
    // The handler is called directly in that case, so the commit is checked either way.
    if (panel->m_editRow >= 0) // the offscreen platform may not move the focus
        panel->OnEditKillFocus();
    EXPECT_EQ(panel->GetRowValue("Y"), "7");
    // A click on a number box begins its edit.
    Idle();
    // Looked up after the idle pass, because the commit before may have replaced the rows and
    // their boxes.
    const PanelRow* width = Row("Width");
    ASSERT_NE(width, nullptr);
    PanelClick(Centre(width->boxRect));
    ASSERT_GE(panel->m_editRow, 0);
    EXPECT_EQ(panel->m_rows[std::size_t(panel->m_editRow)].label, "Width");
    Key(Qt::Key_Escape);
}

TEST_F(ModernPanelTest, ARowUsedAfterItsFigureWentByUndoChangesNothing) {
    CFigure* box = SelectNewRectangle(0, 0, 40, 20);
    Idle();
    ASSERT_TRUE(panel->FocusRow("Name"));
    panel->Editor()->setText("Gone");
    // The figure leaves the drawing while its row is being edited.
    ASSERT_TRUE(Drawing()->DeleteFigureAt(Drawing()->m_figures.IndexOf(box)));
    // The commit has to find out that the figure is no longer in the drawing before it uses it,
    // then close the edit and drop the text.
    Key(Qt::Key_Return);
    EXPECT_EQ(panel->m_editRow, -1);
    Idle();
    EXPECT_EQ(panel->GetRowValue("Selection"), "Nothing selected");
}

TEST_F(ModernPanelTest, LayoutScrollBarAndCells) {
    const float s = panel->GetDpiScale();
    auto S = [s](double v) { return ScaleLength(s, v); };
    const int W = panel->width();
    // The one pixel on top of the scaled width is not scaled itself.
    EXPECT_EQ(W, S(264) + 1);
    // The library grid: three cells a line.
    panel->m_libraryItems = {"a", "b", "c", "d"};
    panel->Layout();
    // At scale 1 the panel is 265 wide, which leaves 237 without a scroll bar. Two gaps of 6 leave
    // 225, so a cell is 75 wide and 95 high with its caption strip, and the next line starts 101
    // lower.
    const int w = W - S(28) - (panel->m_maxScroll >= 1 ? S(8) : 0);
    const int cell = (w - 2 * S(6)) / 3;
    ASSERT_EQ(panel->m_libraryCells.size(), 4u);
    EXPECT_EQ(panel->m_libraryCells[0].right - panel->m_libraryCells[0].left, cell);
    EXPECT_EQ(panel->m_libraryCells[0].bottom - panel->m_libraryCells[0].top, cell + S(20));
    // The fourth item opens the second line, below the first.
    EXPECT_EQ(panel->m_libraryCells[3].top - panel->m_libraryCells[0].top, cell + S(20) + S(6));
    EXPECT_EQ(panel->m_libraryCells[3].left, panel->m_libraryCells[0].left);

    // Nothing selected fits: no scroll bar, and a scroll offset goes back to 0.
    EXPECT_EQ(panel->m_maxScroll, 0);
    EXPECT_TRUE(RectEmpty(panel->m_scrollThumb));
    // Set by hand to an offset that the short content cannot have; the layout must correct it.
    panel->m_scroll = 50;
    panel->Layout();
    EXPECT_EQ(panel->m_scroll, 0);

    // Hundreds of layers: the bar appears, the rows get narrower, the thumb
    // is at least S(28) and reaches the track's end at the largest offset.
    AddLayers(300);
    Idle();
    ASSERT_GE(panel->m_maxScroll, 1);
    EXPECT_FALSE(RectEmpty(panel->m_scrollThumb));
    // The bar takes S(8) from the rows: at scale 1 they shrink from 237 to 229.
    EXPECT_EQ(panel->m_layerRows.front().rect.right - panel->m_layerRows.front().rect.left, W - S(28) - S(8));
    EXPECT_GE(panel->m_scrollThumb.bottom - panel->m_scrollThumb.top, S(28));
    panel->m_scroll = panel->m_maxScroll + 1000;
    panel->Layout();
    EXPECT_EQ(panel->m_scroll, panel->m_maxScroll);
    EXPECT_EQ(panel->m_scrollThumb.bottom, panel->m_scrollTrack.bottom);

    // The wheel: half a notch scrolls nothing, two halves one notch (S(60)),
    // -240 two notches.
    panel->m_scroll = 0;
    panel->Layout();
    // The point stays where it is while the content moves under it; on this tab the wheel scrolls
    // the whole panel.
    const CPoint over = Centre(panel->m_layerHeaderRect);
    // The first -60 is kept and makes a full notch with the second. The -240 then adds two more,
    // S(60) + S(120) = S(180), and 2400 is twenty notches up, which stops at 0.
    Wheel(over, -60);
    EXPECT_EQ(panel->m_scroll, 0);
    Wheel(over, -60);
    EXPECT_EQ(panel->m_scroll, S(60));
    Wheel(over, -240);
    EXPECT_EQ(panel->m_scroll, S(180));
    Wheel(over, 2400);
    EXPECT_EQ(panel->m_scroll, 0);

    // A press on the track below the thumb pages down; the thumb drags.
    PanelClick(CPoint{(panel->m_scrollTrack.left + panel->m_scrollTrack.right) / 2, panel->m_scrollTrack.bottom - 2});
    EXPECT_GT(panel->m_scroll, 0);

    // Layers removed: the bar goes and the offset is clamped.
    Drawing()->m_layers.resize(Drawing()->m_layers.size() - 300);
    Idle();
    EXPECT_EQ(panel->m_maxScroll, 0);
    EXPECT_EQ(panel->m_scroll, 0);
    EXPECT_TRUE(RectEmpty(panel->m_scrollTrack));

    // A zero-size panel lays out and paints without harm.
    panel->resize(0, 0);
    // All widths taken from the panel's size may turn negative here; the layout and the painting
    // must cope with that.
    panel->Layout();
    panel->repaint();
}

TEST_F(ModernPanelTest, ToolTipsOfTheLayerSection) {
    Idle();
    ASSERT_FALSE(panel->m_layerRows.empty());
    // A copy, because hiding the layer below rebuilds the rows while its name is still needed.
    const LayerRow layer = panel->m_layerRows.front();
    std::string tip;
    CRect box;
    // The fourth rectangle is a strip one pixel wide, 20 pixels right of the swatch, so its centre
    // falls on the part of the row that has no button.
    const struct {
        CRect where;
        const char* text;
    } cases[] = {
        {layer.eyeRect, "Hide this layer"},
        {layer.lockRect, "Lock this layer"},
        {layer.swatchRect, "Layer colour (click to change)"},
        {CRect{layer.swatchRect.right + 20, layer.rect.top, layer.swatchRect.right + 21, layer.rect.bottom},
         "Click: select; double-click: make it the current layer"},
        {panel->m_layerButtonRects[0], "Add a layer"},
        {panel->m_layerButtonRects[1], "Move the layer up (in front)"},
        {panel->m_layerButtonRects[2], "Move the layer down (behind)"},
        {panel->m_layerButtonRects[3], "Delete the layer"},
    };
    std::set<int> ids;
    for (const auto& c : cases) {
        // The id is made from the position of the box: left 12 and top 40 give 12040. A tip
        // changes when the pointer moves to a box with another id, so the eight boxes must not
        // share one.
        const int id = panel->OnToolHitTest(Centre(c.where), &tip, &box);
        EXPECT_EQ(tip, c.text);
        EXPECT_EQ(id, box.left * 1000 + box.top);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), std::size(cases)) << "a new id for each box";
    // Near the panel's top left corner there is nothing to explain, and -1 says so.
    EXPECT_EQ(panel->OnToolHitTest(CPoint{2, 2}, &tip, &box), -1);

    // The eye hides the layer; its tip follows.
    ASSERT_TRUE(panel->ClickLayerEye(layer.name));
    Idle();
    EXPECT_FALSE(panel->m_layerRows.front().visible);
    panel->OnToolHitTest(Centre(panel->m_layerRows.front().eyeRect), &tip, &box);
    EXPECT_EQ(tip, "Show this layer");
    EXPECT_FALSE(panel->ClickLayerEye("no such layer"));
}

TEST_F(ModernPanelTest, FocusRowShowsAHiddenPanelAndTheSwitchFollows) {
    SelectNewRectangle(0, 0, 40, 20);
    // The command switches the panel, which is shown at the start, off. The check mark follows
    // only in the update pass, so that has to run before the action is looked at.
    ASSERT_TRUE(Commands().Run(kIdViewPanel));
    app.MainFrame()->UpdatePass();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(app.MainFrame()->Actions().Action(kIdViewPanel)->isChecked());
    // An editor in a hidden panel could not be seen or typed into, so FocusRow brings the panel
    // back first.
    EXPECT_TRUE(panel->FocusRow("Width"));
    EXPECT_TRUE(panel->isVisible());
    app.MainFrame()->UpdatePass();
    EXPECT_TRUE(app.MainFrame()->Actions().Action(kIdViewPanel)->isChecked());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(panel->FocusRow("No such row"));
}

TEST_F(ModernPanelTest, TheHoveredConstraintOutlinesItsOtherFigure) {
    CFigure* a = AddLine(-100, 0, 0, 0);
    CFigure* b = AddLine(0, 50, 100, 50);
    TieEqual(a, b);
    Idle();
    // The argument counts the constraints of the selection; the result is an index into m_rows, or
    // -1 when there are fewer.
    const int row = panel->FindConstraintRow(0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(panel->FindConstraintRow(1), -1);
    EXPECT_EQ(panel->m_rows[std::size_t(row)].otherFigure, b);
    // A move without a held button is a hover. It passes the row's other figure on to the drawing,
    // where the view picks it up.
    PanelMouse(QEvent::MouseMove, Centre(panel->m_rows[std::size_t(row)].boxRect), Qt::NoButton);
    EXPECT_EQ(Drawing()->m_hoverFigure, b);
    EXPECT_TRUE(Drawing()->m_hoverOn);
    // The view outlines it in the accent colour.
    const QImage frame = Frame();
    // The middle of line b, which is not selected, so the accent colour there comes from the
    // hover. A few pixels up and down are tried, as the stroke may be rasterised slightly off the
    // computed point.
    const CPoint mid = At(CVector(50, 50, 0));
    const QColor accent = ToGdiColor(GetUiTheme().accent);
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy)
        found = QColor(frame.pixel(mid.x, mid.y + dy)) == accent;
    EXPECT_TRUE(found);
    // When the pointer leaves the panel, the outline in the view has to go too, or it would stay
    // until the next hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(Drawing()->m_hoverOn);
    // A figure no longer in the drawing is not highlighted.
    panel->SetHighlightedFigure(reinterpret_cast<CFigure*>(panel));
    EXPECT_EQ(panel->m_highlightedFigure, nullptr);
}

TEST_F(ModernPanelTest, PaintsItsTabsAndTextsInTheTheme) {
    SelectNewRectangle(0, 0, 40, 20);
    Idle();
    for (bool dark : {false, true}) {
        // The theme applies to the whole program, so the light one is set again after the loop.
        SetDarkTheme(dark);
        panel->repaint();
        const QImage image = panel->PresentedImage();
        const UiTheme& t = GetUiTheme();
        const float s = panel->GetDpiScale();
        const CRect& tab = panel->m_tabRects[0];
        // The selected tab's accent bar and the left border line.
        EXPECT_EQ(QColor(image.pixel(Centre(tab).x * int(image.devicePixelRatio()),
                                     (tab.bottom - 1) * int(image.devicePixelRatio()))),
                  ToGdiColor(t.accent));
        EXPECT_EQ(QColor(image.pixel(0, image.height() / 2)), ToGdiColor(t.border));
        // A number box is outlined and filled with the surface colour.
        const PanelRow* width = Row("Width");
        ASSERT_NE(width, nullptr);
        // Four units in from the right edge the box shows its fill, away from the digits at its
        // left.
        EXPECT_EQ(QColor(image.pixel(width->boxRect.right - ScaleLength(s, 4), Centre(width->boxRect).y)),
                  ToGdiColor(t.surface));
        // Some text colour within the value box.
        bool text = false;
        // Smoothed glyph edges rarely have the exact text colour, so red and green may each be off
        // by up to 59. The fill colour is excluded, or an empty box could pass.
        for (int x = width->boxRect.left + 8; x < width->boxRect.left + 40 && !text; ++x)
            for (int y = width->boxRect.top + 4; y < width->boxRect.bottom - 4 && !text; ++y) {
                const QColor c(image.pixel(x, y));
                text = std::abs(c.red() - qRed(ToGdiColor(t.text).rgb())) < 60 &&
                       std::abs(c.green() - qGreen(ToGdiColor(t.text).rgb())) < 60 &&
                       c != ToGdiColor(t.surface);
            }
        EXPECT_TRUE(text) << dark;
    }
    SetDarkTheme(false);
}

TEST_F(ModernPanelTest, OutlineClicksDragsAndRenames) {
    CFigure* a = SelectNewRectangle(0, 0, 10, 10);
    CFigure* b = SelectNewRectangle(20, 0, 30, 10);
    CFigure* c = SelectNewRectangle(40, 0, 50, 10);
    Select({});
    panel->SelectTab(1);
    Idle();
    // Parts are passed over because they carry their group's pointer. The result is -1 for a
    // figure that is not listed, and textPoint must not be called for one, since it uses the
    // result as an index.
    auto entryOf = [&](const CFigure* figure) {
        for (std::size_t i = 0; i < panel->m_outline.size(); ++i)
            if (panel->m_outline[i].figure == figure && !panel->m_outline[i].fixed)
                return int(i);
        return -1;
    };
    auto textPoint = [&](const CFigure* figure) {
        // Looked up at each call, because a rebuild between two clicks may have moved the row.
        const CRect& r = panel->m_outline[std::size_t(entryOf(figure))].rowRect;
        return CPoint{r.left + (r.right - r.left) / 2, (r.top + r.bottom) / 2};
    };
    // A click selects only that figure; Ctrl+click adds and removes.
    PanelClick(textPoint(b));
    Idle();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
    EXPECT_EQ(Drawing()->GetFirstSelected(), b);
    PanelMouse(QEvent::MouseButtonPress, textPoint(a), Qt::LeftButton, Qt::ControlModifier);
    PanelMouse(QEvent::MouseButtonRelease, textPoint(a), Qt::NoButton, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 2);
    PanelMouse(QEvent::MouseButtonPress, textPoint(b), Qt::LeftButton, Qt::ControlModifier);
    PanelMouse(QEvent::MouseButtonRelease, textPoint(b), Qt::NoButton, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
    EXPECT_EQ(Drawing()->GetFirstSelected(), a);

    // A move of 4 pixels starts no drag; 5 does. The topmost entry (c)
    // dropped below the bottom one (a) goes behind it, one undo step.
    const CPoint from = textPoint(c);
    PanelMouse(QEvent::MouseButtonPress, from);
    PanelMouse(QEvent::MouseMove, CPoint{from.x, from.y + 4});
    EXPECT_FALSE(panel->m_outlineDragging);
    PanelMouse(QEvent::MouseMove, CPoint{from.x, from.y + 5});
    EXPECT_TRUE(panel->m_outlineDragging);
    const CRect target = panel->m_outline[std::size_t(entryOf(a))].rowRect;
    // Two pixels above the row's lower edge is in its lower half, which means a drop behind the
    // figure.
    const CPoint below{from.x, target.bottom - 2};
    PanelMouse(QEvent::MouseMove, below);
    EXPECT_TRUE(panel->m_dropAfter);
    const std::size_t undo = Drawing()->UndoEntryCount();
    PanelMouse(QEvent::MouseButtonRelease, below, Qt::NoButton);
    EXPECT_FALSE(panel->m_outlineDragging);
    // c was at index 2. Behind a, the lowest figure, is index 0.
    EXPECT_EQ(Figure(0), c);
    ASSERT_EQ(Drawing()->UndoEntryCount(), undo + 1);
    // rfind with position 0 can match only at the start, so this asks whether the entry begins
    // with "order|".
    EXPECT_EQ(Drawing()->m_undoNames.back().rfind("order|", 0), 0u);
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Figure(2), c);
    Idle();

    // A double-click renames in place; blanks clear the name.
    const CPoint at = textPoint(b);
    // Sent without a press before it, so the double-click event alone has to start the rename.
    PanelMouse(QEvent::MouseButtonDblClick, at);
    ASSERT_GE(panel->m_renamingEntry, 0);
    ASSERT_TRUE(panel->Editor()->isVisible());
    panel->Editor()->setText("  Door  ");
    Key(Qt::Key_Return);
    EXPECT_EQ(b->GetNameRecord().name, "Door");
    Idle();
    EXPECT_EQ(panel->TreeRowText(entryOf(b)), "Door");
    // Cleared so that the flag shows whether committing the unchanged name touches the drawing.
    Drawing()->m_modified = false;
    PanelMouse(QEvent::MouseButtonDblClick, textPoint(b));
    panel->Editor()->setText("Door");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Drawing()->m_modified) << "the same name changes nothing";
    PanelMouse(QEvent::MouseButtonDblClick, textPoint(b));
    // Blanks are cut off at both ends, so this name is empty and the figure goes back to being
    // unnamed.
    panel->Editor()->setText("   ");
    Key(Qt::Key_Tab); // not taken by a rename
    Key(Qt::Key_Return);
    EXPECT_EQ(b->GetNameRecord().name, "");
    EXPECT_TRUE(Drawing()->m_modified);

    // The wheel outside the outline is not taken.
    QWheelEvent wheel(QPointF(2, 2), panel->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
}

TEST_F(ModernPanelTest, AConstraintRowIsRenamedByDoubleClick) {
    CFigure* a = AddLine(-100, 0, 0, 0);
    CFigure* b = AddLine(0, 50, 100, 50);
    CConstraint* constraint = TieEqual(a, b);
    const int row = panel->FindConstraintRow(0);
    ASSERT_GE(row, 0);
    // While the constraint has no name, its kind is the label and kindText is empty. Once named,
    // the name takes over the label and the kind moves to kindText, as compared further down.
    const std::string kind = panel->m_rows[std::size_t(row)].label;
    EXPECT_TRUE(panel->m_rows[std::size_t(row)].kindText.empty());
    const CRect box = panel->m_rows[std::size_t(row)].boxRect;
    const CPoint at{box.left + 30, (box.top + box.bottom) / 2};
    PanelMouse(QEvent::MouseButtonDblClick, at);
    ASSERT_EQ(panel->m_editRow, row);
    // The editor opens with the stored name, which is empty, and not with the kind shown in the
    // row.
    EXPECT_EQ(panel->Editor()->text(), "");
    panel->Editor()->setText("Same length");
    Key(Qt::Key_Escape);
    EXPECT_EQ(constraint->m_name, "");
    PanelMouse(QEvent::MouseButtonDblClick, at);
    Drawing()->m_modified = false;
    const std::size_t undo = Drawing()->UndoEntryCount();
    // The blanks around the name are cut off before it is stored.
    panel->Editor()->setText(" Same length ");
    Key(Qt::Key_Return);
    EXPECT_EQ(constraint->m_name, "Same length");
    // The rename rebuilt the rows, so the index is asked for again.
    const int renamed = panel->FindConstraintRow(0);
    ASSERT_GE(renamed, 0);
    EXPECT_EQ(panel->m_rows[std::size_t(renamed)].label, "Same length");
    EXPECT_EQ(panel->m_rows[std::size_t(renamed)].kindText, kind);
    // Its tip: the sentence and how to rename it.
    std::string tip;
    CRect tool;
    panel->OnToolHitTest(at, &tip, &tool);
    EXPECT_NE(tip.find("  (double-click to rename)"), std::string::npos) << tip;
    // One undo step that marks the drawing; Undo and Redo swap the names.
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo + 1);
    EXPECT_TRUE(Drawing()->m_modified);
    // The name is read through the same pointer after Undo and Redo, so both have to change the
    // constraint in place and not replace it.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(constraint->m_name, "");
    ASSERT_TRUE(Commands().Run(kIdEditRedo));
    EXPECT_EQ(constraint->m_name, "Same length");
    // A redone step counts again, so the total is back to what it was after the rename.
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo + 1);
}

TEST_F(ModernPanelTest, TheSelectionBarsSizeLabelEditsTheWidthRow) {
    SelectNewRectangle(0, 0, 40, 20);
    // The function returns a reference to a shared switch, which is set back once the bar has had
    // its click.
    SelectionBarForceShow() = true;
    CSelectionBar* bar = app.MainFrame()->SelectionBar();
    ASSERT_NE(bar, nullptr);
    bar->UpdatePosition();
    const SelectionBarItem* label = nullptr;
    for (const SelectionBarItem& item : bar->Items())
        if (item.kind == SelectionBarItemKind::SizeLabel)
            label = &item;
    ASSERT_NE(label, nullptr);
    const QPointF p((label->rect.left + label->rect.right) / 2.0, (label->rect.top + label->rect.bottom) / 2.0);
    // The bar reacts to the release, so no press is sent before it.
    QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    SelectionBarForceShow() = false;
    ASSERT_GE(panel->m_editRow, 0);
    EXPECT_EQ(panel->m_rows[std::size_t(panel->m_editRow)].label, "Width");
    EXPECT_EQ(panel->Editor()->text(), "40");
    Key(Qt::Key_Escape);
}

TEST_F(ModernPanelTest, ADistanceRowTypesItsValueAndTellsWhatMoves) {
    CFigure* a = AddLine(0, 0, 50, 0);
    CFigure* b = AddLine(0, 40, 50, 40);
    // The lines are 40 apart but the constraint is given 25; the row must show the constraint's
    // value.
    ASSERT_TRUE(b->AddDistanceConstraint({a, 0}, {b, 0}, 25));
    Select({a});
    const int row = panel->FindConstraintRow(0);
    ASSERT_GE(row, 0);
    // A copy, since its rectangles and names are still compared after calls that may rebuild the
    // rows.
    const PanelRow r = panel->m_rows[std::size_t(row)];
    EXPECT_EQ(r.valueText, "25");
    EXPECT_FALSE(RectEmpty(r.valueRect));
    EXPECT_EQ(r.otherFigure, b);
    std::string tip;
    CRect tool;
    EXPECT_EQ(panel->OnToolHitTest(Centre(r.valueRect), &tip, &tool), r.valueRect.left * 1000 + r.valueRect.top);
    EXPECT_EQ(tip, "Type a new distance, Enter applies (moves " + r.movedName + ")");
    panel->OnToolHitTest(Centre(r.deleteRect), &tip, &tool);
    EXPECT_EQ(tip, "Delete this constraint");
    // Escape leaves the value and ends the value edit; Enter applies it as
    // one "cvalue" step.
    panel->m_editingValue = true;
    panel->BeginRowEdit(row);
    panel->Editor()->setText("30");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(panel->m_editingValue);
    EXPECT_EQ(panel->m_rows[std::size_t(panel->FindConstraintRow(0))].valueText, "25");
    // A distance must be a number above 0. Return closes the edit even when the text is refused,
    // so each case opens a new one.
    for (const char* refused : {"0", "-5", "abc"}) {
        panel->m_editingValue = true;
        panel->BeginRowEdit(panel->FindConstraintRow(0));
        panel->Editor()->setText(refused);
        Key(Qt::Key_Return);
        EXPECT_EQ(panel->m_rows[std::size_t(panel->FindConstraintRow(0))].valueText, "25") << refused;
    }
    panel->m_editingValue = true;
    panel->BeginRowEdit(panel->FindConstraintRow(0));
    panel->Editor()->setText("30");
    Key(Qt::Key_Return);
    EXPECT_EQ(Drawing()->m_undoNames.back(), "cvalue");
    EXPECT_EQ(panel->m_rows[std::size_t(panel->FindConstraintRow(0))].valueText, "30");
    EXPECT_TRUE(Drawing()->m_modified);
    // A constraint removed meanwhile is not set.
    CConstraint* constraint = panel->m_rows[std::size_t(panel->FindConstraintRow(0))].constraint;
    ASSERT_TRUE(Drawing()->RemoveConstraint(constraint, true));
    // The pointer is still that of the removed constraint, so the panel has to look for it in the
    // drawing before it changes anything.
    EXPECT_FALSE(panel->SetConstraintValueFromPanel(constraint, 40));
}

TEST_F(ModernPanelTest, TheThumbDragsTheScroll) {
    AddLayers(100);
    Idle();
    ASSERT_FALSE(RectEmpty(panel->m_scrollThumb));
    const CRect thumb = panel->m_scrollThumb;
    // Three pixels below the thumb's top. The drag works with the distance to this point, so the
    // thumb does not jump to the pointer.
    const CPoint grab{(thumb.left + thumb.right) / 2, thumb.top + 3};
    PanelMouse(QEvent::MouseButtonPress, grab);
    EXPECT_TRUE(panel->m_thumbDragging);
    // The pointer goes 50 pixels past the track, and then above it to 0; the offset stops at
    // either end.
    PanelMouse(QEvent::MouseMove, CPoint{grab.x, panel->m_scrollTrack.bottom + 50});
    EXPECT_EQ(panel->m_scroll, panel->m_maxScroll);
    EXPECT_EQ(panel->m_scrollThumb.bottom, panel->m_scrollTrack.bottom);
    PanelMouse(QEvent::MouseMove, CPoint{grab.x, 0});
    EXPECT_EQ(panel->m_scroll, 0);
    PanelMouse(QEvent::MouseButtonRelease, CPoint{grab.x, 0}, Qt::NoButton);
    EXPECT_FALSE(panel->m_thumbDragging);
    // Scrolled, the tabs are painted over the rows.
    panel->m_scroll = panel->m_maxScroll / 2;
    panel->Layout();
    panel->repaint();
    const QImage image = panel->PresentedImage();
    const int ratio = int(image.devicePixelRatio());
    EXPECT_EQ(QColor(image.pixel(Centre(panel->m_tabRects[0]).x * ratio, (panel->m_tabRects[0].bottom - 1) * ratio)),
              ToGdiColor(GetUiTheme().accent));
}

TEST_F(ModernPanelTest, NoBoundsAndAMissingLayerLeaveRowsOutWithoutHarm) {
    // A NaN end gives the line no usable bounds, so the position and size rows have nothing to
    // show and are left out.
    const double nan = std::nan("");
    CFigure* line = AddLine(nan, nan, nan, nan);
    LayerRecord gone = line->GetLayerRecord();
    // The figure's own record names a layer that the drawing does not have. The row shows that
    // name as it stands.
    gone.name = "gone";
    line->SetLayer(gone);
    Select({line});
    Idle();
    EXPECT_EQ(panel->GetRowValue("X"), "(no row)");
    EXPECT_EQ(panel->GetRowValue("Width"), "(no row)");
    EXPECT_EQ(panel->GetRowValue("Layer"), "gone");
    // Without the row there is nothing to set, and the call says so instead of trying to scale the
    // line.
    EXPECT_FALSE(panel->SetRowValue("Width", "10"));
    panel->repaint();
}
