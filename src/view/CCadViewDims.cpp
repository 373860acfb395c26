// The view's dimension tools and Edit Value: the tool commands with their
// radio marks, and the value a dimension should read, typed by the user and
// passed on to the drawing.

#include <cmath>

#include "drawing/CDraw.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/commands.h"
#include "platform/message_box.h"
#include "view/CCadView.h"

namespace {
// Command, tool, whether a half-made figure goes first, whether the item
// carries a radio mark.
struct DimensionCommand {
    unsigned id;
    int tool;
    bool dropFirst;
    bool radio;
};
constexpr DimensionCommand kDimensionCommands[] = {
    {5091, 30, false, true}, {5094, 31, false, true}, {5095, 32, false, true}, {5092, 28, false, true},
    {5128, 36, true, true},  {5127, 37, true, true},  {5093, 29, false, true}, {5097, 33, true, true},
    {5096, 34, false, true}, {40308, 69, true, false}, {40309, 70, true, false},
};
constexpr unsigned kEditValue = 40363;
constexpr unsigned kTextAnnotation = 5098;
} // namespace

bool CCadView::IsDimensionTool(int tool) {
    return (tool >= 28 && tool <= 37 && tool != 35) || tool == 69 || tool == 70;
}

void CCadView::RegisterDimensionCommands() {
    CommandRegistry& commands = Commands();
    for (const DimensionCommand& c : kDimensionCommands) {
        commands.AddHandler(
            CommandLevel::View, c.id,
            [this, c] {
                if (c.dropFirst)
                    if (CDraw* drawing = GetDrawing()) drawing->DropPendingFigure();
                m_tool = c.tool;
            },
            this);
        if (c.radio)
            commands.AddUpdateHandler(
                CommandLevel::View, c.id, [this, tool = c.tool](CommandUpdate& ui) { ui.SetRadio(m_tool == tool); },
                this);
    }
    // The text annotation has no tool here: its item shows its radio mark only.
    commands.AddUpdateHandler(
        CommandLevel::View, kTextAnnotation, [this](CommandUpdate& ui) { ui.SetRadio(m_tool == 35); }, this);
    commands.AddHandler(CommandLevel::View, kEditValue, [this] { OnEditDimensionValue(); }, this);
    commands.AddUpdateHandler(
        CommandLevel::View, kEditValue, [this](CommandUpdate& ui) { ui.Enable(EditableDimension() != nullptr); },
        this);
}

CFigure* CCadView::EditableDimension() const {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return nullptr;
    auto* dim = dynamic_cast<CDim*>(drawing->GetFirstSelected());
    if (dim == nullptr || !(dim->IsLinear() || dim->IsRadial() || dim->IsAngular())) return nullptr;
    return dim;
}

void CCadView::OnEditDimensionValue() {
    CDraw* drawing = GetDrawing();
    auto* dim = static_cast<CDim*>(EditableDimension());
    if (drawing == nullptr || dim == nullptr) return;
    double value = std::floor(dim->MeasuredValue() * 100 + 0.5) / 100;
    if (!m_askDimValue || !m_askDimValue(value)) return;
    if (!drawing->SetDimensionValue(dim, value))
        ShowMessageBox("This dimension's second end is not on a shape, so there is nothing to change.");
    drawing->m_dirty = true;
    InvalidateAll();
}
