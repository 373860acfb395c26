#include "ui/CommandNames.h"

#include "platform/text.h"
#include "ui/UiFrame.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdlib>

namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

unsigned ActionId(const QAction* action) {
    bool ok = false;
    unsigned id = action->objectName().toUInt(&ok);
    return ok ? id : 0;
}

std::string CleanMenuText(const QString& label) {
    std::string text = Utf16ToCp1252(label.toStdU16String());
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    for (std::size_t at; (at = text.find("...")) != std::string::npos;)
        text.erase(at, 3);
    return Trim(text);
}

// Always removed, and removed while the modern shell is on.
constexpr unsigned kUnfinished[] = {
    57639, 40280, 40303, 40305, 40306, 40307, 40147, 40148, 40151, 40152, 40149, 40150, 40160,
    40159, 40156, 40158, 40235, 40130, 40129, 40282, 40234, 40222, 40223, 40224, 40299, 40300,
    40298,
};
constexpr unsigned kClassicOnly[] = {
    5148, 5152, 5150, 5143, 5151, 5145, 40120, 5147, 5159, 40121, 40326, 5146, 40295, 5144, 59393, 5154, 40366,
};

} // namespace

const std::vector<CommandNameRow>& CommandNameTable() {
    static const std::vector<CommandNameRow> table = {
        {5043, "Select"}, {40143, "Edit nodes"}, {5030, "Line"}, {5034, "Orthogonal line"},
        {5032, "Rectangle"}, {5038, "Spline"}, {5040, "Circle"}, {5077, "Circle, 3 points"},
        {5076, "Circle, 2 points"}, {5081, "Ellipse"}, {5078, "Arc"}, {5079, "Arc, 2 points (half circle)"},
        {5080, "Arc, 3 points"}, {5047, "Perpendicular line"}, {5000, "Text"}, {5137, "Image"},
        {40352, "Straight connector"}, {40353, "Elbow connector"}, {40354, "Add pin"}, {5045, "Rotate"},
        {40268, "Scale"}, {5064, "Mirror copy"}, {5102, "Mirror"}, {5059, "Copy"},
        {5129, "Symmetric copy"}, {5060, "Angular array"}, {5061, "Polar copy"}, {5101, "Rectangular array"},
        {5062, "Parallel copy"}, {5100, "Flip horizontal"}, {5099, "Flip vertical"}, {5125, "Fillet"},
        {5126, "Chamfer"}, {5161, "Trim"}, {40325, "Clip shape"}, {5003, "Add node"},
        {5004, "Delete node"}, {5005, "Break curve"}, {5006, "Close curve"}, {5007, "Group"},
        {5008, "Ungroup"}, {5013, "Bring to front"}, {5009, "Send to back"}, {5010, "Bring forward"},
        {5011, "Send backward"}, {57643, "Undo"}, {57644, "Redo"}, {57642, "Select all"},
        {5138, "Delete"}, {57603, "Save"}, {57601, "Open"}, {57600, "New"},
        {57607, "Print"}, {5091, "Horizontal dimension"}, {5094, "Vertical dimension"}, {5095, "Aligned dimension"},
        {5092, "Outer arrows dimension"}, {5128, "Horizontal outer arrows"}, {5127, "Vertical outer arrows"},
        {5093, "Angular dimension"}, {5097, "Radius dimension"}, {5096, "Diameter dimension"}, {40308, "Leader"},
        {40363, "Edit dimension value"}, {5084, "Font"}, {40288, "Align left"}, {40289, "Align center"},
        {40290, "Align right"}, {40329, "Parallel"}, {40330, "Perpendicular"}, {40331, "Horizontal"},
        {40335, "Vertical"}, {40332, "Colinear"}, {40333, "Equal length"}, {40334, "Angle"},
        {40344, "Distance"}, {40327, "Coincident points"}, {40196, "Fill"}, {40197, "Transparency"},
        {40372, "Transparency fade"}, {40373, "Radial transparency fade"},
        {40375, "Transparency fade along the outline"}, {40376, "Transparency fade along a curve"},
        {40374, "Remove transparency fade"}, {5133, "Layers"}, {40273, "Library"}, {40275, "Properties"},
        {40377, "Pan (drag the view; or Space+drag, Shift / Ctrl+wheel)"}, {5087, "Zoom in"}, {5086, "Zoom out"},
        {5018, "Zoom to fit"}, {5017, "Actual size"}, {5027, "Snap"}, {40364, "Search commands (Ctrl+K)"},
        {40365, "Light / dark theme"}, {40366, "Classic toolbars"}, {40369, "Command line"},
        {40367, "Properties and Layers panel"}, {40368, "Toolbar above the selection"}, {57664, "About OrvoCAD"},
    };
    return table;
}

std::string GetCommandName(unsigned id) {
    for (const CommandNameRow& row : CommandNameTable())
        if (row.id == id)
            return row.name;
    UiFrame* frame = GetUiFrame();
    if (!frame)
        return {};
    std::string text = frame->CommandString(id);
    if (!text.empty()) {
        std::size_t newline = text.find('\n');
        if (newline != std::string::npos)
            text = text.substr(newline + 1);
        text = Trim(text);
        if (!text.empty())
            return text;
    }
    return FindMenuItemText(frame->ShownMenuBar(), id);
}

std::string FindMenuItemText(const QWidget* menu, unsigned id) {
    if (!menu)
        return {};
    for (const QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            std::string found = FindMenuItemText(sub, id);
            if (!found.empty())
                return found;
        } else if (!action->isSeparator() && ActionId(action) == id) {
            return CleanMenuText(action->text());
        }
    }
    return {};
}

int GetRailGroupCount() { return 5; }

std::string GetRailGroupName(int index) {
    static const char* const names[] = {"Draw", "Modify", "Annotate", "Arrange", "View"};
    return index >= 0 && index < 5 ? names[index] : "";
}

std::vector<int> GetRailGroupCommands(int index) {
    switch (index) {
    case 0:
        return {5030, 5034, 5032, 5038, 0, 5040, 5077, 5076, 5081, 5078, 5079, 5080, 0,
                5047, 5000, 5137, 0, 40352, 40353, 40354};
    case 1:
        return {5045, 40268, 5100, 5099, 0, 5059, 5064, 5102, 5062, 5061, 5060, 5101, 0,
                5125, 5126, 5161, 40325, 0, 5003, 5004, 5005, 5006, 0, 5138};
    case 2:
        return {5091, 5094, 5095, 5092, 5127, 0, 5093, 5097, 5096, 40308, 0, 40363, 0, 5000, 5084, 40288, 40289, 40290};
    case 3:
        return {5007, 5008, 0, 5013, 5010, 5011, 5009, 0, 40329, 40330, 40331, 40335, 40332, 40333,
                40334, 40344, 40327, 0, 40196, 40197, 0, 5133, 40273, 40275};
    case 4:
        return {5087, 5086, 5018, 5017, 0, 5027, 0, 40367, 40369, 40368, 0, 40365};
    default:
        return {};
    }
}

bool ShowUnfinishedCommands() {
    const char* value = std::getenv("ORVOCAD_SHOW_UNFINISHED");
    return value != nullptr && *value != '\0' && *value != '0';
}

bool IsUnfinishedCommand(unsigned id, bool modernShell) {
    if (std::find(std::begin(kUnfinished), std::end(kUnfinished), id) != std::end(kUnfinished))
        return true;
    return modernShell && std::find(std::begin(kClassicOnly), std::end(kClassicOnly), id) != std::end(kClassicOnly);
}

bool IsMenuSeparator(const QWidget* menu, int position) {
    const QList<QAction*> actions = menu->actions();
    if (position < 0 || position >= actions.size())
        return false;
    const QAction* action = actions[position];
    return !action->menu() && action->isSeparator();
}

int PruneMenu(QMenu* menu, bool modernShell) {
    // Unfinished commands, and sub-menus left empty.
    QList<QAction*> actions = menu->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        QAction* action = actions[i];
        if (QMenu* sub = action->menu()) {
            if (PruneMenu(sub, modernShell) == 0)
                menu->removeAction(action);
        } else if (!action->isSeparator() && ActionId(action) != 0 && IsUnfinishedCommand(ActionId(action), modernShell)) {
            menu->removeAction(action);
        }
    }
    // The second item of one command goes.
    std::vector<unsigned> seen;
    actions = menu->actions();
    for (QAction* action : actions) {
        if (action->menu() || action->isSeparator())
            continue;
        unsigned id = ActionId(action);
        if (id == 0)
            continue;
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            menu->removeAction(action);
        else
            seen.push_back(id);
    }
    // Stray separators: first, last, or after another.
    for (int i = int(menu->actions().size()) - 1; i >= 0; --i) {
        if (i >= menu->actions().size() || !IsMenuSeparator(menu, i))
            continue;
        if (i == 0 || i == menu->actions().size() - 1 || IsMenuSeparator(menu, i - 1))
            menu->removeAction(menu->actions()[i]);
    }
    if (!menu->actions().isEmpty() && IsMenuSeparator(menu, 0))
        menu->removeAction(menu->actions()[0]);
    return int(menu->actions().size());
}

void PruneUnfinishedCommands(QWidget* menuBar, bool modernShell) {
    if (!menuBar || ShowUnfinishedCommands())
        return;
    for (QAction* title : menuBar->actions())
        if (QMenu* menu = title->menu())
            PruneMenu(menu, modernShell);
}
