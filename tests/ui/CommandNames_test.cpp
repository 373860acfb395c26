/*
 * Checks where command names come from and which commands are left in the menus after pruning.
 * Most tests build a whole CMainFrame and walk its menu tree, reading each command id from the
 * object name of its action. The frame takes the environment variables and the profile into
 * account as it is built, so they are set before it. The last test prunes a menu made by hand,
 * which shows the rules one by one.
 */
#include "ui/CommandNames.h"

#include "app/CMainFrame.h"
#include "platform/commands/command_ids.h"
#include "ui/CModernStatus.h"
#include "app/app_fixture.h"
#include "platform/Profile.h"
#include "platform/commands/command_actions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace {

class CommandNamesTest : public ShellFixture {
protected:
    // The environment belongs to the process, so a value left behind would change the menus of the
    // tests that follow.
    void TearDown() override {
        unsetenv("ORVOCAD_SHOW_UNFINISHED");
        unsetenv("ORVOCAD_NO_NEW_SHELL");
    }
};

// Looks only at the direct entries of menu, which must not be null, and compares without the &
// that marks the access key. A nested menu takes two calls, as with Tools and then ToolBars.
QMenu* Popup(const QWidget* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text().remove('&') == text)
            return action->menu();
    return nullptr;
}

// Every command id left in the menu and its sub-menus.
void CollectIds(const QWidget* menu, std::set<unsigned>& ids) {
    // The entry that opens a sub-menu gives no id of its own. As ids is a set, a count of 1 below
    // means present and says nothing about twins.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            CollectIds(action->menu(), ids);
        else if (!action->isSeparator())
            ids.insert(action->objectName().toUInt());
    }
}

// No menu begins or ends with a separator or holds two in a row.
void ExpectNoStraySeparators(const QWidget* menu, const QString& path) {
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->menu()) {
            ExpectNoStraySeparators(actions[i]->menu(), path + " > " + actions[i]->text());
            continue;
        }
        if (!actions[i]->isSeparator())
            continue;
        // Looking back is enough, since two in a row are found at the second one. The test for i
        // != 0 has to come first, because it guards the index i - 1.
        EXPECT_TRUE(i != 0 && i != actions.size() - 1 && !actions[i - 1]->isSeparator())
            << path.toStdString() << " at " << i;
    }
}

} // namespace

TEST_F(CommandNamesTest, NamesComeFromTheTableTheStringsOrTheShownMenu) {
    // Without a frame only the table answers.
    EXPECT_EQ(GetCommandName(kIdEditSelect), "Select");
    EXPECT_EQ(GetCommandName(kIdFileSaveAs), "");
    // Written before the frame is built, so that it starts with its menu bar shown and the menu
    // texts can answer.
    WriteProfileInt("UI", "ClassicToolbars", 1); // the menu bar shown
    CMainFrame frame;
    struct Case {
        unsigned id;
        const char* name;
    };
    // kIdEditSelect's string says "Rectangle Selection": the table wins. kIdFileSaveAs takes
    // its string's tool tip, kIdFileImport and kIdDrawCalligraphicPenSettings (no string) their menu text.
    for (Case c : {Case{kIdEditSelect, "Select"}, Case{kIdFileSaveAs, "Save As"},
                   Case{kIdViewWalkIn, "Walk in and out of Object using the Arrow keys, Page Down and Page Up"},
                   Case{kIdFileImport, "Import"},
                   Case{kIdDrawCalligraphicPenSettings, "Calligraphic Pen Settings"}, Case{99999, ""}})
        EXPECT_EQ(GetCommandName(c.id), c.name) << c.id;
    // While the menu bar is hidden, the menus answer nothing.
    frame.menuBar()->hide();
    // Import is known only from its menu text and loses its name here, while Save As has a string
    // and keeps it.
    EXPECT_EQ(GetCommandName(kIdFileImport), "");
    EXPECT_EQ(GetCommandName(kIdFileSaveAs), "Save As");
    EXPECT_EQ(FindMenuItemText(nullptr, kIdFileImport), "");
}

TEST_F(CommandNamesTest, GroupsHoldTheirCommandsAndNothingOutside) {
    // Valid groups are 0 to 4. An index outside gives an empty name or list, so callers need no
    // range check of their own.
    EXPECT_EQ(GetRailGroupCount(), 5);
    EXPECT_EQ(GetRailGroupName(3), "Arrange");
    for (int outside : {-1, 5})
        EXPECT_EQ(GetRailGroupName(outside), "") << outside;
    EXPECT_TRUE(GetRailGroupCommands(5).empty());
    std::vector<int> annotate = GetRailGroupCommands(2);
    // Only one of the two outer arrow commands is in the group.
    EXPECT_NE(std::find(annotate.begin(), annotate.end(), kIdDimOuterArrowVertical), annotate.end());
    EXPECT_EQ(std::find(annotate.begin(), annotate.end(), kIdDimOuterArrowHorizontal), annotate.end());
    // A row added to or taken from the table needs this number changed too.
    EXPECT_EQ(CommandNameTable().size(), 100u);
}

TEST_F(CommandNamesTest, TheMainMenuIsPrunedUnlessAskedToShowEverything) {
    struct Case {
        const char* value; // null: unset
        bool pruned;
    };
    // An empty value counts like an unset one, and a value that begins with 0 is off even when
    // more follows: "0x" prunes like "0", while "yes" does not.
    for (Case c : {Case{nullptr, true}, Case{"", true}, Case{"0", true}, Case{"0x", true}, Case{"1", false},
                   Case{"yes", false}}) {
        if (c.value)
            setenv("ORVOCAD_SHOW_UNFINISHED", c.value, 1);
        else
            unsetenv("ORVOCAD_SHOW_UNFINISHED");
        EXPECT_EQ(ShowUnfinishedCommands(), !c.pruned) << (c.value ? c.value : "unset");
        CMainFrame frame;
        std::set<unsigned> ids;
        CollectIds(frame.menuBar(), ids);
        // kIdViewTop stands for the unfinished commands here: it is in the menus only when they
        // are asked for.
        const bool hasTop = ids.count(kIdViewTop) != 0;
        EXPECT_EQ(hasTop, !c.pruned) << (c.value ? c.value : "unset");
        EXPECT_EQ(Popup(frame.menuBar(), "Tools") != nullptr, true);
        EXPECT_EQ(Popup(Popup(frame.menuBar(), "Tools"), "ToolBars") != nullptr, !c.pruned);
    }
}

TEST_F(CommandNamesTest, EachShellLosesItsOwnCommandsAndTheActionsStay) {
    for (bool modern : {true, false}) {
        if (modern)
            unsetenv("ORVOCAD_NO_NEW_SHELL");
        else
            setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
        // A new frame in each round, because the shell is settled when it is built.
        CMainFrame frame;
        // Without the modern shell there is no modern status bar either.
        EXPECT_EQ(frame.ModernStatus() != nullptr, modern);
        std::set<unsigned> ids;
        CollectIds(frame.menuBar(), ids);
        // Gone from the menus in both shells.
        for (unsigned id : {kIdEditPasteSpecial, kIdMacroNew, kIdMacroEdit, kIdMacroRun, kIdViewTop,
                            kIdViewCameraSetting, kIdToolsAddinSettings})
            EXPECT_EQ(ids.count(id), 0u) << id;
        // These commands belong to the classic bars, so they stay only in the classic shell.
        for (unsigned id : {kIdViewStatusBar, kIdViewInfoBar, kIdViewZoomBar, kIdViewClassicToolbars,
                            kIdToolbarStandard, kIdToolbarLibrary})
            EXPECT_EQ(ids.count(id) != 0, !modern) << id << " modern " << modern;
        for (unsigned id : {kIdFileNew, kIdDrawPolyline, kIdViewSearchCommands, kIdHelpTipOfTheDay,
                            kIdDrawBox, kIdDrawLoftSurface, kIdModifySurfaceSmoothing, kIdModifySurfaceCap,
                            kIdDrawVolumeFromSurface, kIdHelpTopics, kIdStyleSolid, kIdWidthThick})
            EXPECT_EQ(ids.count(id), 1u) << id;
        // The titles stay; Tools > Macro goes, ToolBars with the modern shell.
        const QStringList titles = {"File", "Edit", "View", "Draw", "Dimension", "Modify", "Transform", "Arrange",
                                    "Tools", "Help"};
        for (const QString& title : titles)
            EXPECT_NE(Popup(frame.menuBar(), title), nullptr) << title.toStdString();
        QMenu* tools = Popup(frame.menuBar(), "Tools");
        EXPECT_EQ(Popup(tools, "Macro"), nullptr);
        EXPECT_EQ(Popup(tools, "ToolBars") != nullptr, !modern);
        ExpectNoStraySeparators(frame.menuBar(), "menu");
        // Items left the menus; the actions and their keys did not.
        ASSERT_NE(frame.Actions().Action(kIdEditPasteSpecial), nullptr);
        EXPECT_NE(frame.Actions().Action(kIdViewTop), nullptr);
    }
}

TEST_F(CommandNamesTest, PruningKeepsTheFirstOfTwinsAndDropsSeparatorsOnlyMenus) {
    // The id goes into the object name as well as the text, as in the frame's own menus.
    auto item = [](QMenu& menu, unsigned id) {
        QAction* action = menu.addAction(QString::number(id));
        action->setObjectName(QString::number(id));
        return action;
    };
    QMenu menu;
    menu.addSeparator();
    QAction* first = item(menu, kIdDrawPolyline);
    menu.addSeparator();
    menu.addSeparator();
    item(menu, kIdViewTop); // unfinished
    item(menu, kIdDrawPolyline);  // a twin
    menu.addSeparator();
    QMenu* separators = menu.addMenu("Only separators");
    separators->addSeparator();
    separators->addSeparator();
    menu.addSeparator();
    // Taking out the unfinished item and the twin leaves separators with nothing between them, and
    // the sub-menu has no command to keep it. Of the whole list only the first item stays.
    EXPECT_EQ(PruneMenu(&menu, true), 1);
    ASSERT_EQ(menu.actions().size(), 1);
    // The same object and not a copy: of the twins, the one added first is kept.
    EXPECT_EQ(menu.actions()[0], first);
    EXPECT_FALSE(IsMenuSeparator(&menu, 0));
    // An index past the end is answered with false, like an item that is no separator.
    EXPECT_FALSE(IsMenuSeparator(&menu, 5));
    // The second argument tells whether the modern shell is on: the info bar is dropped only
    // there, the other command in the classic shell too.
    EXPECT_TRUE(IsUnfinishedCommand(kIdViewInfoBar, true));
    EXPECT_FALSE(IsUnfinishedCommand(kIdViewInfoBar, false));
    EXPECT_TRUE(IsUnfinishedCommand(kIdModifyFfd4, false));
    PruneUnfinishedCommands(nullptr, true); // nothing to prune
}
