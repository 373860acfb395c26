// The Modify commands that cut and combine shapes: the Fillet and Chamfer
// tools after their length dialog, the one-press Trim, Extend, Clip Shape
// and Fill tools, and Modify > Shape's booleans, fill rules and Reverse
// Direction on the selection.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {
enum : unsigned {
    kIdFillet = 5125,
    kIdChamfer = 5126,
    kIdTrim = 5161,
    kIdFill = 40196,
    kIdExtend = 40281,
    kIdFloodFill = 40285,
    kIdClipShape = 40325,
    kIdUnion = 40345,
    kIdExclude = 40348,
    kIdEvenOdd = 40349,
    kIdNonZero = 40350,
    kIdReverse = 40351,
};
constexpr int kChamferTool = 55, kFilletTool = 56, kTrimTool = 57, kFillTool = 64, kExtendTool = 71,
              kClipTool = 72;
} // namespace

void CCadView::RegisterCuttingCommands() {
    CommandRegistry& commands = Commands();
    const auto radio = [&](unsigned id, int tool) {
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

    for (const auto& [id, tool] : {std::pair{kIdChamfer, kChamferTool}, std::pair{kIdFillet, kFilletTool}}) {
        commands.AddHandler(CommandLevel::View, id, [this, tool = tool] { OnCornerCommand(tool == kFilletTool); },
                            this);
        radio(id, tool);
    }
    for (const auto& [id, tool] :
         {std::pair{kIdTrim, kTrimTool}, std::pair{kIdExtend, kExtendTool}, std::pair{kIdClipShape, kClipTool},
          std::pair{kIdFill, kFillTool}, std::pair{kIdFloodFill, kFillTool}})
        commands.AddHandler(CommandLevel::View, id, [this, tool = tool] { m_tool = tool; }, this);
    radio(kIdTrim, kTrimTool);
    radio(kIdFill, kFillTool);
    // Flood Fill shows no mark.
    commands.AddUpdateHandler(CommandLevel::View, kIdFloodFill, [](CommandUpdate&) {}, this);

    for (unsigned id = kIdUnion; id <= kIdExclude; ++id)
        edit(id, [op = static_cast<int>(id - kIdUnion)](CDraw& drawing) { return drawing.CombineSelection(op); });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdUnion, kIdExclude, [selected](CommandUpdate& ui) { ui.Enable(selected() > 1); }, this);
    for (const auto& [id, rule] : {std::pair{kIdEvenOdd, 0}, std::pair{kIdNonZero, 1}}) {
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
    edit(kIdReverse, [](CDraw& drawing) { return drawing.ReverseSelection(); });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdReverse, [selected](CommandUpdate& ui) { ui.Enable(selected() > 0); }, this);
}

void CCadView::OnCornerCommand(bool fillet) {
    m_tool = fillet ? kFilletTool : kChamferTool;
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
    const int tool = m_tool;
    if (tool != kChamferTool && tool != kFilletTool && tool != kTrimTool && tool != kFillTool &&
        tool != kExtendTool && tool != kClipTool)
        return false;
    m_cutPress = true;
    const CVector p = ClientToWorld(point);
    auto dc = GetPreparedDC();
    bool changed = false;
    switch (tool) {
    case kChamferTool:
    case kFilletTool: changed = drawing.FilletOrChamferAt(tool == kFilletTool, p); break; // the tool stays
    case kTrimTool: changed = drawing.Trim(p, dc.get()); break;
    case kExtendTool: changed = drawing.ExtendAt(p, dc.get()); break;
    case kClipTool: changed = drawing.ClipShape(p, dc.get()); break;
    case kFillTool: {
        COLORREF colour = 0;
        const bool given = m_fillColourSource && m_fillColourSource(colour);
        changed = drawing.FloodFillAt(p, dc.get(), given ? std::optional<COLORREF>(colour) : std::nullopt);
        break;
    }
    default: break;
    }
    if (tool != kChamferTool && tool != kFilletTool) {
        // One press, then the Select tool.
        m_tool = 5;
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
