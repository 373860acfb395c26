// The view's dimension tools and Edit Value: the tool commands with their
// radio marks, and the value a dimension should read, typed by the user and
// passed on to the drawing.

#include <cmath>

#include "drawing/CDraw.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/message_box.h"
#include "view/CCadView.h"

namespace {
// Command, tool, whether a half-made figure goes first, whether the item
// carries a radio mark.
struct DimensionCommand {
    unsigned id;
    ViewTool tool;
    bool dropFirst;
    bool radio;
};
// A row here is all RegisterDimensionCommands needs to arm a tool: the handler and the radio mark
// are built from the same row, so the mark shows the tool its command sets.
constexpr DimensionCommand kDimensionCommands[] = {
    {kIdDimHorizontal, ViewTool::DimHorizontal, false, true},
    {kIdDimVertical, ViewTool::DimVertical, false, true},
    {kIdDimFree, ViewTool::DimFree, false, true},
    {kIdDimOuterArrow, ViewTool::DimOuterArrow, false, true},
    {kIdDimOuterArrowHorizontal, ViewTool::DimOuterArrowHorizontal, true, true},
    {kIdDimOuterArrowVertical, ViewTool::DimOuterArrowVertical, true, true},
    {kIdDimAngular, ViewTool::DimAngular, false, true},
    {kIdDimRadial, ViewTool::DimRadial, true, true},
    {kIdDimDiameter, ViewTool::DimDiameter, false, true},
    {kIdDrawLeader, ViewTool::Leader, true, false},
    {kIdDrawMultiline, ViewTool::Multiline, true, false},
};
} // namespace

// OnMouseMove asks this to tell tools whose half-made figure is painted with the drawing from
// those that draw an XOR band.
bool CCadView::IsDimensionTool(ViewTool tool) {
    // The range test leans on the order of the ViewTool enumerators: a tool added between the two
    // ends counts as a dimension tool unless it is excluded here, as DimTextAnnotation is.
    return (tool >= ViewTool::DimOuterArrow && tool <= ViewTool::DimOuterArrowVertical &&
            tool != ViewTool::DimTextAnnotation) ||
           tool == ViewTool::Leader || tool == ViewTool::Multiline;
}

void CCadView::RegisterDimensionCommands() {
    CommandRegistry& commands = Commands();
    for (const DimensionCommand& c : kDimensionCommands) {
        commands.AddHandler(
            CommandLevel::View, c.id,
            [this, c] {
                // The half-made figure goes while the old tool is still current; the tool then
                // changes even when no drawing is shown.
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
        CommandLevel::View, kIdDimTextAnnotation,
        [this](CommandUpdate& ui) { ui.SetRadio(m_tool == ViewTool::DimTextAnnotation); }, this);
    commands.AddHandler(CommandLevel::View, kIdDimEditValue, [this] { OnEditDimensionValue(); }, this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdDimEditValue,
        [this](CommandUpdate& ui) { ui.Enable(EditableDimension() != nullptr); }, this);
}

// The menu item's enabling, the double click in OnLButtonDblClk and the edit itself all ask this,
// so they agree on what can be edited. Null means nothing can.
CFigure* CCadView::EditableDimension() const {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return nullptr;
    // The cast gives null for a null pointer and for a figure of another type, so one test below
    // covers both.
    auto* dim = dynamic_cast<CDim*>(drawing->GetFirstSelected());
    if (dim == nullptr || !(dim->IsLinear() || dim->IsRadial() || dim->IsAngular())) return nullptr;
    return dim;
}

void CCadView::OnEditDimensionValue() {
    CDraw* drawing = GetDrawing();
    // The static cast suffices because EditableDimension returns either a CDim or null, and null
    // stays null.
    auto* dim = static_cast<CDim*>(EditableDimension());
    if (drawing == nullptr || dim == nullptr) return;
    // Rounds to two decimals, halves upward: 12.346 becomes 1234.6, then 1235.1, floored to 1235,
    // giving 12.35.
    double value = std::floor(dim->MeasuredValue() * 100 + 0.5) / 100;
    // With no callback set, or when it returns false, the command ends before the drawing is
    // touched.
    if (!m_askDimValue || !m_askDimValue(value)) return;
    if (!drawing->SetDimensionValue(dim, value))
        ShowMessageBox("This dimension's second end is not on a shape, so there is nothing to change.");
    drawing->m_dirty = true;
    InvalidateAll();
}
