// The command palette in the running program: its rows, the filter, and
// how a chosen command runs.
#include "ui/CCommandPalette.h"

#include "app/running_app.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "ui/CommandNames.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <set>

namespace {

// Drives the command palette of the started program with simulated keys and clicks, and checks its
// rows, its ranking and the moment a chosen command takes effect. Tests open it with OpenByKey,
// type with Search and read Visible, whose numbers are indices into Entries.
// CCommandPalette::Current is null once the palette has closed, so a test must open it again after
// Enter, Esc or a click outside. A chosen command runs from the event loop, which is why
// processEvents comes before its effect is checked.
class CommandPalette : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
    }
    void TearDown() override {
        // A failed ASSERT can leave the palette open. It is closed and pending events are handled
        // first, so that a late command cannot set the modified flag again after it is cleared.
        if (CCommandPalette* open = CCommandPalette::Current()) open->Dismiss();
        QApplication::processEvents();
        app.Document()->SetModifiedFlag(false);
    }
    // Ctrl+K in the view, as the user opens it.
    CCommandPalette* OpenByKey() {
        // While the palette is open the key goes to its search field; otherwise the view takes the
        // focus and receives it.
        QWidget* target = View();
        if (CCommandPalette* open = CCommandPalette::Current())
            target = open->SearchEdit();
        else
            View()->setFocus();
        QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
        return CCommandPalette::Current();
    }
    void Search(CCommandPalette* palette, const char* text) {
        // Without the clear, the typed characters would be added to the previous query.
        palette->SearchEdit()->clear();
        QTest::keyClicks(palette->SearchEdit(), QString::fromLatin1(text));
    }
    std::vector<std::string> Names(CCommandPalette* palette) {
        std::vector<std::string> names;
        for (int i : palette->Visible()) names.push_back(palette->Entries()[std::size_t(i)].name);
        return names;
    }
    // The result points into the palette's own list, so it must not be used after the palette has
    // gone. It is null when no row has the id.
    const PaletteEntry* Find(CCommandPalette* palette, unsigned id) {
        for (const PaletteEntry& entry : palette->Entries())
            if (entry.id == id) return &entry;
        return nullptr;
    }
};

TEST_F(CommandPalette, RowsComeFromTheMenuThenTheRail) {
    CCommandPalette* palette = OpenByKey();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->SearchEdit()->hasFocus());
    const PaletteEntry* open = Find(palette, kIdFileOpen);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name, "Open");
    EXPECT_EQ(open->path, "File");
    EXPECT_EQ(open->accelerator, "Ctrl+O");
    // The menu's rows first, each id once; then the rail's own, under
    // their group's name.
    std::vector<PaletteEntry> menu;
    CollectMenuEntries(app.MainFrame()->menuBar(), "", menu);
    // Strictly less: the rail has to add at least one row of its own. The menu is collected afresh
    // here to give the expected ids and order for the first rows.
    ASSERT_LT(menu.size(), palette->Entries().size());
    std::set<unsigned> ids;
    std::set<std::string> groups;
    for (int g = 0; g < GetRailGroupCount(); ++g) groups.insert(GetRailGroupName(g));
    for (std::size_t i = 0; i < palette->Entries().size(); ++i) {
        const PaletteEntry& entry = palette->Entries()[i];
        EXPECT_NE(entry.id, 0u);
        // insert reports false for an id seen before, so a command found in both the menu and the
        // rail may have only one row.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_EQ(entry.name.find('&'), std::string::npos) << entry.name;
        EXPECT_EQ(entry.name.find("..."), std::string::npos) << entry.name;
        if (i < menu.size()) {
            EXPECT_EQ(entry.id, menu[i].id);
        } else {
            EXPECT_TRUE(groups.count(entry.path)) << entry.name;
            EXPECT_TRUE(entry.accelerator.empty()) << entry.name;
        }
    }
    // All rows with an empty search, ten shown at a time.
    EXPECT_EQ(palette->Visible().size(), palette->Entries().size());
    // The row height is cut to a whole pixel before it is multiplied: at a scale of 1.25 a row is
    // 42 pixels, not 42.5, and ten rows are 420, not 425.
    EXPECT_EQ(palette->List()->height(), 10 * int(34 * GetDpiScale(palette)));
}

TEST_F(CommandPalette, TheFilterRanksNameStartsFirst) {
    // The expected rows are indices into this list, not ids. "zoom" gives 0 and 3, whose names
    // start with it, before 1, "Fit Zoom". Every word must be found in the name or the path, in
    // any order: "in view" finds only "Zoom In" under "View > Zoom", and "fil" finds "Open"
    // through its path. No name starts with "view zoom", so its rows keep the list's order.
    const std::vector<PaletteEntry> entries = {
        {1, "Zoom In", "View > Zoom", ""}, {2, "Fit Zoom", "View", ""}, {3, "Open", "File", "Ctrl+O"},
        {4, "Zoom Out", "View > Zoom", ""}, {5, "Line", "Draw", ""},
    };
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},        {"zoom", {0, 3, 1}},     {"  ZOOM  ", {0, 3, 1}}, {"view zoom", {0, 1, 3}},
        {"zoom view out", {3}},       {"fil", {2}},            {"nothing", {}},         {"   ", {0, 1, 2, 3, 4}},
        {"zoom in view > zoom x", {}}, {"in view", {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterPaletteEntries(entries, c.query), c.rows) << c.query;
}

TEST_F(CommandPalette, EnterRunsTheCommandOnceThePaletteIsGone) {
    const bool dark = IsDarkTheme();
    CCommandPalette* palette = OpenByKey();
    Search(palette, "dark theme");
    ASSERT_FALSE(palette->Visible().empty());
    EXPECT_EQ(palette->Entries()[std::size_t(palette->Visible()[0])].id, kIdViewDarkTheme);
    QTest::keyClick(palette->SearchEdit(), Qt::Key_Return);
    // Enter closes the palette at once, but the command still waits in the event queue, so the
    // theme changes only with processEvents below.
    EXPECT_EQ(CCommandPalette::Current(), nullptr);
    EXPECT_EQ(IsDarkTheme(), dark) << "not before the palette is gone";
    QApplication::processEvents();
    EXPECT_EQ(IsDarkTheme(), !dark);
    SetDarkTheme(dark);

    // A command that cannot run now is not run: the first such entry that
    // its own name finds first; the drawing stays as it was.
    palette = OpenByKey();
    // 0 can stand for "none found", as no palette row has that id.
    unsigned disabled = 0;
    for (const PaletteEntry& entry : palette->Entries()) {
        if (CommandEnabled(entry.id))
            continue;
        Search(palette, entry.name.c_str());
        // Names may overlap, so the entry counts only if its own name puts it in the first row,
        // the one Enter picks. The break leaves that query in the search field for the key press
        // below.
        if (!palette->Visible().empty() && palette->Entries()[std::size_t(palette->Visible()[0])].id == entry.id) {
            disabled = entry.id;
            break;
        }
    }
    ASSERT_NE(disabled, 0u);
    const std::size_t undo = Drawing()->UndoEntryCount();
    const int figures = Count();
    QTest::keyClick(palette->SearchEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo) << disabled;
    EXPECT_EQ(Count(), figures) << disabled;
}

TEST_F(CommandPalette, KeysClicksAndTheEmptyState) {
    // View > Search Commands opens it; Ctrl+K while open focuses it only.
    ASSERT_TRUE(Commands().Run(kIdViewSearchCommands));
    CCommandPalette* palette = CCommandPalette::Current();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(OpenByKey(), palette);
    EXPECT_TRUE(palette->SearchEdit()->hasFocus());

    Search(palette, "zoom");
    const int rows = int(palette->Visible().size());
    ASSERT_GT(rows, 2);
    QTest::keyClick(palette->SearchEdit(), Qt::Key_Up);
    EXPECT_EQ(palette->List()->currentRow(), 0);
    // From row 0, rows - 1 presses reach the end; the three extra ones show that Down stops there
    // and does not wrap to the top.
    for (int i = 0; i < rows + 2; ++i) QTest::keyClick(palette->SearchEdit(), Qt::Key_Down);
    EXPECT_EQ(palette->List()->currentRow(), rows - 1);

    // No match: the list hides, the palette keeps one row's room, Enter does nothing.
    Search(palette, "no such command at all");
    EXPECT_TRUE(palette->Visible().empty());
    EXPECT_FALSE(palette->List()->isVisible());
    QTest::keyClick(palette->SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(CCommandPalette::Current(), palette);
    // Rendering the palette here also exercises the painting of its empty state.
    const QImage shown = palette->grab().toImage();
    EXPECT_FALSE(shown.isNull());

    // Esc closes it; so does a click outside. Nothing runs.
    QTest::keyClick(palette->SearchEdit(), Qt::Key_Escape);
    EXPECT_EQ(CCommandPalette::Current(), nullptr);
    palette = OpenByKey();
    ASSERT_NE(palette, nullptr);
    Mouse(QEvent::MouseButtonPress, CPoint{20, 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CPoint{20, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(CCommandPalette::Current(), nullptr);
    QApplication::processEvents();
    // The click that closed the palette must not have drawn anything in the view either.
    EXPECT_EQ(Count(), 0);
}

TEST_F(CommandPalette, BlankAndLongQueriesAndMenuTexts) {
    CCommandPalette* palette = OpenByKey();
    Search(palette, "      ");
    EXPECT_EQ(palette->Visible().size(), palette->Entries().size());
    palette->SearchEdit()->setText(QString(300, QChar('z')));
    EXPECT_TRUE(palette->Visible().empty());
    std::vector<PaletteEntry> entries;
    QMenu menu;
    // Both the "&&" and the mnemonic's '&' are dropped, which leaves two blanks in "Save  Close".
    // The dots go too, and the text after the tab becomes the accelerator.
    QAction* a = menu.addAction(QStringLiteral("Save && &Close...\tCtrl+Shift+S"));
    a->setObjectName(QStringLiteral("700"));
    menu.addSeparator();
    QAction* b = menu.addAction(QString(300, QChar('x')));
    b->setObjectName(QStringLiteral("701"));
    // Repeats id 700, so it adds no row. With the separator skipped as well, the ids 700, 701 and
    // 702 make the three entries.
    QAction* again = menu.addAction(QStringLiteral("Again"));
    again->setObjectName(QStringLiteral("700"));
    QMenu* sub = menu.addMenu(QStringLiteral("&Sub\tmenu"));
    sub->addAction(QStringLiteral("Inner"))->setObjectName(QStringLiteral("702"));
    CollectMenuEntries(&menu, "Top", entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Save  Close");
    EXPECT_EQ(entries[0].accelerator, "Ctrl+Shift+S");
    // The name of 300 characters is cut to 255.
    EXPECT_EQ(entries[1].name.size(), 255u);
    // The sub-menu's title loses its '&' and everything from the tab on before it joins the path.
    EXPECT_EQ(entries[2].path, "Top > Sub");
}

} // namespace
