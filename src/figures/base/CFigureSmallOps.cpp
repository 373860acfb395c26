// Small operations of a figure that other parts of the program call: its
// name, a placement that scales and turns it onto a point, moving its nearest
// vertex, and the placeholder drawn for a figure still to be built.
#include <algorithm>
#include <cmath>

#include "figures/base/CFigure.h"
#include "geometry/CTVector.h"
#include "mesh/CVertex.h"
#include "platform/render/IRenderer.h"

void CFigure::SetName(const std::string& name) {
    FigureNameSet names = GetNameRecord();
    names.name = name;
    SetNameRecord(names);
}

void CFigure::PlaceScaledRotated(CVector anchor, double sx, double sy, double degrees, CVector target) {
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    builder.Translate(CVector::Negate(anchor));
    builder.Scale(sx, sy, 1);
    builder.RotateZ(degrees * 3.141592653589793 / 180);
    builder.Translate(target);
    builder.Apply();
    ApplyTransform();
    builder.PopTransform();
    Refresh();
}

void CFigure::ExtendBoxByVertices(CAABB& box) {
    if (IsComposite()) {
        const int n = ChildCount();
        for (int i = 0; i < n; ++i)
            if (CFigure* child = ChildAt(i)) child->ExtendBoxByVertices(box);
        return;
    }
    for (const auto& [id, vertex] : GetMesh().VertexMap())
        if (vertex != nullptr) box.Update(vertex->m_position);
}

void CFigure::MoveNearestVertexTo(const CVector& point) {
    CVertex* nearest = nullptr;
    double best = 0;
    for (const auto& [id, vertex] : GetMesh().VertexMap()) {
        if (vertex == nullptr) continue;
        const CVector& p = vertex->m_position;
        const double d = (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y) +
                         (p.z - point.z) * (p.z - point.z);
        // Strictly nearer only: the first of equals (smallest id) stays.
        if (nearest == nullptr || d < best) {
            nearest = vertex;
            best = d;
        }
    }
    if (nearest != nullptr) nearest->m_position = point;
}

void CFigure::RenderBoxPlaceholder(vrk::IRenderer* renderer, COLORREF colour) {
    if (renderer == nullptr || m_box.IsEmpty()) return;
    double x, y, width, height;
    BoxScreenExtent(m_box, x, y, width, height);
    const double pixel = RendererUnitsPerPixel(renderer);
    width = std::max(width, pixel);
    height = std::max(height, pixel);
    FillStyle fill;
    fill.colour = RgbaColor::FromColorRef(colour);
    renderer->DrawRectangle(RectD().Set(x, y, x + width, y + height), fill, nullptr);
}
