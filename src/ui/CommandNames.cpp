/*
 * Gives commands their display names, lists the commands of the tool groups, and takes unfinished
 * or repeated commands out of the menus. A name comes from the fixed table, then from the frame's
 * command string, then from the shown menu bar, and the first non-empty answer wins. Menu items
 * are tied to commands by the decimal number in their QAction object name, which both the name
 * search and the pruning read. Pruning works through each drop-down and finishes a sub-menu before
 * it decides about the entry that opens it.
 */
#include "ui/CommandNames.h"

#include "platform/commands/command_ids.h"
#include "platform/text.h"
#include "ui/UiFrame.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdlib>

namespace {

// Once a first non-blank character exists, a last one must exist too, so the length cannot
// underflow: "  Line \n" gives first 2 and last 5, hence 4 characters.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to start from and must leave here, as substr
    // with npos would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The object name holds the command id in decimal. A name that is empty or not a number gives 0,
// which the pruning reads as "no command".
unsigned ActionId(const QAction* action) {
    bool ok = false;
    unsigned id = action->objectName().toUInt(&ok);
    return ok ? id : 0;
}

// Turns "&Open...\tCtrl+O" into "Open": the shortcut goes with the tab, then the mnemonic mark,
// then the dots. Trimming comes last because the earlier cuts can leave blanks at the ends, as in
// "Save as ...".
std::string CleanMenuText(const QString& label) {
    std::string text = Utf16ToCp1252(label.toStdU16String());
    // Without a tab, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    // The search restarts from the front after each cut, so several groups of dots all go; one or
    // two dots left over stay.
    for (std::size_t at; (at = text.find("...")) != std::string::npos;)
        text.erase(at, 3);
    return Trim(text);
}

// Always removed, and removed while the modern shell is on.
constexpr unsigned kUnfinished[] = {
    kIdEditPasteSpecial, kIdModifyNurbsDirect, kIdToolsAddinSettings, kIdMacroNew, kIdMacroEdit, kIdMacroRun,
    kIdViewTop, kIdViewBottom, kIdViewLeft, kIdViewRight, kIdViewFront, kIdViewBack, kIdViewSouthEast,
    kIdViewSouthWest, kIdViewNorthEast, kIdViewNorthWest, kIdViewCameraSetting, kIdViewRotation,
    kIdViewWalkIn, kIdViewSwivel, kIdModifyLuminosity, kIdModifyFfd2, kIdModifyFfd3, kIdModifyFfd4,
    kIdToolbarCreateSurface, kIdToolbarSurfaceEditing, kIdToolbarView,
};
// These ids leave the menus only when the caller passes modernShell as true; with the classic
// shell they stay.
constexpr unsigned kClassicOnly[] = {
    kIdToolbarStandard, kIdToolbarDrawing, kIdToolbarModifying, kIdToolbarTransformation,
    kIdToolbarTextEditing, kIdToolbarDimension, kIdToolbarSnapping, kIdViewInfoBar, kIdToolbarLibrary,
    kIdToolbarLayer, kIdToolbarCommand, kIdToolbarColor, kIdToolbarPattern, kIdViewZoomBar, kIdViewStatusBar,
    kIdToolbarsShow, kIdViewClassicToolbars,
};

} // namespace

// Built on the first call and kept for the whole run, so the reference and the name pointers stay
// valid. GetCommandName looks here first, so wording given here overrides both the command string
// and the menu text.
const std::vector<CommandNameRow>& CommandNameTable() {
    static const std::vector<CommandNameRow> table = {
        {kIdEditSelect, "Select"}, {kIdModifySelectedObject, "Edit nodes"}, {kIdDrawPolyline, "Line"},
        {kIdDrawSquareLine, "Orthogonal line"}, {kIdDrawRectangle, "Rectangle"}, {kIdDrawSpline, "Spline"},
        {kIdDrawCircle, "Circle"}, {kIdDrawCircle3Points, "Circle, 3 points"},
        {kIdDrawCircle2Points, "Circle, 2 points"}, {kIdDrawEllipse, "Ellipse"},
        {kIdDrawArcFromCenter, "Arc"}, {kIdDrawArc2Points, "Arc, 2 points (half circle)"},
        {kIdDrawArc3Points, "Arc, 3 points"}, {kIdDrawPerpendicular, "Perpendicular line"},
        {kIdDrawText, "Text"}, {kIdDrawInsertImage, "Image"},
        {kIdDrawStraightConnector, "Straight connector"}, {kIdDrawElbowConnector, "Elbow connector"},
        {kIdDrawAddPin, "Add pin"}, {kIdTransformRotate, "Rotate"}, {kIdTransformFreeScale, "Scale"},
        {kIdTransformMirror, "Mirror copy"}, {kIdTransformMirrorWithoutCopy, "Mirror"},
        {kIdTransformSymmetricCopy, "Copy"}, {kIdTransformSymmetricCopy2, "Symmetric copy"},
        {kIdTransformAngularArray, "Angular array"}, {kIdTransformPolarCopy, "Polar copy"},
        {kIdTransformRectangularArray, "Rectangular array"}, {kIdTransformParallelCopy, "Parallel copy"},
        {kIdTransformFlipHorizontally, "Flip horizontal"}, {kIdTransformFlipVertically, "Flip vertical"},
        {kIdModifyFillet, "Fillet"}, {kIdModifyChamfer, "Chamfer"}, {kIdModifyTrim, "Trim"},
        {kIdModifyClipShape, "Clip shape"}, {kIdTransformInsertNode, "Add node"},
        {kIdTransformDeleteNode, "Delete node"}, {kIdTransformBreakCurve, "Break curve"},
        {kIdTransformCloseCurve, "Close curve"}, {kIdArrangeGroup, "Group"}, {kIdArrangeUngroup, "Ungroup"},
        {kIdArrangeSendToFront, "Bring to front"}, {kIdArrangeSendToBack, "Send to back"},
        {kIdArrangeSendForward, "Bring forward"}, {kIdArrangeSendBackward, "Send backward"},
        {kIdEditUndo, "Undo"}, {kIdEditRedo, "Redo"}, {kIdEditSelectAll, "Select all"},
        {kIdEditDelete, "Delete"}, {kIdFileSave, "Save"}, {kIdFileOpen, "Open"}, {kIdFileNew, "New"},
        {kIdFilePrint, "Print"}, {kIdDimHorizontal, "Horizontal dimension"},
        {kIdDimVertical, "Vertical dimension"}, {kIdDimFree, "Aligned dimension"},
        {kIdDimOuterArrow, "Outer arrows dimension"}, {kIdDimOuterArrowHorizontal, "Horizontal outer arrows"},
        {kIdDimOuterArrowVertical, "Vertical outer arrows"}, {kIdDimAngular, "Angular dimension"},
        {kIdDimRadial, "Radius dimension"}, {kIdDimDiameter, "Diameter dimension"}, {kIdDrawLeader, "Leader"},
        {kIdDimEditValue, "Edit dimension value"}, {kIdTextFont, "Font"}, {kIdTextAlignLeft, "Align left"},
        {kIdTextAlignCenter, "Align center"}, {kIdTextAlignRight, "Align right"},
        {kIdConstraintParallel, "Parallel"}, {kIdConstraintPerpendicular, "Perpendicular"},
        {kIdConstraintHorizontal, "Horizontal"}, {kIdConstraintVertical, "Vertical"},
        {kIdConstraintColinear, "Colinear"}, {kIdConstraintEqual, "Equal length"},
        {kIdConstraintAngle, "Angle"}, {kIdModifyDistanceConstraint, "Distance"},
        {kIdModifyPointConstraint, "Coincident points"}, {kIdModifyFill, "Fill"},
        {kIdModifyTransparency, "Transparency"}, {kIdModifyFade, "Transparency fade"},
        {kIdModifyRadialFade, "Radial transparency fade"},
        {kIdModifyFadeAlongOutline, "Transparency fade along the outline"},
        {kIdModifyFadeAlongCurve, "Transparency fade along a curve"},
        {kIdModifyRemoveFade, "Remove transparency fade"}, {kIdEditLayer, "Layers"}, {kIdLibrary, "Library"},
        {kIdProperties, "Properties"},
        {kIdViewPanTool, "Pan (drag the view; or Space+drag, Shift / Ctrl+wheel)"},
        {kIdViewZoomIn, "Zoom in"}, {kIdViewZoomOut, "Zoom out"}, {kIdViewZoomToFit, "Zoom to fit"},
        {kIdViewZoomNormal, "Actual size"}, {kIdToolsSnappingOn, "Snap"},
        {kIdViewSearchCommands, "Search commands (Ctrl+K)"}, {kIdViewDarkTheme, "Light / dark theme"},
        {kIdViewClassicToolbars, "Classic toolbars"}, {kIdViewCommandLine, "Command line"},
        {kIdViewPanel, "Properties and Layers panel"}, {kIdViewSelectionBar, "Toolbar above the selection"},
        {kIdAppAbout, "About OrvoCAD"},
    };
    return table;
}

// The table is searched in order, which is enough for its size. Names found there need no frame,
// so they also work before a frame is registered.
std::string GetCommandName(unsigned id) {
    for (const CommandNameRow& row : CommandNameTable())
        if (row.id == id)
            return row.name;
    // The two remaining sources both belong to the frame, so without one an id outside the table
    // has no name.
    UiFrame* frame = GetUiFrame();
    if (!frame)
        return {};
    std::string text = frame->CommandString(id);
    if (!text.empty()) {
        // The string has the form "prompt\ntool tip", and the part after the first newline is the
        // name: "Draws a line\nLine" gives "Line". A string without a newline is used whole.
        std::size_t newline = text.find('\n');
        if (newline != std::string::npos)
            text = text.substr(newline + 1);
        // Trimming comes before the emptiness test, so a tool tip made of blanks falls through to
        // the menu search instead of becoming the name.
        text = Trim(text);
        if (!text.empty())
            return text;
    }
    // The bar is null while it is not shown; FindMenuItemText answers that with an empty string.
    return FindMenuItemText(frame->ShownMenuBar(), id);
}

std::string FindMenuItemText(const QWidget* menu, unsigned id) {
    if (!menu)
        return {};
    // An action that opens a sub-menu is never matched by its own id; only the items inside it
    // are. An empty result from a sub-menu counts as not found, and the search moves on to the
    // next action.
    for (const QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            std::string found = FindMenuItemText(sub, id);
            if (!found.empty())
                return found;
        } else if (!action->isSeparator() && ActionId(action) == id) {
            // The first direct match ends the search at this level, even if its text is empty
            // after cleaning.
            return CleanMenuText(action->text());
        }
    }
    return {};
}

// This count, the names array with its bound, and the cases of GetRailGroupCommands must change
// together, since an index means the same group in all three.
int GetRailGroupCount() { return 5; }

std::string GetRailGroupName(int index) {
    static const char* const names[] = {"Draw", "Modify", "Annotate", "Arrange", "View"};
    // The range test must come before the array access; any other index, negative ones included,
    // gives an empty name.
    return index >= 0 && index < 5 ? names[index] : "";
}

// The order of the ids is the order of the group, and each 0 splits it into sections, so 0 must
// never be looked up as a command. One id may stand in two groups, as kIdDrawText does in groups 0
// and 2.
std::vector<int> GetRailGroupCommands(int index) {
    switch (index) {
    case 0:
        return {kIdDrawPolyline, kIdDrawSquareLine, kIdDrawRectangle, kIdDrawSpline, 0, kIdDrawCircle,
                kIdDrawCircle3Points, kIdDrawCircle2Points, kIdDrawEllipse, kIdDrawArcFromCenter,
                kIdDrawArc2Points, kIdDrawArc3Points, 0, kIdDrawPerpendicular, kIdDrawText,
                kIdDrawInsertImage, 0, kIdDrawStraightConnector, kIdDrawElbowConnector, kIdDrawAddPin};
    case 1:
        return {kIdTransformRotate, kIdTransformFreeScale, kIdTransformFlipHorizontally,
                kIdTransformFlipVertically, 0, kIdTransformSymmetricCopy, kIdTransformMirror,
                kIdTransformMirrorWithoutCopy, kIdTransformParallelCopy, kIdTransformPolarCopy,
                kIdTransformAngularArray, kIdTransformRectangularArray, 0, kIdModifyFillet, kIdModifyChamfer,
                kIdModifyTrim, kIdModifyClipShape, 0, kIdTransformInsertNode, kIdTransformDeleteNode,
                kIdTransformBreakCurve, kIdTransformCloseCurve, 0, kIdEditDelete};
    case 2:
        return {kIdDimHorizontal, kIdDimVertical, kIdDimFree, kIdDimOuterArrow, kIdDimOuterArrowVertical, 0,
                kIdDimAngular, kIdDimRadial, kIdDimDiameter, kIdDrawLeader, 0, kIdDimEditValue, 0,
                kIdDrawText, kIdTextFont, kIdTextAlignLeft, kIdTextAlignCenter, kIdTextAlignRight};
    case 3:
        return {kIdArrangeGroup, kIdArrangeUngroup, 0, kIdArrangeSendToFront, kIdArrangeSendForward,
                kIdArrangeSendBackward, kIdArrangeSendToBack, 0, kIdConstraintParallel,
                kIdConstraintPerpendicular, kIdConstraintHorizontal, kIdConstraintVertical,
                kIdConstraintColinear, kIdConstraintEqual, kIdConstraintAngle, kIdModifyDistanceConstraint,
                kIdModifyPointConstraint, 0, kIdModifyFill, kIdModifyTransparency, 0, kIdEditLayer,
                kIdLibrary, kIdProperties};
    case 4:
        return {kIdViewZoomIn, kIdViewZoomOut, kIdViewZoomToFit, kIdViewZoomNormal, 0, kIdToolsSnappingOn, 0,
                kIdViewPanel, kIdViewCommandLine, kIdViewSelectionBar, 0, kIdViewDarkTheme};
    default:
        return {};
    }
}

// The environment is read at each call. Only the first character counts: "1" and "yes" give true,
// "0" and "01" give false. The null test must come first because getenv returns null for an unset
// variable.
bool ShowUnfinishedCommands() {
    const char* value = std::getenv("ORVOCAD_SHOW_UNFINISHED");
    return value != nullptr && *value != '\0' && *value != '0';
}

bool IsUnfinishedCommand(unsigned id, bool modernShell) {
    if (std::find(std::begin(kUnfinished), std::end(kUnfinished), id) != std::end(kUnfinished))
        return true;
    // The second list is consulted only for the modern shell, so kIdViewStatusBar is removed there
    // and kept in the classic one.
    return modernShell && std::find(std::begin(kClassicOnly), std::end(kClassicOnly), id) != std::end(kClassicOnly);
}

// The menu must not be null. Positions outside the list answer false, so a caller may ask about a
// neighbour without checking the range itself.
bool IsMenuSeparator(const QWidget* menu, int position) {
    const QList<QAction*> actions = menu->actions();
    if (position < 0 || position >= actions.size())
        return false;
    const QAction* action = actions[position];
    return !action->menu() && action->isSeparator();
}

// Works in three passes whose order matters: removing commands can leave separators side by side
// or at an end, so those are cleaned up last. The result tells the calling level whether the
// sub-menu still deserves an entry.
int PruneMenu(QMenu* menu, bool modernShell) {
    // Unfinished commands, and sub-menus left empty.
    QList<QAction*> actions = menu->actions();
    // The loop walks a copy of the action list, so taking an action out of the menu does not shift
    // the positions still to be visited.
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        QAction* action = actions[i];
        if (QMenu* sub = action->menu()) {
            // The sub-menu is pruned first and judged by what remains. One that held nothing but
            // unfinished commands returns 0 and loses its entry here.
            if (PruneMenu(sub, modernShell) == 0)
                menu->removeAction(action);
        } else if (!action->isSeparator() && ActionId(action) != 0 && IsUnfinishedCommand(ActionId(action), modernShell)) {
            // Items without a numeric object name have id 0 and never get here, so they stay.
            menu->removeAction(action);
        }
    }
    // The second item of one command goes.
    std::vector<unsigned> seen;
    // The list is fetched again because the first copy still names the actions just removed; a
    // removed item must not count as the first of its command.
    actions = menu->actions();
    for (QAction* action : actions) {
        if (action->menu() || action->isSeparator())
            continue;
        // Id 0 is shared by all items without a command number, so those are skipped; otherwise
        // the second of them would vanish as a duplicate. The comparison covers this menu alone,
        // as each sub-menu keeps its own list.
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
        // Going backwards with the size read afresh clears whole runs. With A, sep, sep, B, sep,
        // position 4 goes as last, position 2 goes because 1 is a separator, and position 1 stays
        // between A and B.
        if (i == 0 || i == menu->actions().size() - 1 || IsMenuSeparator(menu, i - 1))
            menu->removeAction(menu->actions()[i]);
    }
    if (!menu->actions().isEmpty() && IsMenuSeparator(menu, 0))
        menu->removeAction(menu->actions()[0]);
    // A menu left with nothing but separators has lost them all by now, so it reports 0 and its
    // parent drops it.
    return int(menu->actions().size());
}

// The count from PruneMenu is ignored here, so a title stays on the bar even when its drop-down
// ends up empty.
void PruneUnfinishedCommands(QWidget* menuBar, bool modernShell) {
    if (!menuBar || ShowUnfinishedCommands())
        return;
    for (QAction* title : menuBar->actions())
        if (QMenu* menu = title->menu())
            PruneMenu(menu, modernShell);
}
