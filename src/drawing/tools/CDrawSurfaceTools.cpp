// The surface tools of the tool controller: "Box" and "Sphere" make their
// figure at the press, "Plane" drags a rectangle like the rectangle tool and
// makes a flat patch over it at the release.

#include "drawing/CDraw.h"

#include "figures/curves/CBezier.h"

#include <memory>

namespace {
const char kBox[] = "Box";
const char kSphere[] = "Sphere";
const char kPlane[] = "Plane";
// The size the tools give a box (half its side) and a sphere (its radius).
constexpr float kPrimitiveSize = 100.0f;
} // namespace

bool CDraw::SurfaceToolDown(const std::string& name, CVector point, CDC* dc) {
    if (name == kBox || name == kSphere) {
        auto figure = std::make_unique<CBezier>();
        if (name == kBox)
            figure->BuildBoxVolume(point, kPrimitiveSize);
        else
            figure->BuildSphereSurface(point, kPrimitiveSize);
        if (!figure->HasFiniteGrid()) return true;
        figure->Tessellate(dc);
        if (figure->IsSurface() && AddToolFigure(figure.get(), "create")) {
            figure.release();
            m_dirty = true;
        }
        m_toolStarted = true;
        return true;
    }
    if (name != kPlane) return false;
    m_toolPressInput = m_toolRect2.SaveInput();
    m_toolRect2.OnCreateButtonDown(point);
    m_toolStarted = true;
    m_toolPress = kPlane;
    return true;
}

bool CDraw::SurfaceToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    if (name == kBox || name == kSphere) return true;
    if (name != kPlane) return false;
    if (m_toolPress == kPlane) {
        m_toolRect2.InputPointPreview(true, point);
        m_toolRect2.DrawRubberBand(band ? 1u : 0u, dc, point);
    }
    return true;
}

bool CDraw::SurfaceToolUp(const std::string& name, CVector point, CDC* dc, bool click) {
    if (name == kBox || name == kSphere) return true;
    if (name != kPlane) return false;
    if (m_toolPress != kPlane || click) {
        CancelToolPress();
        return true;
    }
    m_toolPress.clear();
    m_toolRect2.OnCreateButtonUp(point);
    if (!m_toolRect2.RebuildOutline()) return true;
    auto plane = std::make_unique<CBezier>();
    if (!plane->MakePlaneFromRectangle(m_toolRect2) || !plane->HasFiniteGrid()) return true;
    plane->Tessellate(dc);
    if (plane->IsSurface() && AddToolFigure(plane.get(), "create")) {
        plane.release();
        m_dirty = true;
    }
    return true;
}
