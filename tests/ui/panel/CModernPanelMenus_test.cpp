/*
 * Drives the panel's value-box menus with real mouse events and checks the entries shown, the
 * ticks, and what a choice does to the page setup, a line, a rectangle or a text. The tests open
 * menus through Choose, which arms an answer, clicks the named row and returns a record of the
 * menu as it stood when shown. That record therefore holds the ticks from before the choice, while
 * the figure, the page settings and the row values read afterwards hold the state after it. The
 * drawing's modified flag is shared by the tests and has to be cleared before a step whose effect
 * on it is checked.
 */
#include "ui/panel/CModernPanel.h"

#include "ui/panel/panel_app.h"
#include "ui/panel/panel_menu.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/font_dialog.h"
#include "platform/font_faces.h"

#include <QMouseEvent>
#include <cstring>

namespace {

// An entry's text, id and tick.
struct EntryCase {
    const char* text; // "" a separator
    int id;
    bool checked;
};

// Compares a shown menu with the expected one entry by entry. The size is asserted first because
// the loop indexes both lists by the same i. A failed ASSERT leaves only this helper, so the
// calling test still runs on. Ordinary entries must also be enabled, which the table does not
// spell out.
void ExpectEntries(const std::vector<ShownMenuEntry>& shown, const std::vector<EntryCase>& expected,
                   const std::string& what) {
    ASSERT_EQ(shown.size(), expected.size()) << what;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const EntryCase& e = expected[i];
        // For a separator only the separator flag is compared; the id and tick in its table line
        // are fillers.
        if (*e.text == 0) {
            EXPECT_TRUE(shown[i].separator) << what << " entry " << i;
            continue;
        }
        EXPECT_EQ(shown[i].text, e.text) << what << " entry " << i;
        EXPECT_EQ(shown[i].id, e.id) << what << " " << e.text;
        EXPECT_EQ(shown[i].checked, e.checked) << what << " " << e.text;
        EXPECT_TRUE(shown[i].enabled) << what << " " << e.text;
    }
}

// Collects the texts of the ticked entries in menu order. Comparing the result with a one-element
// list proves both that this entry is ticked and that no other one is.
std::vector<std::string> Ticked(const std::vector<ShownMenuEntry>& entries) {
    std::vector<std::string> ticked;
    for (const ShownMenuEntry& e : entries)
        if (e.checked)
            ticked.push_back(e.text);
    return ticked;
}

} // namespace

class PanelMenusTest : public PanelAppFixture {
protected:
    void SetUp() override {
        PanelAppFixture::SetUp();
        // Cleared after the base set-up so that a test which expects an untouched drawing starts
        // from a known false.
        Drawing()->m_modified = false;
    }
    // Returns the first row with this label, or -1 when the panel has none, as for a text row
    // while a line is selected. The index holds only until the rows are rebuilt.
    int RowIndex(const std::string& label) {
        for (std::size_t i = 0; i < panel->m_rows.size(); ++i)
            if (panel->m_rows[i].label == label)
                return int(i);
        return -1;
    }
    // Sends one left-button or move event to the panel at p in panel coordinates. Qt wants
    // NoButton as the cause of a move, and buttons is the state after the event: LeftButton for a
    // press, NoButton for a release. sendEvent delivers at once, so the event can live on the
    // stack.
    void PanelMouse(QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, panel->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    // A press on the row's value box answered along the path (empty:
    // dismissed); the menu as it showed.
    std::shared_ptr<MenuAnswerResult> Choose(const std::string& label, std::vector<std::string> path,
                                             std::function<void()> meanwhile = {}) {
        // Idle runs before the lookup so that the row and its rectangle are read after pending
        // updates, not before them.
        Idle();
        const int row = RowIndex(label);
        // EXPECT and an explicit return are used because ASSERT needs a function returning void.
        // The empty result spares callers a null check, and its lists have no entries.
        EXPECT_GE(row, 0) << label;
        if (row < 0)
            return std::make_shared<MenuAnswerResult>();
        // Copied, not referenced, because the box is needed again after the click, when the choice
        // may have rebuilt the rows.
        const CRect box = panel->m_rows[std::size_t(row)].boxRect;
        const CPoint at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        // The answer has to be armed before the press, since the menu may open while the press is
        // still being handled.
        auto answer = AnswerNextMenu(std::move(path), std::move(meanwhile));
        PanelMouse(QEvent::MouseMove, at, Qt::NoButton);
        PanelMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        PanelMouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        // Lets queued events run before the result is read, in case the menu is opened or answered
        // from one of them.
        QApplication::processEvents();
        EXPECT_TRUE(answer->showed) << label;
        if (answer->showed) {
            // Placed at the left bottom corner of the value box, pushed
            // left or up where the screen ends.
            const QPoint corner = panel->mapToGlobal(QPoint(box.left, box.bottom));
            // Inside this block at is the menu's rectangle in screen coordinates, no longer the
            // click point.
            const QRect& at = answer->shownAt;
            EXPECT_TRUE(at.top() == corner.y() || at.bottom() == answer->screen.bottom())
                << label << " " << at.top() << " " << at.bottom() << " " << answer->screen.bottom();
            EXPECT_TRUE(at.left() == corner.x() || at.right() == answer->screen.right()) << label;
        }
        Idle();
        return answer;
    }
    // Replaces the selection, and an empty list clears it. The Idle at the end lets the panel
    // catch up, so that callers can look at its rows straight away.
    void Select(const std::vector<CFigure*>& figures) {
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures(figures, dc.get());
        Idle();
    }
    // Creates a text as a drag from (40, 40) to (300, 100) in the view would, converting both
    // points to world coordinates. The figure joins the drawing before its words are set. The
    // caller gets a plain pointer that it must not delete.
    CTextCad* SelectNewText(const std::string& words) {
        auto* text = new CTextCad();
        text->OnCreateButtonDown(View()->ClientToWorld(CPoint{40, 40}));
        text->OnCreateButtonUp(View()->ClientToWorld(CPoint{300, 100}));
        text->UpdateFrame();
        EXPECT_TRUE(Drawing()->AddFigure(text));
        {
            // The inner block gives this device context back before Select asks for its own.
            auto dc = View()->GetPreparedDC();
            text->SetText(dc.get(), words, 0);
        }
        Select({text});
        return text;
    }
    // A snapshot of a text's format as plain values. The height is in twentieths of a point,
    // effects adds up 1 for bold, 2 for italic and 4 for underline, and alignment is 1 left, 2
    // right, 3 centre, 4 justify.
    struct TextFormat {
        std::string face;
        int height = 0, effects = 0, alignment = 1;
    };
    static TextFormat FormatOf(CTextCad* text) {
        TextFormat f;
        text->QueryFormat(f.face, &f.height, &f.effects, &f.alignment);
        return f;
    }
    CLine* SelectNewLine() {
        auto* line = new CLine(CVector(-50, 0, 0), CVector(50, 20, 0));
        Drawing()->AddFigure(line);
        line->Refresh();
        Select({line});
        return line;
    }
};

TEST_F(PanelMenusTest, PageMenusShowTheirEntriesAndTicks) {
    // A reference into the drawing, so the writes below take effect directly. They do not pass
    // through a menu and leave the modified flag alone, which the end of the test relies on.
    PrintSettings& page = Drawing()->m_pageSetup;
    page.showPage = false;
    page.orientation = PrintSettings::kAutomatic;
    page.scalePaper = 1;
    // With scalePaper 1 this reads as 1 : 50, the sixth entry in the Scale menu.
    page.scaleDrawing = 50;
    auto shown = Choose("Page", {});
    ExpectEntries(shown->entries, {{"Shown", 1, false}, {"Hidden", 2, true}}, "Page");
    // An automatic orientation ticks Portrait.
    shown = Choose("Orientation", {});
    ExpectEntries(shown->entries, {{"Portrait", 1, true}, {"Landscape", 2, false}}, "Orientation");
    shown = Choose("Scale", {});
    ExpectEntries(shown->entries,
                  {{"1 : 1", 1, false}, {"1 : 2", 2, false}, {"1 : 5", 3, false}, {"1 : 10", 4, false},
                   {"1 : 20", 5, false}, {"1 : 50", 6, true}, {"1 : 100", 7, false}, {"1 : 200", 8, false},
                   {"1 : 500", 9, false}, {"2 : 1", 10, false}, {"5 : 1", 11, false}},
                  "Scale");
    // Paper: one sub-menu per group in order of first appearance; ids are
    // the presets' places.
    shown = Choose("Paper", {"Screen"});
    // Asserted because the loop below indexes four entries. The path names only a group, so the
    // sub-menu opens and is then dismissed without a choice.
    ASSERT_EQ(shown->entries.size(), 4u);
    const char* const groups[4] = {"Paper", "Print", "Social media", "Screen"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown->entries[std::size_t(i)].text, groups[i]);
        EXPECT_TRUE(shown->entries[std::size_t(i)].submenu);
    }
    // Here last is the sub-menu that was opened, while entries stays the top level. Ids count
    // through all groups instead of restarting: Paper has 1 to 10 and Screen ends at 38.
    ExpectEntries(shown->last,
                  {{"HD 1920 x 1080", 36, false},
                   {"Slide 16:9 (1280 x 720)", 37, false},
                   {"Slide 4:3 (1024 x 768)", 38, false}},
                  "Screen");
    shown = Choose("Paper", {"Paper"});
    EXPECT_EQ(shown->last.size(), 10u);
    EXPECT_EQ(Ticked(shown->last), std::vector<std::string>{"A4"});
    EXPECT_EQ(shown->last.front().id, 1);
    EXPECT_EQ(shown->last.back().text, "Tabloid");
    EXPECT_EQ(shown->last.back().id, 10);
    // Opening and dismissing changed nothing.
    EXPECT_FALSE(Drawing()->m_modified);
    EXPECT_FALSE(page.showPage);
}

TEST_F(PanelMenusTest, PageChoicesChangeTheSettingsInPlace) {
    // One preset and the page settings expected after choosing it. Width and height are in
    // millimetres with the short side first, orientation is 1 for portrait and 2 for landscape,
    // and row is the text the Paper row then shows.
    struct PaperCase {
        std::vector<std::string> path;
        int code;
        double width, height;
        int orientation;
        double margin; // all four
        const char* row;
    };
    PrintSettings& page = Drawing()->m_pageSetup;
    page.showPage = false;
    for (double& m : page.margins)
        m = 7;
    // The order matters, since margins carry over from case to case: 7 stays 7 for A3, the square
    // preset makes it 0, the brochure turns 0 into 10, the screen preset makes it 0 again and the
    // flyer brings back 10. Pixel sizes convert at 96 per inch, so 1080 pixels are 1080 / 96 *
    // 25.4 = 285.75 mm and 1920 are 508 mm.
    const PaperCase cases[] = {
        {{"Paper", "A3"}, 8, 297, 420, 1, 7, "A3"},
        // Square: portrait, no margins.
        {{"Social media", "Instagram post 1080 x 1080"}, -1, 285.75, 285.75, 1, 0, "Instagram post 1080 x 1080"},
        // Landscape preset stored short side first; margins that were 0 become 10.
        {{"Print", "Brochure A4 landscape (trifold)"}, -1, 210, 297, 2, 10, "A4"},
        // Named by the first preset of its size.
        {{"Screen", "HD 1920 x 1080"}, -1, 285.75, 508, 2, 0, "Instagram / TikTok story 1080 x 1920"},
        // Stored like A5 and read back as A5.
        {{"Print", "Flyer A5"}, 11, 148, 210, 1, 10, "A5"},
    };
    for (const PaperCase& c : cases) {
        std::vector<std::string> path = c.path;
        auto shown = Choose("Paper", path);
        ASSERT_TRUE(shown->chose) << c.path.back();
        EXPECT_EQ(page.paperCode, c.code) << c.path.back();
        // The tolerance leaves room for a size rounded to hundredths of a millimetre.
        EXPECT_NEAR(page.paperWidth, c.width, 0.006) << c.path.back();
        EXPECT_NEAR(page.paperHeight, c.height, 0.006) << c.path.back();
        EXPECT_EQ(page.orientation, c.orientation) << c.path.back();
        for (double m : page.margins)
            EXPECT_EQ(m, c.margin) << c.path.back();
        EXPECT_TRUE(page.showPage) << c.path.back();
        EXPECT_EQ(panel->GetRowValue("Paper"), c.row) << c.path.back();
    }
    // After the flyer only the Paper group's A5 is ticked.
    auto shown = Choose("Paper", {"Print"});
    // The flyer itself is not ticked here although it was the entry chosen, because its size is
    // now taken for the A5 of the Paper group.
    EXPECT_TRUE(Ticked(shown->last).empty());
    shown = Choose("Paper", {"Paper"});
    EXPECT_EQ(Ticked(shown->last), std::vector<std::string>{"A5"});

    // Orientation, scale and page, each marking the drawing modified.
    struct ChoiceCase {
        const char* row;
        const char* entry;
        const char* value; // the row afterwards
    };
    const ChoiceCase choices[] = {{"Page", "Hidden", "Hidden"},     {"Orientation", "Landscape", "Landscape"},
                                  {"Page", "Shown", "Shown"},       {"Orientation", "Portrait", "Portrait"},
                                  {"Scale", "1 : 100", "1 : 100"},  {"Scale", "2 : 1", "2 : 1"}};
    // The choices build on each other. When Page is set to Shown, the Landscape choice before it
    // has already shown the page, yet the drawing must still be marked modified: picking the
    // current value counts as a change.
    for (const ChoiceCase& c : choices) {
        Drawing()->m_modified = false;
        // Set again for each choice, so that the check at the end of the loop can tell the Scale
        // row, which clears it, from the rows that must leave it true.
        page.fitToPage = true;
        // Hidden first for the rows other than Page, to prove that the choice itself brings the
        // page back.
        if (std::strcmp(c.row, "Page") != 0)
            page.showPage = false;
        ASSERT_TRUE(Choose(c.row, {c.entry})->chose) << c.entry;
        EXPECT_EQ(panel->GetRowValue(c.row), c.value) << c.entry;
        EXPECT_TRUE(Drawing()->m_modified) << c.entry;
        if (std::strcmp(c.row, "Page") != 0) {
            EXPECT_TRUE(page.showPage) << c.entry; // the other choices show the page
        }
        EXPECT_EQ(page.fitToPage, std::strcmp(c.row, "Scale") != 0) << c.entry;
    }
    // The last choice was 2 : 1, so the paper part comes first and the drawing part second.
    EXPECT_EQ(page.scalePaper, 2);
    EXPECT_EQ(page.scaleDrawing, 1);
    // Choosing 1 : 100 again keeps it ticked and clears fit to page.
    Choose("Scale", {"1 : 100"});
    page.fitToPage = true;
    Choose("Scale", {"1 : 100"});
    EXPECT_FALSE(page.fitToPage);
    EXPECT_EQ(Ticked(Choose("Scale", {})->entries), std::vector<std::string>{"1 : 100"});
}

TEST_F(PanelMenusTest, LayerMenuMovesTheSelectionOneUndoStep) {
    // The ampersand in the second name is deliberate test data: Qt menus treat a single one as a
    // shortcut mark, and the name must still come through whole in the entry and the row.
    for (const char* name : {"Walls", "Doors & windows"}) {
        LayerRecord layer;
        layer.name = name;
        layer.hidden = false;
        Drawing()->m_layers.push_back(layer);
    }
    CFigure* box = SelectNewRectangle(0, 0, 40, 30);
    Idle();
    // Kept as a copy, since the choice moves the figure to another layer and the old name is
    // needed for the tick and for the undo check.
    const std::string before = box->GetLayerRecord().name;
    auto shown = Choose("Layer", {"Doors & windows"});
    ASSERT_TRUE(shown->chose);
    std::vector<EntryCase> expected;
    for (std::size_t i = 0; i < Drawing()->GetLayers().size(); ++i) {
        const std::string& name = Drawing()->GetLayers()[i].name;
        // The id is the layer's place counted from 1. EntryCase stores only a pointer to the name,
        // so the layers must stay unchanged until ExpectEntries has run. The tick belongs to the
        // old layer because the menu was recorded before the choice.
        expected.push_back({name.c_str(), int(i) + 1, name == before});
    }
    ExpectEntries(shown->entries, expected, "Layer");
    EXPECT_EQ(box->GetLayerRecord().name, "Doors & windows");
    EXPECT_EQ(panel->GetRowValue("Layer"), "Doors & windows");
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(box->GetLayerRecord().name, before);
}

TEST_F(PanelMenusTest, LineHeadMenusSetEitherEnd) {
    CLine* line = SelectNewLine();
    auto shown = Choose("Start", {"Arrow"});
    ExpectEntries(shown->entries,
                  {{"None", 1, true},
                   {"Arrow", 2, false},
                   {"Open arrow", 3, false},
                   {"Dot", 4, false},
                   {"Circle", 5, false},
                   {"Square", 6, false},
                   {"Diamond", 7, false}},
                  "Start");
    // The stored head is the entry's id less one: None is 0, Arrow with id 2 is 1, and Diamond
    // with id 7 is 6.
    EXPECT_EQ(line->GetStartHead(), 1);
    EXPECT_TRUE(Drawing()->m_modified);
    shown = Choose("End", {"Diamond"});
    // The End menu still ticks None after Start was given an arrow, so the two ends are kept
    // apart.
    EXPECT_EQ(Ticked(shown->entries), std::vector<std::string>{"None"});
    EXPECT_EQ(line->GetEndHead(), 6);
    EXPECT_EQ(line->GetStartHead(), 1);
    EXPECT_EQ(Ticked(Choose("Start", {})->entries), std::vector<std::string>{"Arrow"});
    EXPECT_EQ(panel->GetRowValue("End"), "Diamond");
}

TEST_F(PanelMenusTest, FontMenuListsTheFacesInTheirStandIns) {
    CTextCad* text = SelectNewText("Label");
    auto shown = Choose("Font", {"Georgia"});
    const char* const faces[15] = {"Segoe UI", "Arial",        "Calibri",       "Cambria",      "Georgia",
                                   "Times New Roman", "Verdana", "Tahoma",     "Trebuchet MS", "Courier New",
                                   "Consolas", "Impact",       "Comic Sans MS", "Segoe Script", "Gabriola"};
    // Fifteen faces, a separator and the dialog entry make 17. The assert protects the fixed
    // indexes 15 and 16 below.
    ASSERT_EQ(shown->entries.size(), 17u);
    const std::string current = FormatOf(text).face.empty() ? "Arial" : FormatOf(text).face;
    for (int i = 0; i < 15; ++i) {
        const ShownMenuEntry& e = shown->entries[std::size_t(i)];
        EXPECT_EQ(e.text, faces[i]);
        EXPECT_EQ(e.id, i + 1);
        // The label keeps the listed name while the family is whatever InstalledFontFace gives for
        // it. Asking at run time keeps the test independent of the fonts on the machine.
        EXPECT_EQ(e.family, InstalledFontFace(faces[i])) << faces[i];
    }
    EXPECT_TRUE(shown->entries[15].separator);
    EXPECT_EQ(shown->entries[16].text, "More fonts...");
    EXPECT_EQ(shown->entries[16].id, kPanelMoreFonts);
    EXPECT_EQ(FormatOf(text).face, "Georgia");
    EXPECT_TRUE(Drawing()->m_modified);
    // Ticked without regard to case.
    CharFormat lower;
    // The mask limits the change to the face, so height and effects stay as they were.
    lower.dwMask = CFM_FACE;
    lower.SetFace("courier new");
    {
        auto dc = View()->GetPreparedDC();
        text->ApplyCharFormat(dc.get(), lower);
    }
    EXPECT_EQ(Ticked(Choose("Font", {})->entries), std::vector<std::string>{"Courier New"});
    // One undo step puts the face back.
    const std::size_t depth = Drawing()->UndoEntryCount();
    Choose("Font", {"Impact"});
    EXPECT_EQ(Drawing()->UndoEntryCount(), depth + 1);
    EXPECT_EQ(FormatOf(text).face, "Impact");
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    Idle();
    // The text is looked up in the drawing again instead of through the old pointer, so the check
    // also holds if undo put a different object in its place.
    CTextCad* back = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (auto* t = dynamic_cast<CTextCad*>(Figure(i)))
            back = t;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(FormatOf(back).face, "courier new");
}

TEST_F(PanelMenusTest, MoreFontsAsksTheFontDialog) {
    CTextCad* text = SelectNewText("Label");
    const std::string start = FormatOf(text).face;
    struct DialogCase {
        bool ok;
        const char* answer;
        const char* face; // afterwards
    };
    // A null face means the text must stay as it was. A cancelled dialog is ignored even though it
    // filled in Verdana, an accepted but empty name is ignored too, and only an accepted name is
    // applied. That name need not be one the menu lists.
    const DialogCase cases[] = {{false, "Verdana", nullptr}, {true, "", nullptr}, {true, "DejaVu Sans", "DejaVu Sans"}};
    for (const DialogCase& c : cases) {
        std::string asked;
        SetFontDialogAnswerer([&](std::string& face) {
            // The argument works both ways: it arrives with the text's current face, which is
            // saved here before the answer overwrites it.
            asked = face;
            face = c.answer;
            return c.ok;
        });
        const std::string before = FormatOf(text).face;
        Drawing()->m_modified = false;
        ASSERT_TRUE(Choose("Font", {"More fonts..."})->chose);
        EXPECT_EQ(asked, before) << c.answer;
        EXPECT_EQ(FormatOf(text).face, c.face ? c.face : before) << c.answer;
        EXPECT_EQ(Drawing()->m_modified, c.face != nullptr) << c.answer;
    }
    (void)start;
}

TEST_F(PanelMenusTest, SizeStyleAndAlignMenus) {
    CTextCad* text = SelectNewText("Label");
    auto shown = Choose("Size", {"24 pt"});
    ASSERT_EQ(shown->entries.size(), 20u);
    const int sizes[20] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 60, 72, 96, 120, 144};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(shown->entries[std::size_t(i)].text, std::to_string(sizes[i]) + " pt");
        // The id is the place in the list, not the size: 24 pt is the tenth entry and has id 10.
        EXPECT_EQ(shown->entries[std::size_t(i)].id, i + 1);
    }
    // 24 points times 20 units per point.
    EXPECT_EQ(FormatOf(text).height, 480);
    EXPECT_EQ(panel->GetRowValue("Size"), "24 pt");
    EXPECT_EQ(Ticked(Choose("Size", {})->entries), std::vector<std::string>{"24 pt"});

    // Style toggles each bit; Regular clears all three.
    struct StyleCase {
        const char* entry;
        int effects; // afterwards
        const char* row;
    };
    // Each case starts from the effects the one before left: 0, 1, 3, 2, 6, 7, then 0. The second
    // Bold takes 1 away from 3 and leaves 2. The row names the styles in a fixed order, whatever
    // order they were chosen in. The tab and shortcut are part of the entry's text.
    const StyleCase styles[] = {{"Bold\tCtrl+B", 1, "Bold"},
                                {"Italic\tCtrl+I", 3, "Bold Italic"},
                                {"Bold\tCtrl+B", 2, "Italic"},
                                {"Underline\tCtrl+U", 6, "Italic Underline"},
                                {"Bold\tCtrl+B", 7, "Bold Italic Underline"},
                                {"Regular", 0, "Regular"}};
    for (const StyleCase& c : styles) {
        // Read before the choice, because the recorded menu shows the old ticks. Underline has id
        // 3 but bit 4, and Regular is not ticked even when the effects are 0.
        const int before = FormatOf(text).effects;
        shown = Choose("Style", {c.entry});
        ExpectEntries(shown->entries,
                      {{"Bold\tCtrl+B", 1, (before & 1) != 0},
                       {"Italic\tCtrl+I", 2, (before & 2) != 0},
                       {"Underline\tCtrl+U", 3, (before & 4) != 0},
                       {"", 0, false},
                       {"Regular", 4, false}},
                      c.entry);
        EXPECT_EQ(FormatOf(text).effects, c.effects) << c.entry;
        EXPECT_EQ(panel->GetRowValue("Style"), c.row) << c.entry;
    }

    struct AlignCase {
        const char* entry;
        int alignment;
    };
    // Menu ids and stored values differ for two entries: Centre has id 2 but is stored as 3, and
    // Right has id 3 but is stored as 2.
    const AlignCase aligns[] = {{"Centre", 3}, {"Right", 2}, {"Justify", 4}, {"Left", 1}};
    for (const AlignCase& c : aligns) {
        const int before = FormatOf(text).alignment;
        shown = Choose("Align", {c.entry});
        ExpectEntries(shown->entries,
                      {{"Left", 1, before == 1}, {"Centre", 2, before == 3}, {"Right", 3, before == 2},
                       {"Justify", 4, before == 4}},
                      c.entry);
        EXPECT_EQ(FormatOf(text).alignment, c.alignment) << c.entry;
        EXPECT_EQ(panel->GetRowValue("Align"), c.entry) << c.entry;
    }
}

TEST_F(PanelMenusTest, ADismissedMenuChangesNothing) {
    struct DismissCase {
        const char* row;
        int select; // 0 nothing, 1 a line, 2 a text
    };
    const DismissCase cases[] = {{"Page", 0},  {"Paper", 0}, {"Orientation", 0}, {"Scale", 0}, {"Layer", 1},
                                 {"Start", 1}, {"End", 1},   {"Font", 2},        {"Size", 2},  {"Style", 2},
                                 {"Align", 2}};
    // Fails the test if dismissing the Font menu gets as far as the font dialog.
    SetFontDialogAnswerer([](std::string&) {
        ADD_FAILURE() << "no dialog";
        return false;
    });
    CLine* line = nullptr;
    CTextCad* text = nullptr;
    for (const DismissCase& c : cases) {
        // Figures are made on first need and reused, so the four page rows are tried on an empty
        // drawing. Once a figure exists it is checked for the later rows too, even when it is not
        // the one selected.
        if (c.select == 1 && !line)
            line = SelectNewLine();
        if (c.select == 2 && !text)
            text = SelectNewText("Label");
        // The cast gives both branches a common type; CLine* and CTextCad* would not convert to
        // each other.
        Select(c.select == 0 ? std::vector<CFigure*>{} : std::vector<CFigure*>{c.select == 1 ? (CFigure*)line : text});
        const PrintSettings page = Drawing()->m_pageSetup;
        const TextFormat format = text ? FormatOf(text) : TextFormat{};
        const std::string layer = line ? line->GetLayerRecord().name : "";
        // Packs both heads into one number, for example 1 and 6 into 16. This is unambiguous
        // because the menu offers only heads 0 to 6.
        const int heads = line ? line->GetStartHead() * 10 + line->GetEndHead() : 0;
        const int figures = Count();
        // Cleared only after the figures were added and selected, so that the flag reports on the
        // menu alone.
        Drawing()->m_modified = false;
        auto shown = Choose(c.row, {});
        EXPECT_TRUE(shown->showed) << c.row;
        EXPECT_FALSE(shown->chose) << c.row;
        EXPECT_TRUE(Drawing()->m_pageSetup == page) << c.row;
        EXPECT_FALSE(Drawing()->m_modified) << c.row;
        EXPECT_EQ(Count(), figures) << c.row;
        if (text) {
            const TextFormat now = FormatOf(text);
            EXPECT_EQ(now.face, format.face) << c.row;
            EXPECT_EQ(now.height, format.height) << c.row;
            EXPECT_EQ(now.effects, format.effects) << c.row;
            EXPECT_EQ(now.alignment, format.alignment) << c.row;
        }
        if (line) {
            EXPECT_EQ(line->GetLayerRecord().name, layer) << c.row;
            EXPECT_EQ(line->GetStartHead() * 10 + line->GetEndHead(), heads) << c.row;
        }
    }
}

TEST_F(PanelMenusTest, AChoiceAfterTheSelectionWentMeanwhileChangesNothing) {
    struct GoneCase {
        const char* row;
        std::vector<std::string> path;
        bool text; // else a line
    };
    const GoneCase cases[] = {{"Font", {"Georgia"}, true},  {"Size", {"24 pt"}, true},
                              {"Style", {"Bold\tCtrl+B"}, true}, {"Align", {"Centre"}, true},
                              {"Start", {"Arrow"}, false},    {"Layer", {"Normal"}, false}};
    // The delete leaves the drawing empty, so each case starts with no figures and the count of 0
    // below holds for all of them.
    for (const GoneCase& c : cases) {
        if (c.text)
            SelectNewText("Label");
        else
            SelectNewLine();
        // The selected figure is deleted while the menu is open (as an
        // agent's tool call may).
        auto shown = Choose(c.row, c.path, [] { ASSERT_TRUE(Commands().Run(kIdEditClear)); });
        // The entry still counts as chosen, so the choice is really delivered after its figure has
        // gone. It must then do nothing: no figure comes back and the panel shows an empty
        // selection.
        EXPECT_TRUE(shown->chose) << c.row;
        EXPECT_EQ(Count(), 0) << c.row;
        EXPECT_EQ(panel->GetRowValue("Selection"), "Nothing selected") << c.row;
    }
}
