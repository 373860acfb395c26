// The group "Panel": its table, the routines its cases share, and the cases
// that read and type the properties of the selection in the side panel, hide
// a layer with the panel's eye, and look at the toolbar above the selection.
#include "selftest/uicases/PanelCases.h"

#include "selftest/uicases/UiCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/gdi/gdi_types.h"
#include "platform/message_pump.h"
#include "selftest/TestDrawings.h"
#include "selftest/UiCommandRunner.h"
#include "ui/CSelectionBar.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

namespace {
// Drives the side panel and the floating toolbar with a drawing whose numbers are known
// beforehand, and hands the whole group of cases to the runner. The bodies here follow one path:
// get the panel or the toolbar, put the shared rectangle in the drawing, select it by a click on
// its left edge where a selection is needed, act, then compare row texts, the figure's box or
// screen pixels. A missing panel or a missed click ends a body early, while a wrong value is
// recorded and the body goes on. The routines after the unnamed namespace are shared with the
// other case sources through the header, and PanelCases ties keys, texts and bodies together.
constexpr const char* kPanel = "Panel";
// Small against the edits tested: Width 300 moves the right edge by 100 and X 0 moves both sides
// by 100, so an edit that did nothing cannot pass within 3.
constexpr double kBoxTolerance = 3;

Box MakeBox(double x1, double y1, double x2, double y2) {
    return Box{x1, y1, x2, y2};
}

// Reads rows by their label and compares the texts exactly, so a change in number format fails
// here as well as a wrong number. X and Y are the lower left corner of the box, and Width is 100 -
// (-100) = 200.
void PanelShowCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    AddPanelRectangle(ctx);
    // (-100,0) is the middle of the rectangle's left edge.
    if (!ctx.clickSelect(-100, 0, 1)) return;
    const struct {
        const char* label;
        const char* want;
    } rows[] = {{"Type", "Rectangle"}, {"X", "-100"},     {"Y", "-50"},
                {"Width", "200"},      {"Height", "100"}, {"Layer", "Normal"}};
    // No return on a mismatch, so one run reports each wrong row.
    for (const auto& row : rows) {
        const std::string value = panel->GetRowValue(row.label);
        if (value != row.want)
            ctx.fail(std::string(row.label) + " shows '" + value + "', want '" + row.want + "'");
    }
    panel->repaint();
    PumpMessages(1500);
    panel->GetRowValue("Type"); // rebuilds and lays the panel out
    panel->repaint();
    // The result is not looked at: the picture is a by-product, and a case without a picture path
    // still passes.
    SaveWindowBitmap(ctx, "ui_panel_selected.bmp");
    ctx.deselect();
    // With nothing selected the panel is expected to answer under the label "Selection" instead of
    // the property rows.
    const std::string selection = panel->GetRowValue("Selection");
    if (selection != "Nothing selected") ctx.fail("after deselecting: '" + selection + "'");
}

// Width is expected to keep the left edge and move the right one: -100 + 300 = 200, with the
// height untouched. A resize about the centre would give -150 to 150 and fail.
void PanelWidthCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    AddPanelRectangle(ctx);
    if (!ctx.clickSelect(-100, 0, 1)) return;
    panel->SetRowValue("Width", "300");
    ctx.redraw();
    ctx.expectBox(0, MakeBox(-100, -50, 200, 50), "after Width 300", kBoxTolerance);
    ctx.deselect();
    // One Undo has to take back the whole typed edit, and it is asked for with nothing selected,
    // so it must not depend on the selection.
    ctx.command(kIdEditUndo, "Edit > Undo");
    ctx.redraw();
    ctx.expectBox(0, MakeBox(-100, -50, 100, 50), "after Undo", kBoxTolerance);
}

// X is expected to move the figure without resizing it: the left edge goes from -100 to 0, the
// right one follows to 0 + 200 = 200, and Y stays.
void PanelXCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    AddPanelRectangle(ctx);
    if (!ctx.clickSelect(-100, 0, 1)) return;
    panel->SetRowValue("X", "0");
    ctx.redraw();
    ctx.expectBox(0, MakeBox(0, -50, 200, 50), "after X 0", kBoxTolerance);
    ctx.deselect();
}

void PanelEyeCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    if (!ctx.addLayer("walls") || !ctx.selectLayerRow("walls")) return;
    // The new layer has to be the current one before the rectangle is added, since
    // AddPanelRectangle names no layer itself.
    ctx.layerBarCommand(kLayerBarCurrent);
    AddPanelRectangle(ctx); // on "walls"
    if (!ctx.selectLayerRow("Normal")) return;
    // "Normal" is made current again before the eye is used, so the layer being hidden is not the
    // current one.
    ctx.layerBarCommand(kLayerBarCurrent);
    if (!panel->ClickLayerEye("walls")) {
        ctx.fail("no 'walls' in the panel");
        return;
    }
    const Box area = MakeBox(-100, -50, 100, 50);
    // The probe is the middle of the rectangle, 50 units from the nearest edge, so it is the fill
    // that shows or vanishes there, not the outline. The third number is 1 for the hidden state
    // and 0 for the shown one.
    ctx.expectPixels({{0, 0, 1, "hidden layer"}}, area);
    // The same call toggles back. Its result is not needed, because a click that did nothing
    // leaves the pixel in the hidden state and the next check reports it.
    panel->ClickLayerEye("walls");
    ctx.expectPixels({{0, 0, 0, "shown again"}}, area);
}

// Takes all its measurements first and judges them afterwards, so that the picture, the reset of
// the force flag and the hiding of the bar are reached whatever the checks find.
void SelectionBarCase(Ctx& ctx, const Shape&) {
    CSelectionBar* bar = ctx.frame ? ctx.frame->SelectionBar() : nullptr;
    if (!bar) {
        ctx.fail("no toolbar (new shell off)");
        return;
    }
    AddPanelRectangle(ctx);
    if (!ctx.clickSelect(-100, 0, 1)) return;
    // The function returns a reference to a flag that outlives this case. It must be set before
    // UpdatePosition, and there must be no early return between here and the line that clears it,
    // or later cases would run with the bar forced on.
    SelectionBarForceShow() = true;
    bar->UpdatePosition();
    PumpMessages(200);
    const bool visible = bar->isVisible();
    const std::string text = bar->GetText();
    const QRect bounds(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    // The middle of the rectangle's top edge, turned from drawing units to view pixels and then to
    // screen pixels, because the bar's bounds are taken on the screen too.
    const CPoint top = ctx.toClient(0, 50);
    const QPoint topOnScreen = ctx.view->viewport()->mapToGlobal(QPoint(top.x, top.y));
    const QRect viewOnScreen(ctx.view->mapToGlobal(QPoint(0, 0)), ctx.view->size());
    if (!visible) ctx.fail("not shown");
    // The text must begin with the width and hold the height somewhere, so the separator is left
    // open: "200 x 100" passes, "100 x 200" does not.
    if (text.rfind("200", 0) != 0 || text.find("100") == std::string::npos) ctx.fail("shows '" + text + "'");
    // Right and bottom edges as the window rectangle has them: outside.
    const int right = bounds.x() + bounds.width(), bottom = bounds.y() + bounds.height();
    // Screen y grows downwards, so "above" means a smaller y. With the rectangle's top at y 400
    // the bar's bottom may lie from 320 to 400: it neither covers the figure nor floats far from
    // it. Of the bar itself only the top left corner has to be inside the view.
    if (visible && !(bottom <= topOnScreen.y() && bottom >= topOnScreen.y() - 80 &&
                     viewOnScreen.contains(bounds.topLeft())))
        ctx.fail(Format("at (%d,%d)-(%d,%d), the rectangle's top at y %d", bounds.x(), bounds.y(), right, bottom,
                        topOnScreen.y()));
    SaveWindowBitmap(ctx, "ui_selbar.bmp");
    SelectionBarForceShow() = false;
    bar->hide();
    ctx.deselect();
}
} // namespace

CModernPanel* ShowSidePanel(Ctx& ctx) {
    CModernPanel* panel = ctx.frame ? ctx.frame->SidePanel() : nullptr;
    if (!panel) return nullptr;
    // The panel sits inside a dock, and it is the dock that gets hidden, so showing the panel
    // alone would not bring it up.
    QWidget* dock = panel->parentWidget();
    if (dock && dock->isHidden()) {
        dock->show();
        // Lets the show and layout events run before a caller reads rows or clicks in the panel.
        PumpMessages(60);
    }
    return panel;
}

// Records the failure itself, so a caller only has to return on null.
CModernPanel* PanelOrFail(Ctx& ctx) {
    CModernPanel* panel = ShowSidePanel(ctx);
    if (!panel) ctx.fail("no panel (new shell off)");
    return panel;
}

// The expectations in these cases come from these two corners: X -100, Y -50, the click at
// (-100,0), the toolbar's anchor at (0,50). Change the corners and those numbers have to change
// with them.
CFigure* AddPanelRectangle(Ctx& ctx) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(-100, -50), MakeVector(100, 50));
    return ctx.add(box, true);
}

bool WriteWindowBitmap(const QImage& picture, const std::string& path) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return false;
    // Brings whatever format the picture has to one 32-bit word per pixel, without which reading a
    // row as QRgb below would be wrong.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER header;
    header.biWidth = rgb.width();
    header.biHeight = -rgb.height(); // top-down words, as the picture's rows
    header.biBitCount = 32;
    CBitmap bitmap;
    if (!bitmap.CreateDIBSection(header) || !bitmap.Bits()) return false;
    std::uint32_t* words = bitmap.Bits();
    for (int y = 0; y < rgb.height(); ++y) {
        // The source is fetched row by row through Qt, while the target is one block with no gap
        // between rows. In a picture 3 wide, the pixel at x 1, y 2 goes to word 2 * 3 + 1 = 7.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The top byte is replaced by 0xFF, so each pixel is opaque whatever the source had there:
        // 0x00123456 becomes 0xFF123456. The index is computed in size_t so that a large picture
        // does not overflow int.
        for (int x = 0; x < rgb.width(); ++x)
            words[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)] = 0xFF000000u | (line[x] & 0xFFFFFFu);
    }
    return WriteBmpFile(bitmap, path);
}

// Only the folder of the case's picture is used, not its file name: with the picture "out/a.bmp"
// the copy goes to "out" under the given name. A second copy with the same name goes to the same
// path.
bool SaveWindowBitmap(Ctx& ctx, const std::string& name) {
    if (!ctx.frame || ctx.picture.empty()) return false;
    const QString folder = QFileInfo(QString::fromStdString(ctx.picture)).absolutePath();
    // grab renders the widget itself, so other windows lying over the frame do not get into the
    // picture.
    return WriteWindowBitmap(ctx.frame->grab().toImage(), (folder + "/" + QString::fromStdString(name)).toStdString());
}

void PanelCases(std::vector<Case>& cases) {
    // The fields are in reading order, which is not the order of Add's arguments: there the key
    // comes last.
    struct Row {
        const char* key;
        const char* menu;
        const char* title;
        const char* expected;
        CaseBody body;
    };
    // The expected texts repeat numbers that the bodies check with constants of their own, so a
    // change to one needs the same change in the other. The strings are literals and outlive this
    // local table.
    const Row rows[] = {
        {"panelshow", kPanel, "Properties of the selection",
         "a selected 200 x 100 rectangle at (-100,-50): the panel shows Rectangle, X -100, Y -50, Width 200, Height "
         "100, layer Normal",
         PanelShowCase},
        {"panelwidth", kPanel, "Width typed in the panel",
         "Width 300 typed for the rectangle: it spans (-100,-50)-(200,50); Undo puts it back", PanelWidthCase},
        {"panelx", kPanel, "X typed in the panel", "X 0 typed for the rectangle: it moves to (0,-50)-(200,50)",
         PanelXCase},
        {"paneleye", kPanel, "Hide a layer with the eye",
         "the eye of 'walls' in the panel hides what is on it; again shows it", PanelEyeCase},
        {"panelconstraints", kPanel, "Constraints of the selection",
         "a line with a Horizontal dimension on its two ends: the panel lists 2 links; deleting one there leaves 1",
         PanelConstraintsCase},
        {"panelconstraintdistance", kPanel, "Edit a Distance constraint's value",
         "a 150 distance between two lines' ends typed to 120 in the panel: the second line's end moves to (70,0); "
         "Undo puts it back at (100,0) and the value at 150; Redo again",
         PanelConstraintDistanceCase},
        {"panelconstraintangle", kPanel, "Switch Perpendicular to Parallel in the panel",
         "a Perpendicular constraint between two lines: Parallel from the panel's drop-down turns the second line "
         "to 0 degrees, 45 typed in turns it to 45; Undo goes back to 0",
         PanelConstraintAngleCase},
        {"paneladdparallel", kPanel, "Add a Parallel constraint from the panel",
         "one line selected; + Add constraint > Parallel, a click on its edge, a click on the other (unselected) "
         "line: the other line turns parallel, the panel lists it, the selection stays",
         PanelAddParallelCase},
        {"paneladddistance", kPanel, "Add a Distance constraint from the panel",
         "one line selected; + Add constraint > Distance, its end, then the end of the other (unselected) line, 150 "
         "in the dialog: the other line's end is 150 away",
         PanelAddDistanceCase},
        {"ctrlykeys", "Edit", "Ctrl+Y and Ctrl+A shortcuts",
         "the main window's shortcuts have Ctrl+Y for Redo and Ctrl+A for Select All", ControlKeysCase},
        {"selectall", "Edit", "Select All", "two lines and a rectangle: Edit > Select All selects the three",
         SelectAllCase},
        {"paneladdundo", kPanel, "Undo and Redo an added constraint",
         "Parallel added from the panel to a slanted line; Undo takes it away and the line is slanted again; Redo "
         "adds it back, parallel",
         PanelAddUndoCase},
        {"paneldelundo", kPanel, "Undo a constraint deleted in the panel",
         "a Perpendicular constraint deleted with the bin; Undo brings it back (the row, 90 degrees); Redo deletes "
         "it again",
         PanelDeleteUndoCase},
        {"constraintshownow", kPanel, "A new constraint shows at once, then the Select tool",
         "Parallel from the panel and Perpendicular from the Modify menu: right after the second click the moved "
         "line is on the screen where it went (and gone from where it was), and the tool is Select",
         ConstraintShowsAtOnceCase},
        {"paneladdpoint", kPanel, "Add a Point constraint from the panel",
         "one line selected; + Add constraint > Point, its end, then the start of the other (unselected) line: both "
         "lines stay, the start moves onto the end, the tool is Select",
         PanelAddPointCase},
        {"panellinedistance", kPanel, "Distance on mouse-drawn lines: size and row text",
         "two tool-drawn lines (a rectangle between them), Distance 150 from the first's end to the second's start: "
         "the second line is 100 wide in the panel and the toolbar, and its row says start to end",
         PanelLineDistanceCase},
        {"panellibrary", kPanel, "Place a block from the Library",
         "the panel lists the libraries; a block of the first one placed in the middle of the view is a new block "
         "in the drawing",
         PanelLibraryCase},
        {"libraryimport", kPanel, "Add a downloaded library",
         "'Add library from file' with 'my doors (1).ovd' (a copy of doors_windows, as a browser names a second "
         "download) copies it to the user library folder as 'my doors', lists and opens it, and its DOOR 900 is "
         "placed 900 x 900; a file that is not a library is refused",
         LibraryImportCase},
        {"selbar", kPanel, "Toolbar above the selection",
         "a selected 200 x 100 rectangle: the floating toolbar shows '200 x 100' and sits just above it, inside "
         "the view",
         SelectionBarCase},
        {"cmdline", kPanel, "Command line",
         "'rect <-100,-50> <100,50>' then 'circle <0,0> 50' typed in the command line: a rectangle and a circle are "
         "drawn, the log shows both commands",
         CommandLineCase},
        {"cmdedits", kPanel, "Command line edits",
         "typed edits on a selection: scale2 2 with two shapes in the drawing (crashed), scale <0,0> 2 1, rotate "
         "<0,0> 90 (axis left out), a wrong command explained, then arc <start> <end> <through> right after it",
         CommandLineEditsCase},
        {"mcp", kPanel, "AI connection (MCP)",
         "MCP messages: initialize, tools/list (27 tools), run_command 'rect <-100,-50> <100,50>', list_objects, "
         "set_properties width 300, undo: the drawing follows each one",
         McpMessagesCase},
    };
    for (const Row& row : rows)
        Add(cases, row.menu, row.title, nullptr, row.expected, row.body, row.key);
}
