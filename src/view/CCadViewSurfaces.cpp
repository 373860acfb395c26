// The view's surface commands: surfaces from the selected profiles after the
// thickness dialog, caps, smoothing and volumes of the selected surfaces, the
// Box, Sphere and Plane tools, and the shading switch.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "drawing/display/DrawDisplay.h"
#include "figures/curves/CBezier.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

#include <QMainWindow>
#include <QStatusBar>
#include <cmath>
#include <utility>
#include <iostream>

namespace {
// One row per surface command. OnSurfaceCommand finds the row by id, so commands with the same
// `kind` can still differ in how they treat Cancel and in the context they build on.
struct SurfaceCommand {
    unsigned id;
    const char* kind;
    bool onOkOnly;   // cancelled: nothing is built (else: built without thickness or caps)
    bool backBuffer; // built on the view's back-buffer context (else a prepared one)
};
constexpr SurfaceCommand kSurfaceCommands[] = {
    {kIdDrawLoftSurface, "loft", false, true},
    {kIdDrawRevolvedSurface, "simplerevol", false, true},
    {kIdDrawExtrusionSurface, "extrus", true, false},
    {kIdDrawRevolvedSurface2, "gextrusion", false, false},
    {kIdDrawLoftSurface2, "loft", false, false},
    {kIdDrawCoonsSurface, "coon", false, false},
    {kIdDrawRevolvedSurface3, "revol", false, false},
    {kIdDrawExtrusionSurface2, "extrus", false, false},
    {kIdDrawExtrusionSurface3, "extrus2", false, false},
    {kIdDrawGeneralExtrusion, "gextrusion", false, false},
};

struct SurfaceTool {
    unsigned id;
    ViewTool tool;
};
constexpr SurfaceTool kSurfaceTools[] = {
    {kIdDrawBox, ViewTool::Box}, {kIdDrawSphere, ViewTool::Sphere}, {kIdDrawPlane, ViewTool::Plane}};
} // namespace

void CCadView::RegisterSurfaceCommands() {
    CommandRegistry& commands = Commands();
    // The id is copied into the handler, and the row is looked up again when the command runs.
    for (const SurfaceCommand& command : kSurfaceCommands)
        commands.AddHandler(CommandLevel::View, command.id, [this, id = command.id] { OnSurfaceCommand(id); }, this);
    commands.AddHandler(CommandLevel::View, kIdModifySurfaceCap, [this] { OnSurfaceCap(); }, this);
    commands.AddHandler(
        CommandLevel::View, kIdModifySurfaceSmoothing, [this] { OnSurfaceSmoothing(); }, this);
    commands.AddHandler(
        CommandLevel::View, kIdDrawVolumeFromSurface, [this] { OnVolumeFromSurface(); }, this);
    for (const SurfaceTool& tool : kSurfaceTools)
        commands.AddHandler(CommandLevel::View, tool.id, [this, t = tool.tool] { m_tool = t; }, this);
    // Free-form deformer lattices on the highlighted curves and surfaces.
    for (const auto& [id, kind] : {std::pair{kIdModifyFfd2, "2x2x2"}, std::pair{kIdModifyFfd3, "3x3x3"},
                                   std::pair{kIdModifyFfd4, "4x4x4"}})
        commands.AddHandler(CommandLevel::View, id, [this, kind = kind] {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr) return;
            auto dc = GetPreparedDC();
            // A result of 0 means that nothing in the selection took a lattice, so the user is
            // told what to select.
            if (drawing->AttachDeformer(kind) == 0)
                ShowStatusText("Select a curve, circle or surface to give it a lattice.");
            FullRedraw();
        }, this);
    // "3D Wireframe" off, "Gourand " and "Flat Shaded " on: one switch.
    for (unsigned id : {kIdViewWireframe, kIdViewGouraud, kIdViewFlatShaded})
        commands.AddHandler(CommandLevel::View, id, [this, shaded = id != kIdViewWireframe] {
            SetShadedRender(shaded);
            if (CDraw* drawing = GetDrawing()) drawing->m_dirty = true;
            InvalidateAll();
        }, this);
}

// Asks for the thickness, then has the drawing build the surface from the selection. An unknown id
// or a missing drawing ends it before any dialog opens.
void CCadView::OnSurfaceCommand(unsigned id) {
    const SurfaceCommand* command = nullptr;
    for (const SurfaceCommand& each : kSurfaceCommands)
        if (each.id == id) command = &each;
    CDraw* drawing = GetDrawing();
    if (command == nullptr || drawing == nullptr) return;
    ThicknessAnswer answer;
    const bool extrusion = id == kIdDrawExtrusionSurface;
    // A dialog that is not set counts as cancelled. Commands marked onOkOnly stop here; the rest
    // go on with a fresh answer, so values typed before Cancel are not used.
    if (!m_askThickness || !m_askThickness(extrusion, answer)) {
        if (command->onOkOnly) return;
        answer = ThicknessAnswer{};
    }
    // Passed for every command; only kIdDrawExtrusionSurface replaces it with the length from the
    // dialog.
    int length = 100;
    if (extrusion) {
        // Converting a float that does not fit an int is undefined, so NaN, infinities and
        // anything beyond 1e9 are refused first; 1e9 itself still fits a 32-bit int.
        if (!std::isfinite(answer.length) || std::fabs(answer.length) > 1e9f) {
            ShowStatusText("The extrusion length is out of range: no surface made.");
            return;
        }
        // The fraction is cut off toward zero: 12.7 becomes 12 and -12.7 becomes -12.
        length = static_cast<int>(answer.length);
    }
    std::string message;
    // If there is no back buffer yet, the command falls back to a prepared context.
    if (command->backBuffer && m_backDC) {
        message = drawing->MakeSurface(command->kind, answer.thickness, answer.top, answer.bottom, m_backDC.get(), length);
    } else {
        auto dc = GetPreparedDC();
        message = drawing->MakeSurface(command->kind, answer.thickness, answer.top, answer.bottom, dc.get(), length);
    }
    // An empty message means there is nothing to tell the user; the view is redrawn in either
    // case.
    if (!message.empty()) ShowStatusText(message);
    InvalidateAll();
}

// Uses the first outlet available: the callback if one is set, then the status bar when the
// top-level window is a QMainWindow, and otherwise the error stream.
void CCadView::ShowStatusText(const std::string& text) {
    if (m_statusText) {
        m_statusText(text);
    } else if (auto* frame = qobject_cast<QMainWindow*>(window()); frame) {
        frame->statusBar()->showMessage(QString::fromStdString(text));
    } else {
        std::cerr << text << '\n';
    }
}

void CCadView::OnSurfaceCap() {
    CDraw* drawing = GetDrawing();
    CapAnswer answer;
    if (drawing != nullptr && m_askCaps && m_askCaps(answer)) {
        auto dc = GetPreparedDC();
        // OK with neither cap ticked builds nothing and shows no message. CapSelectedSurfaces
        // takes the bottom before the top, the reverse of the test beside it.
        if ((answer.top || answer.bottom) && drawing->CapSelectedSurfaces(answer.bottom, answer.top, answer.grid) == 0)
            ShowStatusText("No selected surface to cap.");
    }
    // Redrawn whole after OK or Cancel.
    InvalidateAll();
}

void CCadView::OnSurfaceSmoothing() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !m_askSmooth) return;
    // Counts that one of the selected surfaces cannot take keep the dialog open.
    const SmoothCheck check = [drawing](int u, int v, int w) -> std::string {
        // The check returns the text to show, or an empty string when the counts are acceptable.
        // The value -1 is allowed, as it keeps a count unchanged.
        if (u < -1 || v < -1 || w < -1) return "Enter -1 to keep a count, or a count of 0 or more.";
        for (CFigure* figure : drawing->m_selection) {
            // The selection can hold other figures; those, and curves that are not surfaces, place
            // no limit on the counts.
            auto* surface = dynamic_cast<CBezier*>(figure);
            if (surface != nullptr && surface->IsSurface() && !SmoothingCountsFit(*surface, u, v, w))
                return "These counts would give a surface more than 16777216 points.";
        }
        return {};
    };
    SmoothAnswer answer;
    // Cancel leaves before a context is prepared or anything is redrawn.
    if (!m_askSmooth(check, answer)) return;
    auto dc = GetPreparedDC();
    const int smoothed = drawing->SmoothSelectedSurfaces(answer.u, answer.v, answer.w);
    if (smoothed == 0) ShowStatusText("No selected surface to smooth.");
    InvalidateAll();
}

void CCadView::OnVolumeFromSurface() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    // Held in a local so that the context lasts for the whole MakeVolume call, which receives only
    // a raw pointer.
    auto dc = GetPreparedDC();
    if (drawing->MakeVolume(dc.get()) == 0) ShowStatusText("Select a surface to make a volume from.");
    InvalidateAll();
}
