// The circle figure: construction, copies, the measures, the build that
// samples a circle and its fast rational evaluator.

#include "figures/circles/CCercle.h"
#include "figures/circles/RationalBasis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/finite.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"

namespace {

using rational_basis::NurbsBasisAt;
using rational_basis::SetRationalPoint;

constexpr double kPi = 3.14159265358979;
constexpr double kQuarterStep = 0.7853981633974475; // pi / 4
constexpr double kCornerWeight = 0.7071067811865475;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kNineKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

// Whether the first build of the process has compared the two evaluators
// (circles may build on the painting threads).
std::atomic<bool> g_circleChecked{false};

void SetNineKnots(std::vector<double>& U) {
    if (U.size() < 12) U.resize(12);
    std::copy(std::begin(kNineKnots), std::end(kNineKnots), U.begin());
}

// The work-plane coordinates of a vector (those Angle and Length use).
void PlaneXY(const CVector& v, double& x, double& y) {
    const CVector m = WorkPlaneMap(v.x, v.y, v.z);
    x = m.x, y = m.y;
}

} // namespace

// ---- Evaluation ----------------------------------------------------------------

CVector EvaluateNurbsPointFast(int p, const std::vector<CVector>& P, int n, double t,
                               const std::vector<double>& U) {
    CVector result(0, 0, 0, 1);
    if (p < 0 || p >= n || U.size() < static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 1 ||
        P.size() < static_cast<std::size_t>(n) || p >= 15)
        return result;
    int s = 0;
    double N[16];
    // The degrees of circles, arcs and their cubic chains as constants, so
    // that the basis triangle unrolls (the same operations in the same order).
    switch (p) {
    case 2:
        NurbsBasisAt(2, n, t, U.data(), s, N);
        SetRationalPoint(2, N, P.data() + (s - 2), result);
        break;
    case 3:
        NurbsBasisAt(3, n, t, U.data(), s, N);
        SetRationalPoint(3, N, P.data() + (s - 3), result);
        break;
    default:
        NurbsBasisAt(p, n, t, U.data(), s, N);
        SetRationalPoint(p, N, P.data() + (s - p), result);
        break;
    }
    return result;
}

void ResetCircleCheck() {
    g_circleChecked.store(false, std::memory_order_relaxed);
}

// ---- Construction ----------------------------------------------------------------

void CCercle::InitOwnFields(bool withStyle) {
    clickCount = 0;
    arcFirstSample = 0;
    screenPointCount = 0;
    m_className = "CCercle";
    if (!withStyle) return;
    m_filled = 0;
    m_penStyle = PS_GEOMETRIC;
    AddZeroHitPoints(4);
}

CCercle::CCercle() {
    InitOwnFields(true);
    storedKind = uSampleCount;
    SetNineKnots(uKnots);
    uDegree = 2;
    uControlCount = 8;
}

CCercle::CCercle(ForReading) : CBezier(ForReading{}) {
    InitOwnFields(true);
}

CCercle::CCercle(const CCercle& other) : CCercle() {
    *this = other;
}

CCercle& CCercle::operator=(const CCercle& other) {
    if (&other == this) return *this;
    CBezier::operator=(other);
    centre = other.centre;
    radiusVector = other.radiusVector;
    currentPoint = other.currentPoint;
    firstClick = other.firstClick;
    secondClick = other.secondClick;
    clickCount = other.clickCount;
    arcFirstSample = other.arcFirstSample;
    return *this;
}

CCercle::~CCercle() = default;

void CCercle::LayOutNinePoints(double a0, double rho) {
    controlPolygon.resize(9);
    for (int k = 0; k < 8; ++k) {
        const double length = (k % 2 == 0) ? rho : rho * kSqrt2;
        controlPolygon[static_cast<std::size_t>(k)] =
            CVector::Add(centre, CVector::FromPolar(length, a0 + k * kQuarterStep, false));
    }
    controlPolygon[8] = controlPolygon[0];
    for (CVector& q : controlPolygon)
        q.w = 1.0;
    for (int k = 1; k < 8; k += 2)
        controlPolygon[static_cast<std::size_t>(k)].w = kCornerWeight;
}

void CCercle::LayOutCubicChain(double rho) {
    uDegree = 2;
    uControlCount = 8;
    SetNineKnots(uKnots);
    RebuildCurve();

    // Every handle kappa * rho long along its own direction.
    const int last = uControlCount - 1;
    std::vector<CVector>& Q = controlPolygon;
    for (int j = 0; j <= last; j += 3) {
        if (j + 1 <= last)
            Q[j + 1] = CVector::Add(
                Q[j], CVector::FromPolar(kCircleKappa * rho, CVector::Sub(Q[j + 1], Q[j]).Angle(false), false));
        if (j >= 3)
            Q[j - 1] = CVector::Add(
                Q[j], CVector::FromPolar(kCircleKappa * rho, CVector::Sub(Q[j - 1], Q[j]).Angle(false), false));
    }
    controlPoints.assign(Q.begin(), Q.begin() + uControlCount);
}

void CCercle::FinishFromNinePoints(double rho, bool withEvalPoints) {
    LayOutCubicChain(rho);
    const std::vector<CVector>& Q = controlPolygon;
    const int S = uSampleCount;
    const int p = uDegree, n = uControlCount;
    sampleBegin = static_cast<int>(uKnots[static_cast<std::size_t>(p)] * S);
    sampleEnd = static_cast<int>(uKnots[static_cast<std::size_t>(n + p)] * S);
    samplePoints.resize(static_cast<std::size_t>(S));
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    FillUniform(0.0, 1.0, S, uParams);
    for (int i = 0; i < S; ++i)
        samplePoints[static_cast<std::size_t>(i)] = EvaluateNurbsPointFast(p, Q, n, uParams[i], uKnots);
    Rebuild(nullptr);

    if (withEvalPoints) {
        evalPoints.resize(static_cast<std::size_t>(S) + 1);
        for (int j = 0; j <= S; ++j) {
            const double t = j < S ? uParams[static_cast<std::size_t>(j)] : 1.0;
            evalPoints[static_cast<std::size_t>(j)] =
                EvaluateNurbsPointFast(uDegree, controlPolygon, uControlCount, t, uKnots);
        }
    }
}

std::unique_ptr<CCercle> CCercle::FromCentreRadius(CVector c, double radius) {
    if (!IsFinitePoint(c) || !std::isfinite(radius)) return nullptr;
    auto circle = std::make_unique<CCercle>();
    CCercle& k = *circle;
    k.storedKind = 0;
    k.currentPoint = CVector::Add(c, CVector::FromPolar(radius, 0.0, false));
    k.centre = c;
    k.uDegree = 2;
    k.uControlCount = 8;
    k.uKnots.resize(12);
    SetNineKnots(k.uKnots);
    k.radiusVector = CVector::Sub(k.centre, k.currentPoint);
    CVector U, V;
    U.SetToPlaneU();
    V.SetToPlaneV();
    const double rho = CVector::Length(k.radiusVector, false);
    const CVector rU = CVector::Scale(U, rho), rV = CVector::Scale(V, rho);

    // The chain of the nine points: left, then round counter-clockwise.
    std::vector<CVector>& P = k.controlPolygon;
    P.resize(9);
    P[0] = CVector::Sub(c, rU);
    P[1] = CVector::Sub(P[0], rV);
    P[2] = CVector::Add(P[1], rU);
    P[3] = CVector::Add(P[2], rU);
    P[4] = CVector::Add(P[3], rV);
    P[5] = CVector::Add(P[4], rV);
    P[6] = CVector::Sub(P[5], rU);
    P[7] = CVector::Sub(P[6], rU);
    P[8] = P[0];
    for (CVector& q : P)
        q.w = 1.0;
    for (int i = 1; i < 8; i += 2)
        P[static_cast<std::size_t>(i)].w = kCornerWeight;
    // Sampled, outlined and meshed by the first build: the saved points and
    // the frame are those a circle read from a drawing file has.
    k.LayOutCubicChain(rho);
    // The degree raise's scratch and the lists' default room go back: a
    // circle holds its 13 points and 17 knots.
    std::vector<CVector>().swap(k.elevatedPoints);
    k.controlPolygon = std::vector<CVector>(k.controlPoints);
    k.uKnots.shrink_to_fit();
    k.Refresh();
    k.DeferBuild();
    return circle;
}

std::unique_ptr<CCercle> CCercle::FromTwoPoints(CVector a, CVector b, bool) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) return nullptr;
    auto circle = std::make_unique<CCercle>();
    CCercle& k = *circle;
    // These two keep the figure's pen and add no hit points.
    k.m_penStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT;
    k.ResetRare(&RareMembers::hitPoints);
    k.storedKind = 0;
    k.currentPoint = a;
    k.firstClick = b;
    k.secondClick = b;
    k.centre = CVector::Add(b, a).Divide(2.0);
    k.radiusVector = CVector::Sub(k.centre, a);
    const double r = CVector::Length(k.radiusVector, false);
    k.LayOutNinePoints(kPi, r);
    k.Grips()[4] = k.controlPolygon[2];
    k.FinishFromNinePoints(r, true);
    return circle;
}

std::unique_ptr<CCercle> CCercle::FromThreePoints(CVector a, CVector b, CVector c) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b) || !IsFinitePoint(c)) return nullptr;
    // The meeting point of the bisectors of AB and AC, in the work plane.
    double bx = 0, by = 0, cx = 0, cy = 0;
    PlaneXY(CVector::Sub(b, a), bx, by);
    PlaneXY(CVector::Sub(c, a), cx, cy);
    const double D = 2.0 * (bx * cy - by * cx);
    if (!(std::fabs(D) >= 1e-9)) return nullptr;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / D, uy = (bx * c2 - cx * b2) / D;
    const CVector offset = CVector::FromPolar(std::hypot(ux, uy), std::atan2(uy, ux), false);
    if (!IsFinitePoint(offset)) return nullptr;

    auto circle = std::make_unique<CCercle>();
    CCercle& k = *circle;
    k.m_penStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT;
    k.ResetRare(&RareMembers::hitPoints);
    k.storedKind = 0;
    k.currentPoint = c;
    k.firstClick = a;
    k.secondClick = b;
    k.centre = CVector::Add(a, offset);
    k.radiusVector = CVector::Sub(k.centre, c);
    const double R = CVector::Length(k.radiusVector, false);
    const double alpha = k.radiusVector.Angle(false);
    k.LayOutNinePoints(alpha + kPi, R);
    k.controlPolygon[0] = k.controlPolygon[8] = CVector(c.x, c.y, c.z, 1.0);
    k.Grips()[4] = k.controlPolygon[2];
    k.FinishFromNinePoints(R, true);
    return circle;
}

void CCercle::CopyCircle(CCercle& destination, const CCercle& source) {
    destination.centre = source.centre;
    destination.CopyFrom(source);
}

std::unique_ptr<CFigure> CCercle::Clone() const {
    auto copy = std::make_unique<CCercle>();
    CopyCircle(*copy, *this);
    return copy;
}

// ---- Queries and small operations ---------------------------------------------------

float CCercle::GetRadius() const {
    if (controlPoints.empty()) return 0.0f;
    return static_cast<float>(CVector::Length(CVector::Sub(centre, controlPoints[0]), false));
}

void CCercle::SetFullCircle() {
    m_redrawMark = 0;
    storedKind = 0;
    screenPointCount = 0;
    uMin = 0.0;
    uMax = 1.0;
    uControlCount = 8;
}

bool CCercle::AdvanceClick() {
    if (clickCount == 2) {
        clickCount = 0;
        return true;
    }
    ++clickCount;
    return false;
}

void CCercle::OnCreateButtonDown(const CVector& point) {
    if (clickCount == 0)
        firstClick = point;
    else if (clickCount == 1)
        secondClick = point;
}

namespace {

// The sweep of an arc figure in radians, or a negative value for a full
// circle (anything that is not one open polyline passing the circle test).
double ArcSweepOf(const CCercle& circle) {
    const CircleOutlineFit fit = FitCircleOutline(circle);
    if (!fit.isCircle || fit.closed) return -1.0;
    return AngleSpanDegrees(fit.startDegrees, fit.endDegrees) * (kPi / 180.0);
}

// A closed chain of four cubic segments whose on-curve points are c + a,
// c - b, c - a and c + b (a = P0 - c, b = P9 - c; either turn) is the
// ellipse with conjugate semi-diameters a and b: its principal semi-axes
// A >= B have A^2 + B^2 = |a|^2 + |b|^2 and A B = |a x b|.
bool EllipseSemiAxes(const CCercle& circle, double& A, double& B) {
    const std::vector<CVector>& P = circle.controlPolygon;
    if (P.size() != 13) return false;
    const CVector c = circle.centre;
    const double ax = P[0].x - c.x, ay = P[0].y - c.y, bx = P[9].x - c.x, by = P[9].y - c.y;
    const double scale = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by);
    if (!std::isfinite(scale) || !(scale > 0.0)) return false;
    const double tolerance = 1e-6 * scale;
    auto near = [tolerance](const CVector& p, double x, double y) {
        return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
    };
    if (!near(P[12], P[0].x, P[0].y) || !near(P[6], c.x - ax, c.y - ay) || !near(P[3], c.x - bx, c.y - by))
        return false;
    const double cross = std::fabs(ax * by - ay * bx);
    const double sum = ax * ax + ay * ay + bx * bx + by * by;
    // (A + B)^2 = sum + 2 cross, (A - B)^2 = sum - 2 cross.
    const double plus = std::sqrt(sum + 2.0 * cross), minus = std::sqrt(std::max(0.0, sum - 2.0 * cross));
    A = (plus + minus) / 2.0;
    B = (plus - minus) / 2.0;
    return true;
}

// The perimeter of the ellipse with semi-axes A >= B >= 0, by the
// arithmetic-geometric mean (exact to rounding; 2 pi r for a circle, 4 A for
// a flat one).
double EllipsePerimeter(double A, double B) {
    if (!(B > 0.0)) return 4.0 * A;
    double a = A, g = B;
    double sum = (A * A - B * B) / 2.0; // 2^(n - 1) c_n^2 from n = 0
    double weight = 0.5;
    for (int n = 0; n < 64 && std::fabs(a - g) > 1e-15 * a; ++n) {
        const double c = (a - g) / 2.0;
        const double next = (a + g) / 2.0;
        g = std::sqrt(a * g);
        a = next;
        weight *= 2.0;
        sum += weight * c * c;
    }
    if (!(a > 0.0)) return 0.0;
    return 2.0 * kPi / a * (A * A - sum);
}

double RadiusSquared(const CCercle& circle, CVector& radiusVector) {
    const CVector first = circle.controlPolygon.empty() ? CVector() : circle.controlPolygon.front();
    radiusVector = CVector::Sub(circle.centre, first);
    return radiusVector.x * radiusVector.x + radiusVector.y * radiusVector.y;
}

} // namespace

CFigure* CCercle::CalcArea() {
    double a = 0.0, b = 0.0;
    if (EllipseSemiAxes(*this, a, b)) {
        Names().area = kPi * a * b;
        return this;
    }
    const double r2 = RadiusSquared(*this, radiusVector);
    const double sweep = ArcSweepOf(*this);
    Names().area = sweep < 0.0 ? kPi * r2 : r2 * sweep / 2.0;
    return this;
}

void CCercle::CopyFrom(const CFigure& source) {
    CBezier::CopyFrom(source);
    if (const auto* circle = dynamic_cast<const CCercle*>(&source)) centre = circle->centre;
}

void CCercle::ApplyTransform() {
    centre.MulTransformProjective(centre);
    CBezier::ApplyTransform();
}

double CCercle::CalcLength() {
    double a = 0.0, b = 0.0;
    if (EllipseSemiAxes(*this, a, b)) {
        Names().length = EllipsePerimeter(a, b);
        return NameRecord().length;
    }
    const double r = std::sqrt(RadiusSquared(*this, radiusVector));
    const double sweep = ArcSweepOf(*this);
    Names().length = sweep < 0.0 ? 2.0 * kPi * r : r * sweep;
    return NameRecord().length;
}

CFigure* CCercle::CalcAngle(CVector, CVector) {
    Names().angle = 0.0;
    return this;
}

bool CCercle::HitTestOutline(CVector point) {
    const CPoint s = point.ToScreenPoint();
    // A point within the pick reach of the outline (a control point's 10
    // pixels) may lie outside the box itself.
    if (!m_box.HitTestScreen(s, 10)) return false;
    if (isSurface) return CBezier::HitTestOutline(point);
    m_selectState = 1;
    const std::vector<CVector>& P = controlPolygon;
    if (!m_groupSelected) {
        for (std::size_t i = 0; i < P.size(); ++i) {
            if (!CVector::IsNearOnScreen(P[i], point)) continue;
            m_selectState = 0;
            if (OutlineList().size() > 1 && P[i].Equals(OutlineList()[1])) {
                m_selectState = 2;
                hitIndex = static_cast<std::int32_t>(i);
            }
            return true;
        }
    }
    const int S = uSampleCount;
    if (S < 2 || S > kMaxSampleCount) {
        Rare().hitPoints.assign(3, CVector(0, 0, 0, 1));
        return false;
    }
    SettleMesh(); // the parameters change below: the mesh of these first
    if (uParams.size() < static_cast<std::size_t>(S)) uParams.resize(static_cast<std::size_t>(S));
    FillUniform(uMin, uMax, S, uParams);
    Rare().hitPoints.assign(3, CVector(0, 0, 0, 1));
    bool hit = false;
    CVector nearest;
    double nearestDistance = 0.0;
    CVector H = EvaluateNurbsPointFast(uDegree, P, uControlCount, uParams[0], uKnots);
    for (int j = 0; j + 1 < S; ++j) {
        if (j > 0) H = EvaluateNurbsPointFast(uDegree, P, uControlCount, uParams[j], uKnots);
        const CVector L = EvaluateNurbsPoint(uDegree, P, uControlCount, uParams[j + 1], uKnots);
        const CPoint h = H.ToScreenPoint();
        const CPoint l = L.ToScreenPoint();
        const CPoint m{(h.x + l.x) / 2, (h.y + l.y) / 2};
        const double dm = std::hypot(double(m.x) - h.x, double(m.y) - h.y);
        const double dp = std::hypot(double(m.x) - s.x, double(m.y) - s.y);
        // The distance of s from the line through h along l - h; a segment
        // whose samples share a pixel has no direction and is never hit.
        const double dx = double(l.x) - h.x, dy = double(l.y) - h.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0.0)) continue;
        const double d = std::fabs(dx * (double(s.y) - h.y) - dy * (double(s.x) - h.x)) / length;
        if (!(d < 5.0 && dp <= dm + 20.0)) continue;
        hitIndex = j;
        m_selectState = 1;
        const double distance = CVector::Length(CVector::Sub(H, point), false);
        if (!hit || distance < nearestDistance) {
            nearest = H;
            nearestDistance = distance;
        }
        hit = true;
    }
    if (!hit) return false;
    const CVector first = P.empty() ? CVector(0, 0, 0, 1) : P.front();
    Rare().hitPoints = {centre, CVector::CopyDiff(centre, first), nearest};
    return true;
}

std::vector<CVector> CCercle::HitInfoAt(CVector point) {
    CFigure::HitTestOutline(point);
    return RareOrDefault().hitPoints;
}

void CCercle::SetTag(std::string tag) {
    SetAuxText(std::move(tag));
}

const std::string& CCercle::GetTag() const {
    return AuxText();
}

bool CCercle::HitTest(CVector point) {
    return CBezier::HitTest(point);
}

void CCercle::SetOutline(std::vector<CVector> listA, std::vector<CVector> listB) {
    CBezier::SetOutline(std::move(listA), std::move(listB));
}

void CCercle::ExtraHook(void* unused) {
    CBezier::ExtraHook(unused);
}

// ---- Sampling --------------------------------------------------------------------------

namespace {
struct SampleBasis;
const SampleBasis* RepeatedSampleBasis(int p, int n, int S, const std::vector<double>& U);
template <typename Point>
void SamplesFromBasis(const SampleBasis& basis, int p, const std::vector<CVector>& points, std::vector<Point>& out);
} // namespace

bool CCercle::BuildsOffUiThread() {
    return m_buildPending && !m_groupSelected && !isSurface && !isVolume && !hasDeformer &&
           GetClipFigures().empty() && RareOrDefault().fillImageFile.empty();
}

void CCercle::Build(CDC*) {
    if (!m_buildPending) return;
    m_buildPending = 0;
    ProfileScopeGuard scope(perf_names::kCircleBuild);
    if (uSampleCount < 1) uSampleCount = kDefaultSamples;
    const int S = uSampleCount;
    if (S > kMaxSampleCount) return;
    samplePoints.resize(static_cast<std::size_t>(S));
    // S even steps from 0 to 1 and the entry after them as it stood (0 when
    // the list was shorter): the list every circle of S samples has, so it
    // is held once for all of them.
    uParams.ShareUniformKeepingLast(0.0, 1.0, S);
    const std::vector<double>& params = std::as_const(uParams);
    {
        ProfileScopeGuard nurbs(perf_names::kCircleBuildNurbs);
        // A sampling that repeats (circles share their knots, arcs of one
        // sweep theirs) sums the kept basis table: the bits of
        // EvaluateNurbsPointFast at each parameter, without the basis.
        const SampleBasis* basis = S >= 2 ? RepeatedSampleBasis(uDegree, uControlCount, S, uKnots) : nullptr;
        if (basis != nullptr)
            SamplesFromBasis(*basis, uDegree, controlPolygon, samplePoints.Vector());
        else
            for (int i = 0; i < S; ++i)
                samplePoints[static_cast<std::size_t>(i)] =
                    EvaluateNurbsPointFast(uDegree, controlPolygon, uControlCount, params[i], uKnots);
        if (!g_circleChecked.load(std::memory_order_relaxed) &&
            !g_circleChecked.exchange(true, std::memory_order_relaxed)) {
            double largest = 0.0;
            for (int i = 0; i < S; ++i) {
                const CVector old = EvaluateNurbsPoint(uDegree, controlPolygon, uControlCount, params[i], uKnots);
                const CVector& fast = samplePoints[static_cast<std::size_t>(i)];
                const double d =
                    std::fabs(fast.z - old.z) + std::fabs(fast.y - old.y) + std::fabs(fast.x - old.x);
                if (d > largest) largest = d;
            }
            PerfLogLine("circle NURBS fast vs old: largest difference %.3g", largest);
        }
    }
    {
        ProfileScopeGuard add(perf_names::kCircleBuildAddToVec);
        Rebuild(nullptr);
    }
    if (m_groupSelected) {
        ProfileScopeGuard core(perf_names::kCircleBuildCore);
        Refresh();
    }
}

namespace {

// The basis functions of every sample of a uniform sampling (NurbsBasisAt at
// each parameter), so that summing them over the points gives the bits of
// EvaluateNurbsPointFast. Circles share their knot vector, arcs of one sweep
// theirs: a few tables are kept, for the latest knots, degree, count and
// sample count.
struct SampleBasis {
    int p = -1;
    int n = 0;
    int samples = 0;
    bool usable = false; // false: EvaluateNurbsPointFast gives the origin
    std::vector<double> knots;
    std::vector<int> spans;
    std::vector<double> values; // (p + 1) per sample

    bool Matches(int degree, int count, int S, const std::vector<double>& U) const {
        return degree == p && count == n && S == samples && U.size() == knots.size() &&
               (U.empty() || std::memcmp(U.data(), knots.data(), U.size() * sizeof(double)) == 0);
    }

    void Make(int degree, int count, int S, const std::vector<double>& U) {
        p = degree, n = count, samples = S, knots = U;
        // The refusals of EvaluateNurbsPointFast; the point count is checked by the caller.
        usable = !(p < 0 || p >= n || U.size() < static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 1 ||
                   p >= 15);
        spans.assign(static_cast<std::size_t>(S), 0);
        values.assign(usable ? static_cast<std::size_t>(S) * static_cast<std::size_t>(p + 1) : 0, 0.0);
        if (!usable) return;
        std::vector<double> t;
        FillUniform(0.0, 1.0, S, t);
        for (int i = 0; i < S; ++i) {
            double* out = values.data() + static_cast<std::ptrdiff_t>(i) * (p + 1);
            int& span = spans[static_cast<std::size_t>(i)];
            const double ti = t[static_cast<std::size_t>(i)];
            // The degree of circles and arcs, unrolled.
            if (p == 3)
                NurbsBasisAt(3, n, ti, U.data(), span, out);
            else
                NurbsBasisAt(p, n, ti, U.data(), span, out);
        }
    }
};

// The tables kept on this thread, and the sampling that last found none.
struct KeptBases {
    static constexpr std::size_t kKept = 8;
    SampleBasis kept[kKept];
    std::size_t next = 0;
    int missP = -1, missN = 0, missS = 0;
    std::vector<double> missKnots;

    const SampleBasis* Find(int p, int n, int S, const std::vector<double>& U) const {
        for (const SampleBasis& basis : kept)
            if (basis.Matches(p, n, S, U)) return &basis;
        return nullptr;
    }
    const SampleBasis& Make(int p, int n, int S, const std::vector<double>& U) {
        SampleBasis& basis = kept[next];
        next = (next + 1) % kKept;
        basis.Make(p, n, S, U);
        return basis;
    }
};

KeptBases& Kept() {
    thread_local KeptBases bases;
    return bases;
}

// The table for the figure's sampling, made when none of the kept ones fits.
const SampleBasis& SampleBasisFor(int p, int n, int S, const std::vector<double>& U) {
    KeptBases& bases = Kept();
    if (const SampleBasis* basis = bases.Find(p, n, S, U)) return *basis;
    return bases.Make(p, n, S, U);
}

// The kept table for the sampling; made when the sampling is the one that
// last found none (a table pays once a sampling repeats), else null.
const SampleBasis* RepeatedSampleBasis(int p, int n, int S, const std::vector<double>& U) {
    KeptBases& bases = Kept();
    if (const SampleBasis* basis = bases.Find(p, n, S, U)) return basis;
    const bool repeated = p == bases.missP && n == bases.missN && S == bases.missS && U.size() == bases.missKnots.size() &&
                          (U.empty() || std::memcmp(U.data(), bases.missKnots.data(), U.size() * sizeof(double)) == 0);
    if (repeated) return &bases.Make(p, n, S, U);
    bases.missP = p, bases.missN = n, bases.missS = S;
    bases.missKnots = U;
    return nullptr;
}

template <int P, typename Point>
void SumSamples(int p, const SampleBasis& basis, const CVector* points, std::vector<Point>& out) {
    if constexpr (P >= 0) p = P;
    const double* N = basis.values.data();
    const int S = basis.samples;
    for (int i = 0; i < S; ++i, N += p + 1) {
        const CVector* Q = points + (basis.spans[static_cast<std::size_t>(i)] - p);
        CVector point(0, 0, 0, 1);
        SetRationalPoint(p, N, Q, point);
        out[static_cast<std::size_t>(i)] = point;
    }
}

// The basis's samples of the points into out (one a sample): each what
// EvaluateNurbsPointFast gives at its parameter, the origin where it refuses.
template <typename Point>
void SamplesFromBasis(const SampleBasis& basis, int p, const std::vector<CVector>& points, std::vector<Point>& out) {
    out.assign(static_cast<std::size_t>(basis.samples), Point(CVector(0, 0, 0, 1)));
    if (!basis.usable || points.size() < static_cast<std::size_t>(basis.n)) return;
    if (p == 3)
        SumSamples<3>(p, basis, points.data(), out);
    else
        SumSamples<-1>(p, basis, points.data(), out);
}

} // namespace

bool CCercle::OutlineBeforeBuild(std::vector<CVector>& out) const {
    // A clip, a deformer or a surface make the built outline more than the samples.
    if (!IsBuildPending() || isSurface || hasDeformer || !GetClipFigures().empty()) return false;
    const int S = uSampleCount < 1 ? kDefaultSamples : uSampleCount;
    if (S < 2 || S > kMaxSampleCount) return false;
    // The samples Build takes (EvaluateNurbsPointFast at each parameter), one
    // vertex each and in order, from the basis table.
    const int p = uDegree, n = uControlCount;
    SamplesFromBasis(SampleBasisFor(p, n, S, uKnots), p, controlPolygon, out);
    return true;
}

std::vector<std::vector<CVector>> CCercle::OutlineForExport() const {
    std::vector<std::vector<CVector>> lists(1);
    if (OutlineBeforeBuild(lists.front())) return lists;
    return GetOutlinePolylines();
}

bool CCercle::SampleSpline(std::vector<CVector>& out, int count) {
    const int n = uControlCount, p = uDegree;
    if (count < 2 || n <= p || controlPolygon.size() < static_cast<std::size_t>(std::max(n, 0)) ||
        uKnots.size() < static_cast<std::size_t>(n) + static_cast<std::size_t>(std::max(p, 0)) + 1 ||
        count > kMaxSampleCount)
        return false;
    std::vector<double> t(static_cast<std::size_t>(count) + 1);
    FillUniform(0.0, 1.0, count, t);
    out.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = EvaluateNurbsPointFast(p, controlPolygon, n, t[i], uKnots);
    return true;
}
