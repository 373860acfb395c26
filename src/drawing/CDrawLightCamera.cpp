// The drawing's side of the light and camera dialogs: it fills their fields
// from the surfaces' light and its own camera, and as their observer takes
// their "Light" and "Camera" notifications; a camera it applied is told back
// to its own observers (the camera dialog shows what the camera took).

#include <algorithm>
#include <cmath>

#include "drawing/CDraw.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "geometry/observer_events.h"

namespace {
// A light value 0..1 as the dialog's slider step 0..255 (truncated).
int SliderStep(double value) {
    const double scaled = value * 255.0;
    if (!std::isfinite(scaled)) return 0;
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

// The float groups of an event's data; false when a group is missing or
// holds a value that is not finite.
bool ReadGroups(void* data, const int (&sizes)[4], const float* (&groups)[4]) {
    if (data == nullptr) return false;
    void** pointers = static_cast<void**>(data);
    for (int g = 0; g < 4; ++g) {
        groups[g] = static_cast<const float*>(pointers[g]);
        if (groups[g] == nullptr) return false;
        for (int i = 0; i < sizes[g]; ++i)
            if (!std::isfinite(groups[g][i])) return false;
    }
    return true;
}
} // namespace

void CDraw::Update(const std::string& name, void* data) {
    if (name == events::kLight) {
        const float* groups[4] = {};
        if (!ReadGroups(data, {2, 3, 3, 3}, groups)) return;
        LightSettings light = SurfaceLight();
        light.specular = groups[0][0];
        light.glossiness = groups[0][1];
        for (int i = 0; i < 3; ++i) {
            light.ambient[i] = groups[1][i];
            light.diffuse[i] = groups[2][i];
        }
        light.lightPosition = CVector(groups[3][0], groups[3][1], groups[3][2], 1.0);
        SetSurfaceLight(light);
        m_dirty = true;
    } else if (name == events::kCamera) {
        const float* groups[4] = {};
        if (!ReadGroups(data, {3, 3, 2, 1}, groups)) return;
        const CVector eye(groups[0][0], groups[0][1], groups[0][2], 1.0);
        const CVector target(groups[1][0], groups[1][1], groups[1][2], 1.0);
        const float fieldOfView = groups[3][0];
        if (target.Equals(eye) || !(fieldOfView > 0.0f && fieldOfView < 180.0f)) return;
        m_camera.SetFar(groups[2][0]);
        m_camera.SetNear(groups[2][1]);
        m_camera.SetFieldOfView(fieldOfView);
        m_camera.LookAt(eye, target);
        m_dirty = true;
        // What the camera took, in the dialog's layout.
        float position[3], aim[3], planes[2];
        int whole = 0;
        GetCameraSettings(position, aim, planes, &whole);
        float degrees = m_camera.GetFieldOfView();
        void* echo[4] = {position, aim, planes, &degrees};
        NotifyObservers(events::kCamera, echo);
    }
}

void CDraw::GetLightSettings(int specular[2], int ambient[3], int diffuse[3], float position[3]) const {
    const LightSettings& light = SurfaceLight();
    if (specular != nullptr) {
        specular[0] = SliderStep(light.specular);
        specular[1] = SliderStep(light.glossiness);
    }
    for (int i = 0; i < 3; ++i) {
        if (ambient != nullptr) ambient[i] = SliderStep(light.ambient[i]);
        if (diffuse != nullptr) diffuse[i] = SliderStep(light.diffuse[i]);
    }
    if (position != nullptr) {
        position[0] = static_cast<float>(light.lightPosition.x);
        position[1] = static_cast<float>(light.lightPosition.y);
        position[2] = static_cast<float>(light.lightPosition.z);
    }
}

void CDraw::GetCameraSettings(float position[3], float target[3], float planes[2], int* fieldOfView) const {
    const CVector eye = m_camera.GetPosition();
    const CVector aim = m_camera.GetTarget();
    if (position != nullptr) {
        position[0] = static_cast<float>(eye.x);
        position[1] = static_cast<float>(eye.y);
        position[2] = static_cast<float>(eye.z);
    }
    if (target != nullptr) {
        target[0] = static_cast<float>(aim.x);
        target[1] = static_cast<float>(aim.y);
        target[2] = static_cast<float>(aim.z);
    }
    if (planes != nullptr) {
        planes[0] = m_camera.GetFar();
        planes[1] = m_camera.GetNear();
    }
    if (fieldOfView != nullptr) *fieldOfView = static_cast<int>(m_camera.GetFieldOfView());
}

void CDraw::MoveCamera(CVector offset) {
    m_camera.Move(offset);
    m_dirty = true;
}
