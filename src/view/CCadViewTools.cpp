// The view's drawing tools: the names the tool controller gets for them, their
// commands with radio marks, and the step before every command that ends the
// line tools' chains.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"

const char* CCadView::ToolName(bool down) const {
    switch (m_tool) {
    // A typed command acts as the select tool.
    case 5:
    case 80: return "select";
    case 1: return "Line";
    case 2:
    case 3: return "Rectangle";
    case 18: return "QLine";
    case 39: return down ? "QPLine" : "QLine";
    case 40: return down ? "QTLine" : "QLine";
    case 59: return "Image";
    case 0: return "Circle";
    case 14: return "2DotCircle";
    case 15: return "3DotCircle";
    case 38: return "Ellipse";
    case 19: return "Arc";
    case 20: return "2DotArc";
    case 21: return "3DotArc";
    case 22: return "3DotArc2";
    case 17: return "Bezier";
    case 65: return "Box";
    case 67: return "Sphere";
    case 68: return "Plane";
    case kTextTool: return "Text";
    case 28: return "DimL";
    case 29: return "DimA";
    case 30: return "DimH";
    case 31: return "DimV";
    case 32: return "DimF";
    case 33: return "DimR";
    case 34: return "DimD";
    case 36: return "DimLH";
    case 37: return "DimLV";
    case 69: return "leader";
    case 70: return "multline";
    default: return nullptr;
    }
}

bool CCadView::IsDrawingTool(int tool) {
    return tool == 1 || tool == 2 || tool == 3 || tool == 18 || tool == 39 || tool == 40 || tool == 59 ||
           tool == kSplineTool || tool == 65 || tool == 67 || tool == 68 || tool == kTextTool || IsCurveTool(tool) ||
           IsDimensionTool(tool);
}

bool CCadView::IsCurveTool(int tool) {
    return tool == 0 || tool == 14 || tool == 15 || tool == 38 || (tool >= 19 && tool <= 22);
}

void CCadView::RegisterDrawingToolCommands() {
    CommandRegistry& commands = Commands();
    for (const auto& [id, tool] : kToolCommands) {
        commands.AddHandler(CommandLevel::View, unsigned(id), [this, tool = tool] { m_tool = tool; }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, unsigned(id), [this, tool = tool](CommandUpdate& ui) { ui.SetRadio(m_tool == tool); },
            this);
    }
    commands.SetPreCommandHook([this](unsigned) { BeforeCommand(); }, this);
}

void CCadView::BeforeCommand() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    EndTransformDrag();
    // A drag of a drawing tool ends here: its release makes nothing.
    const bool dragging = m_mouse.IsPressed() && IsDrawingTool(m_pressTool);
    FinishSpline();
    CancelPendingClick();
    drawing->ResetPreviewFigures();
    if (dragging) {
        m_mouse.SetPressed(false);
        m_band = 0;
        InvalidateAll();
    }
}

bool CCadView::FinishSpline() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !drawing->FinishCurve()) return false;
    // The band goes with the full redraw.
    drawing->m_dirty = true;
    InvalidateAll();
    return true;
}
