// The Modify commands that cut and combine shapes: the Fillet and Chamfer
// tools after their length dialog, the one-press Fill tool, the Trim,
// Extend and Clip Shape tools (a first press picks the cutting figure when
// nothing is selected), and Modify > Shape's booleans, fill rules and
// Reverse Direction on the selection.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

void CCadView::RegisterCuttingCommands() {
    CommandRegistry& commands = Commands();
    const auto radio = [&](unsigned id, ViewTool tool) {
        commands.AddUpdateHandler(
            CommandLevel::View, id, [this, tool](CommandUpdate& ui) { ui.SetRadio(m_tool == tool); }, this);
    };
    const auto selected = [this] {
        const CDraw* drawing = GetDrawing();
        return drawing != nullptr ? drawing->GetSelectedCount() : 0;
    };
    // A drawing operation on the selection; a change marks the document and redraws.
    const auto edit = [&](unsigned id, std::function<bool(CDraw&)> run) {
        commands.AddHandler(
            CommandLevel::View, id,
            [this, run = std::move(run)] {
                CDraw* drawing = GetDrawing();
                if (drawing == nullptr || !run(*drawing)) return;
                if (m_markModified) m_markModified();
                FullRedraw();
            },
            this);
    };

    for (const auto& [id, tool] : {std::pair{kIdModifyChamfer, ViewTool::Chamfer},
                                   std::pair{kIdModifyFillet, ViewTool::Fillet}}) {
        commands.AddHandler(
            CommandLevel::View, id, [this, tool = tool] { OnCornerCommand(tool == ViewTool::Fillet); }, this);
        radio(id, tool);
    }
    // Trim, Extend and Clip Shape are armed with the drawing tools, which name their steps.
    for (const auto& [id, tool] :
         {std::pair{kIdModifyFill, ViewTool::Fill}, std::pair{kIdModifyFloodFill, ViewTool::Fill}})
        commands.AddHandler(
            CommandLevel::View, id, [this, tool = tool] { m_tool = tool; }, this);
    radio(kIdModifyFill, ViewTool::Fill);
    // Flood Fill shows no mark.
    commands.AddUpdateHandler(CommandLevel::View, kIdModifyFloodFill, [](CommandUpdate&) {}, this);

    for (unsigned id = kIdShapeUnion; id <= kIdShapeExclude; ++id)
        edit(id, [op = static_cast<int>(id - kIdShapeUnion)](CDraw& drawing) {
            return drawing.CombineSelection(op);
        });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdShapeUnion, kIdShapeExclude,
        [selected](CommandUpdate& ui) { ui.Enable(selected() > 1); }, this);
    for (const auto& [id, rule] : {std::pair{kIdShapeFillEvenOdd, 0}, std::pair{kIdShapeFillNonZero, 1}}) {
        edit(id, [rule = rule](CDraw& drawing) { return drawing.SetSelectionFillRule(rule); });
        commands.AddUpdateHandler(
            CommandLevel::View, id,
            [this, rule = rule](CommandUpdate& ui) {
                const CDraw* drawing = GetDrawing();
                ui.Enable(drawing != nullptr && drawing->GetSelectedCount() > 0);
                ui.SetCheck(drawing != nullptr && drawing->FirstSelectedFillRule() == rule);
            },
            this);
    }
    edit(kIdShapeReverseDirection, [](CDraw& drawing) { return drawing.ReverseSelection(); });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdShapeReverseDirection,
        [selected](CommandUpdate& ui) { ui.Enable(selected() > 0); }, this);
}

void CCadView::OnCornerCommand(bool fillet) {
    m_tool = fillet ? ViewTool::Fillet : ViewTool::Chamfer;
    CDraw* drawing = GetDrawing();
    if (drawing != nullptr) drawing->ResetCornerPick();
    int length = static_cast<int>(
        std::lround(std::fmin(std::fabs(fillet ? CDraw::FilletRadius() : CDraw::ChamferDistance()), 1e9)));
    // The tool stays whatever the answer.
    if (!m_askCornerLength || !m_askCornerLength(length)) return;
    if (fillet)
        CDraw::SetFilletRadius(length);
    else
        CDraw::SetChamferDistance(length);
}

bool CCadView::CutToolDown(CDraw& drawing, CPoint point) {
    m_cutPress = false;
    const ViewTool tool = m_tool;
    if (tool != ViewTool::Chamfer && tool != ViewTool::Fillet && tool != ViewTool::Trim &&
        tool != ViewTool::Fill && tool != ViewTool::Extend && tool != ViewTool::ClipShape)
        return false;
    m_cutPress = true;
    const CVector p = ClientToWorld(point);
    auto dc = GetPreparedDC();
    if ((tool == ViewTool::Trim || tool == ViewTool::Extend || tool == ViewTool::ClipShape) &&
        drawing.GetSelectedCount() == 0) {
        // Nothing cuts yet: this press picks the cutting figure, and the tool
        // waits for the part, as it waits on a press that picks nothing.
        drawing.SelectCutterAt(p, dc.get(), tool == ViewTool::ClipShape);
        FullRedraw();
        return true;
    }
    bool changed = false;
    switch (tool) {
    case ViewTool::Chamfer:
    case ViewTool::Fillet:
        changed = drawing.FilletOrChamferAt(tool == ViewTool::Fillet, p);
        break; // the tool stays
    case ViewTool::Trim: changed = drawing.Trim(p, dc.get()); break;
    case ViewTool::Extend: changed = drawing.ExtendAt(p, dc.get()); break;
    case ViewTool::ClipShape: changed = drawing.ClipShape(p, dc.get()); break;
    case ViewTool::Fill: {
        COLORREF colour = 0;
        const bool given = m_fillColourSource && m_fillColourSource(colour);
        changed = drawing.FloodFillAt(p, dc.get(), given ? std::optional<COLORREF>(colour) : std::nullopt);
        break;
    }
    default: break;
    }
    if (tool != ViewTool::Chamfer && tool != ViewTool::Fillet) {
        // One press, then the Select tool.
        m_tool = ViewTool::Select;
        m_subMode = 12;
    }
    if (changed && m_markModified) m_markModified();
    FullRedraw();
    return true;
}

bool CCadView::CutToolUp(CDraw& drawing) {
    if (!std::exchange(m_cutPress, false)) return false;
    drawing.TakeToolStarted();
    InvalidateAll();
    return true;
}
