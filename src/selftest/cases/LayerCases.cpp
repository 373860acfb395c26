/*
 * Drives the layer bar, the object tree and the block library the way a user would, then checks
 * the drawing, the lists shown and the pixels on screen. LayerCases, at the end, adds each case
 * body with its key, title and expected sentence; a body works through the context, reports with
 * ctx.fail and returns early where its next step needs what has just failed. Cases that add to a
 * library first make a UserLibrarySandbox, which points the user library folder at a temporary one
 * until the scope ends. The two drag cases hand DragStepProbe a DragWatch, which it fills step by
 * step and the case judges afterwards.
 */
#include "selftest/cases/LayerCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "drawing/exchange/SvgImport.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CRectangle.h"
#include "geometry/images/CImageFile.h"
#include "platform/app_folders.h"
#include "platform/file_io.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "platform/message_pump.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/cases/Accessors.h"
#include "selftest/cases/Probes.h"
#include "ui/CLibdialog.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The group name under which every row of LayerCases is added, the library cases included.
constexpr const char* kLayers = "Layers";
// The library's name without folder or extension. It serves both as the text looked for in the
// tree and as the name given to the panel and the view; its file is doors_windows.ovd.
constexpr const char* kDoors = "doors_windows";
// Compared exactly with the tree's item text, so case and the space count. The cases that drop it
// expect a box of 900 x 900 within 2 units.
constexpr const char* kDoor = "DOOR 900";

CFigure* AddRectangle(Ctx& ctx, double x1, double y1, double x2, double y2, bool keepFill = true) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return ctx.add(box, keepFill);
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Reads the record of the figure itself, not the drawing's current layer, so it also shows where a
// figure went when its layer was removed.
std::string LayerOf(CFigure* figure) {
    return figure->GetLayerRecord().name;
}

// Adds the layer, selects its row and makes it current; false (the
// context's sentence) when adding or selecting failed.
bool AddCurrentLayer(Ctx& ctx, const std::string& name) {
    // The bar's commands act on the selected row, so the row has to be selected before Set Current
    // is sent. When adding fails, the selection is not tried.
    if (!ctx.addLayer(name) || !ctx.selectLayerRow(name)) return false;
    ctx.layerBarCommand(kLayerBarCurrent);
    return true;
}

void SelectAlone(Ctx& ctx, CFigure* figure) {
    ctx.drawing->SelectFigures({figure}, ctx.dc);
}

// Compares as a set, in any order: the counts must be equal and each selected figure must be in
// the list. The list must not name a figure twice, or the equal counts would no longer prove that
// nothing is missing.
bool SelectionIsExactly(Ctx& ctx, const std::vector<CFigure*>& figures) {
    if (ctx.drawing->GetSelectedCount() != int(figures.size())) return false;
    for (int i = 0; i < ctx.drawing->GetSelectedCount(); ++i)
        if (std::find(figures.begin(), figures.end(), ctx.drawing->GetSelected(i)) == figures.end()) return false;
    return true;
}

// The index doubles as the stacking order: ObjectHideCase reads a higher index as nearer the top.
// Only pointers are compared, so a pointer to a figure no longer in the drawing is not followed
// and simply gives -1.
int IndexOf(Ctx& ctx, const CFigure* figure) {
    for (int i = 0; i < ctx.count(); ++i)
        if (ctx.figure(i) == figure) return i;
    return -1;
}

// The last figure whose first name is the name; null when none.
CFigure* FigureNamed(Ctx& ctx, const std::string& name) {
    CFigure* found = nullptr;
    for (int i = 0; i < ctx.count(); ++i)
        if (ctx.figure(i)->GetNameRecord().name == name) found = ctx.figure(i);
    return found;
}

// The last row of the panel's object tree with the text; -1 when none.
int TreeRow(const CModernPanel& panel, const std::string& text) {
    int found = -1;
    for (int i = 0; i < panel.TreeRowCount(); ++i)
        if (panel.TreeRowText(i) == text) found = i;
    return found;
}

// One line for the failure sentences, for example "Normal | B | A | walls"; empty when the tree
// has no rows.
std::string TreeRowsText(const CModernPanel& panel) {
    std::string rows;
    for (int i = 0; i < panel.TreeRowCount(); ++i)
        rows += (i == 0 ? "" : " | ") + panel.TreeRowText(i);
    return rows;
}

// The side panel, or null with "no panel (new shell off)".
CModernPanel* PanelOrFail(Ctx& ctx) {
    CModernPanel* panel = ctx.frame ? ctx.frame->SidePanel() : nullptr;
    if (!panel) ctx.fail("no panel (new shell off)");
    return panel;
}

// The side panel of a case that writes libraries: null, with its sentence,
// without a panel or without the private folder (nothing is then written
// into the user's own library folder).
CModernPanel* SandboxedPanel(Ctx& ctx, const UserLibrarySandbox& sandbox);

// Null when the frame, its library bar or the bar's tree is missing. It reports nothing itself, so
// each caller has to turn a null into its own sentence.
const LibraryTreeControl* LibraryTreeOf(Ctx& ctx) {
    CLibdialog* bar = ctx.frame ? ctx.frame->LibraryBar() : nullptr;
    return bar ? bar->Tree() : nullptr;
}

// A file of the program's folder (the folder of the running program), as
// the cases name it relative to there.
std::string ProgramFile(const std::string& relative) {
    return ProgramFolder() + "/" + relative;
}

// Follows links, so a link to a regular file counts as a file. A folder, a missing path or a
// failing stat gives false.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Compares the size only, not the place, and includes the edges of the tolerance. With 900 x 900
// and a tolerance of 2, a box of 902 x 899 passes and one of 903 x 900 does not.
bool SizeNear(const Box& box, double width, double height, double tolerance) {
    return std::abs(box.width() - width) <= tolerance && std::abs(box.height() - height) <= tolerance;
}

std::vector<std::string> ItemsOf(CModernPanel& panel, const std::string& library) {
    return panel.GetLibraryItems(library);
}

// Counts on a newly placed figure being the last in the drawing. An empty drawing gives a default
// Box instead of asking for figure -1.
Box LastFigureBox(Ctx& ctx) {
    return ctx.count() > 0 ? FigureBoxOf(ctx.figure(ctx.count() - 1)) : Box();
}

// ---- Layer cases ------------------------------------------------------------------------------

void AddLayerCase(Ctx& ctx, const Shape&) {
    // The bar and the drawing hold the layer names separately, so both are checked: a name can be
    // listed without being kept, or kept without being listed.
    if (!ctx.addLayer("walls")) return;
    const std::vector<std::string> rows = ctx.layerRows();
    if (!Contains(rows, "walls")) ctx.fail("not in the bar: " + JoinList(rows));
    if (!ctx.drawing->HasLayer("walls")) ctx.fail("not kept by the drawing");
}

void CurrentLayerCase(Ctx& ctx, const Shape&) {
    if (!AddCurrentLayer(ctx, "walls")) return;
    if (ctx.drawing->GetCurrentLayer() != "walls") {
        ctx.fail("current layer is '" + ctx.drawing->GetCurrentLayer() + "'");
        return;
    }
    // Draws with the tool and the mouse instead of AddRectangle, so that the layer under test is
    // the one the tool gives to a new shape.
    ctx.command(kIdDrawRectangle, "Rectangle tool");
    ctx.drag(-100, -50, 100, 50);
    ctx.deselect();
    if (ctx.count() != 1) {
        ctx.fail("no rectangle drawn");
        return;
    }
    if (LayerOf(ctx.figure(0)) != "walls") ctx.fail("rectangle is on '" + LayerOf(ctx.figure(0)) + "'");
}

void HideLayerCase(Ctx& ctx, const Shape&) {
    if (!AddCurrentLayer(ctx, "walls")) return;
    CFigure* box = AddRectangle(ctx, -100, -50, 100, 50);
    if (LayerOf(box) != "walls") {
        ctx.fail("rectangle not on 'walls'");
        return;
    }
    const Box area{-100, -50, 100, 50};
    // Makes Normal current first, so that the double-click hides a layer that is not the current
    // one. Hiding the current layer also changes which one is current, and HideCurrentCase covers
    // that.
    if (!ctx.selectLayerRow("Normal")) return;
    ctx.layerBarCommand(kLayerBarCurrent);
    if (!ctx.selectLayerRow("walls")) return;
    ctx.layerRowDoubleClick();
    // In these probes the third value is 0 where the shape must show and 1 where it must not;
    // LayerFrontCase uses 4 together with a colour to match. The point is the middle of the
    // rectangle.
    ctx.expectPixels({{0, 0, 1, "hidden layer"}}, area);
    ctx.layerRowDoubleClick();
    ctx.expectPixels({{0, 0, 0, "shown again"}}, area);
}

void HideOnlyCase(Ctx& ctx, const Shape&) {
    AddRectangle(ctx, -100, -50, 100, 50);
    const Box area{-100, -50, 100, 50};
    // Toggles through the frame and not through the bar, so the case asks for the redraw itself
    // before it looks at pixels. Normal is the only layer here, so there is no other one that
    // could become current.
    ctx.frame->ToggleLayerVisible("Normal");
    ctx.redraw();
    ctx.expectPixels({{0, 0, 1, "hidden layer"}}, area);
    ctx.frame->ToggleLayerVisible("Normal");
    ctx.redraw();
    ctx.expectPixels({{0, 0, 0, "shown again"}}, area);
}

void HideCurrentCase(Ctx& ctx, const Shape&) {
    if (!AddCurrentLayer(ctx, "walls")) return;
    AddRectangle(ctx, -100, -50, 100, 50);
    const Box area{-100, -50, 100, 50};
    ctx.frame->ToggleLayerVisible("walls");
    ctx.redraw();
    // Checked while 'walls' is still hidden: the current layer has to move to one that is shown,
    // or new shapes would vanish as soon as they were drawn.
    if (ctx.drawing->GetCurrentLayer() != "Normal")
        ctx.fail("current layer is '" + ctx.drawing->GetCurrentLayer() + "'");
    ctx.expectPixels({{0, 0, 1, "hidden layer"}}, area);
    ctx.frame->ToggleLayerVisible("walls");
    ctx.redraw();
    ctx.expectPixels({{0, 0, 0, "shown again"}}, area);
}

// Puts A and then B on Normal and a third, unnamed rectangle on 'walls'. B is made after A and so
// lies above it, and since the tree lists objects from the top down, B's row must come before A's.
void ObjectTreeCase(Ctx& ctx, const Shape&) {
    CFigure* a = AddRectangle(ctx, -300, -50, -200, 50);
    SetFigureName(a, "A");
    CFigure* b = AddRectangle(ctx, -150, -50, -50, 50);
    SetFigureName(b, "B");
    if (!AddCurrentLayer(ctx, "walls")) return;
    AddRectangle(ctx, 100, -50, 300, 50);
    ctx.deselect();
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    // Tab 1 holds the object tree. Both ways out from here on go back to tab 0, so the next case
    // finds the panel as this one did.
    panel->SelectTab(1);
    const std::string rows = TreeRowsText(*panel);
    const int rowA = TreeRow(*panel, "A"), rowB = TreeRow(*panel, "B");
    const int rowNormal = TreeRow(*panel, "Normal"), rowWalls = TreeRow(*panel, "walls");
    // A missing row is -1 and could slip through the order checks below: without Normal, -1 < rowB
    // would still hold. So all four rows must be there before any are compared.
    if (rowA < 0 || rowB < 0 || rowNormal < 0 || rowWalls < 0) {
        ctx.fail("rows: " + rows);
        panel->SelectTab(0);
        return;
    }
    // With Normal 0, B 1, A 2 and walls 3, this check and the next both pass. With Normal 0, walls
    // 1, B 2 and A 3, this one still passes and the next one reports that walls sits among
    // Normal's objects.
    if (!(rowNormal < rowB && rowB < rowA))
        ctx.fail("Normal's objects are not from the top down (B above A): " + rows + "; ");
    if (rowNormal < rowWalls && rowWalls < rowA) ctx.fail("walls sits inside Normal's objects: " + rows + "; ");
    panel->ClickOutlineEntry(rowA, false);
    if (!SelectionIsExactly(ctx, {a}))
        ctx.fail(Format("a click on A selected %d, not A; ", ctx.drawing->GetSelectedCount()));
    // Chooses the tab again and looks B's row up again, so the second click does not depend on the
    // first one leaving the tab and the row numbers as they were.
    panel->SelectTab(1);
    panel->ClickOutlineEntry(TreeRow(*panel, "B"), true);
    const int selected = ctx.drawing->GetSelectedCount();
    // B may be first or second in the selection, as the order is not part of the test. When the
    // count is not 2, the GetSelected calls are not reached.
    if (selected != 2 || (ctx.drawing->GetSelected(0) != b && ctx.drawing->GetSelected(1) != b))
        ctx.fail(Format("Ctrl+click on B: %d selected; ", selected));
    ctx.deselect();
    panel->SelectTab(0);
    if (ctx.selectLayerRow("Normal")) ctx.layerBarCommand(kLayerBarCurrent);
}

// Works through four things in one drawing: hiding and locking as seen by the screen and by a
// click, their Undo, restacking in the object tree, and the two flags after saving and opening.
// Each part starts from the state the part before it leaves, so their order matters.
void ObjectHideCase(Ctx& ctx, const Shape&) {
    CFigure* a = AddRectangle(ctx, -300, -50, -100, 50);
    SetFigureName(a, "A");
    CFigure* b = AddRectangle(ctx, 100, -50, 300, 50);
    SetFigureName(b, "B");
    // Hiding B here and locking A further down are the two steps that the two Undo commands take
    // back. Another undoable step put in between would leave one of them standing.
    ctx.drawing->SetFigureHidden(b, true);
    ctx.redraw();
    const Box area{-350, -100, 350, 100};
    ctx.expectPixels({{200, 0, 1, "B hidden"}, {-200, 0, 0, "A shown"}}, area);
    ctx.selectTool();
    // x = 300 is B's right edge and x = -300, used below, is A's left edge. A click on the outline
    // would pick the shape whether or not its inside can be picked, so an empty selection really
    // comes from the flag.
    ctx.click(300, 0);
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("a click picked the hidden B; ");
    ctx.deselect();
    ctx.drawing->SetFigureLocked(a, true);
    ctx.click(-300, 0);
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("a click picked the locked A; ");
    ctx.deselect();
    ctx.redraw();
    ctx.expectPixels({{-200, 0, 0, "A locked, still drawn"}}, area);
    ctx.command(kIdEditUndo, "Undo");
    ctx.command(kIdEditUndo, "Undo");
    // Looks both up again by name, so nothing below depends on the same figure objects surviving
    // the two Undos.
    a = FigureNamed(ctx, "A");
    b = FigureNamed(ctx, "B");
    if (!a || !b) {
        ctx.fail("A or B gone after Undo");
        return;
    }
    if (b->IsHidden() || a->IsLocked()) ctx.fail("Undo did not show B / unlock A; ");
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    panel->SelectTab(1);
    const int rowA = TreeRow(*panel, "A"), rowB = TreeRow(*panel, "B");
    if (rowA < 0 || rowB < 0 || rowA < rowB) {
        ctx.fail("tree rows: B should be above A");
        panel->SelectTab(0);
        return;
    }
    if (!panel->MoveOutlineEntry(rowA, rowB, false)) ctx.fail("the drop did nothing; ");
    // A is made first, so A has index 0 and B index 1. After the drop they should be 1 and 0,
    // which makes indexB < indexA true; the Undo has to turn that round again.
    int indexA = IndexOf(ctx, a), indexB = IndexOf(ctx, b);
    if (!(indexB < indexA)) ctx.fail(Format("A is not above B after the drop (A %d, B %d); ", indexA, indexB));
    ctx.command(kIdEditUndo, "Undo");
    indexA = IndexOf(ctx, a);
    indexB = IndexOf(ctx, b);
    if (!(indexA < indexB))
        ctx.fail(Format("Undo did not put A back under B (A %d, B %d); ", indexA, indexB));
    panel->SelectTab(0);
    // The Undos above took both flags off, so they are set again here to have something to save.
    // The figures are then looked up by name in the opened drawing, as a and b belong to the one
    // before.
    ctx.drawing->SetFigureHidden(b, true);
    ctx.drawing->SetFigureLocked(a, true);
    ctx.saveAndOpen(0);
    CFigure* readB = FigureNamed(ctx, "B");
    CFigure* readA = FigureNamed(ctx, "A");
    if (!readB || !readB->IsHidden() || !readA || !readA->IsLocked())
        ctx.fail("after saving and opening: B not hidden or A not locked; ");
}

void LockKeepCurrentCase(Ctx& ctx, const Shape&) {
    AddRectangle(ctx, -300, -50, -100, 50);
    if (!AddCurrentLayer(ctx, "walls")) return;
    AddRectangle(ctx, 100, -50, 300, 50);
    if (!ctx.selectLayerRow("Normal")) return;
    ctx.layerBarCommand(kLayerBarCurrent);
    ctx.deselect();
    // Shows first that both rectangles can be selected while nothing is locked. Without this, the
    // empty selection after the lock would prove nothing.
    if (!ctx.clickSelect(-300, 0, 1)) {
        ctx.fail("a shape on Normal (current) is not selectable");
        return;
    }
    ctx.deselect();
    if (!ctx.clickSelect(300, 0, 1)) {
        ctx.fail("a shape on another (unlocked) layer is not selectable");
        return;
    }
    ctx.deselect();
    ctx.frame->ToggleLayerLock("walls");
    // Locking a layer that is not current must leave the current one alone; LockCurrentCase tests
    // the other half of the rule, where the current layer has to change.
    if (ctx.drawing->GetCurrentLayer() != "Normal")
        ctx.fail("locking walls made '" + ctx.drawing->GetCurrentLayer() + "' current; ");
    // A plain click and a look at the count, as here the right result is that nothing gets
    // selected.
    ctx.click(300, 0);
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("a shape on the locked layer was selected; ");
    ctx.deselect();
    ctx.frame->ToggleLayerLock("walls");
    if (!ctx.clickSelect(300, 0, 1)) ctx.fail("unlocked, still not selectable; ");
    ctx.deselect();
}

void LockCurrentCase(Ctx& ctx, const Shape&) {
    if (!AddCurrentLayer(ctx, "walls")) return;
    ctx.frame->ToggleLayerLock("walls");
    // With a locked layer still current, each new shape would land where it cannot be selected.
    // The second toggle below only unlocks 'walls' again.
    if (ctx.drawing->GetCurrentLayer() != "Normal")
        ctx.fail("current layer is '" + ctx.drawing->GetCurrentLayer() + "'");
    ctx.frame->ToggleLayerLock("walls");
}

void LockLayerCase(Ctx& ctx, const Shape&) {
    if (!AddCurrentLayer(ctx, "walls")) return;
    AddRectangle(ctx, -100, -50, 100, 50);
    if (!ctx.selectLayerRow("walls")) return;
    // Locks through the bar's own command on the selected row, where the two cases before this one
    // call the frame's ToggleLayerLock by name.
    ctx.layerBarCommand(kLayerBarLock);
    ctx.selectTool();
    ctx.click(-100, 0);
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("a rectangle on a locked layer was selected");
    ctx.deselect();
}

// TwoLayerDrawing, row "walls" selected and Remove sent with the message
// box answered by the button; false when the set-up failed.
bool RemoveWalls(Ctx& ctx, int button) {
    if (!TwoLayerDrawing(ctx) || !ctx.selectLayerRow("walls")) return false;
    // Armed before the command is sent, because the question opens while the command runs and its
    // answer must already be waiting. The true returned below says only that Remove was sent; the
    // caller checks what it did.
    ArmDialogAnswer({}, button, 0);
    ctx.layerBarCommand(kLayerBarDelete);
    return true;
}

void RemoveLayerCase(Ctx& ctx, const Shape&) {
    if (!RemoveWalls(ctx, kAnswerYes)) return;
    // Without this check, a layer deleted with its objects and no question asked would look the
    // same as one deleted after a Yes.
    if (!McpPendingDialogAnswer().answered) ctx.fail("no question before deleting the layer's object");
    if (Contains(ctx.layerRows(), "walls")) ctx.fail("still in the bar");
    if (ctx.drawing->HasLayer("walls")) ctx.fail("still kept by the drawing");
    if (ctx.drawing->GetCurrentLayer() != "Normal")
        ctx.fail("current layer is '" + ctx.drawing->GetCurrentLayer() + "'");
    // Figure 0 is looked at only when exactly one is left. Its box must be that of the rectangle
    // TwoLayerDrawing put on Normal, which shows that the right one of the two was deleted.
    if (ctx.count() == 1)
        ctx.expectBox(0, Box{-200, -50, -100, 50}, "the rectangle on Normal", 3);
    else
        ctx.fail(Format("%d figures left, want 1 (drawing: %s)", ctx.count(), ctx.describe().c_str()));
}

void RemoveLayerKeepCase(Ctx& ctx, const Shape&) {
    // No does not cancel the removal: the layer still goes, but what was on it moves to Normal.
    // That is why two figures are expected and the layer is not.
    if (!RemoveWalls(ctx, kAnswerNo)) return;
    if (ctx.drawing->HasLayer("walls")) ctx.fail("layer still kept");
    if (ctx.count() != 2) ctx.fail(Format("%d figures, want 2", ctx.count()));
    // The count check above does not return, so the limit keeps the loop within the figures that
    // are there. With one figure left it looks at one, with three it looks at the first two.
    for (int i = 0; i < std::min(2, ctx.count()); ++i)
        if (LayerOf(ctx.figure(i)) != "Normal") ctx.fail("an object is on '" + LayerOf(ctx.figure(i)) + "'");
    ctx.expectPixels({{-150, 0, 0, "A"}, {150, 0, 0, "B, moved to Normal"}}, Box{-200, -50, 200, 50});
}

void RemoveLayerUndoCase(Ctx& ctx, const Shape&) {
    if (!RemoveWalls(ctx, kAnswerYes)) return;
    if (ctx.count() != 1) {
        ctx.fail("not removed");
        return;
    }
    // A single Undo has to bring back the layer and its rectangle together, so the whole removal
    // must be one step in the Undo list. The single Redo below is held to the same.
    ctx.command(kIdEditUndo, "Edit > Undo");
    ctx.redraw();
    // From the top down, in the order the bar shows. Comparing the whole list also catches a layer
    // that comes back in the wrong place, under Normal instead of above it.
    const std::vector<std::string> want{"walls", "Normal"};
    if (ctx.layerRows() != want) ctx.fail("bar after Undo: " + JoinList(ctx.layerRows()));
    if (DrawingLayerNames(*ctx.drawing) != want)
        ctx.fail("drawing after Undo: " + JoinList(DrawingLayerNames(*ctx.drawing)));
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures after Undo, want 2", ctx.count()));
        return;
    }
    ctx.expectPixels({{150, 0, 0, "B back on 'walls', drawn"}}, Box{-200, -50, 200, 50});
    ctx.command(kIdEditRedo, "Edit > Redo");
    ctx.redraw();
    if (ctx.drawing->HasLayer("walls") || ctx.count() != 1)
        ctx.fail(Format("after Redo: %d figures, layers %s", ctx.count(),
                        JoinList(DrawingLayerNames(*ctx.drawing)).c_str()));
}

void RemoveLayerMoveUndoCase(Ctx& ctx, const Shape&) {
    if (!RemoveWalls(ctx, kAnswerNo)) return;
    ctx.command(kIdEditUndo, "Edit > Undo");
    if (!ctx.drawing->HasLayer("walls")) ctx.fail("layer not back");
    // Only B was on 'walls', so the count must be 1. A result of 0 means B stayed on Normal, and 2
    // means that A was taken along as well.
    int onWalls = 0;
    for (int i = 0; i < ctx.count(); ++i)
        onWalls += LayerOf(ctx.figure(i)) == "walls" ? 1 : 0;
    if (onWalls != 1) ctx.fail(Format("%d objects on 'walls' after Undo, want 1", onWalls));
}

void NormalKeptCase(Ctx& ctx, const Shape&) {
    // The second layer makes sure that Normal is kept for being Normal and not for being the last
    // layer left, which is what LastLayerCase tests.
    if (!ctx.addLayer("walls") || !ctx.selectLayerRow("Normal")) return;
    ctx.layerBarCommand(kLayerBarDelete);
    if (!ctx.drawing->HasLayer("Normal")) ctx.fail("Normal removed");
    if (!Contains(ctx.layerRows(), "Normal")) ctx.fail("Normal gone from the bar");
}

void LastLayerCase(Ctx& ctx, const Shape&) {
    if (!ctx.selectLayerRow("Normal")) return;
    ctx.layerBarCommand(kLayerBarDelete);
    const std::vector<std::string> rows = ctx.layerRows();
    if (rows.size() != 1 || !ctx.drawing->HasLayer("Normal")) ctx.fail("Normal removed: rows " + JoinList(rows));
}

void LayerFrontCase(Ctx& ctx, const Shape&) {
    // A COLORREF holds its bytes as blue, green, red from high to low. 0xDC3C1E is therefore blue
    // 220, green 60, red 30, and 0x3CAA1E is blue 60, green 170, red 30.
    constexpr COLORREF kBlue = 0xDC3C1E, kGreen = 0x3CAA1E;
    if (!AddCurrentLayer(ctx, "top")) return;
    // The rectangle on the upper layer is made first, so creation order and layer order disagree
    // and only the layers can put it in front. The two overlap from -50 to 50 on both axes, and
    // the probe at (25, 25) lies inside that square.
    CFigure* top = AddRectangle(ctx, -100, -100, 50, 50);
    top->SetColors(ctx.dc, 0x000000, kBlue);
    if (!ctx.selectLayerRow("Normal")) return;
    ctx.layerBarCommand(kLayerBarCurrent);
    CFigure* normal = AddRectangle(ctx, -50, -50, 100, 100);
    normal->SetColors(ctx.dc, 0x000000, kGreen);
    ctx.redraw();
    const Box area{-100, -100, 100, 100};
    ctx.expectPixels({{25, 25, 4, "overlap: top layer (blue) in front", kBlue}}, area);
    if (!ctx.selectLayerRow("top")) return;
    // There are just two rows, so one step down swaps 'top' with Normal. The same pixel must then
    // change from blue to green although neither rectangle was touched.
    ctx.layerBarCommand(kLayerBarDown);
    ctx.expectPixels({{25, 25, 4, "after Down: Normal (green) in front", kGreen}}, area);
}

void LayerUpDownCase(Ctx& ctx, const Shape&) {
    if (!ctx.addLayer("walls") || !ctx.addLayer("doors") || !ctx.selectLayerRow("doors")) return;
    // Each new layer goes on top: 'walls' gives walls, Normal, and 'doors' then gives doors,
    // walls, Normal. The moves below start from this order.
    if (ctx.layerRows() != std::vector<std::string>{"doors", "walls", "Normal"})
        ctx.fail("after adding: " + JoinList(ctx.layerRows()));
    ctx.layerBarCommand(kLayerBarDown);
    std::vector<std::string> want{"walls", "doors", "Normal"};
    if (ctx.layerRows() != want) ctx.fail("after Down: " + JoinList(ctx.layerRows()));
    if (DrawingLayerNames(*ctx.drawing) != want)
        ctx.fail("drawing after Down: " + JoinList(DrawingLayerNames(*ctx.drawing)));
    if (!Contains(ctx.layerRows(), "doors")) return;
    // Selects the row again, so that Up acts on 'doors' whichever row the bar has selected after
    // Down.
    ctx.selectLayerRow("doors");
    ctx.layerBarCommand(kLayerBarUp);
    want = {"doors", "walls", "Normal"};
    if (ctx.layerRows() != want) ctx.fail("after Up: " + JoinList(ctx.layerRows()));
    if (DrawingLayerNames(*ctx.drawing) != want)
        ctx.fail("drawing after Up: " + JoinList(DrawingLayerNames(*ctx.drawing)));
}

// ---- Library cases ----------------------------------------------------------------------------

void LibraryFilesCase(Ctx& ctx, const Shape&) {
    const LibraryTreeControl* tree = LibraryTreeOf(ctx);
    if (!tree) {
        ctx.fail("no library tree");
        return;
    }
    std::string texts;
    // The item 0 has two meanings in these walks: as a parent it asks for the top-level items, and
    // as a result it says that there are no more.
    for (LibraryTreeItem root = tree->FirstChild(0); root != 0; root = tree->NextSibling(root)) {
        if (tree->ItemText(root) != kLocalBlocksRoot) continue;
        for (LibraryTreeItem child = tree->FirstChild(root); child != 0; child = tree->NextSibling(child))
            texts += tree->ItemText(child) + " ";
    }
    if (texts.empty())
        ctx.fail("Local Blocks is empty");
    else
        ctx.log("library files: " + texts);
}

// Walks the tree three levels deep, from root to library to item, and looks at each library with
// this name under every root. Without a tree nothing is found, and the same sentence then reports
// 0 blocks.
void LibraryDoorCase(Ctx& ctx, const Shape&) {
    int items = 0;
    bool door = false;
    if (const LibraryTreeControl* tree = LibraryTreeOf(ctx))
        for (LibraryTreeItem root = tree->FirstChild(0); root != 0; root = tree->NextSibling(root))
            for (LibraryTreeItem library = tree->FirstChild(root); library != 0;
                 library = tree->NextSibling(library)) {
                if (tree->ItemText(library) != kDoors) continue;
                for (LibraryTreeItem item = tree->FirstChild(library); item != 0; item = tree->NextSibling(item)) {
                    ++items;
                    door = door || tree->ItemText(item) == kDoor;
                }
            }
    if (!door) ctx.fail(Format("doors_windows lists %d blocks, no DOOR 900", items));
    // Dropped even when the tree did not list it, so that one run tells whether the listing, the
    // placing or both went wrong.
    DropItemAt(ctx, kDoors, kDoor, 0, 0);
    if (ctx.count() != 1) ctx.fail(Format("%d figures after the drop, want 1", ctx.count()));
    if (ctx.count() > 0) {
        const Box box = FigureBoxOf(ctx.figure(0));
        if (!SizeNear(box, 900, 900, 2)) ctx.fail("the door is " + BoxText(box));
    }
}

// Takes the first library that has at least one item, so the case does not depend on which files
// are in the folder. Filling in the library name also ends both loops, because each tests it
// before going on.
void LibraryPlaceCase(Ctx& ctx, const Shape&) {
    std::string library, item;
    if (const LibraryTreeControl* tree = LibraryTreeOf(ctx))
        for (LibraryTreeItem root = tree->FirstChild(0); root != 0 && library.empty(); root = tree->NextSibling(root))
            for (LibraryTreeItem node = tree->FirstChild(root); node != 0 && library.empty();
                 node = tree->NextSibling(node))
                if (LibraryTreeItem first = tree->FirstChild(node); first != 0) {
                    library = tree->ItemText(node);
                    item = tree->ItemText(first);
                }
    if (library.empty()) ctx.fail("no block in the library");
    ctx.log("placing " + library + " / " + item);
    DropItemAt(ctx, library, item, -200, 0);
    DropItemAt(ctx, library, item, 200, 0);
    if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("still selected after the drops");
    // Two drops must leave two figures at different addresses; one object listed twice would move
    // in both places at once.
    if (ctx.count() == 2 && ctx.figure(0) == ctx.figure(1))
        ctx.fail("both drops are the same object");
    else if (ctx.count() != 2)
        ctx.fail(Format("%d figures after two drops, want 2", ctx.count()));
}

// Adds the selection to the library as the item; false with "<lead>" and the
// product's sentence.
bool AddSelection(Ctx& ctx, CModernPanel& panel, const std::string& library, const std::string& item,
                  const std::string& lead) {
    std::string error;
    if (panel.SaveSelectionAsItem(library, item, error)) return true;
    ctx.fail(lead + error);
    return false;
}

void LibraryAddSelectionCase(Ctx& ctx, const Shape&) {
    UserLibrarySandbox sandbox(ctx.drawing);
    // The sandbox's destructor refreshes the libraries named here once the earlier folder is in
    // force again. A case that writes another library has to list it as well, or the program would
    // not be told to read it afresh.
    sandbox.libraries = {"test_lib"};
    CModernPanel* panel = SandboxedPanel(ctx, sandbox);
    if (!panel) return;
    CFigure* a = AddRectangle(ctx, -200, -50, -100, 50, false);
    CFigure* b = AddRectangle(ctx, 0, -50, 150, 50, false);
    ctx.drawing->SelectFigures({a, b}, ctx.dc);
    const int undo = DrawingUndoCount(*ctx.drawing);
    if (!AddSelection(ctx, *panel, "test_lib", "two boxes", "not added: ")) return;
    if (!FileExists(sandbox.folder + "/test_lib.ovd")) ctx.fail("no test_lib.ovd in the user folder; ");
    // Compares the two pointers and their order, not just the count: adding to a library must work
    // from a copy and leave the selected figures themselves neither grouped nor replaced.
    if (ctx.count() != 2 || ctx.figure(0) != a || ctx.figure(1) != b) ctx.fail("the drawing changed; ");
    if (DrawingUndoCount(*ctx.drawing) != undo) ctx.fail("an Undo step was added; ");
    if (ctx.drawing->GetSelectedCount() != 2) ctx.fail("the selection changed; ");
    const std::vector<std::string> names = panel->GetLibraryNames();
    if (!Contains(names, "test_lib")) {
        ctx.fail("not listed: " + JoinList(names));
        return;
    }
    const std::vector<std::string> items = ItemsOf(*panel, "test_lib");
    if (items != std::vector<std::string>{"two boxes"}) {
        ctx.fail("its items: " + JoinList(items));
        return;
    }
    ctx.deselect();
    DropItemAt(ctx, "test_lib", "two boxes", 0, 300);
    if (ctx.count() != 3) {
        ctx.fail(Format("%d objects after the drop, want 3", ctx.count()));
        return;
    }
    CFigure* dropped = ctx.figure(2);
    if (dropped->IsComposite() && dropped->ChildCount() == 2) {
        for (int i = 0; i < 2; ++i)
            if (CFigure* part = dropped->ChildAt(i); part && part->GetClassName() != "CRectangle")
                ctx.fail("a part is a " + part->GetClassName());
    } else {
        ctx.fail(Format("the dropped item is %s with %d parts, want a group of 2", dropped->GetClassName().c_str(),
                        dropped->IsComposite() ? dropped->ChildCount() : 0));
    }
    const Box box = FigureBoxOf(dropped);
    // The rectangles run from x = -200 to -100 and from 0 to 150, so the group is 100 + 100 (the
    // gap) + 150 = 350 wide. Both are 100 high, from -50 to 50.
    if (std::abs(box.width() - 350) > 2 || std::abs(box.height() - 100) > 2)
        ctx.fail("the dropped item is " + BoxText(box));
    ctx.log("dropped: " + BoxText(box));
}

void LibraryAddSecondCase(Ctx& ctx, const Shape&) {
    UserLibrarySandbox sandbox(ctx.drawing);
    sandbox.libraries = {"test_lib"};
    CModernPanel* panel = SandboxedPanel(ctx, sandbox);
    if (!panel) return;
    // release() gives the circle up to ctx.add. Its radius of 40 is why the dropped item is
    // expected to be 80 x 80.
    CFigure* circle = ctx.add(CCercle::FromCentreRadius(MakeVector(0, 0), 40).release(), false);
    CFigure* plate = AddRectangle(ctx, 200, 0, 320, 60, false);
    SelectAlone(ctx, circle);
    if (!AddSelection(ctx, *panel, "test_lib", "circle", "circle not added: ")) return;
    SelectAlone(ctx, plate);
    if (!AddSelection(ctx, *panel, "test_lib", "plate", "rectangle not added: ")) return;
    const std::vector<std::string> want{"circle", "plate"};
    if (ItemsOf(*panel, "test_lib") != want) {
        ctx.fail("its items: " + JoinList(ItemsOf(*panel, "test_lib")));
        return;
    }
    ctx.deselect();
    // The two drops come after the figures already there, so the circle is figure n and the plate
    // figure n + 1 in the checks below.
    const int n = ctx.count();
    DropItemAt(ctx, "test_lib", "circle", -300, 300);
    DropItemAt(ctx, "test_lib", "plate", 300, 300);
    if (ctx.count() != n + 2) {
        ctx.fail(Format("%d objects dropped, want 2", ctx.count() - n));
        return;
    }
    const Box circleBox = FigureBoxOf(ctx.figure(n)), plateBox = FigureBoxOf(ctx.figure(n + 1));
    if (!SizeNear(circleBox, 80, 80, 2)) ctx.fail("the circle is " + BoxText(circleBox));
    if (!SizeNear(plateBox, 120, 60, 2)) ctx.fail("the plate is " + BoxText(plateBox));
    SelectAlone(ctx, plate);
    // Saves the rectangle under a name that is already taken. The list must stay circle, plate,
    // with no third entry and no change of order, and the drop below must give 120 x 60 instead of
    // 80 x 80, which shows that the content was exchanged too.
    if (!AddSelection(ctx, *panel, "test_lib", "circle", "not replaced: ")) return;
    if (ItemsOf(*panel, "test_lib") != want) {
        ctx.fail("after the replace: " + JoinList(ItemsOf(*panel, "test_lib")));
        return;
    }
    ctx.deselect();
    DropItemAt(ctx, "test_lib", "circle", 0, -300);
    const Box replaced = LastFigureBox(ctx);
    if (!SizeNear(replaced, 120, 60, 2)) ctx.fail("the replaced 'circle' is " + BoxText(replaced));
}

void LibraryAddFilesCase(Ctx& ctx, const Shape&) {
    UserLibrarySandbox sandbox(ctx.drawing);
    sandbox.libraries = {"files_lib"};
    CModernPanel* panel = SandboxedPanel(ctx, sandbox);
    if (!panel) return;
    // Gives the drawing one object of its own, so that the later check for an unchanged drawing is
    // not made on an empty one.
    AddRectangle(ctx, -500, -500, -450, -450, false);
    const std::string svg = "tests/svg/ref_svg_shapes.svg";
    const std::string png = "tests/drawings/texture_checker.png";
    const std::string dxf = "tests/dxf/ref_circle.dxf";
    for (const std::string& file : {svg, png, dxf})
        if (!FileExists(ProgramFile(file))) ctx.fail("no " + file + " (in " + ProgramFolder() + ")");
    const std::string notes = sandbox.folder + "/notes.svg";
    // The name ends in .svg but the content is not SVG, so the file has to be turned down for what
    // is in it. The stream lives only as long as this if statement, so the file is closed before
    // the panel reads it.
    if (std::ofstream out(notes, std::ios::binary | std::ios::trunc); out) out << "hello";

    // The SVG's size as the import makes it, the drawing as it was after.
    Box imported;
    {
        // Imports the SVG straight into the drawing to learn its true size, joins the boxes of all
        // the figures it made, and then deletes them from the last one back until the old count is
        // reached.
        const int before = ctx.count();
        std::string message;
        ImportSvgFile(ctx.drawing, ctx.dc, ProgramFile(svg), message);
        for (int i = before; i < ctx.count(); ++i)
            ExtendBox(ctx.figure(i), imported);
        while (ctx.count() > before) {
            SelectAlone(ctx, ctx.figure(ctx.count() - 1));
            ctx.drawing->DeleteSelection(ctx.dc);
        }
        ctx.drawing->ClearSelection();
    }
    ctx.log("the SVG imported: " + BoxText(imported));

    // Taken after the trial import and its clean-up, as those may leave Undo steps or layers of
    // their own. From here on, a change can only come from AddFilesToLibrary.
    const int undo = DrawingUndoCount(*ctx.drawing);
    const std::vector<std::string> layers = DrawingLayerNames(*ctx.drawing);
    std::vector<std::string> report;
    const int added =
        panel->AddFilesToLibrary({ProgramFile(svg), ProgramFile(png), ProgramFile(dxf), ProgramFile(svg), notes},
                                 "files_lib", report);
    if (added != 4) ctx.fail(Format("%d added, want 4; ", added));
    // rfind with position 0 tests for a beginning: the single report line has to start with the
    // name of the bad file, and what follows it is free.
    if (report.size() == 1 && report[0].rfind("notes.svg", 0) == 0)
        ctx.log("reported: " + report[0]);
    else
        ctx.fail("reported: " + JoinList(report));
    if (ctx.count() != 1) ctx.fail(Format("the drawing has %d objects, want only the 1 it had; ", ctx.count()));
    if (DrawingUndoCount(*ctx.drawing) != undo) ctx.fail("Undo steps were added; ");
    if (DrawingLayerNames(*ctx.drawing) != layers)
        ctx.fail("layers changed: " + JoinList(DrawingLayerNames(*ctx.drawing)));
    const std::vector<std::string> items = ItemsOf(*panel, "files_lib");
    // Items are named after their files without the extension, in the order given. The second copy
    // of the SVG gets " 2" added instead of replacing the first, unlike a selection saved under a
    // name already taken.
    if (items != std::vector<std::string>{"ref_svg_shapes", "texture_checker", "ref_circle", "ref_svg_shapes 2"}) {
        ctx.fail("its items: " + JoinList(items));
        return;
    }

    const int n = ctx.count();
    DropItemAt(ctx, "files_lib", "ref_svg_shapes", 0, 200);
    if (ctx.count() != n + 1) {
        ctx.fail("the SVG item was not placed");
        return;
    }
    const Box svgBox = FigureBoxOf(ctx.figure(n));
    ctx.log("SVG item: " + BoxText(svgBox));
    if (!SizeNear(svgBox, imported.width(), imported.height(), 2))
        ctx.fail("the SVG item is " + BoxText(svgBox) + ", imported it is " + BoxText(imported));

    DropItemAt(ctx, "files_lib", "texture_checker", 0, -200);
    if (ctx.count() != n + 2) {
        ctx.fail("the picture was not placed");
        return;
    }
    CImageFile picture;
    picture.Load(QString::fromStdString(ProgramFile(png)).toStdU16String());
    // Pixels become millimetres at 96 dots per inch, and a picture whose larger side is over 200
    // is scaled down to 200 with its proportions kept. For example, 1024 x 512 pixels give 270.9 x
    // 135.5, and the factor 200 / 270.9 makes that 200 x 100.
    double wantW = picture.GetWidth() * 25.4 / 96, wantH = picture.GetHeight() * 25.4 / 96;
    if (const double larger = std::max(wantW, wantH); larger > 200) {
        wantW *= 200 / larger;
        wantH *= 200 / larger;
    }
    CFigure* image = ctx.figure(n + 1);
    const Box imageBox = FigureBoxOf(image);
    const std::string sentence = Format("picture %dx%d px: item %s, want %.1f x %.1f", picture.GetWidth(),
                                        picture.GetHeight(), BoxText(imageBox).c_str(), wantW, wantH);
    ctx.log(sentence);
    if (image->GetClassName() != "CImage") ctx.fail("the picture is a " + image->GetClassName());
    if (std::abs(imageBox.width() - wantW) > 1 || std::abs(imageBox.height() - wantH) > 1) ctx.fail(sentence);

    DropItemAt(ctx, "files_lib", "ref_circle", 300, 0);
    if (ctx.count() == n + 3)
        ctx.log("DXF item: " + BoxText(FigureBoxOf(ctx.figure(n + 2))));
    else
        ctx.fail("the DXF item was not placed");
}

void LibraryAddBuiltinCase(Ctx& ctx, const Shape&) {
    UserLibrarySandbox sandbox(ctx.drawing);
    sandbox.libraries = {kDoors};
    CModernPanel* panel = SandboxedPanel(ctx, sandbox);
    if (!panel) return;
    const std::string programCopy = ProgramFile("Library/doors_windows.ovd");
    const std::vector<std::uint8_t> first = ReadFileBytes(programCopy);
    // Stops on an empty read, since two failed reads would be equal further down and would pass
    // for an unchanged file.
    if (first.empty()) {
        ctx.fail("no Library\\doors_windows.ovd");
        return;
    }
    const std::vector<std::string> before = ItemsOf(*panel, kDoors);
    CFigure* plate = AddRectangle(ctx, 0, 0, 80, 40, false);
    SelectAlone(ctx, plate);
    if (!AddSelection(ctx, *panel, kDoors, "my plate", "not added: ")) return;
    if (ReadFileBytes(programCopy) != first) ctx.fail("the program's library was changed; ");
    const std::string userCopy = sandbox.folder + "/doors_windows.ovd";
    if (!FileExists(userCopy)) {
        ctx.fail("no user copy");
        return;
    }
    // Asks the program where it now reads this library from; the user copy has to win over the
    // program's own file. The paths are compared without regard to case.
    const std::string readFrom = LibraryFilePath(kDoors);
    if (QString::fromStdString(readFrom).compare(QString::fromStdString(userCopy), Qt::CaseInsensitive) != 0)
        ctx.fail("read from " + readFrom + "; ");
    const std::vector<std::string> after = ItemsOf(*panel, kDoors);
    ctx.log(Format("%d items before, %d after", int(before.size()), int(after.size())));
    // The new item must be the only addition and must come last. The size is tested first, so
    // back() is not called on an empty list and after[i] in the loop below stays in range.
    bool right = after.size() == before.size() + 1 && after.back() == "my plate";
    for (std::size_t i = 0; right && i < before.size(); ++i)
        right = before[i].empty() || after[i] == before[i];
    if (!right) {
        ctx.fail("its items: " + JoinList(after) + " (before: " + JoinList(before) + ")");
        return;
    }
    ctx.deselect();
    const int n = ctx.count();
    // The user copy is the one read by now, so a door of full size shows that the old blocks were
    // copied with their content and not just their names.
    DropItemAt(ctx, kDoors, kDoor, 0, 0);
    if (ctx.count() != n + 1) {
        ctx.fail("DOOR 900 was not placed from the user copy");
    } else if (const Box door = FigureBoxOf(ctx.figure(n)); !SizeNear(door, 900, 900, 2)) {
        ctx.fail("the door is " + BoxText(door));
    }
}

void LibraryAddDialogCase(Ctx& ctx, const Shape&) {
    UserLibrarySandbox sandbox(ctx.drawing);
    sandbox.libraries = {"dialog_lib"};
    CModernPanel* panel = SandboxedPanel(ctx, sandbox);
    if (!panel) return;
    panel->SelectLibrary("");
    CFigure* box = AddRectangle(ctx, 0, 0, 60, 60, false);
    SelectAlone(ctx, box);
    // The answer fills two fields by their control ids and presses OK, and it names the field
    // whose text is to be read back. It is armed before the command, because the dialog opens
    // while the command runs.
    ArmDialogAnswer({{kLibraryTargetLibrary, "dialog_lib"}, {kLibraryTargetItem, "from dialog"}}, kControlOk,
                    kLibraryTargetItem);
    ctx.command(kIdAddSelectionToLibrary, "Add selection to library...");
    const PendingDialogAnswer& answer = McpPendingDialogAnswer();
    if (!answer.answered) {
        ctx.fail("no dialog");
        return;
    }
    // The text read back is what the field held when the dialog opened, not the name put in by the
    // answer. The library was empty, so the name offered has to be the first one, "Item 1".
    if (answer.readBackText != "Item 1")
        ctx.fail("the item name was '" + answer.readBackText + "', want 'Item 1'; ");
    const std::vector<std::string> items = ItemsOf(*panel, "dialog_lib");
    if (items != std::vector<std::string>{"from dialog"}) ctx.fail("its items: " + JoinList(items));
    ctx.deselect();
}

// Makes one client point for each x, in the same order and all at y = 0. Step i of a drag
// therefore belongs to dragX[i], and ExpectedDragBox relies on that.
std::vector<CPoint> ClientPointsOnXAxis(Ctx& ctx, const std::vector<double>& xs) {
    std::vector<CPoint> points;
    for (double x : xs)
        points.push_back(ctx.toClient(x, 0));
    return points;
}

void LibraryDragPreviewCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    DragWatch watch;
    watch.context = &ctx;
    // The probe takes a count above this one as the sign that the dragged block is in the drawing.
    // It must be set before the drag starts, and the watch must live until the drag is over, as
    // the probe gets only its address.
    watch.figuresBefore = ctx.count();
    watch.dragX = {-300, -150, 0};
    const int undo = DrawingUndoCount(*ctx.drawing);
    // The true says that the drag ends with a drop at the last point; LibraryDragCancelCase passes
    // false to end it without one. DragStepProbe runs during the drag and only records, and the
    // judging is done below.
    panel->DragLibraryItemAlong(kDoors, kDoor, ClientPointsOnXAxis(ctx, watch.dragX), true, DragStepProbe, &watch);
    std::string steps;
    // The probe adds one entry to each of its three lists at every step, so one index fits them
    // all.
    for (std::size_t i = 0; i < watch.counts.size(); ++i)
        steps += Format("move %d: %d objects, box %s, %d inked; ", int(i), watch.counts[i] - watch.figuresBefore,
                        BoxText(watch.boxes[i]).c_str(), watch.inked[i]);
    ctx.log(steps);
    for (std::size_t i = 0; i < watch.counts.size(); ++i) {
        if (watch.counts[i] != watch.figuresBefore + 1) {
            ctx.fail("not in the drawing while dragged: " + steps);
            return;
        }
        if (!SizeNear(watch.boxes[i], 900, 900, 2)) {
            ctx.fail("not at its size while dragged: " + steps);
            return;
        }
        // Ink is counted in the presented window picture inside the box where the block should be.
        // The block can be in the drawing and have the right size and still not be painted, and
        // this check catches that.
        if (watch.inked[i] < 20) {
            ctx.fail("nothing drawn while dragged: " + steps);
            return;
        }
    }
    if (ctx.count() != watch.figuresBefore + 1) {
        ctx.fail(Format("%d objects after the drop, want 1", ctx.count() - watch.figuresBefore));
        return;
    }
    const Box last = LastFigureBox(ctx);
    // The box worked out for the third point, x = 0, is where the drop must end up. The centre may
    // be off by 3 units and the width by 2.
    const Box third = watch.boxes.size() > 2 ? watch.boxes[2] : Box();
    if (std::abs(last.centreX() - third.centreX()) > 3 || std::abs(last.centreY() - third.centreY()) > 3 ||
        std::abs(last.width() - 900) > 2)
        ctx.fail("dropped at " + BoxText(last) + ", want " + BoxText(third) + "; ");
    if (DrawingUndoCount(*ctx.drawing) <= undo) ctx.fail("no Undo step for the drop; ");
    ctx.deselect();
}

void LibraryDragCancelCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    // A selected rectangle of its own gives the cancelled drag something to put back; with nothing
    // selected, a lost selection would go unnoticed.
    CFigure* box = AddRectangle(ctx, 600, 0, 700, 100, false);
    SelectAlone(ctx, box);
    DragWatch watch;
    watch.context = &ctx;
    watch.figuresBefore = ctx.count();
    watch.dragX = {-300, -200};
    const int undo = DrawingUndoCount(*ctx.drawing);
    panel->DragLibraryItemAlong(kDoors, kDoor, ClientPointsOnXAxis(ctx, watch.dragX), false, DragStepProbe,
                                &watch);
    // Makes sure that the block really was in the drawing during the drag. Otherwise a drag that
    // never began would meet all the checks below.
    if (watch.counts.empty() || watch.counts[0] != watch.figuresBefore + 1)
        ctx.fail("not shown while over the drawing; ");
    if (ctx.count() != watch.figuresBefore)
        ctx.fail(Format("%d objects left, want %d", ctx.count(), watch.figuresBefore));
    if (DrawingUndoCount(*ctx.drawing) != undo) ctx.fail("the Undo list changed; ");
    if (!SelectionIsExactly(ctx, {box})) ctx.fail("the selection changed; ");
    ctx.deselect();
}

void LibraryClickAfterDropCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    // The first pass places the door directly and the second one drags it in, and both then go
    // through the same click. A pass that places nothing is reported and skipped, so that the
    // other one still runs.
    for (int pass = 1; pass <= 2; ++pass) {
        const int n = ctx.count();
        if (pass == 1)
            panel->DropLibraryItem(kDoors, kDoor, ctx.toClient(0, 0));
        else
            panel->DragLibraryItemAlong(kDoors, kDoor, ClientPointsOnXAxis(ctx, {-100, 0}), true);
        if (ctx.count() != n + 1) {
            ctx.fail(pass == 1 ? "not placed; " : "not dropped by the drag; ");
            continue;
        }
        CFigure* placed = ctx.figure(ctx.count() - 1);
        const Box before = FigureBoxOf(placed);
        ctx.click(700, 700);
        // Gives messages still waiting after the click time to be handled, as a late move of the
        // block would otherwise come after its box was read.
        PumpMessages(100);
        const Box after = FigureBoxOf(placed);
        if (std::abs(after.centreX() - before.centreX()) > 0.5 || std::abs(after.centreY() - before.centreY()) > 0.5)
            ctx.fail(std::string(pass == 1 ? "placed" : "dragged") + " block moved by the click: " + BoxText(before) +
                     " -> " + BoxText(after) + "; ");
        if (ctx.drawing->GetSelectedCount() != 0) ctx.fail("still selected after the click; ");
        // Takes the block away again, so that the next pass clicks in a drawing without the first
        // door.
        SelectAlone(ctx, placed);
        ctx.command(kIdEditDelete, "Delete");
        ctx.deselect();
    }
}
} // namespace

namespace {
CModernPanel* SandboxedPanel(Ctx& ctx, const UserLibrarySandbox& sandbox) {
    CModernPanel* panel = PanelOrFail(ctx);
    // Without a folder of its own the sandbox leaves the earlier library folder in force, so going
    // on would write there. Returning null stops the case before its first write.
    if (panel && !sandbox.Ok()) {
        ctx.fail("no private library folder could be made");
        return nullptr;
    }
    return panel;
}
} // namespace

// Leaves the first rectangle on Normal as figure 0, the second one on 'walls' as figure 1, and
// 'walls' as the current layer. Removing 'walls' therefore also tests that Normal becomes current.
bool TwoLayerDrawing(Ctx& ctx) {
    AddRectangle(ctx, -200, -50, -100, 50);
    if (!ctx.addLayer("walls") || !ctx.selectLayerRow("walls")) return false;
    ctx.layerBarCommand(kLayerBarCurrent);
    AddRectangle(ctx, 100, -50, 200, 50);
    return true;
}

void DropItemAt(Ctx& ctx, const std::string& library, const std::string& item, double x, double y) {
    // The drop, the move and the release all use this one client point, so the block is not
    // shifted on its way. The release ends the drag in the view, and the messages are pumped
    // before deselecting, so that callers can count figures and read boxes straight away.
    const CPoint at = ctx.toClient(x, y);
    ctx.view->DropBlock(library, item, at);
    ctx.mouse(Ctx::Mouse::Move, at, kMkLButton);
    ctx.mouse(Ctx::Mouse::Up, at, 0);
    PumpMessages(60);
    ctx.deselect();
}

UserLibrarySandbox::UserLibrarySandbox(CDraw* target)
    : drawing(target), m_dir(std::make_unique<QTemporaryDir>()), m_previous(UserLibraryFolderOverride()) {
    // The folder is taken down by the destructor's own steps, which remove plain files and links
    // and then the folder if it is empty. Letting QTemporaryDir do it would delete whatever lies
    // in it, subfolders included.
    m_dir->setAutoRemove(false);
    if (m_dir->isValid()) {
        const QByteArray path = QFile::encodeName(m_dir->path());
        // QTemporaryDir makes it 0700; checked, since the cases write into it.
        if (::chmod(path.constData(), 0700) == 0) folder = path.toStdString();
    }
    Clear();
    // If no folder could be made, the earlier setting is put in again and nothing changes.
    // m_previous was read in the initialiser list, before this line could overwrite it.
    SetUserLibraryFolderOverride(folder.empty() ? m_previous : std::optional<std::string>(folder));
}

UserLibrarySandbox::~UserLibrarySandbox() {
    Clear();
    // rmdir takes only an empty folder, so it has to follow Clear. If something that Clear does
    // not remove is still in there, the folder stays.
    if (!folder.empty()) ::rmdir(folder.c_str());
    // Must come before the refresh below: LibraryFilePath goes by the folder in force, and would
    // otherwise still be asked about the temporary one. The drawing has to outlive the sandbox,
    // unless it is null, which skips the refresh.
    SetUserLibraryFolderOverride(m_previous);
    if (drawing)
        for (const std::string& name : libraries)
            drawing->RefreshLocalBlocks(LibraryFilePath(name));
}

void UserLibrarySandbox::Clear() {
    if (folder.empty()) return;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception, which matters because the destructor runs this too.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        // The entry itself, never what a link points to.
        const std::filesystem::file_status status = entry.symlink_status(error);
        // Only regular files and links are removed; subfolders and other kinds of entry are left
        // where they are, and so are entries whose status could not be read.
        if (!error && (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)))
            std::filesystem::remove(entry.path(), error);
    }
}

// Works out where the block should be from the first step's box and the way the mouse has gone
// since. With dragX -300, -150, 0 and a first box from x = -750 to 150, step 2 is shifted by 0 -
// (-300) = 300, to -450 to 450. An empty dragX or a step outside it gives no shift.
Box ExpectedDragBox(const std::vector<Box>& boxes, const Box& blockNow, const std::vector<double>& dragX, int step) {
    const Box base = boxes.empty() ? blockNow : boxes.front();
    const double shift =
        dragX.empty() || step < 0 || step >= int(dragX.size()) ? 0 : dragX[std::size_t(step)] - dragX.front();
    return Ctx::shifted(base, shift, 0);
}

// Called during the drag with the DragWatch as a bare pointer, so user must point to one whose
// context is set. It first lets the waiting messages run, so that the move has been handled and
// painted before anything is measured.
void DragStepProbe(void* user, int step) {
    auto* watch = static_cast<DragWatch*>(user);
    Ctx& ctx = *watch->context;
    PumpMessages(80);
    const int count = ctx.count();
    watch->counts.push_back(count);
    // No figure more than before means that the block is not in the drawing. A default box and no
    // ink are still recorded, to keep the three lists equally long.
    if (count <= watch->figuresBefore) {
        watch->boxes.push_back(Box());
        watch->inked.push_back(0);
        return;
    }
    const Box now = FigureBoxOf(ctx.figure(count - 1));
    ctx.log("  its points now: " + BoxText(now));
    // Worked out before the push below, because ExpectedDragBox takes an empty list as the sign of
    // the first step. Pushed first, the block's present box would no longer be used as the base.
    const Box expected = ExpectedDragBox(watch->boxes, now, watch->dragX, step);
    watch->boxes.push_back(expected);
    const CPoint a = ctx.toClient(expected.minX, expected.minY), b = ctx.toClient(expected.maxX, expected.maxY);
    watch->inked.push_back(CountInkedPixels(ctx.view->PresentedFrame(), CRect{a.x, a.y, b.x, b.y}));
}

// The error text is dropped, so a missing file and an empty one look the same to the caller.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ReadWholeFile(path, bytes, error); // a regular file only; empty on failure
    return bytes;
}

void LayerCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* title;
        const char* expected;
        // The Shape that a body is handed goes unused in all the cases here; each of them makes
        // its own figures.
        CaseBody body;
    };
    // The order of the rows is the order in which the cases are added. The table itself ends with
    // this function, but its texts are string literals, which last as long as the program.
    const Row rows[] = {
        {"addlayer", "Add Layer",
         "the Add button asks for a name; the layer is listed in the bar and kept by the drawing", AddLayerCase},
        {"currentlayer", "Current layer", "after Set Current on 'walls', a new rectangle is on 'walls'",
         CurrentLayerCase},
        {"hidelayer", "Hide a layer", "double-clicking a layer hides what is on it; again shows it", HideLayerCase},
        {"hideonly", "Hide the only layer",
         "the eye on Normal, the only (current) layer, hides what is on it; again shows it", HideOnlyCase},
        {"hidecurrent", "Hide the current layer",
         "the eye on the current layer 'walls' hides it, and Normal (shown) becomes current", HideCurrentCase},
        {"objecttree", "Object tree",
         "Objects tab: Normal with 'B' above 'A', then 'walls' with its text; a click on a row selects that object, "
         "Ctrl+click adds another",
         ObjectTreeCase},
        {"objecthide", "Hide, lock and restack one object",
         "in the object tree: B hidden is not drawn and not picked; A locked is drawn but not picked; Undo shows B "
         "again; dragging A above B in the tree puts it on top; Undo puts it back; hidden and locked are kept in "
         "the file",
         ObjectHideCase},
        {"lockkeepcurrent", "Lock a layer, keep the current one",
         "locking 'walls' while Normal is current: Normal stays current, a shape on walls cannot be selected, one "
         "on Normal can; unlocking: selectable again",
         LockKeepCurrentCase},
        {"lockcurrent", "Lock the current layer",
         "locking the current layer 'walls' makes Normal current, so new shapes stay editable", LockCurrentCase},
        {"locklayer", "Lock a layer", "what is on a locked layer cannot be selected", LockLayerCase},
        {"removelayer", "Remove a layer and its objects",
         "removing 'walls' asks first; Yes deletes it and what is on it, Normal becomes current; Undo brings the "
         "object back",
         RemoveLayerCase},
        {"removelayerkeep", "Remove a layer, keep its objects",
         "No moves what is on 'walls' to Normal: both rectangles stay, both on Normal, both drawn",
         RemoveLayerKeepCase},
        {"removelayerundo", "Undo and Redo Remove Layer",
         "after removing 'walls' with its object, Undo brings back the layer in its place with the object drawn; "
         "Redo removes both again",
         RemoveLayerUndoCase},
        {"removelayermoveundo", "Undo Remove Layer that moved objects",
         "removing 'walls' with No moves B to Normal; Undo puts B back on 'walls'", RemoveLayerMoveUndoCase},
        {"normalkept", "Normal cannot be removed", "with another layer there, Remove on Normal still does nothing",
         NormalKeptCase},
        {"lastlayer", "The last layer stays", "Remove on the only layer (Normal) does nothing", LastLayerCase},
        {"layerfront", "Top layer in front",
         "an object on the top layer is drawn over one on a lower layer, even if made first; Down puts it behind",
         LayerFrontCase},
        {"layerupdown", "Layer up and down",
         "new layers go on top; Down moves the selected layer one row down in the bar and the drawing, Up moves it "
         "back",
         LayerUpDownCase},
        {"libraryfiles", "Library lists the Library folder",
         "the library bar lists each file of Library/ under Local Blocks", LibraryFilesCase},
        {"librarydoor", "Library: a door",
         "doors_windows (a library saved by this version) is listed with its blocks; DOOR 900 dropped on the "
         "drawing is 900 x 900 (leaf and swing)",
         LibraryDoorCase},
        {"libraryplace", "Library: place a block twice",
         "dropping the same library block twice makes two separate blocks: moving one leaves the other",
         LibraryPlaceCase},
        {"libraryaddsel", "Library: add a selection to a new library",
         "two selected rectangles (100 x 100 and 150 x 100, 100 apart) added as 'two boxes' to a new library "
         "test_lib: the user copy is written and listed with that 1 item, the drawing and its Undo list are "
         "unchanged; the dropped item is one group of 2 rectangles, 350 x 100",
         LibraryAddSelectionCase},
        {"libraryadd2", "Library: add a second item, replace one",
         "a circle (r 40) then a 120 x 60 rectangle added to test_lib: both listed in that order and each dropped "
         "at its size; the rectangle added again as 'circle' replaces the circle (still 2 items)",
         LibraryAddSecondCase},
        {"libraryaddfiles", "Library: add files as items",
         "an SVG (tests/svg/ref_svg_shapes.svg), a PNG (tests/drawings/texture_checker.png), a DXF "
         "(tests/dxf/ref_circle.dxf), the same SVG again and a text file added to files_lib: 4 items "
         "(ref_svg_shapes, texture_checker, ref_circle, ref_svg_shapes 2), the text file reported; the drawing, "
         "its layers and Undo list unchanged; the SVG item drops at its imported size, the picture as one image at "
         "96 dpi",
         LibraryAddFilesCase},
        {"libraryaddbuiltin", "Library: add to a built-in library",
         "a rectangle added to doors_windows (a program library): only the user copy is written, with all the "
         "program's items and the new one last; Library\\doors_windows.ovd is unchanged and DOOR 900 from the user "
         "copy is still 900 x 900",
         LibraryAddBuiltinCase},
        {"libraryadddialog", "Library: the Add selection dialog",
         "the right-click command with a selected rectangle opens the dialog with 'Item 1' as the item name; "
         "answered with library dialog_lib and name 'from dialog', that item is listed and the library is open in "
         "the panel",
         LibraryAddDialogCase},
        {"librarydragpreview", "Library: dragging from the panel shows the block",
         "DOOR 900 dragged from the panel through 3 points of the drawing: it is in the drawing from the first "
         "point on, 900 x 900, follows the mouse (150 a step) and is drawn in the window; dropped at the last "
         "point it is one block there and the Undo list has one step more",
         LibraryDragPreviewCase},
        {"librarydragcancel", "Library: a drag back to the panel places nothing",
         "DOOR 900 dragged over the drawing and back to the panel: it shows while over the drawing, then the "
         "drawing, its Undo list and the selection are as before",
         LibraryDragCancelCase},
        {"libraryclickafterdrop", "Library: a click after a drop does not move it",
         "DOOR 900 placed from the panel (a double-click and a drag): a click on empty drawing next to it "
         "deselects it and it stays where it was dropped",
         LibraryClickAfterDropCase},
    };
    for (const Row& row : rows)
        Add(cases, kLayers, row.title, nullptr, row.expected, row.body, row.key);
}
