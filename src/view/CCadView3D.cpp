// The view's commands for the third dimension: the standard views and the
// perspective switch, the snap planes, and the camera tools (walk, swivel,
// rotation) with their keys and drags.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"

namespace {
struct StandardView {
    int id;
    int preset;
    const char* word;
};
// By preset: 0 front, 1 back, 2 top, 3 bottom, 4 left, 5 right, 6 NE, 7 NW,
// 8 SW, 9 SE.
constexpr StandardView kStandardViews[] = {
    {40149, 0, "front"}, {40150, 1, "back"}, {40147, 2, "top"}, {40148, 3, "bottom"}, {40151, 4, "left"},
    {40152, 5, "right"}, {40156, 6, "NE"},   {40158, 7, "NW"},  {40159, 8, "SW"},     {40160, 9, "SE"},
};

struct SnapPlaneEntry {
    int id;
    int plane;
    const char* word;
};
constexpr SnapPlaneEntry kSnapPlanes[] = {{kIdSnapFrontPlane, 0, "front"}, {kIdSnapLeftPlane, 2, "left"},
                                     {kIdSnapTopPlane, 1, "top"}};

// The direction code of a camera key: Left 0, Right 1, Up 10, Down 11,
// Page Up 20, Page Down 21; -1 for any other key.
int CameraKeyCode(unsigned key) {
    switch (key) {
    case VK_LEFT: return 0;
    case VK_RIGHT: return 1;
    case VK_UP: return 10;
    case VK_DOWN: return 11;
    case VK_PRIOR: return 20;
    case VK_NEXT: return 21;
    default: return -1;
    }
}
} // namespace

void CCadView::RegisterViewCommands3D() {
    CommandRegistry& commands = Commands();
    for (const StandardView& view : kStandardViews) {
        commands.AddHandler(CommandLevel::View, unsigned(view.id), [this, preset = view.preset] { OnStandardView(preset); },
                            this);
        commands.AddUpdateHandler(
            CommandLevel::View, unsigned(view.id),
            [this, preset = view.preset](CommandUpdate& ui) { ui.SetRadio(m_viewPreset == preset); }, this);
    }
    commands.AddHandler(CommandLevel::View, kIdViewPerspective, [this] { OnPerspective(); }, this);
    for (const SnapPlaneEntry& plane : kSnapPlanes) {
        commands.AddHandler(CommandLevel::View, unsigned(plane.id), [this, p = plane.plane] { OnSnapPlane(p); }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, unsigned(plane.id), [this, p = plane.plane](CommandUpdate& ui) { ui.SetRadio(m_snapPlane == p); },
            this);
    }
    commands.AddHandler(CommandLevel::View, kIdWalkTool, [this] { m_tool = kWalkTool; }, this);
    commands.AddHandler(CommandLevel::View, kIdSwivelTool, [this] { m_tool = kSwivelTool; }, this);
    commands.AddHandler(CommandLevel::View, kIdRotationTool, [this] { OnRotationTool(); }, this);
    for (unsigned id : {unsigned(kIdCameraTool), unsigned(kIdCameraRotateTool)}) {
        commands.AddHandler(CommandLevel::View, id, [this] { m_tool = kCameraRotationTool; }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, id, [this](CommandUpdate& ui) { ui.SetRadio(m_tool == kCameraRotationTool); }, this);
    }
}

void CCadView::OnStandardView(int preset) {
    if (preset < 0 || preset >= int(std::size(kStandardViews))) return;
    m_viewPreset = preset;
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        for (const StandardView& view : kStandardViews)
            if (view.preset == preset) drawing->SetStandardView(view.word);
    }
    InvalidateAll();
}

void CCadView::OnPerspective() {
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        drawing->SetStandardView("perpective");
    }
    InvalidateAll();
}

void CCadView::OnSnapPlane(int plane) {
    for (const SnapPlaneEntry& each : kSnapPlanes) {
        if (each.plane != plane) continue;
        m_snapPlane = plane;
        if (GetDrawing() == nullptr) return;
        auto dc = GetPreparedDC();
        CDraw::SnapToPlane(each.word);
        return;
    }
}

void CCadView::OnRotationTool() {
    m_tool = kCameraRotationTool;
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    const CVector before = drawing->m_camera.GetPosition();
    {
        auto dc = GetPreparedDC();
        drawing->CenterOnHighlighted(CVector());
    }
    if (!before.Equals(drawing->m_camera.GetPosition())) {
        drawing->m_dirty = true;
        InvalidateAll();
    }
}

bool CCadView::CameraKey(unsigned key) {
    const int code = CameraKeyCode(key);
    if (code < 0 || !IsCameraTool(m_tool)) return false;
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return true;
    const CVector down = CVector::FromScreenPoint(m_mouse.GetDownPoint());
    if (m_tool == kWalkTool)
        drawing->OrbitCamera(code, down, down);
    else
        drawing->TurnCamera(code, down, CVector::FromScreenPoint(m_mouse.GetLastPoint()), m_tool == kSwivelTool);
    InvalidateAll();
    return true;
}

void CCadView::CameraDragStep(CPoint point) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !IsCameraTool(m_pressTool)) return;
    m_mouse.SetMoved(true);
    if (m_pressTool == kWalkTool) {
        // The pan drag: the picture follows the pointer.
        const CSize offset(point.x - m_cameraDragPoint.x, point.y - m_cameraDragPoint.y);
        m_cameraDragPoint = point;
        PanDragStep(offset);
        m_mouse.SetDownPoint(m_mouse.GetLastPoint());
        return;
    }
    // A turn about z by a tenth of the drag's angle; the press point follows,
    // so each step turns by what the pointer moved since the last one.
    drawing->TurnCamera(33, CVector::FromScreenPoint(m_mouse.GetDownPoint()),
                        CVector::FromScreenPoint(m_mouse.GetLastPoint()), m_pressTool == kSwivelTool);
    InvalidateAll();
}
