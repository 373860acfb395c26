#pragma once
// The display names of commands (tool tips of bar buttons, fallback letters
// of buttons without an icon), the five tool groups and the pruning of the
// commands that are not finished from the menus at start-up.

#include <string>
#include <vector>

class QMenu;
class QWidget;

struct CommandNameRow {
    unsigned id;
    const char* name;
};
// The 100 names, in their order; ids are unique.
const std::vector<CommandNameRow>& CommandNameTable();

// The table's name, else the tool-tip part of the command's string, else the
// cleaned text of the shown menu bar's first item with the id, else "".
std::string GetCommandName(unsigned id);
// The cleaned text (up to the tab, without "&" and "...", trimmed) of the
// first item with the id, depth first; "" when none. menu is a QMenu or a
// QMenuBar (null gives "").
std::string FindMenuItemText(const QWidget* menu, unsigned id);

int GetRailGroupCount();
// "Draw", "Modify", "Annotate", "Arrange", "View"; "" outside 0..4.
std::string GetRailGroupName(int index);
// The group's ids in order, 0 for a separator; empty outside 0..4.
std::vector<int> GetRailGroupCommands(int index);

// ORVOCAD_SHOW_UNFINISHED set, not empty and not beginning with '0'.
bool ShowUnfinishedCommands();
// Prunes every drop-down of the menu bar (the titles stay) unless the
// unfinished commands are to be shown or the bar is null.
void PruneUnfinishedCommands(QWidget* menuBar, bool modernShell);
// Prunes one menu and its sub-menus; returns how many items it still holds.
// Items leave the menu only: their actions (and keys) stay.
int PruneMenu(QMenu* menu, bool modernShell);
bool IsUnfinishedCommand(unsigned id, bool modernShell);
// The item at the position is a separator (not a sub-menu).
bool IsMenuSeparator(const QWidget* menu, int position);
