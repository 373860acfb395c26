// The view's commands for the third dimension: the standard views and the
// perspective switch, the snap planes, and the camera tools (walk, swivel,
// rotation) with their keys and drags.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"

namespace {
// Connects the 3D view commands to the drawing's camera and the snap plane. Registration walks the
// two tables below and gives their entries a handler and a radio mark. The handlers record the
// choice in m_viewPreset, m_snapPlane or m_tool, and where the drawing must act they call it while
// a prepared device context is held. Arming a camera tool has its main effect later: CameraKey
// reads m_tool, while CameraDragStep reads m_pressTool.
struct StandardView {
    unsigned id;
    int preset;
    const char* word;
};
// By preset: 0 front, 1 back, 2 top, 3 bottom, 4 left, 5 right, 6 NE, 7 NW,
// 8 SW, 9 SE.
constexpr StandardView kStandardViews[] = {
    {kIdViewFront, 0, "front"},     {kIdViewBack, 1, "back"},      {kIdViewTop, 2, "top"},
    {kIdViewBottom, 3, "bottom"},   {kIdViewLeft, 4, "left"},      {kIdViewRight, 5, "right"},
    {kIdViewNorthEast, 6, "NE"},    {kIdViewNorthWest, 7, "NW"},   {kIdViewSouthWest, 8, "SW"},
    {kIdViewSouthEast, 9, "SE"},
};

struct SnapPlaneEntry {
    unsigned id;
    int plane;
    const char* word;
};
// The plane numbers do not follow the table order (top is 1 but stands last), so entries are found
// by comparing plane, never by index.
constexpr SnapPlaneEntry kSnapPlanes[] = {{kIdSnapPlaneFront, 0, "front"}, {kIdSnapPlaneLeft, 2, "left"},
                                          {kIdSnapPlaneTop, 1, "top"}};

// The direction code of a camera key: Left 0, Right 1, Up 10, Down 11,
// Page Up 20, Page Down 21; -1 for any other key.
int CameraKeyCode(unsigned key) {
    // The codes go unchanged to OrbitCamera or TurnCamera. CameraDragStep passes 33 to TurnCamera,
    // a code no key gives, so a new key must not take it.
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

// The lambdas keep a bare this, so they must not run once the view is gone. The preset and plane
// numbers are copied into them.
void CCadView::RegisterViewCommands3D() {
    CommandRegistry& commands = Commands();
    for (const StandardView& view : kStandardViews) {
        commands.AddHandler(
            CommandLevel::View, view.id, [this, preset = view.preset] { OnStandardView(preset); }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, view.id,
            [this, preset = view.preset](CommandUpdate& ui) { ui.SetRadio(m_viewPreset == preset); }, this);
    }
    commands.AddHandler(CommandLevel::View, kIdViewPerspective, [this] { OnPerspective(); }, this);
    for (const SnapPlaneEntry& plane : kSnapPlanes) {
        commands.AddHandler(CommandLevel::View, plane.id, [this, p = plane.plane] { OnSnapPlane(p); }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, plane.id,
            [this, p = plane.plane](CommandUpdate& ui) { ui.SetRadio(m_snapPlane == p); }, this);
    }
    commands.AddHandler(CommandLevel::View, kIdViewWalkIn, [this] { m_tool = ViewTool::Walk; }, this);
    commands.AddHandler(CommandLevel::View, kIdViewSwivel, [this] { m_tool = ViewTool::Swivel; }, this);
    commands.AddHandler(CommandLevel::View, kIdViewRotation, [this] { OnRotationTool(); }, this);
    // Both ids arm the same tool and share one mark. The mark also shows after kIdViewRotation,
    // because OnRotationTool sets the same m_tool.
    for (unsigned id : {kIdViewCamera, kIdViewCameraRotate}) {
        commands.AddHandler(CommandLevel::View, id, [this] { m_tool = ViewTool::CameraRotation; }, this);
        commands.AddUpdateHandler(
            CommandLevel::View, id,
            [this](CommandUpdate& ui) { ui.SetRadio(m_tool == ViewTool::CameraRotation); }, this);
    }
}

void CCadView::OnStandardView(int preset) {
    // The table size serves as the range check, which holds while presets run from 0 without gaps:
    // ten entries accept 0 to 9, and 10 is refused before m_viewPreset changes.
    if (preset < 0 || preset >= int(std::size(kStandardViews))) return;
    m_viewPreset = preset;
    if (CDraw* drawing = GetDrawing()) {
        // Not passed on, but held until the block ends, so the drawing works under the prepared
        // context and InvalidateAll runs after it is gone.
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
        // Stored before the drawing is looked for, so the mark moves even when there is none. A
        // plane missing from the table changes nothing.
        m_snapPlane = plane;
        if (GetDrawing() == nullptr) return;
        auto dc = GetPreparedDC();
        CDraw::SnapToPlane(each.word);
        return;
    }
}

void CCadView::OnRotationTool() {
    m_tool = ViewTool::CameraRotation;
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    // Must be a copy: a reference would follow the camera, and the comparison below would never
    // see a move. Only a real move marks the drawing dirty.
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

// Returns whether the key was used. Without a camera tool the arrow and page keys are refused;
// with one they are consumed even if there is no drawing.
bool CCadView::CameraKey(unsigned key) {
    const int code = CameraKeyCode(key);
    if (code < 0 || !IsCameraTool(m_tool)) return false;
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return true;
    const CVector down = CVector::FromScreenPointF(m_mouse.GetDownPointF());
    // Walk passes the press point twice, so no pointer travel enters the call. The other tools
    // pass the press point and the latest pointer position.
    if (m_tool == ViewTool::Walk)
        drawing->OrbitCamera(code, down, down);
    else
        drawing->TurnCamera(code, down, CVector::FromScreenPointF(m_mouse.GetLastPointF()),
                            m_tool == ViewTool::Swivel);
    InvalidateAll();
    return true;
}

void CCadView::CameraDragStep(CPoint point) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !IsCameraTool(m_pressTool)) return;
    m_mouse.SetMoved(true);
    if (m_pressTool == ViewTool::Walk) {
        // The pan drag: the picture follows the pointer.
        const CSize offset(point.x - m_cameraDragPoint.x, point.y - m_cameraDragPoint.y);
        // Moved on at each step so that offsets are not counted twice: a pointer going from x 100
        // to 104 to 110 pans by 4 and then 6, not 4 and then 10.
        m_cameraDragPoint = point;
        PanDragStep(offset);
        // CameraKey starts from the press point, so a key after the pan works from where the
        // pointer ended.
        m_mouse.SetDownPointF(m_mouse.GetLastPointF());
        return;
    }
    // A turn about z by a tenth of the drag's angle; the press point follows,
    // so each step turns by what the pointer moved since the last one.
    drawing->TurnCamera(33, CVector::FromScreenPointF(m_mouse.GetDownPointF()),
                        CVector::FromScreenPointF(m_mouse.GetLastPointF()), m_pressTool == ViewTool::Swivel);
    InvalidateAll();
}
