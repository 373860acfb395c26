// The UI command case of the agents' menu commands: every command that the
// AI assistant and the MCP tool run_menu_command may run by name is one a
// user reaches from a menu too, the live main menu, the main menu resource
// or the view's right-click menu. Nothing is sent to the program.

#include "selftest/uicases/AiCommandCases.h"

#include "selftest/uicases/UiCases.h"

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "scripting/McpMenuCommands.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

bool MenuHoldsCommand(const std::vector<MenuItemData>* items, unsigned id) {
    if (!items) return false;
    for (const MenuItemData& item : *items) {
        if (item.popup) {
            if (MenuHoldsCommand(&item.items, id)) return true;
        } else if (!item.separator && item.id == id) {
            return true;
        }
    }
    return false;
}

bool LiveMenuHoldsCommand(const QWidget* menu, unsigned id) {
    if (!menu) return false;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (const QMenu* submenu = action->menu()) {
            if (LiveMenuHoldsCommand(submenu, id)) return true;
            continue;
        }
        bool number = false;
        const unsigned actionId = action->objectName().toUInt(&number);
        if (number && actionId == id) return true;
    }
    return false;
}

bool OnAnyMenu(const QWidget* live, const std::vector<MenuItemData>* main, const std::vector<MenuItemData>* popup,
               unsigned id) {
    return LiveMenuHoldsCommand(live, id) || MenuHoldsCommand(main, id) || MenuHoldsCommand(popup, id);
}

std::vector<std::string> MenuCommandFailures(const std::vector<MenuCommandRow>& rows,
                                             const std::function<bool(unsigned)>& onMenu) {
    std::vector<std::string> failures;
    for (const MenuCommandRow& row : rows)
        if (!onMenu(row.id)) failures.push_back(row.name + " is on no menu");
    if (rows.size() < 40) failures.push_back(Format("only %d commands", int(rows.size())));
    return failures;
}

namespace {
const std::vector<MenuItemData>* ResourceMenu(unsigned menuId) {
    const auto& menus = ProgramResources().menus;
    const auto found = menus.find(menuId);
    return found == menus.end() ? nullptr : &found->second;
}

void AiCommands(Ctx& ctx, const Shape&) {
    // The frame's menu bar as it is now (what the program added or took away),
    // then the main menu and the right-click menu as the resources give them.
    const QWidget* live = ctx.frame ? ctx.frame->menuBar() : nullptr;
    const std::vector<MenuItemData>* main = ResourceMenu(kMenuMain);
    const std::vector<MenuItemData>* popup = ResourceMenu(kMenuSelectTool);
    std::vector<MenuCommandRow> rows;
    for (int row = 0; row < McpMenuCommandCount(); ++row)
        rows.push_back({McpMenuCommandName(row), unsigned(McpMenuCommandId(row))});
    const auto onMenu = [&](unsigned id) { return OnAnyMenu(live, main, popup, id); };
    for (const std::string& failure : MenuCommandFailures(rows, onMenu))
        ctx.fail(failure);
}
} // namespace

void AiCommandCases(std::vector<Case>& cases) {
    Add(cases, "AI commands", "run_menu_command list", nullptr,
        "every command the AI may run is on the main menu or the right-click menu", AiCommands, "aicommands");
}
