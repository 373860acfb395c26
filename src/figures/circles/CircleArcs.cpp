// Arcs cut from circles and the arc constructions built on the cut.

#include "figures/circles/CircleArcs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/finite.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/RationalBasis.h"
#include "geometry/ViewState.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kQuarterStep = 0.7853981633974475;
constexpr double kCornerWeight = 0.7071067811865475;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTanEighthPi = 0.41421356237309503; // tan(pi / 8)
constexpr double kSpanUlp = 5.551115123125783e-17; // the spacing of doubles from 0.25 to 0.5
constexpr double kNineKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

} // namespace

void StartNinePoints(CCercle& k) {
    k.uDegree = 2;
    k.uControlCount = 8;
    k.controlPolygon.resize(9);
    if (k.uKnots.size() < 12) k.uKnots.resize(12);
    std::copy(std::begin(kNineKnots), std::end(kNineKnots), k.uKnots.begin());
}

namespace {

void SetCircleWeights(std::vector<CVector>& P) {
    for (std::size_t i = 0; i < 9; ++i)
        P[i].w = (i % 2 == 1) ? kCornerWeight : 1.0;
}

// L at the angle of d, in the work plane.
CVector AlongAngleOf(double length, const CVector& d) {
    return CVector::FromPolar(length, d.Angle(false), false);
}

// One end of the arc: its parameter on the laid-out circle and its angle
// from P0 (radians, counter-clockwise in the work plane).
struct ArcEnd {
    double t = 0.0;
    double angle = 0.0;
};

// The angle of C(t) from P0 for a parameter of quarter q, unwrapped around
// the quarter's middle.
double AngleAt(const CCercle& k, int N, double t, double a0, int q) {
    const CVector C = EvaluateNurbsPointFast(k.uDegree, k.controlPolygon, N, t, k.uKnots);
    const double middle = (q + 0.5) * kHalfPi;
    return RemainderOfTurn(CVector::Sub(C, k.centre).Angle(false) - a0 - middle) + middle;
}

// AngleAt over one search: the evaluator's checks and the work plane's axes
// taken once, the point and its angle made by the same operations in the
// same order.
class QuarterAngle {
public:
    QuarterAngle(const CCercle& k, int N, double a0, int q)
        : m_k(k), m_n(N), m_a0(a0), m_q(q), m_middle((q + 0.5) * kHalfPi) {
        const int p = k.uDegree;
        m_fast = (p == 2 || p == 3) && p < N &&
                 k.uKnots.size() >= static_cast<std::size_t>(N) + static_cast<std::size_t>(p) + 1 &&
                 k.controlPolygon.size() >= static_cast<std::size_t>(N);
        // Over knots that do not decrease from U[p] to U[N], the span that
        // halving finds for t is the one index s with U[s] <= t < U[s + 1]:
        // a search's points lie in one quarter, so the span of the last point
        // is checked and kept instead of halving again.
        m_spanKept = m_fast;
        for (int i = p; m_spanKept && i < N; ++i)
            m_spanKept = k.uKnots[static_cast<std::size_t>(i)] <= k.uKnots[static_cast<std::size_t>(i) + 1];
        WorkPlaneAxes(m_axes);
    }

    double operator()(double t) const {
        if (!m_fast) return AngleAt(m_k, m_n, t, m_a0, m_q);
        const double* U = m_k.uKnots.data();
        const CVector* P = m_k.controlPolygon.data();
        CVector C(0, 0, 0, 1);
        double N[4];
        const int p = m_k.uDegree;
        const int kept = m_span;
        const bool inKept = kept >= 0 && U[kept] <= t && t < U[kept + 1] && t > U[p] && t < U[m_n];
        int s = kept;
        if (p == 2) {
            if (inKept)
                rational_basis::BasisInSpan(2, t, U, s, N);
            else
                rational_basis::NurbsBasisAt(2, m_n, t, U, s, N);
            rational_basis::SetRationalPoint(2, N, P + (s - 2), C);
        } else {
            if (inKept)
                rational_basis::BasisInSpan(3, t, U, s, N);
            else
                rational_basis::NurbsBasisAt(3, m_n, t, U, s, N);
            rational_basis::SetRationalPoint(3, N, P + (s - 3), C);
        }
        if (m_spanKept) m_span = s;
        const CVector& c = m_k.centre;
        const double x = C.x - c.x, y = C.y - c.y, z = C.z - c.z;
        const double mx = x * m_axes[0][0] + y * m_axes[1][0] + z * m_axes[2][0];
        const double my = x * m_axes[0][1] + y * m_axes[1][1] + z * m_axes[2][1];
        return RemainderOfTurn(std::atan2(my, mx) - m_a0 - m_middle) + m_middle;
    }

private:
    const CCercle& m_k;
    int m_n;
    double m_a0;
    int m_q;
    double m_middle;
    bool m_fast = false;
    bool m_spanKept = false;
    mutable int m_span = -1; // the span of the last point, once known
    double m_axes[3][3];
};

// Whether x, y and z of both are the same bits (a zero's sign included).
bool SameXYZBits(const CVector& a, const CVector& b) {
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

// The angle of the point from the centre, in the work plane.
double AngleFromCentre(const CCercle& k, const CVector& point) {
    return CVector::Sub(point, k.centre).Angle(false);
}

// Exact end at the point whose angle from the centre is given: the angle phi
// from P0 (0 within 1e-9 of either side), its parameter solved by bisection
// within its quarter span.
ArcEnd ExactEnd(const CCercle& k, int N, double a0, double pointAngle) {
    ArcEnd end;
    double d = std::fmod(pointAngle - a0, 2.0 * M_PI);
    if (d < 0.0) d += 2.0 * M_PI;
    if (!(d >= 1e-9 && d <= 2.0 * M_PI - 1e-9)) return end;
    const int q = std::min(3, static_cast<int>(d / (M_PI / 2.0)));
    const double quarterLo = q * 0.25, quarterHi = (q + 1) * 0.25;
    const QuarterAngle angleAt(k, N, a0, q);
    double lo = quarterLo, hi = quarterHi;
    double atLo = NAN, atHi = NAN; // the angles at lo and hi, once known
    // A quarter of the laid-out circle is a rational quadratic whose tan of
    // half the angle from the quarter's middle runs linearly with the span
    // parameter; that parameter, checked against the curve itself, narrows
    // the bisection to a few steps. The angle grows with the parameter, so
    // the bisection ends on the same pair of neighbours from any bracket
    // around the crossing.
    const double u = std::tan(0.5 * (d - (q + 0.5) * kHalfPi)) / kTanEighthPi;
    if (std::isfinite(u) && std::fabs(u) <= 1.0) {
        const double guess = quarterLo + 0.125 * (u + 1.0);
        for (double reach = 4 * kSpanUlp; reach < 0.25; reach *= 8) {
            const double a = std::max(quarterLo, guess - reach), b = std::min(quarterHi, guess + reach);
            const double fa = a == quarterLo ? NAN : angleAt(a);
            if (a != quarterLo && !(fa < d)) continue;
            const double fb = b == quarterHi ? NAN : angleAt(b);
            if (b != quarterHi && fb < d) continue;
            lo = a, hi = b, atLo = fa, atHi = fb;
            break;
        }
    }
    for (int i = 0; i < 80 && hi - lo > 0.0; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        const double at = angleAt(mid);
        if (at < d)
            lo = mid, atLo = at;
        else
            hi = mid, atHi = at;
    }
    if (std::isnan(atLo)) atLo = angleAt(lo);
    if (std::isnan(atHi)) atHi = angleAt(hi);
    end.t = std::fabs(atLo - d) <= std::fabs(atHi - d) ? lo : hi;
    end.angle = d;
    return end;
}

// Preview end as the tool previews take it: single-precision angles, a
// 0.01 rad dead zone, the parameter as a fraction of a turn.
ArcEnd PreviewEnd(const CCercle& k, double a0, const CVector& point, bool differenceInDouble) {
    ArcEnd end;
    const double angle = CVector::Sub(point, k.centre).Angle(false);
    float d = differenceInDouble ? static_cast<float>(angle - a0)
                                 : static_cast<float>(angle) - static_cast<float>(a0);
    if (std::fabs(d) < 0.01f) d = 0.0f;
    if (d < 0.0f) d = static_cast<float>(d + kTwoPi);
    float t = static_cast<float>(std::fmod(static_cast<double>(d), kTwoPi) / kTwoPi);
    if (differenceInDouble && t > 0.999f) t = 0.0f;
    end.t = t;
    end.angle = t * kTwoPi;
    return end;
}

// The first of the first `count` knots within the tolerance of t replaces it.
void SnapToKnot(ArcEnd& end, const double* K, std::size_t count, ArcCutMode mode) {
    for (std::size_t i = 0; i < count; ++i) {
        const double diff = std::fabs(end.t - K[i]);
        const bool near = mode == ArcCutMode::Preview ? static_cast<float>(diff) < 0.01f : diff < 1e-9;
        if (near) {
            end.t = K[i];
            return;
        }
    }
}

// Inserts t until it occurs p times among the first `count` knots.
void InsertToDegree(CCercle& k, double t, int p, int& n, int& N, std::size_t count) {
    count = std::min(count, k.uKnots.size());
    const auto m = std::count(k.uKnots.begin(), k.uKnots.begin() + static_cast<std::ptrdiff_t>(count), t);
    for (auto r = m; r < p; ++r) {
        const int before = N;
        InsertKnot(&k, t, p, k.uKnots, k.controlPolygon, &N);
        if (N == before) return;
        ++n;
    }
}

} // namespace

// Within half a turn the remainder is off itself (at half a turn the
// quotient one half rounds to the even 0); within two turns off -/+ 2 pi is
// exact (Sterbenz), and it is the remainder while it lies strictly within
// half a turn (a zero is left to the library, which gives it off's sign).
double RemainderOfTurn(double off) {
    constexpr double kTurn = 2.0 * M_PI;
    if (std::fabs(off) <= M_PI) return off;
    if (off > M_PI && off <= 2.0 * kTurn) {
        const double r = off - kTurn;
        if (r < M_PI && r != 0.0) return r;
    } else if (off < -M_PI && off >= -2.0 * kTurn) {
        const double r = off + kTurn;
        if (r > -M_PI && r != 0.0) return r;
    }
    return std::remainder(off, kTurn);
}

namespace {

// LayOutArcFrame with the start direction's plain angle theta (that of
// a - c) given.
double LayOutArcFrameAt(CCercle& k, const CVector& c, const CVector& a, double theta) {
    const double r = CVector::Length3(CVector::Sub(a, c));
    k.radiusVector = CVector::Sub(c, a);
    for (int i = 0; i < 8; ++i) {
        const double rho = (i % 2 == 0) ? r : r * kSqrt2;
        const double angle = theta + i * kQuarterStep;
        k.controlPolygon[static_cast<std::size_t>(i)] =
            CVector(c.x + rho * std::cos(angle), c.y + rho * std::sin(angle), c.z);
    }
    k.controlPolygon[8] = k.controlPolygon[0];
    SetCircleWeights(k.controlPolygon);
    return r;
}

} // namespace

// The arc frame's layout: the nine points counter-clockwise from the start
// direction (x-y plane through the centre), radius |start - centre|.
double LayOutArcFrame(CCercle& k, const CVector& c, const CVector& a) {
    return LayOutArcFrameAt(k, c, a, std::atan2(a.y - c.y, a.x - c.x));
}

// The cut arc as a cubic chain: every handle kappa * r along its tangent,
// the last segment's two at f * kappa * r (f its angle over a quarter turn).
void PlaceArcHandles(CCercle& k, double r) {
    k.uControlCount -= 1; // the degree raise reads the highest index
    k.RebuildCurve();
    const int N = k.uControlCount;
    FillUniform(0.0, 1.0, k.uSampleCount, k.uParams);
    std::vector<CVector>& P = k.controlPolygon;
    const double h = kCircleKappa * r;
    for (int j = 0; j < N; j += 3) {
        if (j + 1 < N) P[j + 1] = CVector::Add(P[j], AlongAngleOf(h, CVector::Sub(P[j + 1], P[j])));
        if (j >= 2 && j != N - 1) P[j - 1] = CVector::Add(P[j], AlongAngleOf(h, CVector::Sub(P[j - 1], P[j])));
        if (j >= 2 && j == N - 1) {
            double delta = CVector::Sub(P[j], k.centre).Angle(false) - CVector::Sub(P[j - 3], k.centre).Angle(false);
            if (!(delta > 0.0)) delta += kTwoPi;
            // The last segment is a piece of at most a quarter turn drawn as
            // a plain cubic, as the quarters are: its end, which the cut left
            // on the circle with the weight of its knot, weighs 1, and its
            // handles are (4/3) tan(delta / 4) r long, which is kappa r for a
            // quarter. Handles in proportion to the angle with the cut's
            // weight strayed up to 0.7 % from the circle.
            P[j].w = 1.0;
            const double handle = std::fabs(delta - kHalfPi) < 1e-12 ? h : 4.0 / 3.0 * std::tan(delta / 4.0) * r;
            P[j - 1] = CVector::Add(P[j], AlongAngleOf(handle, CVector::Sub(P[j - 1], P[j])));
            P[j - 2] = CVector::Add(P[j - 3], AlongAngleOf(handle, CVector::Sub(P[j - 2], P[j - 3])));
        }
    }
}

namespace {

// The working points from the chain, the samples, the rebuild.
void SampleArc(CCercle& k) {
    const int N = k.uControlCount;
    k.controlPoints.assign(k.controlPolygon.begin(), k.controlPolygon.begin() + N);
    const int S = k.uSampleCount;
    if (k.uParams.size() < static_cast<std::size_t>(S)) k.uParams.resize(static_cast<std::size_t>(S));
    FillUniform(0.0, 1.0, S, k.uParams);
    k.samplePoints.resize(static_cast<std::size_t>(S));
    for (int l = 0; l < S; ++l)
        k.samplePoints[static_cast<std::size_t>(l)] =
            EvaluateNurbsPointFast(k.uDegree, k.controlPolygon, N, k.uParams[l], k.uKnots);
    k.Rebuild(nullptr);
}

bool UsableSampleCount(const CCercle& k) {
    return k.uSampleCount >= 2 && k.uSampleCount <= CBezier::kMaxSampleCount;
}

// CutCircleToArc, with the start's angle from the centre given when the
// caller has it.
bool CutCircleToArcFrom(CCercle* curve, CVector start, CVector end, ArcCutMode mode,
                        const double* startAngle) {
    if (curve == nullptr || !IsFinitePoint(start) || !IsFinitePoint(end) || !IsFinitePoint(curve->centre)) return false;
    CCercle& k = *curve;
    const int p = k.uDegree;
    int n = k.uControlCount;
    if (p != 2 && p != 3) return false;
    int N = p == 2 ? n + 1 : n; // the number of saved control points
    if (N < p + 1 || k.controlPolygon.size() < static_cast<std::size_t>(N) ||
        k.uKnots.size() < static_cast<std::size_t>(N + p + 1))
        return false;
    for (int i = 0; i < N; ++i)
        if (!IsFinitePoint(k.controlPolygon[static_cast<std::size_t>(i)])) return false;
    std::vector<double>& K = k.uKnots;

    // 1, 2, 4. Both ends before anything changes.
    const double a0 = CVector::CopyDiff(k.centre, k.controlPolygon[0]).Angle(false);
    const bool exact = mode == ArcCutMode::Exact;
    ArcEnd tE = exact ? ExactEnd(k, N, a0, AngleFromCentre(k, end)) : PreviewEnd(k, a0, end, false);
    SnapToKnot(tE, K.data(), std::min(K.size(), static_cast<std::size_t>(n + p + 2)), mode);
    // A start on P0 itself (the constructions' usual one) measures a0 from
    // the same differences, so its exact end is the zero one without the angle.
    ArcEnd tS;
    if (!exact)
        tS = PreviewEnd(k, a0, start, true);
    else if (!SameXYZBits(start, k.controlPolygon[0]))
        tS = ExactEnd(k, N, a0, startAngle != nullptr ? *startAngle : AngleFromCentre(k, start));
    SnapToKnot(tS, K.data(), std::min(K.size(), static_cast<std::size_t>(n + p + 1)), mode);
    if (tE.t != 0.0) {
        ArcEnd atEnd = tS;
        const double one[1] = {tE.t};
        SnapToKnot(atEnd, one, 1, mode);
        if (atEnd.t == tE.t) tS = atEnd;
    }
    // Neither end in P0's direction: no arc from P0; nothing is cut.
    if (tE.t != 0.0 && tS.t != 0.0) return false;

    // 3, 5. Both ends as knots of multiplicity p.
    InsertToDegree(k, tE.t, p, n, N, static_cast<std::size_t>(n + p + 2));
    InsertToDegree(k, tS.t, p, n, N, static_cast<std::size_t>(n + p + 1));

    // 6, 7.
    const ArcEnd& high = tS.t > tE.t ? tS : tE;
    const double tHi = high.t;
    const CVector Q = EvaluateNurbsPoint(p, k.controlPolygon, N, tHi, K);

    // 8. p + 2 copies of tHi close the arc's knots.
    const std::size_t range = K.size() < static_cast<std::size_t>(n + p + 2) ? K.size()
                                                                              : static_cast<std::size_t>(n + p + 1);
    const auto first = std::find(K.begin(), K.begin() + static_cast<std::ptrdiff_t>(range), tHi);
    if (first != K.begin() + static_cast<std::ptrdiff_t>(range)) {
        const auto c = std::count(K.begin(), K.begin() + static_cast<std::ptrdiff_t>(range), tHi);
        if (c < p + 2) K.insert(first, static_cast<std::size_t>(p + 2 - c), tHi);
    }

    // 9. Cut after the point at which the arc ends.
    int remain = N;
    if (tHi != 1.0) {
        for (int i = 0; i < N; ++i)
            if (k.controlPolygon[static_cast<std::size_t>(i)].Equals(Q)) {
                remain = i + 1;
                break;
            }
    }
    k.controlPolygon.resize(static_cast<std::size_t>(remain));
    n = remain;
    k.uControlCount = n;

    // 10. The arc's parameter runs from 0 to 1.
    if (tHi != 0.0) {
        const double span = exact ? tHi : static_cast<double>(static_cast<float>(tHi));
        const std::size_t count = std::min(K.size(), static_cast<std::size_t>(n + p + 2));
        for (std::size_t i = 0; i < count; ++i)
            K[i] = K[i] / span;
    }

    // 11. The sweep.
    if (exact)
        k.SetSweep(tHi == 1.0 ? kTwoPi : (tHi == 0.0 ? 0.0 : high.angle));
    else
        k.SetSweep(static_cast<double>(static_cast<float>(tHi) * 2.0f) * kPi);
    return n > 1;
}

} // namespace

bool CutCircleToArc(CCercle* curve, CVector start, CVector end, ArcCutMode mode) {
    return CutCircleToArcFrom(curve, start, end, mode, nullptr);
}

double LayOutDiameterCircle(CCercle& k, CVector p, CVector q) {
    StartNinePoints(k);
    const CVector c = CVector::Add(p, q).Divide(2.0);
    k.centre = c;
    const CVector B = CVector::Sub(q, c);
    k.radiusVector = B;
    const double r = CVector::Length(B, false);
    const CVector T = CVector::FromPolar(r, B.Angle(false) + kHalfPi, false);
    std::vector<CVector>& P = k.controlPolygon;
    P[0] = p;
    P[1] = CVector::Sub(p, T);
    P[2] = CVector::Sub(c, T);
    P[3] = CVector::Sub(q, T);
    P[4] = q;
    P[5] = CVector::Add(q, T);
    P[6] = CVector::Add(c, T);
    P[7] = CVector::Add(p, T);
    P[8] = p;
    SetCircleWeights(P);
    k.RebuildCurve();
    return r;
}

bool MakeArc2Points(CCercle* curve, CVector p, CVector q) {
    if (curve == nullptr || !IsFinitePoint(p) || !IsFinitePoint(q) || !UsableSampleCount(*curve)) return false;
    CCercle& k = *curve;
    k.SetTag("Arc");
    k.currentPoint = q;
    k.firstClick = p;
    k.secondClick = k.firstClick;
    const double r = LayOutDiameterCircle(k, p, q);
    std::vector<CVector>& P = k.controlPolygon;
    if (!CutCircleToArc(&k, p, q, ArcCutMode::Exact)) return false;

    const int n = static_cast<int>(P.size());
    const double h = kCircleKappa * r;
    for (int j = 0; j < k.uControlCount; j += 3) {
        if (j + 1 < n) P[j + 1] = CVector::Add(P[j], AlongAngleOf(h, CVector::Sub(P[j + 1], P[j])));
        if (j - 1 > 0) P[j - 1] = CVector::Add(P[j], AlongAngleOf(h, CVector::Sub(P[j - 1], P[j])));
    }
    SampleArc(k);
    return true;
}

bool BuildDimensionArc(CCercle* curve, CVector c, CVector a, CVector b) {
    if (curve == nullptr) return false;
    CCercle& k = *curve;
    k.SetTag("Arc");
    k.currentPoint = b;
    if (!IsFinitePoint(c) || !IsFinitePoint(a) || !IsFinitePoint(b) || !UsableSampleCount(k)) return false;
    k.centre = c;
    k.secondClick = a;
    StartNinePoints(k);
    const double radius = CVector::Length(CVector::Sub(a, c), false);
    CVector u = CVector::Sub(b, c);
    u.Normalize();
    k.currentPoint = CVector::Add(c, CVector::Scale(u, radius));
    const double r = LayOutArcFrame(k, c, a);
    k.secondClick = k.controlPolygon[0];
    if (!CutCircleToArc(&k, k.secondClick, k.currentPoint, ArcCutMode::Exact)) return false;
    PlaceArcHandles(k, r);
    SampleArc(k);
    return true;
}

namespace {

void Pause(const ArcLayoutPause* pause, int step) {
    if (pause != nullptr && pause->call != nullptr) pause->call(pause->context, step);
}

// plainStartAngle, when given, is atan2(a.y - c.y, a.x - c.x).
bool LayOutArcCurve(CCercle* curve, CVector c, CVector a, double sweep, bool defer,
                    const ArcLayoutPause* pause, const double* plainStartAngle) {
    if (curve == nullptr) return false;
    CCercle& k = *curve;
    k.SetTag("Arc");
    if (!IsFinitePoint(c) || !IsFinitePoint(a) || !std::isfinite(sweep) || !UsableSampleCount(k)) return false;
    const CVector v = CVector::CopyDiff(c, a);
    const double s = std::fabs(sweep);
    // v's angle in the work plane (as Angle gives it), its coordinates there
    // kept: where they are v's own x and y, it is the frame's plain start
    // angle too. Its length is that of a - c (the same x, y and z).
    const CVector m = WorkPlaneMap(v.x, v.y, v.z);
    const bool planeIsPlain =
        std::memcmp(&m.x, &v.x, sizeof(double)) == 0 && std::memcmp(&m.y, &v.y, sizeof(double)) == 0;
    const double startAngle =
        planeIsPlain && plainStartAngle != nullptr ? *plainStartAngle : std::atan2(m.y, m.x);
    const double length = CVector::Length(v, false);
    const double thetaEnd = startAngle + s;
    const CVector e = CVector::Add(c, CVector::FromPolar(length, thetaEnd, false));
    k.centre = c;
    k.currentPoint = e;
    k.secondClick = a;
    StartNinePoints(k);
    CVector u = CVector::Sub(e, c);
    u.Normalize();
    k.currentPoint = CVector::Add(c, CVector::Scale(u, length));
    const double frameAngle = planeIsPlain                 ? startAngle
                              : plainStartAngle != nullptr ? *plainStartAngle
                                                           : std::atan2(a.y - c.y, a.x - c.x);
    const double r = LayOutArcFrameAt(k, c, a, frameAngle);
    Pause(pause, 1);
    // The start (a) is measured from the centre as v is.
    if (!CutCircleToArcFrom(&k, k.secondClick, k.currentPoint, ArcCutMode::Exact, &startAngle)) return false;
    Pause(pause, 2);
    PlaceArcHandles(k, r);

    // A negative sweep: the mirror image in the line through centre and start.
    if (sweep < 0.0 && k.controlPolygon.size() > 1) {
        const CVector d = CVector::Sub(a, c);
        const double dd = d.Dot(d);
        const CVector P1 = k.controlPolygon[1];
        const CVector rel = CVector::Sub(P1, c);
        const CVector F = dd > 0.0 ? CVector::Add(c, CVector::Scale(d, rel.Dot(d) / dd)) : c;
        CVector normal = CVector::Sub(P1, F);
        const double normalLength = CVector::Length3(normal);
        if (normalLength > 0.0) {
            normal = CVector::Scale(normal, 1.0 / normalLength);
            for (CVector& point : k.controlPolygon) {
                const double along = CVector::Sub(point, F).Dot(normal);
                const double w = point.w;
                point = CVector::Sub(point, CVector::Scale(normal, 2.0 * along));
                point.w = w;
            }
        }
    }
    if (defer) {
        // The first build samples, outlines and meshes it, as it does a
        // circle made from its centre.
        k.controlPoints.assign(k.controlPolygon.begin(), k.controlPolygon.begin() + k.uControlCount);
        k.DeferBuild();
    } else {
        SampleArc(k);
    }
    return true;
}

} // namespace

bool MakeArcCurve(CCercle* curve, CVector c, CVector a, double sweep) {
    return LayOutArcCurve(curve, c, a, sweep, false, nullptr, nullptr);
}

bool MakeArcCurveDeferred(CCercle* curve, CVector c, CVector a, double sweep) {
    return LayOutArcCurve(curve, c, a, sweep, true, nullptr, nullptr);
}

bool MakeArcCurveDeferred(CCercle* curve, CVector c, CVector a, double sweep, const ArcLayoutPause& pause,
                          double plainStartAngle) {
    return LayOutArcCurve(curve, c, a, sweep, true, &pause, &plainStartAngle);
}
