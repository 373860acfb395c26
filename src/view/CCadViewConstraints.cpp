// The constraint commands of the view: the edge constraints (vector,
// horizontal, vertical, perpendicular, parallel, colinear, equal), the point
// constraint and the distance tool. Each enters the node tool first, then a
// picking phase whose presses the drawing takes; the pick that makes the
// constraint, or Esc, leaves picking for the Select tool.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

namespace {

constexpr int kSegmentPicking = 10;
constexpr int kPointPicking = 11;
constexpr int kPointKind = 0;
constexpr int kDistanceKind = 3;

// The edge constraint commands and their kinds, in the view's order: 0
// vector, 1 horizontal, 2 vertical, 3 perpendicular, 4 parallel, 5 colinear,
// 6 equal (the drawing takes the kind minus 1).
struct SegmentCommand {
    unsigned id;
    int kind;
};
constexpr SegmentCommand kSegmentCommands[] = {
    {kIdConstraintVector, 0},        {kIdConstraintHorizontal, 1}, {kIdConstraintVertical, 2},
    {kIdConstraintPerpendicular, 3}, {kIdConstraintParallel, 4},   {kIdConstraintColinear, 5},
    {kIdConstraintEqual, 6}};

} // namespace

void CCadView::RegisterConstraintCommands() {
    CommandRegistry& commands = Commands();
    for (const SegmentCommand& entry : kSegmentCommands)
        commands.AddHandler(
            CommandLevel::View, entry.id,
            [this, kind = entry.kind] {
                EnterConstraintMode(kSegmentPicking);
                m_segmentConstraint = kind;
            },
            this);
    commands.AddHandler(
        CommandLevel::View, kIdModifyPointConstraint,
        [this] {
            EnterConstraintMode(kPointPicking);
            m_pointConstraint = kPointKind;
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdModifyDistanceConstraint,
        [this] {
            EnterConstraintMode(kPointPicking);
            if (CDraw* drawing = GetDrawing()) drawing->ClearConstraintPicks();
            m_pointConstraint = kDistanceKind;
        },
        this);
}

void CCadView::EnterConstraintMode(int subMode) {
    if (m_tool != ViewTool::Node) Commands().Run(kIdModifySelectedObject);
    m_subMode = subMode;
}

bool CCadView::ConstraintToolDown(CDraw& drawing, CPoint point) {
    if (m_tool != ViewTool::Node || (m_subMode != kSegmentPicking && m_subMode != kPointPicking))
        return false;
    // The press does all; its release does nothing more.
    m_mouse.SetPressed(false);
    const CVector p = ClientToWorld(point);
    // The pick that makes the constraint ends the tool: the Select tool
    // follows, the selection kept.
    if (m_subMode == kSegmentPicking) {
        if (drawing.PickSegmentConstraint(p, m_segmentConstraint - 1)) EndConstraintPicking();
        return true;
    }
    if (m_pointConstraint != kDistanceKind) {
        if (drawing.PickPointConstraint(p)) EndConstraintPicking();
        return true;
    }
    double distance = 0.0;
    if (drawing.OnDistanceConstraintClick(p, &distance) != 2) return true; // the tool waits for the next click
    if (m_askDistance && m_askDistance(distance))
        drawing.ApplyDistanceConstraint(distance);
    else
        drawing.ClearConstraintPicks();
    ShareSelectionFrame(false);
    EndConstraintPicking();
    return true;
}

void CCadView::EndConstraintPicking() {
    OnSelectTool();
    FullRedraw();
}

bool CCadView::ConstraintToolKey(unsigned key) {
    if (key != VK_ESCAPE || (m_subMode != kSegmentPicking && m_subMode != kPointPicking)) return false;
    if (CDraw* drawing = GetDrawing()) drawing->ClearSelectAll();
    OnSelectTool();
    FullRedraw();
    return true;
}
