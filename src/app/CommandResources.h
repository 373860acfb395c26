#pragma once
// The menus, accelerators, toolbars and command strings of the program, read
// from the text under resources/ that is built into the program.

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct MenuItemData {
    unsigned id = 0;             // 0 for a separator or a popup
    std::string label;           // Windows-1252, with "&" and "\t" key text
    bool popup = false;
    bool separator = false;
    bool grayed = false;
    std::vector<MenuItemData> items; // of a popup
};

struct AcceleratorData {
    unsigned id = 0;
    std::string key; // Qt's portable key text, "Ctrl+Z"
};

struct ToolbarData {
    unsigned id = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    std::vector<unsigned> buttons; // 0 is a separator
};

struct CommandResources {
    std::map<unsigned, std::vector<MenuItemData>> menus; // top-level items by menu id
    std::map<unsigned, std::vector<AcceleratorData>> accelerators;
    std::map<unsigned, ToolbarData> toolbars;
    std::map<unsigned, std::string> strings;

    // The first line of a command's string (the status prompt) and the part
    // after the first "\n" (the tool tip); empty when there is none.
    std::string Prompt(unsigned id) const;
    std::string Tip(unsigned id) const;
    // The command's short name: its tool tip, else its first menu label
    // without "&" and the key text, else empty.
    std::string CommandName(unsigned id) const;
    // The first item of the menu that carries the id, or null.
    const MenuItemData* FindMenuItem(unsigned menuId, unsigned id) const;
};

// Reads the resource text; false with "line N: ..." in error.
bool ParseCommandResources(std::string_view text, CommandResources& out, std::string& error);

// The program's own resources, read once.
const CommandResources& ProgramResources();

// Every command id of the resources' menus and toolbars, once each, in
// increasing order (separators and popups left out).
std::vector<unsigned> MenuAndToolbarIds(const CommandResources& resources);

// A menu label without "&" and without the key text after a tab.
std::string PlainMenuLabel(const std::string& label);
