/*
 * Checks that the commands offered to agents can also be found on a menu, first with hand-built
 * menu trees and then on the running program. The search descends through nested popups, in the
 * resource menus as well as in the live menu bar, and a command counts as found when one of the
 * menus holds it. Rows found nowhere, or a table with fewer than 40 rows, become failure texts.
 * The program tests bind a context before they run the case and reset the shared run guards
 * afterwards.
 */
#include "selftest/uicases/AiCommandCases.h"

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "scripting/McpMenuCommands.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/ui_case_app.h"
#include "selftest/uicases/UiCases.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
MenuItemData Item(unsigned id) {
    MenuItemData item;
    item.id = id;
    item.label = "item";
    return item;
}

// The id is left at its default, so a popup looks like a separator to a search that compares ids
// alone; that is what the lookup of id 0 tests.
MenuItemData Popup(std::vector<MenuItemData> items) {
    MenuItemData popup;
    popup.popup = true;
    popup.label = "popup";
    popup.items = std::move(items);
    return popup;
}

TEST(AiCommandMenus, EveryDepthIsSearchedAndPopupsAndSeparatorsNeverMatch) {
    MenuItemData separator;
    separator.separator = true;
    const std::vector<MenuItemData> menu = {Item(10), separator,
                                            Popup({Item(20), Popup({Popup({Item(30)})})})};
    EXPECT_TRUE(MenuHoldsCommand(&menu, 10));
    EXPECT_TRUE(MenuHoldsCommand(&menu, 20));
    EXPECT_TRUE(MenuHoldsCommand(&menu, 30)) << "three submenus deep";
    EXPECT_FALSE(MenuHoldsCommand(&menu, 0)) << "the separator and the popups carry id 0";
    EXPECT_FALSE(MenuHoldsCommand(&menu, 40));
    EXPECT_FALSE(MenuHoldsCommand(nullptr, 10)) << "a missing menu";
}

TEST(AiCommandMenus, RowsOnNoMenuAreNamedAndAShortTableIsReported) {
    std::vector<MenuCommandRow> rows;
    // Ids run from 1000 to 1067, so the two left out, 1005 and 1060, are row5 and row60. Failures
    // come in row order.
    for (unsigned i = 0; i < 68; ++i)
        rows.push_back({"row" + std::to_string(i), 1000 + i});
    const auto onMenu = [](unsigned id) { return id != 1005 && id != 1060; };
    EXPECT_EQ(MenuCommandFailures(rows, onMenu), (std::vector<std::string>{"row5 is on no menu", "row60 is on no menu"}));
    EXPECT_TRUE(MenuCommandFailures(rows, [](unsigned) { return true; }).empty());
    // One row under the minimum of 40 is reported even though each row is on a menu; 40 exactly
    // passes.
    rows.resize(39);
    EXPECT_EQ(MenuCommandFailures(rows, [](unsigned) { return true; }), (std::vector<std::string>{"only 39 commands"}));
    rows.resize(40);
    EXPECT_TRUE(MenuCommandFailures(rows, [](unsigned) { return true; }).empty());
}

TEST(AiCommandMenus, ACommandOnAnyOfTheThreeMenusCounts) {
    const std::vector<MenuItemData> main = {Popup({Item(10)})};
    const std::vector<MenuItemData> popup = {Popup({Item(20), Popup({Item(30)})})};
    EXPECT_TRUE(OnAnyMenu(nullptr, &main, &popup, 10));
    EXPECT_TRUE(OnAnyMenu(nullptr, &main, &popup, 20)) << "only on the right-click menu";
    EXPECT_TRUE(OnAnyMenu(nullptr, &main, &popup, 30));
    EXPECT_FALSE(OnAnyMenu(nullptr, &main, &popup, 40));
    EXPECT_FALSE(OnAnyMenu(nullptr, nullptr, nullptr, 10));
    // Forty copies of one row reach the minimum, so the short-table message stays away and only
    // the added row can fail. Repeated rows are no failure.
    std::vector<MenuCommandRow> rows(40, MenuCommandRow{"right-click only", 20});
    rows.push_back({"nowhere", 40});
    EXPECT_EQ(MenuCommandFailures(rows, [&](unsigned id) { return OnAnyMenu(nullptr, &main, &popup, id); }),
              (std::vector<std::string>{"nowhere is on no menu"}));
}

class AiCommandCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    void TearDown() override {
        // BindContext pointed the progress log into this test's folder. The guards are shared by
        // the whole process, so they are put back before the base class takes the fixture down.
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    // The case list must gain exactly one entry. A failed ASSERT returns from this helper only,
    // and the case is then not run.
    void RunCase() {
        std::vector<Case> cases;
        AiCommandCases(cases);
        ASSERT_EQ(cases.size(), 1u);
        EXPECT_EQ(cases[0].menu, "AI commands");
        EXPECT_EQ(cases[0].key, "aicommands");
        cases[0].run(ctx);
    }
};

TEST_F(AiCommandCasesAppTest, EveryAgentCommandIsOnAMenu) {
    ASSERT_GE(McpMenuCommandCount(), 40);
    RunCase();
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_EQ(ctx.count(), 0) << "the case only reads menus";
}

TEST_F(AiCommandCasesAppTest, TheLiveMenuBarIsSearchedThroughItsSubmenus) {
    QMenuBar* bar = app.MainFrame()->menuBar();
    constexpr unsigned kAdded = 64999; // no command of the resources
    EXPECT_FALSE(LiveMenuHoldsCommand(bar, kAdded));
    auto* outer = new QMenu("Added", bar);
    QMenu* inner = outer->addMenu("Inner");
    QAction* action = inner->addAction("added");
    // The live search recognises an action by its object name, which holds the command id as
    // decimal text; the visible label plays no part.
    action->setObjectName(QString::number(kAdded));
    bar->addMenu(outer);
    EXPECT_TRUE(LiveMenuHoldsCommand(bar, kAdded)) << "a command the program added to the live menu";
    // The resource menu is a separate tree that additions to the live bar do not reach, which is
    // why the live bar needs a search of its own.
    EXPECT_FALSE(MenuHoldsCommand(&ProgramResources().menus.at(kMenuMain), kAdded));
    // The entry is taken off the bar before the menu is deleted, and deleting the outer menu takes
    // the inner one and its action along. The lookup below confirms that the bar no longer holds
    // the command.
    bar->removeAction(outer->menuAction());
    delete outer;
    EXPECT_FALSE(LiveMenuHoldsCommand(bar, kAdded));
    EXPECT_FALSE(LiveMenuHoldsCommand(nullptr, kAdded));
}

} // namespace
