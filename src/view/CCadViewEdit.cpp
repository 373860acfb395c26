// The Edit menu and the arrange and transform commands of the view: undo and
// redo, the clipboard, delete and select all, group and ungroup, the drawing
// order, the flips, and the Rotate and Free Scale tools with their presses,
// drags and releases. Each command takes the shown drawing, a prepared device
// context where the drawing needs one, runs one drawing operation and
// redraws.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace {
struct OrderCommand {
    unsigned id;
    int subMode;
    const char* word;
};
constexpr OrderCommand kOrderCommands[] = {
    {kIdArrangeSendToFront, 7, "front"},
    {kIdArrangeSendToBack, 6, "back"},
    {kIdArrangeSendForward, 8, "front1"},
    {kIdArrangeSendBackward, 9, "back1"},
};
} // namespace

void CCadView::FullRedraw() {
    if (CDraw* drawing = GetDrawing()) drawing->m_dirty = true;
    m_redraw = true;
    InvalidateClient(nullptr);
}

void CCadView::ApplyColourToSelection(COLORREF stroke, COLORREF fill) {
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        drawing->SetSelectionStrokeAndFill(dc.get(), stroke, fill);
    }
    InvalidateAll();
}

void CCadView::RegisterEditCommands() {
    CommandRegistry& commands = Commands();
    const auto handler = [&](unsigned id, std::function<void(CDraw&)> run) {
        commands.AddHandler(
            CommandLevel::View, id,
            [this, run = std::move(run)] {
                if (CDraw* drawing = GetDrawing()) run(*drawing);
            },
            this);
    };
    const auto radio = [&](unsigned id, std::function<bool()> on) {
        commands.AddUpdateHandler(
            CommandLevel::View, id, [on = std::move(on)](CommandUpdate& ui) { ui.SetRadio(on()); }, this);
    };

    // Undo and Redo: the reversal of an undo kept for redo; a full redraw
    // after.
    handler(kIdEditUndo, [this](CDraw& drawing) {
        drawing.Undo(true);
        FullRedraw();
    });
    handler(kIdEditRedo, [this](CDraw& drawing) {
        drawing.Redo();
        FullRedraw();
    });
    const auto enable = [&](unsigned id, std::function<bool(const CDraw&)> on) {
        commands.AddUpdateHandler(
            CommandLevel::View, id,
            [this, on = std::move(on)](CommandUpdate& ui) {
                const CDraw* drawing = GetDrawing();
                ui.Enable(drawing != nullptr && on(*drawing));
            },
            this);
    };
    // Enabled only with something to undo or redo; the menu items, the top
    // bar's buttons and the keys follow.
    enable(kIdEditUndo, [](const CDraw& drawing) { return drawing.CanUndo(); });
    enable(kIdEditRedo, [](const CDraw& drawing) { return drawing.CanRedo(); });

    // The clipboard. Copy, Cut and Delete enable Paste for as long as the view lives.
    handler(kIdEditCopy, [this](CDraw& drawing) {
        m_canPaste = 1;
        drawing.CopySelectionToClipboard();
    });
    handler(kIdEditCut, [this](CDraw& drawing) {
        m_canPaste = 1;
        auto dc = GetPreparedDC();
        drawing.CutSelection(dc.get());
        FullRedraw();
    });
    handler(kIdEditPaste, [this](CDraw&) {
        m_tool = ViewTool::Paste;
        ShowStepPrompt();
    });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdEditPaste, [this](CommandUpdate& ui) { ui.Enable(m_canPaste != 0); }, this);
    for (unsigned id : {kIdEditDelete, kIdEditClear}) {
        handler(id, [this](CDraw& drawing) {
            m_canPaste = 1;
            auto dc = GetPreparedDC();
            drawing.DeleteSelection(dc.get());
            FullRedraw();
        });
        // A figure to delete: the selection's empty places are skipped, as Copy skips them.
        enable(id, [](const CDraw& drawing) {
            return std::ranges::any_of(drawing.m_selection, [](const CFigure* figure) { return figure != nullptr; });
        });
    }
    handler(kIdEditSelectAll, [this](CDraw& drawing) { OnSelectAll(drawing); });

    // Arrangement: the sub-mode shows the command while it runs.
    handler(kIdArrangeGroup, [this](CDraw& drawing) {
        m_canUngroup = 1;
        m_subMode = 4;
        auto dc = GetPreparedDC();
        drawing.GroupSelection(dc.get());
        FullRedraw();
        m_subMode = 12;
    });
    radio(kIdArrangeGroup, [this] { return m_subMode == 4; });
    handler(kIdArrangeUngroup, [this](CDraw& drawing) {
        m_subMode = 5;
        auto dc = GetPreparedDC();
        drawing.UngroupSelection(dc.get());
        FullRedraw();
        m_subMode = 12;
    });
    commands.AddUpdateHandler(
        CommandLevel::View, kIdArrangeUngroup,
        [this](CommandUpdate& ui) {
            ui.Enable(m_canUngroup != 0);
            ui.SetRadio(m_subMode == 5);
        },
        this);
    for (const OrderCommand& order : kOrderCommands) {
        handler(order.id, [this, order](CDraw& drawing) {
            m_subMode = order.subMode;
            drawing.ChangeOrder(order.word);
            FullRedraw();
        });
        radio(order.id, [this, subMode = order.subMode] { return m_subMode == subMode; });
    }

    // Transforms: the flips act at once; Rotate and Free Scale arm their tools.
    for (const auto& [id, tool, direction] :
         {std::tuple{kIdTransformFlipHorizontally, ViewTool::FlipHorizontal, 0},
          std::tuple{kIdTransformFlipVertically, ViewTool::FlipVertical, 1}}) {
        handler(id, [this, tool = tool, direction = direction](CDraw& drawing) {
            m_tool = tool;
            drawing.FlipSelection(direction);
            m_tool = ViewTool::Select;
            FullRedraw();
        });
        radio(id, [this, tool = tool] { return m_tool == tool; });
    }
    for (const auto& [id, tool] : {std::pair{kIdTransformRotate, ViewTool::Rotate},
                                   std::pair{kIdTransformFreeScale, ViewTool::FreeScale}}) {
        handler(id, [this, tool = tool](CDraw& drawing) {
            m_tool = tool;
            auto dc = GetPreparedDC();
            drawing.ShowSelectionHandles(dc.get(), CVector::FromScreenPointF(m_mouse.GetDownPointF()),
                                         CVector::FromScreenPointF(m_mouse.GetLastPointF()));
            drawing.SetTransformHandles(false);
            FullRedraw();
        });
        radio(id, [this, tool = tool] { return m_tool == tool; });
    }
}

void CCadView::OnSelectAll(CDraw& drawing) {
    if (m_tool != ViewTool::Select) OnSelectTool();
    // In drawing order, every figure on an active layer that is shown and
    // unlocked, itself neither hidden nor locked.
    std::vector<CFigure*> figures;
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        CFigure* figure = drawing.GetFigure(i);
        const LayerRecord& layer = figure->GetLayerRef();
        if (layer.active && !layer.locked && !layer.hidden && !figure->IsHidden() && !figure->IsLocked())
            figures.push_back(figure);
    }
    auto dc = GetPreparedDC();
    drawing.SelectFigures(figures, dc.get());
    FullRedraw();
}

bool CCadView::IsTransformTool(ViewTool tool) {
    return tool == ViewTool::Rotate || tool == ViewTool::FreeScale;
}

namespace {
// The grips follow a transform: the frame the drag kept fixed is made anew
// around the figures as they now are, one frame for a selection of several.
// The pivot stays where it is.
void FitSelectionFrame(CDraw& drawing) {
    CAABB box;
    for (CFigure* figure : drawing.m_selection) {
        if (figure == nullptr) continue;
        figure->SetGroupSelected(0);
        figure->Refresh();
        box.Merge(figure->CalcBoundingBox());
    }
    if (drawing.m_selection.size() < 2) return;
    for (CFigure* figure : drawing.m_selection) {
        if (figure == nullptr) continue;
        figure->SetBoundingBox(box);
        figure->SetGroupSelected(1);
    }
}
} // namespace

// ---- The tools' mouse steps -------------------------------------------------------

bool CCadView::EditToolDown(CDraw& drawing, CPoint point) {
    if (m_tool == ViewTool::Paste) {
        CVector p = ClientToWorld(point);
        auto dc = GetPreparedDC();
        if (CDraw::IsSnapEnabled()) drawing.SnapPoint(p, dc.get());
        drawing.PasteAt(dc.get(), p);
        m_tool = ViewTool::Select;
        m_subMode = 12;
        FullRedraw();
        return true;
    }
    if (!IsTransformTool(m_tool)) return false;
    auto dc = GetPreparedDC();
    drawing.SnapshotSelectionAtPress(dc.get());
    m_scaleStepPoint = m_mouse.GetDownPoint();
    return true;
}

bool CCadView::EditToolMove(CDraw& drawing, unsigned flags, CPoint point) {
    if (m_pressTool == ViewTool::Paste) return true; // the press did all
    if (!IsTransformTool(m_pressTool)) return false;
    if (!m_mouse.IsPressed() || !IsTransformTool(m_tool)) return true;
    auto dc = GetPreparedDC();
    // A rotation turns toward the pointer from the press; a scale goes step by
    // step, by the ratio of the pointer's distances from the pivot.
    const bool scale = m_tool == ViewTool::FreeScale;
    const CPoint nowPoint = ClientToLogicalPoint(point);
    const CVector last = CVector::FromScreenPoint(scale ? m_scaleStepPoint : m_mouse.GetDownPoint());
    const CVector now = CVector::FromScreenPoint(nowPoint);
    m_scaleStepPoint = nowPoint;
    // The keys choose the axis the figures turn or scale along; the held
    // button is no key (it would turn them about x, out of the drawing's plane).
    const unsigned keys = flags & ~unsigned(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    drawing.TransformSelectionStep(dc.get(), keys, last, now, scale);
    m_mouse.SetMoved(true);
    FullRedraw();
    return true;
}

bool CCadView::EditToolUp(CDraw& drawing) {
    if (m_pressTool == ViewTool::Paste) {
        // The press placed the clipboard and gave the select tool back.
        InvalidateAll();
        return true;
    }
    if (!IsTransformTool(m_pressTool)) return false;
    // The drag's move record, or the press's snapshots with what their
    // waves moved, becomes the undo step; the tool stays.
    drawing.EndMove();
    drawing.EndMementoRecording();
    drawing.TakeToolStarted();
    FitSelectionFrame(drawing);
    ShareSelectionFrame(false);
    return true;
}

void CCadView::EndTransformDrag() {
    if (!m_mouse.IsPressed() || !IsTransformTool(m_pressTool)) return;
    m_mouse.SetPressed(false);
    m_pressTool = ViewTool::Select;
    if (CDraw* drawing = GetDrawing()) {
        drawing->EndMove();
        drawing->EndMementoRecording();
    }
}
