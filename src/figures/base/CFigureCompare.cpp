// Undo support of the figure: replaying a recorded matrix and telling
// whether a figure still equals its snapshot.

#include <cmath>

#include "figures/base/CFigure.h"
#include "figures/curves/CBezier.h"
#include "geometry/CTVector.h"

namespace {

constexpr double kSame = 1e-6;

bool Near(double a, double b) {
    return std::fabs(a - b) <= kSame;
}

bool NearXYZ(const CVector& a, const CVector& b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

} // namespace

void CFigure::ApplyMatrix(const double matrix[16], const double inverse[16]) {
    CTVector transform;
    transform.PushTransform();
    transform.SetTransformPair(matrix, inverse);
    ApplyTransform();
    transform.PopTransform();
    OnTransformed();
    Refresh();
    NotifyMoved();
}

bool CFigure::IsSameAs(CFigure* other) {
    if (!other) return false;
    if (other == this) return true;
    const bool composite = IsComposite();
    if (composite != other->IsComposite()) return false;

    if (m_startHead != other->m_startHead || m_endHead != other->m_endHead || m_hidden != other->m_hidden ||
        m_locked != other->m_locked)
        return false;
    if (RareOrDefault().fillImageFile != other->RareOrDefault().fillImageFile) return false;
    if (m_fillMapping != other->m_fillMapping || (m_fillMapping == 0) != (other->m_fillMapping == 0)) return false;
    if (!Near(m_opacity, other->m_opacity)) return false;
    // The stroke colour is the brush's; the plain copy beside it follows it.
    if (m_penWidth != other->m_penWidth || m_penStyle != other->m_penStyle || m_fillRgb != other->m_fillRgb ||
        m_strokeBrush.lbColor != other->m_strokeBrush.lbColor)
        return false;
    if (m_layer.name != other->m_layer.name || m_filled != other->m_filled || m_fillRule != other->m_fillRule)
        return false;
    // A rename is a step of its own.
    const FigureNameSet& mine = NameRecord();
    const FigureNameSet& theirs = other->NameRecord();
    if (mine.name != theirs.name || mine.description != theirs.description || mine.author != theirs.author ||
        !Near(mine.cost, theirs.cost))
        return false;
    if (!SameContentAs(*other)) return false;
    // The texture mode, the by-layer and CMYK marks and the layer's colour
    // are changes of their own that Undo must not skip.
    if (m_fillKind != other->m_fillKind || m_byLayerFlags != other->m_byLayerFlags ||
        m_cmykFlags != other->m_cmykFlags || m_strokeCmyk != other->m_strokeCmyk ||
        m_fillCmyk != other->m_fillCmyk || m_layer.colour != other->m_layer.colour)
        return false;
    if (m_fadeKind != other->m_fadeKind || !Near(RareOrDefault().fadeOpacity, other->RareOrDefault().fadeOpacity) ||
        !Near(RareOrDefault().fadeValue, other->RareOrDefault().fadeValue) || RareOrDefault().fadeGuide.size() != other->RareOrDefault().fadeGuide.size())
        return false;
    if (!NearXYZ(RareOrDefault().fadeStart, other->RareOrDefault().fadeStart) || !NearXYZ(RareOrDefault().fadeEnd, other->RareOrDefault().fadeEnd)) return false;

    if (!composite) {
        const std::vector<CVector> a = GetVertexPositions();
        const std::vector<CVector> b = other->GetVertexPositions();
        if (a.size() != b.size()) return false;
        // A plain curve's mesh is sampled from its control points at the
        // view's scale: the same control points sampled again (a select
        // click refreshes the curve) are the same curve. A lattice bends
        // the samples without moving the control points.
        const auto* curve = dynamic_cast<const CBezier*>(this);
        const auto* otherCurve = dynamic_cast<const CBezier*>(other);
        const bool sampled = curve && otherCurve && !curve->IsSurface() && !otherCurve->IsSurface() &&
                             curve->deformer == nullptr && otherCurve->deformer == nullptr &&
                             curve->ControlPointCount() >= 2 && SameCurveControls(*this, *other);
        for (std::size_t i = 0; i < a.size() && !sampled; ++i)
            if (!NearXYZ(a[i], b[i])) return false;
        // Sampled again, the curve runs the same way from the same end: a
        // mesh turned round (Reverse Direction) is a change.
        if (sampled && a.size() >= 2) {
            const auto distance = [](const CVector& p, const CVector& q) { return CVector::Length3(CVector::Sub(p, q)); };
            const double kept = distance(a.front(), b.front()) + distance(a.back(), b.back());
            const double swapped = distance(a.front(), b.back()) + distance(a.back(), b.front());
            if (swapped < kept) return false;
            const CVector da = CVector::Sub(a[1], a[0]);
            const CVector db = CVector::Sub(b[1], b[0]);
            if (da.x * db.x + da.y * db.y + da.z * db.z < 0) return false;
        }
        // Closing an outline adds an edge and moves no vertex; two curves
        // must also agree in their control points (a moved control point of a
        // curve not yet built leaves the mesh as it was).
        return GetMesh().EdgeTableSize() == other->GetMesh().EdgeTableSize() && SameCurveControls(*this, *other);
    }
    const int children = ChildCount();
    if (children != other->ChildCount()) return false;
    for (int i = 0; i < children; ++i) {
        CFigure* mine = ChildAt(i);
        CFigure* theirs = other->ChildAt(i);
        if (!mine || !theirs) {
            if (mine != theirs) return false;
            continue;
        }
        if (!mine->IsSameAs(theirs)) return false;
    }
    return true;
}
