// The creation operations: figures made from numbers by the command language,
// automation, MCP, the file readers and the self-tests. Each builds one new
// figure by itself (never on a tool's working figure, so a call during a drag
// leaves the tool's input alone), then adds it like AddFigure
// does: the running number as id and name, the current layer, a "create"
// entry. Input that builds nothing (points not finite, coincident or
// collinear, a zero radius, no arc, too few points, a short knot list) adds
// nothing, uses no number, pushes no entry and leaves the last point alone.
// None of them redraws; the caller invalidates the view.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "drawing/CDraw.h"
#include "geometry/finite.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr int kSplineDegree = 3;

bool AllFinite(const std::vector<CVector>& points) {
    return std::all_of(points.begin(), points.end(), IsFinitePoint);
}

// Into [0, 2 pi).
double NormaliseAngle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0) angle += kTwoPi;
    return angle >= kTwoPi ? angle - kTwoPi : angle;
}

// A knot list a degree-3 curve over count control points can use: at least
// count + 4 finite values, never decreasing, with a parameter range that is
// not empty.
bool UsableKnots(const std::vector<double>& knots, std::size_t count) {
    const std::size_t needed = count + kSplineDegree + 1;
    if (knots.size() < needed) return false;
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
    }
    return knots[kSplineDegree] < knots[count];
}
} // namespace

CFigure* CDraw::AddCreatedFigure(std::unique_ptr<CFigure> figure, const CVector* lastPoint) {
    // A construction that built no geometry made nothing to add.
    if (!figure || figure->GetBoundingBox().IsEmpty()) return nullptr;
    CFigure* added = AddOwnedFigure(std::move(figure));
    if (added == nullptr) return nullptr;
    added->PublishCenter();
    if (lastPoint != nullptr) m_lastPoint = *lastPoint;
    return added;
}

// ---- Lines and rectangles --------------------------------------------------------

namespace {
// A new figure of the class fed the two points as a press and a release, its
// outline built; null when it builds none. The new figure is its own builder:
// no working figure of the tools is touched.
template <typename Figure, typename BuildOutline>
std::unique_ptr<Figure> BuildFromTwoPoints(const CVector& a, const CVector& b, BuildOutline build) {
    auto figure = std::make_unique<Figure>();
    figure->OnCreateButtonDown(a);
    figure->OnCreateButtonUp(b);
    if (!build(*figure)) return nullptr;
    return figure;
}
} // namespace

int CDraw::CreateLine(float x1, float y1, float x2, float y2) {
    const CVector a(x1, y1, 0, 1);
    const CVector b(x2, y2, 0, 1);
    if (!IsFinitePoint(a) || !IsFinitePoint(b) || SameXYZ(a, b)) return 0;
    return AddCreatedFigure(CLine::FromTwoPoints(a, b), nullptr) != nullptr ? 1 : 0;
}

int CDraw::CreateRectangle(CVector corner1, CVector corner2) {
    if (!IsFinitePoint(corner1) || !IsFinitePoint(corner2) || SameXYZ(corner1, corner2)) return 0;
    auto rectangle =
        BuildFromTwoPoints<CRectangle>(corner1, corner2, [](CRectangle& r) { return r.RebuildOutline(); });
    return AddCreatedFigure(std::move(rectangle), nullptr) != nullptr ? 1 : 0;
}

int CDraw::CreateRectangleXY(float x1, float y1, float x2, float y2) {
    return CreateRectangle(CVector(x1, y1, 0, 1), CVector(x2, y2, 0, 1));
}

CFigure* CDraw::CreatePolyline(const std::vector<CVector>& points) {
    if (points.size() < 2 || !AllFinite(points)) return nullptr;
    auto line = std::make_unique<CLine>(points);
    line->Refresh();
    return AddCreatedFigure(std::move(line), &points.back());
}

CFigure* CDraw::AddPolyline(const std::vector<CVector>& points, bool closed) {
    if (points.size() < 2 || !AllFinite(points)) return nullptr;
    if (!closed || points.size() < 3) return CreatePolyline(points);
    auto ring = std::make_unique<CLine>();
    // A ring drawn as a line: its colours stay, its outline shows and it is
    // not filled.
    const CFigure::ColourSet colours = ring->GetColourSet();
    BuildMeshFromPolylines(*ring, {points}, colours.fill);
    ring->SetColourSet(colours);
    ring->SetFilled(0);
    ring->SetOutlineOn(true);
    return AddCreatedFigure(std::move(ring), &points.back());
}

CFigure* CDraw::CreateFaceSurface(const std::vector<CVector>& corners) {
    auto surface = std::make_unique<CBezier>();
    if (!surface->MakeFaceSurface(corners)) return nullptr;
    return AddCreatedFigure(std::move(surface), nullptr);
}

// ---- Circles and arcs ------------------------------------------------------------

CFigure* CDraw::CreateCircle(CVector centre, double radius) {
    if (!IsFinitePoint(centre) || !std::isfinite(radius) || radius == 0.0) return nullptr;
    return AddCreatedFigure(CCercle::FromCentreRadius(centre, radius), &centre);
}

CFigure* CDraw::CreateCircle2P(CVector p1, CVector p2) {
    if (!IsFinitePoint(p1) || !IsFinitePoint(p2) || SameXYZ(p1, p2)) return nullptr;
    return AddCreatedFigure(CCercle::FromTwoPoints(p1, p2), &p2);
}

CFigure* CDraw::CreateCircle3P(CVector p1, CVector p2, CVector p3) {
    return AddCreatedFigure(CCercle::FromThreePoints(p1, p2, p3), &p3);
}

CFigure* CDraw::CreateArc(CVector centre, CVector start, double sweep) {
    if (!IsFinitePoint(centre) || !IsFinitePoint(start) || !std::isfinite(sweep) || sweep == 0.0) return nullptr;
    auto arc = std::make_unique<CCercle>();
    // Sampled, outlined and meshed by its first build, as a circle from its
    // centre is: an import of many arcs pays only for their control data.
    if (!MakeArcCurveDeferred(arc.get(), centre, start, sweep)) return nullptr;
    return AddCreatedFigure(std::move(arc), &centre);
}

CFigure* CDraw::CreateArcByAngles(CVector centre, float radius, float startDegrees, float endDegrees) {
    if (!std::isfinite(radius) || radius == 0.0f) return nullptr;
    // Each angle as the typed commands have always turned it: doubled in
    // single precision, times pi over 360, kept as a float.
    const auto toRadians = [](float degrees) {
        const float doubled = degrees * 2.0f;
        return static_cast<float>(static_cast<double>(doubled) * kPi / 360.0);
    };
    const float a = toRadians(startDegrees);
    const float b = toRadians(endDegrees);
    const CVector start = CVector::Add(centre, CVector::FromPolar(radius, a, false));
    return CreateArc(centre, start, b - a);
}

CFigure* CDraw::CreateArc3P(CVector p1, CVector p2, CVector p3) {
    if (!IsFinitePoint(p1) || !IsFinitePoint(p2) || !IsFinitePoint(p3)) return nullptr;
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    const double d = 2.0 * (x1 * (y3 - y2) + x3 * (y2 - y1) + x2 * (y1 - y3));
    if (!(std::fabs(d) >= 1e-9)) return nullptr; // collinear
    const double s1 = x1 * x1 + y1 * y1;
    const double s2 = x2 * x2 + y2 * y2;
    const double s3 = x3 * x3 + y3 * y3;
    const double cx = (s1 * (y3 - y2) + s3 * (y2 - y1) + s2 * (y1 - y3)) / d;
    const double cy = (s1 * (x2 - x3) + s3 * (x1 - x2) + s2 * (x3 - x1)) / d;
    const CVector centre(cx, cy, 0, 1);
    const double a1 = std::atan2(y1 - cy, x1 - cx);
    const double a2 = std::atan2(y2 - cy, x2 - cx);
    const double a3 = std::atan2(y3 - cy, x3 - cx);
    const double s = NormaliseAngle(a2 - a1);
    const double e = NormaliseAngle(a3 - a1);
    // Counter-clockwise from p1 one meets p3 before p2: the arc starts at p1;
    // otherwise it runs counter-clockwise from p2 round to p1.
    CFigure* arc = s > e ? CreateArc(centre, p1, static_cast<float>(s))
                         : CreateArc(centre, p2, static_cast<float>(kTwoPi - s));
    if (arc != nullptr) m_lastPoint = p2;
    return arc;
}

CFigure* CDraw::CreateArc2P(CVector p1, CVector p2) {
    auto arc = std::make_unique<CCercle>();
    if (!MakeArc2Points(arc.get(), p1, p2)) return nullptr;
    return AddCreatedFigure(std::move(arc), &p2);
}

// ---- Splines ---------------------------------------------------------------------

CFigure* CDraw::CreateSpline(const std::vector<CVector>& points, bool flag, CDC* dc) {
    if (points.size() < 2 || !AllFinite(points)) return nullptr;
    std::unique_ptr<CBezier> built;
    if (points.size() == 2) {
        // Two points carry no cubic: the spline is their segment.
        built = CBezier::FromControlPoints(1, points, false, dc);
    } else if (points.size() == 3) {
        // Three: the quadratic over [0, 1] that passes the middle point at 1/2
        // (through the points), or over them as its control polygon.
        std::vector<CVector> control = points;
        if (flag) {
            const CVector ends = CVector::Add(points[0], points[2]);
            control[1] = CVector::Sub(CVector::Scale(points[1], 2.0), CVector::Scale(ends, 0.5));
        }
        built = CBezier::FromControlPoints(2, control, false, dc);
    } else {
        built = CBezier::FromControlPoints(kSplineDegree, points, flag, dc);
    }
    CFigure* curve = AddCreatedFigure(std::move(built), &points.back());
    if (curve != nullptr) curve->Refresh();
    return curve;
}

CFigure* CDraw::CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots, bool flag,
                                      CDC* dc) {
    if (points.size() < 2 || !AllFinite(points) || !UsableKnots(knots, points.size())) return nullptr;
    // The weights travel in w (a rational curve); one that cannot weigh counts as 1.
    std::vector<CVector> weighted = points;
    for (CVector& p : weighted)
        if (!std::isfinite(p.w) || !(p.w > 0.0)) p.w = 1.0;
    CFigure* curve =
        AddCreatedFigure(CBezier::FromPoints(kSplineDegree, weighted, knots, flag, dc), &points.back());
    if (curve != nullptr) curve->Refresh();
    return curve;
}

// ---- Grouping --------------------------------------------------------------------

CFigure* CDraw::GroupFiguresFrom(int first, const std::string& name) {
    if (first < 0 || first >= m_figureCount) return nullptr;
    std::vector<CFigure*> figures;
    figures.reserve(static_cast<std::size_t>(m_figureCount - first));
    for (int i = first; i < m_figureCount; ++i)
        figures.push_back(m_figures[static_cast<std::size_t>(i)]);
    return GroupIntoBlock(figures, std::make_unique<CLibS>(name));
}

CFigure* CDraw::GroupIntoBlock(const std::vector<CFigure*>& figures, std::unique_ptr<CLibS> block) {
    if (figures.empty() || !block) return nullptr;
    EndMove();
    m_dirty = true;
    block->AddChildren(figures);
    // The indices from one walk of the list, however many figures there are.
    std::unordered_map<const CFigure*, int> indexOf;
    indexOf.reserve(figures.size() * 2);
    for (const CFigure* figure : figures)
        indexOf.emplace(figure, -1);
    for (int i = 0; i < m_figureCount; ++i)
        if (auto found = indexOf.find(m_figures[static_cast<std::size_t>(i)]); found != indexOf.end())
            found->second = i;
    // The "delete" entries go last figure first, so that undoing the group
    // brings the figures back in their order.
    std::vector<int> indices;
    indices.reserve(figures.size());
    for (CFigure* figure : figures)
        indices.push_back(indexOf[figure]);
    std::sort(indices.begin(), indices.end(), std::greater<>());
    // Every entry first: each keeps the constraints among the grouped figures.
    for (int at : indices)
        PushDeleteEntry(m_figures[static_cast<std::size_t>(at)]);
    for (int at : indices)
        DestroyFigureAt(at);
    block->Refresh();
    CFigure* added = AddOwnedFigure(std::move(block));
    TagLastCreate(static_cast<int>(indices.size()));
    return added;
}
