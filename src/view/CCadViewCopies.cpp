// The view's copy commands and the node tool: the rectangular, angular and
// polar arrays and the parallel copy after their dialogs; the click tools
// that copy, mirror or slide the selection against a line picked with the
// next press; Convert to Curves; the node tool with its four node edits and
// its node drags. Each command that changes the drawing is one undo step.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The commands and the tools they arm.
struct DialogTool {
    unsigned id;
    ViewTool tool;
};
// Searched by id in OnCopyDialogCommand and by tool in CopyToolDown, so both columns must stay
// free of duplicates. A new entry also needs its own case in OnCopyDialogCommand.
constexpr DialogTool kDialogTools[] = {{kIdTransformRectangularArray, ViewTool::RectangularArray},
                                       {kIdTransformArraySecondForm, ViewTool::ArraySecondForm},
                                       {kIdTransformAngularArray, ViewTool::AngularArray},
                                       {kIdTransformPolarCopy, ViewTool::PolarCopy},
                                       {kIdTransformParallelCopy, ViewTool::ParallelCopy}};

struct AxisTool {
    unsigned id;
    ViewTool tool;
    CDraw::AxisCopy kind;
};
// The two symmetric copies do the same work but are separate tools, so each command shows its own
// radio mark. AxisToolOf takes the first match, so a tool may appear only once.
constexpr AxisTool kAxisTools[] = {
    {kIdTransformSymmetricCopy, ViewTool::SymmetricCopy, CDraw::AxisCopy::Symmetric},
    {kIdTransformSymmetricCopy2, ViewTool::SymmetricCopy2, CDraw::AxisCopy::Symmetric},
    {kIdTransformMirrorWithoutCopy, ViewTool::MirrorWithoutCopy, CDraw::AxisCopy::MirrorInPlace},
    {kIdTransformSlide, ViewTool::Slide, CDraw::AxisCopy::Slide},
    {kIdTransformMirror, ViewTool::Mirror, CDraw::AxisCopy::MirrorCopy}};

struct NodeCommand {
    unsigned id;
    int subMode;
};
// These numbers are the cases of the switch in CopyToolDown. The resting value 12 is not among
// them and falls to its default, plain node picking and dragging.
constexpr NodeCommand kNodeCommands[] = {{kIdTransformInsertNode, 0},
                                         {kIdTransformDeleteNode, 1},
                                         {kIdTransformBreakCurve, 2},
                                         {kIdTransformCloseCurve, 3}};

const AxisTool* AxisToolOf(ViewTool tool) {
    for (const AxisTool& axis : kAxisTools)
        if (axis.tool == tool) return &axis;
    return nullptr;
}
} // namespace

void CCadView::RegisterCopyCommands() {
    CommandRegistry& commands = Commands();
    // Captures locals by reference, which is fine only because it is called during registration.
    // The stored handler owns its predicate by move.
    const auto radio = [&](unsigned id, std::function<bool()> on) {
        commands.AddUpdateHandler(
            CommandLevel::View, id, [on = std::move(on)](CommandUpdate& ui) { ui.SetRadio(on()); }, this);
    };
    for (const DialogTool& entry : kDialogTools) {
        commands.AddHandler(CommandLevel::View, entry.id, [this, id = entry.id] { OnCopyDialogCommand(id); }, this);
        radio(entry.id, [this, tool = entry.tool] { return m_tool == tool; });
    }
    for (const AxisTool& entry : kAxisTools) {
        commands.AddHandler(
            CommandLevel::View, entry.id,
            [this, tool = entry.tool] {
                m_tool = tool;
                // Drops a half-picked axis, so choosing Mirror again after its first click starts
                // over with a new first point.
                m_mirrorAxisStart.reset();
                ShowStepPrompt();
            },
            this);
        radio(entry.id, [this, tool = entry.tool] { return m_tool == tool; });
    }

    commands.AddHandler(CommandLevel::View, kIdModifySelectedObject, [this] { OnNodeEditCommand(); }, this);
    radio(kIdModifySelectedObject, [this] { return m_tool == ViewTool::Node; });
    for (const NodeCommand& entry : kNodeCommands) {
        commands.AddHandler(
            CommandLevel::View, entry.id,
            [this, entry] {
                // Close only changes the phase; the others enter the node tool first.
                if (entry.id != kIdTransformCloseCurve && m_tool != ViewTool::Node) OnNodeEditCommand();
                // Must come last: OnNodeEditCommand sets the phase to 12 and would wipe out the
                // one chosen here.
                m_subMode = entry.subMode;
            },
            this);
        radio(entry.id, [this, subMode = entry.subMode] { return m_subMode == subMode; });
    }

    commands.AddHandler(
        CommandLevel::View, kIdFormatConvertToCurves,
        [this] {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr) return;
            auto dc = GetPreparedDC();
            drawing->ConvertToSpline(dc.get());
            FullRedraw();
        },
        this);
}

// Also reached through kIdModifySelectedObject when EnterConstraintMode needs the node tool. That
// caller replaces the 12 with its picking phase afterwards.
void CCadView::OnNodeEditCommand() {
    m_tool = ViewTool::Node;
    m_subMode = 12;
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        drawing->BeginNodeEdit(dc.get());
    }
    FullRedraw();
}

// Arms the tool first, then asks. A cancelled array or angle dialog returns early with the tool
// still armed, and the next press asks again through CopyToolDown. The paths that reach the end go
// back to Select.
void CCadView::OnCopyDialogCommand(unsigned id) {
    const DialogTool* entry = nullptr;
    for (const DialogTool& each : kDialogTools)
        if (each.id == id) entry = &each;
    CDraw* drawing = GetDrawing();
    if (entry == nullptr || drawing == nullptr) return;
    m_tool = entry->tool;
    // Forgets an answer still waiting for its centre. Otherwise, choosing Polar Copy again and
    // cancelling would let the next click copy with the old values.
    m_polarCentreAnswer.reset();
    auto dc = GetPreparedDC();
    switch (id) {
    case kIdTransformRectangularArray:
    case kIdTransformArraySecondForm: {
        ArrayAnswer answer;
        if (!m_copyDialogs.array || !m_copyDialogs.array(answer)) return; // the tool stays
        const bool first = id == kIdTransformRectangularArray;
        const int levels = first ? answer.levels : 0;
        // Counts the copies per figure, less the cell the original fills: 3 rows, 4 columns and 2
        // levels give 24 - 1 = 23. Zero or negative counts weigh as 1. The cast comes first so
        // that rows times columns is not multiplied as int.
        const long long copies = static_cast<long long>(std::max(answer.rows, 1)) * std::max(answer.columns, 1) *
                                     std::max(levels, 1) - 1;
        // The limit is on the total: 23 copies of 5 selected figures count as 115. A refusal
        // leaves the switch like a success, so the Select tool follows either way.
        if (copies > 0 && copies * drawing->GetSelectedCount() > CDraw::kMaxArrayCopies)
            ShowStatusText(Format("The array would make more than %lld copies: nothing was copied.",
                                  CDraw::kMaxArrayCopies));
        else
            drawing->ArrayCopy(dc.get(), first ? 0 : 1, answer.rows, answer.columns, answer.columnSpacing,
                               answer.rowSpacing, levels, first ? double(answer.levelSpacing) : 0.0);
        break;
    }
    case kIdTransformAngularArray:
    case kIdTransformPolarCopy: {
        AngleAnswer answer;
        if (!m_copyDialogs.angle || !m_copyDialogs.angle(answer)) return; // the tool stays
        if (id == kIdTransformPolarCopy && drawing->SelectionPivotsOnOwnCentres()) {
            // About its own centre every copy would lie on its figure: the
            // tool waits for the centre to be clicked.
            m_polarCentreAnswer = answer;
            ShowStepPrompt();
            return;
        }
        // The level distance loses its fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
        // PolarCopy gets the same truncation in CopyToolDown.
        drawing->AngularArray(dc.get(), answer.angle, answer.copies, answer.levels,
                              std::trunc(double(answer.levelDistance)), id == kIdTransformPolarCopy);
        break;
    }
    case kIdTransformParallelCopy: {
        float distance = 0.0f;
        if (m_copyDialogs.offset && m_copyDialogs.offset(distance)) drawing->OffsetSelection(distance);
        break; // the select tool also after Cancel
    }
    // Reached only if kDialogTools gains an id with no case here; the tool would then stay armed
    // with nothing done.
    default: return;
    }
    m_tool = ViewTool::Select;
    FullRedraw();
}

// ---- The tools' mouse steps -----------------------------------------------------------

bool CCadView::CopyToolDown(CDraw& drawing, unsigned flags, CPoint point) {
    // Tells CopyToolMove and CopyToolUp what the press was: 0 not theirs, 1 finished by the press
    // itself, 2 a node press that goes on with the drag. Clearing it first keeps a refused press
    // from inheriting the last value.
    m_copyPress = 0;
    // Must be tested before the dialog tools below: PolarCopy is one of them, and the click meant
    // as the centre would open the dialog again.
    if (m_tool == ViewTool::PolarCopy && m_polarCentreAnswer) {
        // The click is the centre the copies travel round.
        m_copyPress = 1;
        CVector centre = ClientToWorld(point);
        auto dc = GetPreparedDC();
        if (CDraw::IsSnapEnabled()) drawing.SnapPoint(centre, dc.get());
        // Copied out before the reset, which destroys the stored answer.
        const AngleAnswer answer = *m_polarCentreAnswer;
        m_polarCentreAnswer.reset();
        drawing.PolarCopy(dc.get(), answer.angle, answer.copies, answer.levels,
                          static_cast<int>(std::trunc(double(answer.levelDistance))), true, centre);
        m_tool = ViewTool::Select;
        m_subMode = 12;
        FullRedraw();
        return true;
    }
    for (const DialogTool& entry : kDialogTools)
        if (entry.tool == m_tool) {
            // A press with a dialog's tool still armed asks again.
            m_mouse.SetPressed(false);
            // m_copyPress is still 0 here, so CopyToolUp does not claim the release.
            OnCopyDialogCommand(entry.id);
            return true;
        }
    CVector p = ClientToWorld(point);
    if (const AxisTool* axisTool = AxisToolOf(m_tool)) {
        m_copyPress = 1;
        // Once a first axis point is set, figures are no longer picked, so a second click that
        // lands on a line still counts as a point. The pick uses the raw click; snapping applies
        // only when the click becomes an axis point.
        CFigure* axis = m_mirrorAxisStart ? nullptr : drawing.PickAxisFigure(p);
        auto dc = GetPreparedDC();
        if (axis != nullptr) {
            drawing.CopyAcrossAxis(axis, axisTool->kind, dc.get());
        } else if (m_tool != ViewTool::Mirror) {
            return true; // no line: nothing, the tool stays
        } else if (!m_mirrorAxisStart) {
            // Mirror also takes its axis as two clicked points.
            if (CDraw::IsSnapEnabled()) drawing.SnapPoint(p, dc.get());
            m_mirrorAxisStart = p;
            return true;
        } else {
            if (CDraw::IsSnapEnabled()) drawing.SnapPoint(p, dc.get());
            const CVector start = *m_mirrorAxisStart;
            // Cleared before the copy is tried, so a failed pair starts again from a fresh first
            // point.
            m_mirrorAxisStart.reset();
            // Two clicks on one point give no axis: the tool waits again.
            if (!drawing.CopyAcrossPoints(start, p, axisTool->kind, dc.get())) return true;
        }
        m_tool = ViewTool::Select;
        m_subMode = 12;
        FullRedraw();
        return true;
    }
    // The Close Curve command leaves the tool as it was, so its phase can be active under Select.
    // When that close finds nothing, the press is handed back with m_copyPress still 0.
    const bool closeWithSelect = m_tool == ViewTool::Select && m_subMode == 3;
    if (m_tool != ViewTool::Node && !closeWithSelect) return false;
    auto dc = GetPreparedDC();
    if (CDraw::IsSnapEnabled()) drawing.SnapPoint(p, dc.get());
    // Read before any edit, so BindEntriesSince knows where this press's own undo entries begin:
    // with 5 names beforehand, it is given 5.
    const std::size_t undoCount = drawing.m_undoNames.size();
    if (closeWithSelect) {
        // Close Curve with the Select tool: a click on nothing selects as usual.
        if (drawing.CloseCurve(p, dc.get()) == 0) return false;
        drawing.BindEntriesSince(undoCount);
        m_copyPress = 1;
        FullRedraw();
        return true;
    }
    m_copyPress = 1;
    switch (m_subMode) {
    case 0:
        // A node goes on the figure's outline, never where the press missed it.
        if (drawing.IsOnSelectedOutline(p)) drawing.AddNode(p, dc.get());
        break;
    case 1: drawing.DeleteNode(p, dc.get()); break;
    case 2:
        // A successful break ends the phase, and a miss keeps it for another try. The other three
        // edits stay armed for further presses.
        if (drawing.BreakCurve(p)) m_subMode = 12;
        break;
    case 3: drawing.CloseCurve(p, dc.get()); break;
    default:
        // The work is not finished at the press: the move and the release carry it on. Returning
        // here skips the binding and redraw meant for the single-press edits.
        drawing.NodeToolDown(flags, p, dc.get());
        m_copyPress = 2;
        return true;
    }
    drawing.BindEntriesSince(undoCount);
    FullRedraw();
    return true;
}

bool CCadView::CopyToolMove(CDraw& drawing, CPoint point) {
    if (m_copyPress == 0) return false;
    if (m_copyPress == 1) return true; // the press did all
    auto dc = GetPreparedDC();
    if (drawing.IsNodeDragging()) {
        drawing.NodeToolMove(dc.get());
        FullRedraw();
    } else {
        // The drawing's answer is kept in m_band and handed back on the next move, so it is told
        // whether the previous call left a band showing.
        m_band = drawing.OnToolMouseMove("select", m_band != 0, dc.get(), ClientToWorld(point)) ? 1 : 0;
    }
    m_mouse.SetMoved(true);
    return true;
}

bool CCadView::CopyToolUp(CDraw& drawing, CPoint point) {
    // Reading and clearing in one step means a second release without a new press is refused.
    const int press = std::exchange(m_copyPress, 0);
    if (press == 0) return false;
    if (press == 2) {
        CVector p = ClientToWorld(point);
        auto dc = GetPreparedDC();
        // The release point is snapped only when no node is being dragged, so a drag ends with the
        // unsnapped point passed to NodeToolUp.
        if (CDraw::IsSnapEnabled() && !drawing.IsNodeDragging()) drawing.SnapPoint(p, dc.get());
        drawing.NodeToolUp(p, dc.get(), m_lastClick);
        drawing.m_dirty = true;
    }
    drawing.TakeToolStarted();
    InvalidateAll();
    return true;
}
