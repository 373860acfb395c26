// Node editing of the curve figure: adding a node by knot insertion, breaking
// a curve into pieces between two nodes, closing an open chain, deleting an
// anchor, the parallel chain of the offset commands, and the node-editing
// highlight.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "figures/circles/CCercle.h"
#include "geometry/finite.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"

namespace {

constexpr COLORREF kVertexPenColour = 0x0000FF;
constexpr COLORREF kHandleColour = 0xDB702A;

bool Finite(const CVector& v) {
    return IsFinitePoint(v) && std::isfinite(v.w);
}

bool AllFinite(const std::vector<CVector>& points) {
    return std::all_of(points.begin(), points.end(), Finite);
}

// The curve point at t from the p + 1 basis functions of its span.
CVector CurvePoint(int p, const std::vector<CVector>& P, int count, double t, const std::vector<double>& U) {
    if (p < 15) return EvaluateNurbsPointFast(p, P, count, t, U);
    return EvaluateNurbsPoint(p, P, count, t, U);
}

// The cubic-chain reading of the points for the anchor edits: degree 3,
// 3k + 1 points (k >= 1).
bool CubicChainShape(const CBezier& c) {
    const int n = c.ControlPointCount() - 1;
    return c.uDegree == 3 && n >= 3 && n % 3 == 0;
}

} // namespace

void CBezier::RebuildOnMemoryDC() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    BuildCurve(&dc);
    m_buildPending = 0;
}

bool CBezier::IsClosedChain() const {
    if (!CubicChainShape(*this)) return false;
    return CVector::Length(CVector::Sub(controlPoints.back(), controlPoints.front()), false) < 1e-6;
}

// ---- Adding a node ---------------------------------------------------------------

bool CBezier::PrepareNodeKnots() {
    const int count = ControlPointCount();
    const int p = uDegree;
    if (isSurface || isVolume || p < 1 || count <= p || !AllFinite(controlPoints)) return false;
    if (!IsClampedKnotVector(uKnots, count, p)) {
        // A chain drawn by the pen keeps no knots of its own.
        if (p != 3 || (count - 1) % 3 != 0) return false;
        uKnots = BezierChainKnots((count - 1) / 3, 3);
    }
    // Exactly sized vectors stay exact; longer ones keep one spare entry.
    const std::size_t exact = static_cast<std::size_t>(count) + static_cast<std::size_t>(p) + 1;
    if (uKnots.size() > exact + 1) uKnots.resize(exact + 1);
    return true;
}

CVector CBezier::InsertVertexAt(CVector q, CVector /*unused*/) {
    if (!Finite(q) || !PrepareNodeKnots()) return q;
    const int p = uDegree;
    const int count = ControlPointCount();
    const double a = uKnots[static_cast<std::size_t>(p)];
    const double b = uKnots[static_cast<std::size_t>(count)];
    auto distance = [&](double t) {
        return CVector::Length(CVector::Sub(q, CurvePoint(p, controlPoints, count, t, uKnots)), false);
    };

    // Coarse search: a few samples in each knot span, the spans taken
    // nearest first by the box of their control points (the curve of a span
    // lies in it), so that far spans cost only their box; then a ternary
    // search around the nearest sample.
    struct Span {
        double bound, t0, t1;
    };
    std::vector<Span> spans;
    for (int j = p; j < count; ++j) {
        const double t0 = uKnots[static_cast<std::size_t>(j)], t1 = uKnots[static_cast<std::size_t>(j) + 1];
        if (!(t0 < t1)) continue;
        CAABB box;
        for (int i = j - p; i <= j; ++i)
            box.Update(controlPoints[static_cast<std::size_t>(i)]);
        const double dx = std::max({box.min.x - q.x, 0.0, q.x - box.max.x});
        const double dy = std::max({box.min.y - q.y, 0.0, q.y - box.max.y});
        const double dz = std::max({box.min.z - q.z, 0.0, q.z - box.max.z});
        spans.push_back({std::sqrt(dx * dx + dy * dy + dz * dz), t0, t1});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.bound < y.bound; });
    const int perSpan = std::clamp(uSampleCount / std::max<int>(1, static_cast<int>(spans.size())), 8, 150);
    double t = a, step = (b - a) / perSpan;
    double best = std::numeric_limits<double>::infinity();
    for (const Span& span : spans) {
        if (span.bound > best) break; // every later span is farther still
        const double h = (span.t1 - span.t0) / perSpan;
        for (int i = 0; i <= perSpan; ++i) {
            const double ti = i == perSpan ? span.t1 : span.t0 + h * i;
            const double d = distance(ti);
            if (d < best) best = d, t = ti, step = h;
        }
    }
    double lo = std::max(a, t - step);
    // At either end the knot is there p + 1 times: nothing is inserted.
    double hi = std::min(b, t + step);
    for (int k = 0; k < 60 && lo < hi; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (distance(m1) < distance(m2))
            hi = m2;
        else
            lo = m1;
    }
    t = std::clamp((lo + hi) / 2, a, b);
    // A node asked for where one is takes it: no second knot a hair beside.
    const std::size_t knots = static_cast<std::size_t>(count) + static_cast<std::size_t>(p) + 1;
    for (std::size_t i = 0; i < knots; ++i)
        if (std::fabs(uKnots[i] - t) <= 1e-9 * (b - a)) t = uKnots[i];

    const CVector result = CurvePoint(p, controlPoints, count, t, uKnots);
    const auto m = std::count(uKnots.begin(), uKnots.begin() + static_cast<std::ptrdiff_t>(knots), t);
    int n = count;
    controlPoints.reserve(controlPoints.size() + static_cast<std::size_t>(p));
    uKnots.reserve(uKnots.size() + static_cast<std::size_t>(p));
    for (auto r = m; r < p; ++r)
        InsertKnot(this, t, p, uKnots, controlPoints, &n);
    RebuildOnMemoryDC();
    return result;
}

// ---- Breaking --------------------------------------------------------------------

bool CBezier::RaiseToCubicChain() {
    const int count = ControlPointCount();
    if (isSurface || isVolume || uDegree != 3 || count < 4 || !AllFinite(controlPoints)) return false;
    if (IsBezierChain()) return true;
    if (!IsClampedKnotVector(uKnots, count, 3)) return false;
    const std::size_t exact = static_cast<std::size_t>(count) + 4;
    if (uKnots.size() > exact + 1) uKnots.resize(exact + 1);
    RaiseKnotsToMultiplicity(uKnots, controlPoints, 3);
    return (controlPoints.size() - 1) % 3 == 0;
}

std::vector<std::unique_ptr<CFigure>> CBezier::IntersectSegment(const CVector& a, const CVector& b) {
    if (!Finite(a) || !Finite(b) || !RaiseToCubicChain()) return {};
    CVector first = a, second = b;
    if (a.Differs(b)) {
        first = InsertVertexAt(a, CVector());
        second = InsertVertexAt(b, CVector());
    } else {
        first = second = InsertVertexAt(a, CVector());
    }
    return SplitAtAnchors(first, second);
}

std::vector<std::unique_ptr<CFigure>>&
CBezier::CutBetweenJoints(std::vector<std::unique_ptr<CFigure>>& pieces, CVector a, CVector b) {
    if (!CubicChainShape(*this) || !AllFinite(controlPoints)) return pieces;
    const std::vector<CVector>& P = controlPoints;
    const int n = ControlPointCount() - 1;
    auto nearJoint = [&](const CVector& point) {
        for (int j = 0; j <= n; j += 3)
            if (CVector::IsNearOnScreen(P[static_cast<std::size_t>(j)], point)) return j;
        return -1;
    };
    int ia = nearJoint(a), ib = nearJoint(b);
    if (ia < 0 || ib < 0) return pieces;

    std::vector<std::vector<CVector>> parts;
    if (IsClosedChain()) {
        // What is cut runs from a forward to b, so what remains runs from b
        // forward to a, around the closing point where it must: the order
        // of the two points, not of their joints, tells the two arcs apart.
        if (ib < ia) {
            parts.emplace_back(P.begin() + ib, P.begin() + ia + 1);
        } else {
            std::vector<CVector> around(P.begin() + ib, P.end());
            around.insert(around.end(), P.begin() + 1, P.begin() + ia + 1);
            parts.push_back(std::move(around));
        }
    } else {
        if (ib < ia) std::swap(ia, ib);
        parts.emplace_back(P.begin(), P.begin() + ia + 1);
        parts.emplace_back(P.begin() + ib, P.end());
    }
    for (std::vector<CVector>& part : parts) {
        const int segments = static_cast<int>((part.size() - 1) / 3);
        if (segments <= 0) continue;
        auto piece = std::make_unique<CBezier>();
        piece->CopyFrom(*this);
        // A piece of a circle is a plain curve: it keeps a curve's record.
        piece->m_className = "CBezier";
        piece->controlPoints = std::move(part);
        piece->uKnots = BezierChainKnots(segments, uDegree);
        piece->RebuildOnMemoryDC();
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// ---- Closing ---------------------------------------------------------------------

bool CBezier::IsClosed(CVector /*point*/) {
    // A cubic B-spline is closed as the chain of the same shape.
    if (!isSurface && uDegree == 3 && !IsBezierChain()) RaiseToCubicChain();
    const std::size_t n = controlPoints.size();
    if (!isSurface && CubicChainShape(*this) && AllFinite(controlPoints) &&
        CVector::Length(CVector::Sub(controlPoints.back(), controlPoints.front()), false) > 1e-6) {
        const CVector L = controlPoints.back();
        const CVector F = controlPoints.front();
        const CVector s = CVector::Sub(F, L).Divide(3.0);
        CVector first = CVector::Add(L, s), second = CVector::Add(L, CVector::Scale(s, 2.0)), last = F;
        first.w = second.w = last.w = 1.0;
        controlPoints.push_back(first);
        controlPoints.push_back(second);
        controlPoints.push_back(last);
        uKnots = BezierChainKnots(static_cast<int>((n + 2) / 3), 3);
        RebuildOnMemoryDC();
    }
    SetFilled(1);
    return true;
}

// ---- Deleting an anchor ----------------------------------------------------------

void CBezier::DeleteVertexAt(CVector point, CVector /*unused*/) {
    if (ControlPointCount() <= 3) {
        ShowMessageBox("Not enough Control Point");
        return;
    }
    const int n = ControlPointCount() - 1;
    const int k = n / 3;
    if (!Finite(point) || !CubicChainShape(*this) || k < 2 || !IsBezierChain() || !AllFinite(controlPoints))
        return;
    // A chain drawn by the pen keeps no knots of its own.
    if (!IsClampedKnotVector(uKnots, n + 1, 3)) uKnots = BezierChainKnots(k, 3);
    if (uKnots.size() < static_cast<std::size_t>(n) + 5) return;
    int i = -1;
    for (int j = 0; j <= k && i < 0; ++j)
        if (CVector::IsNearOnScreen(controlPoints[static_cast<std::size_t>(3 * j)], point)) i = j;
    if (i < 0) return;
    const bool closed = IsClosedChain();
    if (closed && i == k) i = 0;
    if (closed && k < 3) return;

    const std::vector<CVector>& P = controlPoints;
    std::vector<CVector> edited;
    if (i > 0 && i < k) {
        edited.assign(P.begin(), P.begin() + 3 * i - 1);
        edited.insert(edited.end(), P.begin() + 3 * i + 2, P.end());
    } else if (i == 0 && !closed) {
        edited.assign(P.begin() + 3, P.end());
    } else if (i == k) {
        edited.assign(P.begin(), P.end() - 3);
    } else {
        // Anchor 0 of a closed chain: the chain closes at anchor 1 instead.
        edited.assign(P.begin() + 3, P.end() - 2);
        edited.push_back(P[2]);
        edited.push_back(P[3]);
    }
    controlPoints = std::move(edited);
    const auto from = uKnots.begin() + uDegree + 1;
    uKnots.erase(from, from + uDegree);
    RebuildOnMemoryDC();
}

// ---- The parallel chain ----------------------------------------------------------

void CBezier::OffsetInto(float distance, CFigure* targetFigure) {
    auto* target = dynamic_cast<CBezier*>(targetFigure);
    if (target == nullptr || isSurface || isVolume || !std::isfinite(distance) || uDegree != 3 ||
        !AllFinite(controlPoints))
        return;
    // A cubic B-spline is offset as the chain of the same shape.
    std::vector<CVector> P = controlPoints;
    std::vector<double> knots;
    if (!IsBezierChain()) {
        if (!IsClampedKnotVector(uKnots, ControlPointCount(), 3)) return;
        knots.assign(uKnots.begin(), uKnots.begin() + ControlPointCount() + 4);
        RaiseKnotsToMultiplicity(knots, P, 3);
    }
    const int n = static_cast<int>(P.size()) - 1;
    if (n < 3 || n % 3 != 0) return;
    const bool closed = CVector::Length(CVector::Sub(P[static_cast<std::size_t>(n)], P[0]), false) < 1e-6;

    std::vector<CVector> R = P;
    auto move = [&](int i, const CVector& m) {
        if (i < 0 || i > n) return;
        R[static_cast<std::size_t>(i)].x = P[static_cast<std::size_t>(i)].x + distance * m.x;
        R[static_cast<std::size_t>(i)].y = P[static_cast<std::size_t>(i)].y + distance * m.y;
    };
    for (int a = 0; a <= n; a += 3) {
        const int before = FindDistinctNeighbour(a - 1, -1, n, P, a, closed);
        const int after = FindDistinctNeighbour(a + 1, 1, n, P, a, closed);
        CVector tin(0, 0, 0, 1), tout(0, 0, 0, 1);
        if (before >= 0)
            tin = CVector::Sub(P[static_cast<std::size_t>(a)], P[static_cast<std::size_t>(before)]);
        if (after >= 0)
            tout = CVector::Sub(P[static_cast<std::size_t>(after)], P[static_cast<std::size_t>(a)]);
        if (before < 0) tin = tout;
        if (after < 0) tout = tin;
        CVector d = CVector::Add(Normalize2D(tin), Normalize2D(tout));
        if (std::fabs(d.x) + std::fabs(d.y) < 1e-9) d = Normalize2D(tout); // a cusp
        d = Normalize2D(d);
        const CVector m(-d.y, d.x, 0.0, 1.0);
        for (int i = a - 1; i <= a + 1; ++i)
            move(i, m);
        if (closed && a == 0) {
            move(n, m);
            move(n - 1, m);
        }
    }
    target->controlPoints = std::move(R);
    if (!knots.empty()) target->uKnots = std::move(knots);
    target->RebuildOnMemoryDC();
}

// The concentric copy: a circle's handles are kappa r long, so moving its
// anchors along their normals would bend the copy off the circle.
void CCercle::OffsetInto(float distance, CFigure* targetFigure) {
    auto* target = dynamic_cast<CBezier*>(targetFigure);
    const double r = GetRadius();
    if (target == nullptr || !std::isfinite(distance) || !(r > 0.0) || !Finite(centre)) return;
    const double scale = (r - distance) / r;
    if (!(scale > 1e-9) || !std::isfinite(scale)) return;
    std::vector<CVector> points = controlPoints;
    for (CVector& p : points) {
        p.x = centre.x + (p.x - centre.x) * scale;
        p.y = centre.y + (p.y - centre.y) * scale;
        p.z = centre.z + (p.z - centre.z) * scale;
    }
    target->controlPoints = std::move(points);
    target->RebuildOnMemoryDC();
}

bool CCercle::IsClosed(CVector point) {
    CBezier::IsClosed(point);
    SetFilled(1);
    m_highlightState = 4;
    // The slot has no device context: the caller's repaint draws the circle.
    UpdateHighlight(nullptr);
    return true;
}

// ---- The node-editing highlight --------------------------------------------------

void CBezier::DrawNodeMarks(CDC* dc) {
    const std::vector<CVector>& P = controlPoints;
    const int n = ControlPointCount();
    for (int i = 0; i < n; ++i) {
        if (!Finite(P[static_cast<std::size_t>(i)])) continue;
        Rare().endA = P[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(i) < m_outline2.size())
            Rare().endB = m_outline2[static_cast<std::size_t>(i)];
        const CPoint c = P[static_cast<std::size_t>(i)].ToScreenPoint();
        dc->Ellipse(c.x - 15, c.y - 15, c.x + 15, c.y + 15);
        dc->TextOut(c.x + 35, c.y + 15, Format("%d", i));
    }
    CPen tangents;
    tangents.CreatePen(PS_SOLID, 3, kHandleColour);
    dc->SelectObject(tangents);
    auto line = [&](std::initializer_list<int> indices) {
        std::vector<CPoint> points;
        for (int i : indices) {
            if (i < 0 || i >= n || !Finite(P[static_cast<std::size_t>(i)]))
                return; // only lines whose points exist
            points.push_back(P[static_cast<std::size_t>(i)].ToScreenPoint());
        }
        dc->Polyline(points.data(), static_cast<int>(points.size()));
    };
    line({0, 1});
    for (int k = 3; k < n - 1; k += 3)
        line({k - 1, k, k + 1});
    line({n - 2, n - 1});
}

int CBezier::DrawHighlight(CDC* dc) {
    if (hasDeformer && deformer && m_selectState == 0) return deformer->DrawHighlight(dc);
    if (!m_selected || m_suppressHighlight || dc == nullptr) return 0;
    if (m_selectState == 1) m_box.Draw(dc);
    const CPen previousPen = dc->GetCurrentPen();
    const CBrush previousBrush = dc->GetCurrentBrush();
    const int previousRop = dc->GetROP2();
    dc->SetROP2(R2_COPYPEN);
    if (!m_groupSelected && !m_embedded) Refresh();
    CPen marks;
    marks.CreatePen(PS_SOLID, 5, kVertexPenColour);
    CBrush fill;
    fill.CreateSolidBrush(kHandleColour);
    dc->SelectObject(marks);
    dc->SelectObject(fill);
    if (m_selectState == 0 && !isSurface) DrawNodeMarks(dc);
    CPen frame;
    frame.CreatePen(PS_SOLID, 5, kHandleColour);
    dc->SelectObject(frame);
    if (m_selectState == 1) DrawFrameHandles(dc);
    dc->SelectObject(previousBrush);
    dc->SetROP2(previousRop);
    dc->SelectObject(previousPen);
    return 1;
}
