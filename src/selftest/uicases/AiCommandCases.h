#pragma once
// How the AI command case looks for a command on the menus: the menus of
// the resources and the live menus of the main frame, every depth of
// submenu searched.

#include <functional>
#include <string>
#include <vector>

class QWidget;
struct MenuItemData;

// An item of the list or of any submenu below it carries the command id;
// popups and separators never match.
bool MenuHoldsCommand(const std::vector<MenuItemData>* items, unsigned id);
// The same over a live menu bar or menu (an action's object name is its
// command id); false for null.
bool LiveMenuHoldsCommand(const QWidget* menu, unsigned id);

// The live menu, then the main menu, then the right-click menu; any of them
// may be null.
bool OnAnyMenu(const QWidget* live, const std::vector<MenuItemData>* main, const std::vector<MenuItemData>* popup,
               unsigned id);

struct MenuCommandRow {
    std::string name;
    unsigned id = 0;
};
// One "<name> is on no menu" per row that onMenu does not find, in row
// order, then "only %d commands" when there are fewer than 40 rows.
std::vector<std::string> MenuCommandFailures(const std::vector<MenuCommandRow>& rows,
                                             const std::function<bool(unsigned)>& onMenu);
