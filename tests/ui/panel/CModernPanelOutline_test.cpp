// The side panel's objects outline on the real frame: what it lists, what a
// click and a Ctrl+click select, what a drop restacks (one undo step) and
// what it refuses, its scroll range and its painting.
#include "ui/panel/CModernPanel.h"

#include <QPainter>

#include "figures/blocks/CLibS.h"
#include "ui/CLibdialog.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/panel_app.h"

namespace {

// Checks speak in row texts and figure names, not pointers, so a test can use Row() only for texts
// that occur once in its outline, or must want the lowest of them.
class OutlineTest : public PanelAppFixture {
protected:

    // A rectangle added on the layer (made current for it), named unless the
    // name is empty.
    CFigure* Add(const std::string& name, const std::string& layer = "Normal", CFigure* figure = nullptr) {
        if (figure == nullptr) figure = new CRectangle(CVector(0, 0, 0), CVector(10, 5, 0));
        // The new figure lands on whichever layer is current when AddFigure runs. The earlier one
        // is put back afterwards, so "walls" does not end up with the "current" detail in the
        // layer rows.
        const std::string current = Drawing()->GetCurrentLayer();
        Drawing()->MakeLayerCurrent(layer);
        EXPECT_TRUE(Drawing()->AddFigure(figure));
        Drawing()->MakeLayerCurrent(current);
        if (!name.empty()) Name(figure, name);
        return figure;
    }
    // Reads the whole record, changes the name and writes it back, so that the record's other
    // fields survive.
    static void Name(CFigure* figure, const std::string& name) {
        FigureNameSet names = figure->GetNameRecord();
        names.name = name;
        figure->SetNameRecord(names);
    }
    // The outline brought up to date the way the idle pass does it.
    void Refresh() {
        // Tests write m_expandedFigures and m_collapsedLayers directly. With the stored key
        // emptied, the next idle pass finds a difference and rebuilds the entries.
        panel->m_repaintKey.clear();
        Idle();
    }
    // One string holds both the entries and their order, so a single comparison checks the two,
    // and a failed assertion can print the whole list.
    std::string Rows() {
        std::string rows;
        for (int i = 0; i < panel->TreeRowCount(); ++i) rows += (i ? " | " : "") + panel->TreeRowText(i);
        return rows;
    }
    // The last entry of that text, -1 for none.
    int Row(const std::string& text) {
        // The -1 for a missing text is itself an index that the panel refuses, so a misspelt row
        // would pass a test that expects a refusal. Tests assert Row() >= 0 where the row has to
        // exist.
        int found = -1;
        for (int i = 0; i < panel->TreeRowCount(); ++i)
            if (panel->TreeRowText(i) == text) found = i;
        return found;
    }
    std::vector<CFigure*> Selection() {
        std::vector<CFigure*> figures;
        for (int i = 0; i < Drawing()->GetSelectedCount(); ++i) figures.push_back(Drawing()->GetSelected(i));
        return figures;
    }
    // Index 0 is the figure drawn first, at the back. The outline lists the same figures of a
    // layer in reverse.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (int i = 0; i < Count(); ++i) names.push_back(Figure(i)->GetName());
        return names;
    }
};

} // namespace

TEST_F(OutlineTest, LayersThenTheirFiguresTopDownGroupsExpandStraysAtTheEnd) {
    Drawing()->DefineLayer("walls", 0, 3, "CONTINUOUS");
    Add("A");
    Add("B");
    Add("", "walls");
    auto* door = new CLibS("Door");
    // One stack rectangle is added twice and renamed in between. The group must keep a copy per
    // call: the first reads "Rectangle" and the second "Knob", and both outlive this local.
    CRectangle part(CVector(0, 0, 0), CVector(1, 1, 0));
    door->AddChild(&part);
    Name(&part, "Knob");
    door->AddChild(&part);
    Add("", "Normal", door);
    CFigure* stray = Add("");
    // The record names a layer that the drawing does not define, so the figure belongs under none
    // of the layer rows and has to be listed after them.
    LayerRecord ghost = stray->GetLayerRecord();
    ghost.name = "ghost";
    stray->SetLayer(ghost);
    // Separator characters and 10000 letters must reach the entry unchanged, neither split nor
    // cut.
    const std::string odd = "x|y,z#" + std::string(10000, 'n');
    Add(odd, "walls");

    panel->SelectTab(1);
    ASSERT_EQ(panel->m_tab, 1);
    EXPECT_TRUE(panel->m_rows.empty());
    // An unnamed figure is numbered among those of its type in drawing order, named ones included:
    // A and B are rectangles 1 and 2, the one on "walls" is 3, and the stray is 4. The group in
    // between takes no number. Within "walls" the long name comes first because it was added
    // later.
    const struct {
        std::string name;
        int depth;
        std::string detail;
        bool hasChildren;
    } expected[] = {
        {"Normal", 0, "current", true}, {"Door", 1, "Group", true},     {"B", 1, "Rectangle", false},
        {"A", 1, "Rectangle", false},   {"walls", 0, "", true},         {odd, 1, "Rectangle", false},
        {"Rectangle 3", 1, "Rectangle", false}, {"Rectangle 4", 1, "Rectangle", false},
    };
    // The loop below indexes m_outline by the size of the table, so a shorter outline has to stop
    // the test here.
    ASSERT_EQ(panel->TreeRowCount(), int(std::size(expected))) << Rows();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const OutlineEntry& e = panel->m_outline[i];
        EXPECT_EQ(e.name, expected[i].name) << i;
        EXPECT_EQ(e.depth, expected[i].depth) << i;
        EXPECT_EQ(e.detail, expected[i].detail) << i;
        EXPECT_EQ(e.hasChildren, expected[i].hasChildren) << i;
        // layerIndex tells the two sorts of row apart: 0 or more on a layer, negative on a figure.
        // The expander has an area exactly where there are children to show.
        EXPECT_EQ(e.layerIndex >= 0, e.depth == 0) << i;
        EXPECT_EQ(RectEmpty(e.expanderRect), !e.hasChildren) << i;
        EXPECT_FALSE(RectEmpty(e.eyeRect)) << i;
    }
    EXPECT_EQ(panel->TreeRowText(-1), "");
    EXPECT_EQ(panel->TreeRowText(panel->TreeRowCount()), "");

    // Expanded, a group lists its parts last child first, muted and fixed,
    // without toggles; a collapsed layer lists nothing under it.
    panel->m_expandedFigures.insert(door);
    // Collapsed layers are remembered by name, expanded groups by figure pointer.
    panel->m_collapsedLayers.insert("walls");
    Refresh();
    // The rectangle hidden under "walls" still counts as number 3, so the stray keeps the text
    // "Rectangle 4" when the layer is collapsed.
    EXPECT_EQ(Rows(), "Normal | Door | Knob | Rectangle | B | A | walls | Rectangle 4");
    const OutlineEntry& knob = panel->m_outline[std::size_t(Row("Knob"))];
    EXPECT_TRUE(knob.fixed);
    EXPECT_EQ(knob.depth, 2);
    // The entry of a part carries the group's pointer, not its own, which is why a click on it
    // selects the group. Code that looks up an entry by figure must therefore skip the fixed ones.
    EXPECT_EQ(knob.figure, door);
    EXPECT_TRUE(RectEmpty(knob.eyeRect) && RectEmpty(knob.lockRect));
    EXPECT_FALSE(panel->m_outline[std::size_t(Row("walls"))].expanded);
}

TEST_F(OutlineTest, ClickSelectsCtrlClickTogglesAPartSelectsItsGroupALayerBecomesCurrent) {
    Drawing()->DefineLayer("walls", 0, 3, "CONTINUOUS");
    CFigure* a = Add("A");
    CFigure* b = Add("B");
    auto* door = new CLibS("Door");
    CRectangle part(CVector(0, 0, 0), CVector(1, 1, 0));
    door->AddChild(&part);
    Add("", "Normal", door);
    panel->m_expandedFigures.insert(door);
    panel->SelectTab(1);

    // The steps build on each other: A gives {a}, Ctrl on B adds it, Ctrl on A takes it out again,
    // and a plain click on B leaves {b} as it is. The order of the vector is that of the drawing's
    // selection list.
    const struct {
        const char* row;
        bool ctrl;
        std::vector<CFigure*> selection;
    } clicks[] = {
        {"A", false, {a}},
        {"B", true, {a, b}},
        {"A", true, {b}},
        {"B", false, {b}},
        {"Rectangle", false, {door}}, // the group's part
    };
    for (const auto& c : clicks) {
        ASSERT_GE(Row(c.row), 0) << Rows();
        EXPECT_TRUE(panel->ClickOutlineEntry(Row(c.row), c.ctrl)) << c.row;
        EXPECT_EQ(Selection(), c.selection) << c.row << (c.ctrl ? " with Ctrl" : "");
        Refresh();
        // Parts are skipped, as they hold the group's pointer and would be compared with the
        // selection state of the group.
        for (const OutlineEntry& e : panel->m_outline)
            if (e.figure && !e.fixed)
                EXPECT_EQ(e.selected, std::find(c.selection.begin(), c.selection.end(), e.figure) !=
                                          c.selection.end())
                    << e.name;
    }
    // The layer has no figures and still has a row to click.
    EXPECT_TRUE(panel->ClickOutlineEntry(Row("walls"), false));
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "walls");
    EXPECT_FALSE(panel->ClickOutlineEntry(-1, false));
    EXPECT_FALSE(panel->ClickOutlineEntry(panel->TreeRowCount(), false));
}

TEST_F(OutlineTest, ADropRestacksTheFigureInFrontOfOrBehindTheTargetAsOneUndoStep) {
    // Drawing order A B C D, so the outline reads D C B A.
    for (const char* name : {"A", "B", "C", "D"}) Add(name);
    panel->SelectTab(1);
    // The second number of an entry is the index after the figure has been taken out. Dragging A
    // (0) onto C leaves B C D with C at 1: in front of it is 2, "order|0|2", and behind it is 1,
    // "order|0|1". D (3) onto B leaves A B C with B at 1, so in front is 2 and behind is 1.
    const struct {
        const char* dragged;
        const char* target;
        bool after;
        std::vector<std::string> order;
        const char* entry;
    } drops[] = {
        {"A", "C", false, {"B", "C", "A", "D"}, "order|0|2"}, // up, in front of C
        {"A", "C", true, {"B", "A", "C", "D"}, "order|0|1"},  // up, behind C
        {"D", "B", false, {"A", "B", "D", "C"}, "order|3|2"}, // down, in front of B
        {"D", "B", true, {"A", "D", "B", "C"}, "order|3|1"},  // down, behind B
    };
    for (const auto& c : drops) {
        const std::size_t undo = Drawing()->m_undoNames.size();
        // Cleared for each case, so that the flag checked below comes from this drop and not from
        // the previous one or its undo.
        Drawing()->m_modified = false;
        EXPECT_TRUE(panel->MoveOutlineEntry(Row(c.dragged), Row(c.target), c.after)) << c.entry;
        EXPECT_EQ(Order(), c.order) << c.entry;
        ASSERT_EQ(Drawing()->m_undoNames.size(), undo + 1) << c.entry;
        EXPECT_EQ(Drawing()->m_undoNames.back(), c.entry);
        EXPECT_TRUE(Drawing()->IsModified());
        std::string shown = "Normal";
        for (auto name = c.order.rbegin(); name != c.order.rend(); ++name) shown += " | " + *name;
        EXPECT_EQ(Rows(), shown) << "the outline is rebuilt at once";
        // Each case starts from A B C D again. The Refresh() at the end brings the entries back in
        // line too, as the next case looks up its row numbers in them.
        ASSERT_TRUE(Commands().Run(kIdEditUndo));
        EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C", "D"})) << c.entry << " undone";
        Refresh();
    }
}

TEST_F(OutlineTest, DropsAcrossLayersOntoPartsLayersLockedOrGoneFiguresChangeNothing) {
    Drawing()->DefineLayer("walls", 0, 3, "CONTINUOUS");
    Add("A");
    Add("B");
    CFigure* locked = Add("L");
    Add("W", "walls");
    auto* door = new CLibS("Door");
    CRectangle part(CVector(0, 0, 0), CVector(1, 1, 0));
    door->AddChild(&part);
    Add("", "Normal", door);
    Drawing()->SetFigureLocked(locked, true);
    // Added after the lock and after the other figures, so that the single Undo below takes away
    // this figure and leaves the five others.
    Add("Late");
    panel->m_expandedFigures.insert(door);
    panel->SelectTab(1);
    ASSERT_GE(Row("Late"), 0) << Rows();
    const int lateRow = Row("Late");
    // Undo takes "Late" out of the drawing; its entry lives on until the
    // next rebuild and must not be followed.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    ASSERT_EQ(Count(), 5);

    const std::vector<std::string> before = Order();
    const std::size_t undo = Drawing()->m_undoNames.size();
    Drawing()->m_modified = false;
    // The row numbers are read from the outline that still lists "Late", so all of them belong to
    // the same set of entries. Dropping A behind B is refused because it moves nothing: with A (0)
    // taken out, B stands at 0, and behind it is 0 again. Such a drop must not leave an empty undo
    // step.
    const struct {
        int from, to;
        bool after;
        const char* why;
    } refused[] = {
        {Row("A"), Row("W"), false, "another layer"},
        {Row("A"), Row("Rectangle"), false, "onto a group's part"},
        {Row("Rectangle"), Row("A"), false, "a group's part"},
        {Row("A"), Row("Normal"), false, "onto a layer"},
        {Row("A"), Row("A"), false, "onto itself"},
        {Row("A"), Row("L"), false, "onto a locked figure"},
        {Row("L"), Row("A"), false, "a locked figure"},
        {Row("A"), Row("B"), true, "just below the entry above it, where it stands"},
        {lateRow, Row("A"), false, "a figure Undo took away"},
        {Row("A"), lateRow, false, "onto a figure Undo took away"},
        {-1, Row("A"), false, "out of range"},
        {Row("A"), panel->TreeRowCount(), false, "out of range"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(panel->MoveOutlineEntry(c.from, c.to, c.after)) << c.why;
        EXPECT_EQ(Order(), before) << c.why;
        EXPECT_EQ(Drawing()->m_undoNames.size(), undo) << c.why;
        EXPECT_FALSE(Drawing()->IsModified()) << c.why;
    }
    EXPECT_FALSE(panel->ClickOutlineEntry(lateRow, false)) << "a click on a figure Undo took away";
}

TEST_F(OutlineTest, TheScrollStaysInRangeAsEntriesComeAndGo) {
    for (int i = 0; i < 80; ++i) Add("");
    panel->SelectTab(1);
    // Rows are Scale(26) high. The 80 figures and the row of the layer "Normal" make 81 rows.
    const int h = panel->Scale(26);
    const int area = panel->m_outlineRect.bottom - panel->m_outlineRect.top;
    // If the rows fitted, the largest offset would be 0 and the checks below would prove nothing.
    ASSERT_GT(81 * h, area);
    // Far beyond the end of the list, yet low enough that adding a row position to it stays within
    // a 32-bit int.
    panel->m_outlineScroll = 1 << 30;
    panel->Layout();
    // The largest offset is the height of the rows less that of the area. The first row then
    // starts that far above the area, and the last one ends exactly on its lower edge.
    EXPECT_EQ(panel->m_outlineScroll, 81 * h - area);
    EXPECT_EQ(panel->m_outline.back().rowRect.bottom, panel->m_outlineRect.bottom);
    EXPECT_EQ(panel->m_outline.front().rowRect.top, panel->m_outlineRect.top - panel->m_outlineScroll);

    // Fewer figures: the last entry ends at the bottom of the list area.
    for (int i = 0; i < 20; ++i) Drawing()->TakeFigure(0);
    Refresh();
    // 60 figures and the layer row are left, so an offset that was valid for 81 rows has to shrink
    // by 20 rows.
    EXPECT_EQ(panel->m_outlineScroll, 61 * h - area);
    EXPECT_EQ(panel->m_outline.back().rowRect.bottom, panel->m_outlineRect.bottom);
    // So few that they fit: the list starts at the top.
    for (int i = 0; i < 58; ++i) Drawing()->TakeFigure(0);
    Refresh();
    // Three rows are shorter than the area. The difference is negative, and the offset must stop
    // at 0.
    EXPECT_EQ(panel->m_outlineScroll, 0);
    EXPECT_EQ(panel->m_outline.front().rowRect.top, panel->m_outlineRect.top);

    // Hundreds of layers, scrolled to the end, then a panel squeezed to nothing.
    for (int i = 0; i < 300; ++i) Drawing()->DefineLayer("layer " + std::to_string(i), 0, i % 250, "CONTINUOUS");
    Refresh();
    ASSERT_EQ(panel->TreeRowCount(), 303) << "Normal, its two figures and the new layers";
    panel->m_outlineScroll = 1 << 30;
    panel->Layout();
    EXPECT_EQ(panel->m_outline.back().rowRect.bottom, panel->m_outlineRect.bottom);
    const QSize size = panel->size();
    panel->resize(0, 0);
    panel->Layout();
    EXPECT_GE(panel->m_outlineScroll, 0);
    // The panel has no area now, so the painter gets an image of its own; a QPainter cannot begin
    // on an empty one.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    panel->PaintOutline(painter);
    painter.end();
    panel->resize(size);
}

TEST_F(OutlineTest, SelectedHotAndDropTargetEntriesArePaintedSo) {
    Add("A");
    CFigure* b = Add("B");
    auto dc = View()->GetPreparedDC();
    Drawing()->SelectFigures({b}, dc.get());
    dc.reset();
    panel->SelectTab(1);
    const UiTheme& theme = GetUiTheme();
    const int rowA = Row("A"), rowB = Row("B");
    panel->m_hotEntry = rowA;
    // The image is filled with the window colour first, so that a pixel the outline did not draw
    // can be told from one it did.
    auto paint = [&] {
        QImage image(panel->width(), panel->height(), QImage::Format_RGB32);
        image.fill(ToGdiColor(theme.window));
        QPainter painter(&image);
        panel->PaintOutline(painter);
        return image;
    };
    auto at = [&](const QImage& image, const CRect& r, int dx, int dy) {
        return image.pixel(r.left + dx, r.top + dy) & 0xFFFFFF;
    };
    QImage image = paint();
    // These references point into m_outline and hold as long as it is not rebuilt. Painting leaves
    // it alone; the clear() further down ends their use.
    const CRect& a = panel->m_outline[std::size_t(rowA)].rowRect;
    const CRect& bRow = panel->m_outline[std::size_t(rowB)].rowRect;
    EXPECT_EQ(at(image, bRow, 6, 13), ToGdiColor(theme.accentBack).rgb() & 0xFFFFFF) << "selected";
    EXPECT_EQ(at(image, a, 6, 13), ToGdiColor(theme.hoverBack).rgb() & 0xFFFFFF) << "hot";
    panel->m_outlineDragging = true;
    panel->m_dropEntry = rowA;
    panel->m_dropAfter = true;
    image = paint();
    // With m_dropAfter set, the marker lies on the last pixel line of the target row.
    EXPECT_EQ(at(image, a, panel->Scale(20), a.bottom - a.top - 1), ToGdiColor(theme.accent).rgb() & 0xFFFFFF)
        << "the drop marker under A";
    panel->m_outlineDragging = false;

    // Everything gone: the list says so (some text at the top of the area).
    Drawing()->ClearSelection();
    while (Count() > 0) Drawing()->TakeFigure(0);
    // A rebuild would still list the layer, so the entries are cleared by hand to reach the text
    // for an empty list.
    panel->m_outline.clear();
    image = paint();
    const CRect& area = panel->m_outlineRect;
    bool ink = false;
    for (int y = area.top; y < area.top + panel->Scale(30) && !ink; ++y)
        for (int x = area.left; x < area.right && !ink; ++x)
            ink = (image.pixel(x, y) & 0xFFFFFF) != (ToGdiColor(theme.window).rgb() & 0xFFFFFF);
    EXPECT_TRUE(ink) << "Nothing drawn yet";
}

TEST(OutlineWithoutFrameTest, APanelWithoutADrawingListsNothingAndSurvivesAnySize) {
    CModernPanel panel;
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(265, 600)}) {
        panel.resize(size);
        panel.SelectTab(1);
        panel.BuildOutline();
        // A negative offset has to come back to 0 even when there are no entries to measure.
        panel.m_outlineScroll = -5;
        panel.LayoutOutline();
        EXPECT_EQ(panel.TreeRowCount(), 0);
        EXPECT_EQ(panel.m_outlineScroll, 0);
        EXPECT_FALSE(panel.ClickOutlineEntry(0, false));
        EXPECT_FALSE(panel.MoveOutlineEntry(0, 1, false));
        // At least one pixel each way, because an image of 0 by 0 is null and cannot be painted
        // on.
        QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
        QPainter painter(&image);
        panel.PaintOutline(painter);
    }
    EXPECT_TRUE(panel.GetLibraryNames().empty());
    EXPECT_TRUE(panel.GetLibraryItems("In Memory Blocks").empty());
}

TEST_F(OutlineTest, TheLibrariesAreThoseOfTheLibraryBarsTree) {
    LibraryTreeWidget* tree = app.MainFrame()->LibraryBar()->Tree();
    ASSERT_NE(tree, nullptr);
    const LibraryTreeItem root = tree->InsertItem(0, kLocalBlocksRoot, kLibraryImageNode, kLibraryImageNodeSelected);
    const LibraryTreeItem node = tree->InsertItem(root, "Kitchen|2", kLibraryImageNode, kLibraryImageNodeSelected);
    for (const char* item : {"Chair", "Table, round"}) tree->InsertItem(node, item, kLibraryImageItem, kLibraryImageItem);
    const std::vector<std::string> names = panel->GetLibraryNames();
    EXPECT_EQ(names, GetLibraryNames(tree));
    EXPECT_NE(std::find(names.begin(), names.end(), "Kitchen|2"), names.end());
    // Library and item names come back whole, with their "|" and comma. The lookup minds case, and
    // the root above the libraries does not count as one itself.
    EXPECT_EQ(panel->GetLibraryItems("Kitchen|2"), (std::vector<std::string>{"Chair", "Table, round"}));
    EXPECT_TRUE(panel->GetLibraryItems("kitchen|2").empty());
    EXPECT_TRUE(panel->GetLibraryItems(kLocalBlocksRoot).empty());
    tree->DeleteItem(root);
}
