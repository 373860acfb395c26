// The view's drawing tools: the names the tool controller gets for them, their
// commands with radio marks, and the step before every command that ends the
// line tools' chains.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

namespace {
// The tools armed by their command, each naming its steps: lines,
// rectangles, the image, circles, ellipse, arcs, spline pen and text, and
// Trim, Extend and Clip Shape.
struct ToolCommand {
    unsigned id;
    ViewTool tool;
};
// Each row gives one command its handler and its radio mark in RegisterDrawingToolCommands, so a
// tool armed in this plain way needs only a row here.
constexpr ToolCommand kToolCommands[] = {
    {kIdDrawPolyline, ViewTool::Line},
    {kIdDrawRectangle, ViewTool::Rectangle},
    {kIdDrawFreeRectangle, ViewTool::FreeRectangle},
    {kIdDrawSquareLine, ViewTool::SquareLine},
    {kIdDrawPerpendicular, ViewTool::PerpendicularLine},
    {kIdDrawInsertImage, ViewTool::Image},
    {kIdDrawCircle, ViewTool::Circle},
    {kIdDrawCircle2Points, ViewTool::Circle2Points},
    {kIdDrawCircle3Points, ViewTool::Circle3Points},
    {kIdDrawEllipse, ViewTool::Ellipse},
    {kIdDrawArcFromCenter, ViewTool::ArcFromCenter},
    {kIdDrawArc2Points, ViewTool::Arc2Points},
    {kIdDrawArc3Points, ViewTool::Arc3Points},
    {kIdDrawArcStartCenterEnd, ViewTool::ArcStartCenterEnd},
    {kIdDrawSpline, ViewTool::Bezier},
    {kIdDrawText, ViewTool::Text},
    {kIdModifyTrim, ViewTool::Trim},
    {kIdModifyExtend, ViewTool::Extend},
    {kIdModifyClipShape, ViewTool::ClipShape},
};
} // namespace

const char* CCadView::ToolName(bool down) const {
    return ViewToolName(m_tool, down);
}

// Tells BeforeCommand which presses to cancel. The set differs from kToolCommands: Trim, Extend
// and Clip Shape have commands but are not counted here, while TangentLine, Box, Sphere and Plane
// are counted without a row in that table.
bool CCadView::IsDrawingTool(ViewTool tool) {
    switch (tool) {
    case ViewTool::Line:
    case ViewTool::Rectangle:
    case ViewTool::FreeRectangle:
    case ViewTool::SquareLine:
    case ViewTool::PerpendicularLine:
    case ViewTool::TangentLine:
    case ViewTool::Image:
    case ViewTool::Bezier:
    case ViewTool::Box:
    case ViewTool::Sphere:
    case ViewTool::Plane:
    case ViewTool::Text: return true;
    default: return IsCurveTool(tool) || IsDimensionTool(tool);
    }
}

// The arcs are tested as a range, so ArcFromCenter to ArcStartCenterEnd must stay together in
// ViewTool; a tool placed between them would count as a curve tool too.
bool CCadView::IsCurveTool(ViewTool tool) {
    return tool == ViewTool::Circle || tool == ViewTool::Circle2Points || tool == ViewTool::Circle3Points ||
           tool == ViewTool::Ellipse ||
           (tool >= ViewTool::ArcFromCenter && tool <= ViewTool::ArcStartCenterEnd);
}

void CCadView::RegisterDrawingToolCommands() {
    CommandRegistry& commands = Commands();
    // The lambdas below copy the tool with "tool = tool" because C++17 does not let a lambda
    // capture a structured binding by its plain name.
    for (const auto& [id, tool] : kToolCommands) {
        commands.AddHandler(
            CommandLevel::View, id,
            [this, tool = tool] {
                m_tool = tool;
                ShowStepPrompt();
            },
            this);
        commands.AddUpdateHandler(
            CommandLevel::View, id, [this, tool = tool](CommandUpdate& ui) { ui.SetRadio(m_tool == tool); },
            this);
    }
    // The hook ignores the command's id, so choosing the tool that is already active also ends its
    // chain and pending click.
    commands.SetPreCommandHook([this](unsigned) { BeforeCommand(); }, this);
}

// Brings unfinished work to a close before the command runs: a transform drag and a spline are
// ended, a pending click and the preview figures are dropped. Whether a drag is under way is
// judged by m_pressTool, the tool of the press, and is read before the calls that follow.
void CCadView::BeforeCommand() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    EndTransformDrag();
    // A drag of a drawing tool ends here: its release makes nothing.
    const bool dragging = m_mouse.IsPressed() && IsDrawingTool(m_pressTool);
    FinishSpline();
    CancelPendingClick();
    drawing->ResetPreviewFigures();
    // So does a band shown between clicks.
    if (dragging || m_band != 0) {
        // With the press cleared and the band at 0, the view must be repainted to remove what was
        // shown.
        m_mouse.SetPressed(false);
        m_band = 0;
        InvalidateAll();
    }
}

// Returns true only if a curve was really finished; with no drawing or no open curve nothing is
// redrawn.
bool CCadView::FinishSpline() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !drawing->FinishCurve()) return false;
    // The band goes with the full redraw.
    drawing->m_dirty = true;
    InvalidateAll();
    return true;
}

// Works out the prompt from the tool and the progress kept in the view and the drawing, without
// changing either. It must therefore be asked again after each step, which ShowStepPrompt does.
std::string CCadView::StepPrompt() const {
    const CDraw* drawing = GetDrawing();
    switch (m_tool) {
    case ViewTool::Line:
        return m_pendingClick ? "Line: click the next point (Enter ends)"
                              : "Line: click the first point, or drag a segment";
    case ViewTool::Circle:
        return m_pendingClick ? "Circle: click a point of the circle" : "Circle: click the centre, or drag the radius";
    case ViewTool::Ellipse: {
        // The count of clicks so far picks the step: 0 asks for the centre, 1 for the x radius, 2
        // or more for the y radius. Without a drawing it counts as 0.
        const int clicks = drawing != nullptr ? drawing->m_toolCircle.clickCount : 0;
        return clicks == 0   ? "Ellipse: click the centre"
               : clicks == 1 ? "Ellipse: click the end of the x radius"
                             : "Ellipse: click the end of the y radius";
    }
    case ViewTool::Paste: return "Paste: click where the copy's centre goes";
    case ViewTool::Trim:
        // Trim, Extend and Clip Shape work in two steps, and the selection tells which one is
        // next: once something is selected it serves as the cutter, boundary or clipping shape.
        return drawing != nullptr && drawing->GetSelectedCount() > 0 ? "Trim: click the part to cut away"
                                                                     : "Trim: click the cutting figure";
    case ViewTool::Extend:
        return drawing != nullptr && drawing->GetSelectedCount() > 0 ? "Extend: click the end to lengthen"
                                                                     : "Extend: click the boundary figure";
    case ViewTool::ClipShape:
        return drawing != nullptr && drawing->GetSelectedCount() > 0 ? "Clip Shape: click the shape to clip"
                                                                     : "Clip Shape: click the clipping shape";
    // Without an answer for the copies there is no centre to ask for, so the prompt is empty.
    case ViewTool::PolarCopy: return m_polarCentreAnswer ? "Polar copy: click the centre of the copies" : "";
    case ViewTool::Mirror:
        return m_mirrorAxisStart ? "Mirror: click the second point of the axis"
                                 : "Mirror: click the axis line, or the first point of the axis";
    // The empty prompt is passed on like any other, so switching to a tool without steps replaces
    // the old text.
    default: return {};
    }
}

// Calls the callback only when the text changes, so it can be called after every step. The new
// text is stored first, so a nested call with the same prompt returns at once.
void CCadView::ShowStepPrompt() {
    const std::string prompt = StepPrompt();
    if (prompt == m_shownPrompt) return;
    m_shownPrompt = prompt;
    if (m_stepPrompt) m_stepPrompt(prompt);
}
