// Edit Value: a dimension made to read a typed value by changing the figure
// its links name (the links then carry the dimension along).

#include <cmath>

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/text/dimensions/CDim.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {
constexpr double kPi = 3.14159265358979;

// The link of the kind that ties the dimension to a figure, with the
// dimension end (kind 10) or pick number (kind 12) asked for; null when none.
CConstraint* FindLink(CFigure* const* figures, int count, const CFigure* dim, int kind, int which) {
    // The first match in figure order wins. Links are searched on the figures rather than on the
    // dimension, which is the B side of the link.
    for (int i = 0; i < count; ++i) {
        CFigure* figure = figures[i];
        if (figure == nullptr) continue;
        for (CConstraint* c : figure->GetConstraints()) {
            // A link without a figure A is passed over, so callers can use GetFigureA() of the
            // result without a null check.
            if (c == nullptr || c->GetKind() != kind || c->GetFigureB() != dim || c->GetFigureA() == nullptr) continue;
            // For kinds other than these two, such as kDimensionCircle, the argument which has no
            // effect.
            if (kind == kDimensionPoint && ParamToRoundedInt(c->m_paramB) != which) continue;
            if (kind == kDimensionAngle && ParamToRoundedInt(c->m_offset.x) != which) continue;
            return c;
        }
    }
    return nullptr;
}
} // namespace

// Finds the link, works out the change from the measured value and applies it to the linked figure
// between PushMemento and EndMementoRecording. Every false return comes before the memento, so a
// refused value leaves no undo entry. A value within 1e-9 of the present one returns true without
// touching the figure, but only if the link exists.
bool CDraw::SetDimensionValue(CFigure* dimension, double value) {
    auto* dim = dynamic_cast<CDim*>(dimension);
    // The cast also turns a null dimension away, and isfinite stops NaN, which would pass the
    // value <= 0 test.
    if (dim == nullptr || !std::isfinite(value) || value <= 0) return false;
    if (dim->IsAngular() && value >= 360) return false;
    if (!dim->IsLinear() && !dim->IsRadial() && !dim->IsAngular()) return false;
    CFigure* const* figures = m_figures.Items().data();
    const double current = dim->MeasuredValue();

    if (dim->IsLinear()) {
        CConstraint* second = FindLink(figures, m_figureCount, dim, kDimensionPoint, 1);
        if (second == nullptr) return false;
        if (std::fabs(value - current) <= 1e-9) return true;
        CFigure* target = second->GetFigureA();
        CConstraint* first = FindLink(figures, m_figureCount, dim, kDimensionPoint, 0);
        CVector p, q;
        dim->MeasuredPoints(p, q);
        // The measured axis, pointing from end 0 to end 1.
        double ax = 0, ay = 0;
        if (dim->GetKind() == kDimH) {
            // The sign makes a growing value push end 1 away from end 0. With p.x = 10, q.x = 4
            // and a typed 8, the step is 2 and the shift -2, so end 1 goes to x = 2.
            ax = q.x >= p.x ? 1 : -1;
        } else if (dim->GetKind() == kDimV) {
            ay = q.y >= p.y ? 1 : -1;
        } else {
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            // Coincident ends give no direction, and the division below would fail.
            if (length < 1e-9) return false;
            ax = (q.x - p.x) / length;
            ay = (q.y - p.y) / length;
        }
        const double step = value - current;
        const CVector shift(ax * step, ay * step, 0, 0);
        PushMemento(target);
        if (first != nullptr && first->GetFigureA() == target) {
            // One figure at both ends: only its side at the second end moves.
            const std::vector<CVector> outline = FirstPolyline(target);
            const int node = ParamToRoundedInt(second->m_paramA);
            if (node >= 0 && static_cast<std::size_t>(node) < outline.size()) {
                const CVector& linked = outline[static_cast<std::size_t>(node)];
                // The level is the linked node's distance along the axis. On a box from x = 0 to
                // 10 linked at x = 10, both vertices at 10 share the level and move together, so
                // the side keeps its shape.
                const double level = linked.x * ax + linked.y * ay;
                // Gathered first, so the mesh is not written while its vertex map is being walked.
                std::vector<std::pair<int, CVector>> moved;
                for (const auto& [id, vertex] : target->GetMesh().VertexMap()) {
                    if (vertex == nullptr) continue;
                    const CVector& at = vertex->m_position;
                    if (std::fabs(at.x * ax + at.y * ay - level) > 1e-6) continue;
                    moved.emplace_back(id, CVector(at.x + shift.x, at.y + shift.y, at.z, at.w));
                }
                for (const auto& [id, position] : moved) target->SetVertexPosition(position, id);
                target->Refresh();
                target->NotifyMoved();
            }
        } else {
            target->Move(shift);
            target->NotifyMoved();
        }
        EndMementoRecording();
        m_dirty = true;
        return true;
    }

    if (dim->IsRadial()) {
        CConstraint* link = FindLink(figures, m_figureCount, dim, kDimensionCircle, 0);
        if (link == nullptr) return false;
        if (std::fabs(value - current) <= 1e-9) return true;
        CFigure* circle = link->GetFigureA();
        CVector centre;
        double radius = 0;
        if (!EstimateCircle(circle, centre, radius)) return false;
        // A kDimD value is a diameter: 30 typed over a radius of 10 wants 15, a scale of 1.5.
        const double wanted = dim->GetKind() == kDimD ? value / 2 : value;
        PushMemento(circle);
        circle->SetReferencePoint(centre);
        circle->Scale(static_cast<float>(wanted / radius), 0);
        EndMementoRecording();
        m_dirty = true;
        return true;
    }

    CConstraint* link = FindLink(figures, m_figureCount, dim, kDimensionAngle, 1);
    // The end leg is preferred; the start leg turns only when the end has no link.
    if (link == nullptr) link = FindLink(figures, m_figureCount, dim, kDimensionAngle, 0);
    if (link == nullptr) return false;
    if (std::fabs(value - current) <= 1e-9) return true;
    CVector centre, s, e;
    double r = 0;
    if (!dim->ArcGeometry(centre, s, e, r)) return false;
    const int leg = link->DimensionLeg(nullptr);
    if (leg < 0) return false;
    // The end leg turns with the sweep, the start leg against it.
    const double turn = (value - current) * kPi / 180 * (leg == 1 ? 1 : -1);
    CFigure* edge = link->GetFigureA();
    PushMemento(edge);
    edge->SetReferencePoint(centre);
    edge->Rotate(static_cast<float>(turn), 3);
    EndMementoRecording();
    m_dirty = true;
    return true;
}
