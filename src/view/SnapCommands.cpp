/*
 * Turns the snap and grid commands into calls on the drawing and supplies their check marks.
 * Register routes the ids to Run, which asks the drawing callback anew for each command, so a
 * command acts on whichever drawing the view shows at that moment. The update handlers read the
 * mode and grid checks from the drawing, but the snapping check from m_snapping.
 */
#include "view/SnapCommands.h"

#include <utility>

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

namespace {
const char* ModeName(unsigned id) {
    switch (id) {
    case kIdSnapMidpoint: return "mid";
    case kIdSnapEndpoint: return "end";
    case kIdSnapPerpendicular: return "perp";
    case kIdSnapIntersection: return "inter";
    case kIdSnapCenter: return "center";
    case kIdSnapNearest: return "near";
    case kIdSnapTangent: return "tangent";
    default: return nullptr;
    }
}
} // namespace

SnapCommands::SnapCommands(std::function<CDraw*()> drawing, std::function<void()> fullRepaint)
    : m_drawing(std::move(drawing)), m_fullRepaint(std::move(fullRepaint)) {}

// The handlers capture this, so the object must stay alive at the same address for as long as the
// registry can call them.
void SnapCommands::Register(CommandRegistry& registry, const void* owner) {
    const auto run = [this](unsigned id) { Run(id); };
    registry.AddHandler(CommandLevel::View, kIdSnapMidpoint, kIdSnapTangent, run, owner);
    registry.AddHandler(CommandLevel::View, kIdToolsSnappingOn, kIdToolsSnappingOff, run, owner);
    registry.AddHandler(CommandLevel::View, kIdMacroEdit, kIdMacroEdit, run, owner);
    // The modes are checked while they are on, the switch while snapping is.
    registry.AddUpdateHandler(
        CommandLevel::View, kIdSnapMidpoint, kIdSnapTangent,
        [this](CommandUpdate& ui) {
            CDraw* drawing = m_drawing ? m_drawing() : nullptr;
            ui.SetCheck(drawing != nullptr && drawing->IsSnapModeOn(ModeName(ui.Id())) ? 1 : 0);
        },
        owner);
    registry.AddUpdateHandler(
        CommandLevel::View, kIdToolsSnappingOn,
        [this](CommandUpdate& ui) { ui.SetCheck(m_snapping ? 1 : 0); }, owner);
    registry.AddUpdateHandler(
        CommandLevel::View, kIdMacroEdit,
        [this](CommandUpdate& ui) {
            const CDraw* drawing = m_drawing ? m_drawing() : nullptr;
            ui.SetCheck(drawing != nullptr && drawing->IsGridShown() ? 1 : 0);
        },
        owner);
}

bool SnapCommands::Run(unsigned id) {
    CDraw* drawing = m_drawing ? m_drawing() : nullptr;
    if (const char* name = ModeName(id)) {
        // A true result from the toggle also sets the snapping flag; a false one leaves the flag
        // as it was.
        if (drawing != nullptr && drawing->ToggleSnapMode(name)) m_snapping = true;
        return true;
    }
    switch (id) {
    case kIdToolsSnappingOn:
        m_snapping = !m_snapping;
        // The call is static, so the switch works without a drawing.
        CDraw::SetSnapEnabled(m_snapping);
        return true;
    case kIdToolsSnappingOff:
        // Clearing the modes leaves m_snapping alone, so the switch keeps its check mark.
        if (drawing != nullptr) drawing->ClearSnapModes();
        return true;
    case kIdMacroEdit:
        if (drawing == nullptr) return true;
        drawing->ToggleGrid();
        if (m_fullRepaint) m_fullRepaint();
        return true;
    default: return false;
    }
}
