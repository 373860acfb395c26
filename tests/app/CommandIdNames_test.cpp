// Every command id of the program's resources and of its menus as the running
// program builds them has exactly one name in the id header, and every menu
// and toolbar resource one in the control id header: a reader who greps for
// a command's name finds its handler, its menu row, its icon and its MCP row.

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "app/running_app.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "support/test_data.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The "kName = number," lines of a header under src/, by name.
std::map<std::string, unsigned> HeaderNames(const std::string& header) {
    const std::string text = ReadTestData("../../src/platform/commands/" + header);
    std::map<std::string, unsigned> names;
    const std::regex line(R"(^\s*(k\w+)\s*=\s*(\d+)u?\s*,)");
    std::istringstream lines(text);
    for (std::string row; std::getline(lines, row);) {
        std::smatch m;
        if (std::regex_search(row, m, line)) names.emplace(m[1].str(), unsigned(std::stoul(m[2].str())));
    }
    return names;
}

bool IsRangeBound(const std::string& name) {
    const auto ends = [&](const std::string& tail) {
        return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends("First") || ends("Last");
}

// The names a number has, range bounds left out.
std::vector<std::string> NamesOf(const std::map<std::string, unsigned>& names, unsigned id) {
    std::vector<std::string> found;
    for (const auto& [name, value] : names)
        if (value == id && !IsRangeBound(name)) found.push_back(name);
    return found;
}

// Whether a First..Last pair of names holds the id.
bool InNamedRange(const std::map<std::string, unsigned>& names, unsigned id) {
    for (const auto& [name, first] : names) {
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, "First") != 0) continue;
        const auto last = names.find(name.substr(0, name.size() - 5) + "Last");
        if (last != names.end() && first <= id && id <= last->second) return true;
    }
    return false;
}

void AddItems(const std::vector<MenuItemData>& items, std::set<unsigned>& ids) {
    for (const MenuItemData& item : items) {
        if (item.id != 0) ids.insert(item.id);
        AddItems(item.items, ids);
    }
}

void AddActions(const QMenu* menu, std::set<unsigned>& ids) {
    for (const QAction* action : menu->actions()) {
        bool ok = false;
        const unsigned id = action->objectName().toUInt(&ok);
        if (ok && id != 0) ids.insert(id);
        if (action->menu() != nullptr) AddActions(action->menu(), ids);
    }
}

class CommandIdNamesTest : public RunningAppFixture {};

} // namespace

TEST_F(CommandIdNamesTest, EveryIdOfTheResourcesAndTheBuiltMenusHasOneName) {
    const auto commands = HeaderNames("command_ids.h");
    const auto controls = HeaderNames("control_ids.h");
    // The header as read is the header as compiled.
    ASSERT_EQ(commands.at("kIdModifyFillet"), unsigned(kIdModifyFillet));
    ASSERT_EQ(commands.at("kIdFileNew"), unsigned(kIdFileNew));
    ASSERT_EQ(controls.at("kMenuSelectTool"), unsigned(kMenuSelectTool));

    const CommandResources& resources = ProgramResources();
    std::set<unsigned> ids;
    for (const auto& [menu, items] : resources.menus) AddItems(items, ids);
    for (const auto& [table, keys] : resources.accelerators)
        for (const AcceleratorData& key : keys) ids.insert(key.id);
    for (const auto& [bar, toolbar] : resources.toolbars)
        for (unsigned button : toolbar.buttons)
            if (button != 0) ids.insert(button);
    for (const auto& [id, text] : resources.strings) ids.insert(id);

    StartApp();
    std::set<unsigned> built;
    for (const QAction* top : app.MainFrame()->menuBar()->actions())
        if (top->menu() != nullptr) AddActions(top->menu(), built);
    for (unsigned menu : {kMenuSelectTool, kMenuRotateTool, kMenuOtherTools})
        if (const QMenu* context = app.MainFrame()->ContextMenu(menu)) AddActions(context, built);
    EXPECT_GT(built.size(), 100u) << "the running program's menus";
    ids.insert(built.begin(), built.end());

    for (unsigned id : ids) {
        const std::vector<std::string> names = NamesOf(commands, id);
        if (names.empty())
            EXPECT_TRUE(InNamedRange(commands, id)) << "command " << id << " has no name";
        else
            EXPECT_EQ(names.size(), 1u) << "command " << id << " has the names " << names.front() << " and "
                                        << names.back();
    }
    // No number of the header has two names (range bounds aside).
    std::map<unsigned, std::string> byNumber;
    for (const auto& [name, value] : commands) {
        if (IsRangeBound(name)) continue;
        const auto [at, fresh] = byNumber.emplace(value, name);
        EXPECT_TRUE(fresh) << value << " is both " << at->second << " and " << name;
    }

    // Every menu and toolbar resource has its name among the control ids.
    std::set<unsigned> named;
    for (const auto& [name, value] : controls) named.insert(value);
    for (const auto& [menu, items] : resources.menus) EXPECT_TRUE(named.count(menu)) << "menu " << menu;
    for (const auto& [bar, toolbar] : resources.toolbars) EXPECT_TRUE(named.count(bar)) << "toolbar " << bar;
}
