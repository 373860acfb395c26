// Trimming and splitting the curve figure: the Trim command's cut between
// the crossings with a cutter that enclose the click, the crossings of the
// sample segments with cutting segments, and the split at recorded cuts by
// knot insertion.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/finite.h"
#include "geometry/CRay.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"

namespace {

// Every crossing of the polyline P with the cutter's polylines, by arc
// length along P, ends of both segments included.
std::vector<TrimCrossing> Crossings(const OutlinePoints& P, const std::vector<double>& L,
                                    const OutlinePolylines& cutter) {
    // Each pair of segments is solved as p0 + s * d1 = q0 + r * d2 with cross products. For P from
    // (0,0) to (10,0) and a cutter from (4,-2) to (4,2), den is 40, s is 0.4 and r is 0.5, so the
    // crossing is (4,0). L must hold one entry per point of P.
    std::vector<TrimCrossing> found;
    for (std::size_t k = 1; k < P.size(); ++k) {
        const CVector& p0 = P[k - 1];
        const double d1x = P[k].x - p0.x, d1y = P[k].y - p0.y;
        for (const OutlinePoints& Q : cutter) {
            for (std::size_t l = 1; l < Q.size(); ++l) {
                const double d2x = Q[l].x - Q[l - 1].x, d2y = Q[l].y - Q[l - 1].y;
                const double den = d1x * d2y - d1y * d2x;
                // The negated test also skips a NaN, and a segment of zero length, whose den is 0.
                if (!(std::fabs(den) >= 1e-12)) continue; // parallel
                const double ex = Q[l - 1].x - p0.x, ey = Q[l - 1].y - p0.y;
                const double s = (ex * d2y - ey * d2x) / den;
                const double r = (ex * d1y - ey * d1x) / den;
                // With both ends included, a crossing on a vertex of P is found twice, as s = 1
                // and then s = 0 at the same position; TrimWith merges such pairs.
                if (s < 0.0 || s > 1.0 || r < 0.0 || r > 1.0) continue;
                TrimCrossing c;
                c.point = CVector(p0.x + s * d1x, p0.y + s * d1y, 0.0, 1.0);
                c.position = L[k - 1] + s * (L[k] - L[k - 1]);
                found.push_back(c);
            }
        }
    }
    return found;
}

// The arc length along P of the foot nearest to the point (ties keep the
// earlier segment).
double PickPosition(const OutlinePoints& P, const std::vector<double>& L, const CVector& pick) {
    double best = 1e300, position = 0.0;
    for (std::size_t n = 1; n < P.size(); ++n) {
        const double dx = P[n].x - P[n - 1].x, dy = P[n].y - P[n - 1].y;
        const double length2 = dx * dx + dy * dy;
        // A segment of zero length takes t = 0, which avoids a division by zero and measures to
        // its start point.
        double t = length2 > 0.0 ? ((pick.x - P[n - 1].x) * dx + (pick.y - P[n - 1].y) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double fx = P[n - 1].x + t * dx - pick.x, fy = P[n - 1].y + t * dy - pick.y;
        const double d2 = fx * fx + fy * fy;
        if (d2 < best) {
            best = d2;
            position = L[n - 1] + t * (L[n] - L[n - 1]);
        }
    }
    return position;
}

// The knots normalised from [first, last] to [0, 1].
void Normalise(std::vector<double>& knots) {
    // Both ends are read before the loop overwrites them. The vector must not be empty and its
    // last knot must exceed the first: 0, 0, 0.25, 0.25 becomes 0, 0, 1, 1.
    const double lo = knots.front(), hi = knots.back();
    for (double& k : knots)
        k = (k - lo) / (hi - lo);
}

} // namespace

// Only the first point is used, as the click. Crossings and click are reduced to arc lengths along
// one outline, so finding the enclosing pair is a comparison of numbers. An empty result means
// that nothing was cut.
std::vector<std::unique_ptr<CFigure>> CBezier::TrimWith(std::vector<CVector> points, CFigure* cutter) {
    if (points.empty() || cutter == nullptr || cutter == this || !IsFinitePoint(points.front()) || isSurface)
        return {};
    const CVector pick = points.front();
    const OutlinePolylines mine = GetOutlinePolylines();
    const OutlinePolylines theirs = cutter->GetOutlinePolylines();
    if (mine.empty() || theirs.empty()) return {};

    // Longest means most points, not greatest length; the first one wins a tie.
    const OutlinePoints* longest = &mine.front();
    for (const OutlinePoints& polyline : mine)
        if (polyline.size() > longest->size()) longest = &polyline;
    const OutlinePoints& P = *longest;
    if (P.size() < 2) return {};
    // Four points are the least for a closed outline: a triangle with its first point repeated.
    const bool closed = P.size() >= 4 && std::fabs(P.front().x - P.back().x) <= 1e-6 &&
                        std::fabs(P.front().y - P.back().y) <= 1e-6;

    std::vector<double> L(P.size(), 0.0);
    for (std::size_t j = 1; j < P.size(); ++j)
        L[j] = L[j - 1] + std::hypot(P[j].x - P[j - 1].x, P[j].y - P[j - 1].y);
    const double T = L.back();
    if (!(T > 1e-9) || !std::isfinite(T)) return {};

    std::vector<TrimCrossing> crossings = Crossings(P, L, theirs);
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const TrimCrossing& a, const TrimCrossing& b) { return a.position < b.position; });
    std::vector<TrimCrossing> kept;
    // Needs the sorted order, as each crossing is compared only with the last one kept.
    for (const TrimCrossing& c : crossings)
        if (kept.empty() || !(c.position - kept.back().position < 1e-6 * T)) kept.push_back(c);
    if (!closed) {
        // Crossings this near an open end are dropped, since they would cut off next to nothing.
        // The margin is 0.5 for T = 100 and 2 for T = 2000.
        const double eps = std::max(0.001 * T, 0.5);
        std::erase_if(kept, [&](const TrimCrossing& c) { return c.position < eps || c.position > T - eps; });
    }
    // One crossing divides an open outline, but a closed one needs two to bound a piece.
    if (kept.empty() || (closed && kept.size() < 2)) return {};

    const double at = PickPosition(P, L, pick);
    // These point into kept, which must not change from here on.
    const TrimCrossing* before = nullptr;
    const TrimCrossing* after = nullptr;
    for (const TrimCrossing& c : kept) {
        if (c.position < at) before = &c;
        if (c.position > at && after == nullptr) after = &c;
    }
    CVector from, to;
    if (closed) {
        // Across the seam the search wraps round. With crossings at 10, 40 and 70 of T = 100, a
        // click at 85 has none after it and takes 10, and a click at 5 has none before it and
        // takes 70.
        from = (before ? before : &kept.back())->point;
        to = (after ? after : &kept.front())->point;
    } else {
        // An open outline has no wrap, so its own end bounds the piece on a side without a
        // crossing.
        from = before ? before->point : P.front();
        to = after ? after->point : P.back();
    }
    if (std::fabs(to.x - from.x) + std::fabs(to.y - from.y) < 1e-9) return {};
    return CutBetween(from, to);
}

// Records where the sampled curve meets the cutter, as parallel lists of segment index and point.
// TrimAtPoints reads these lists, so this has to run before it. Each crossing also adds the triple
// A, A, B to the result.
std::vector<CVector> CBezier::GetHitInfo() {
    SettleMesh(); // the samples change below: the mesh of these first
    std::vector<CVector> result;
    const int S = uSampleCount;
    if (S < 1 || S > kMaxEditSamples) return result;
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    FillUniform(uMin, uMax, S, uParams);
    // Cleared ahead of the cutter test, so that a cutter with too few points leaves no cuts of an
    // earlier run.
    cutIndices.clear();
    cutPoints.clear();
    if (cutterPoints.size() < 3) return result;
    const int count = std::clamp(uControlCount, 0, static_cast<int>(controlPolygon.size()));
    auto at = [&](int i) {
        return EvaluateNurbsPoint(uDegree, controlPolygon, count, uParams[static_cast<std::size_t>(i)],
                                  uKnots);
    };
    CVector A = at(0);
    for (int i = 0; i + 1 < S; ++i) {
        const CVector B = at(i + 1);
        // The cutter's points come in threes, with the segment running from the first to the
        // third; an incomplete last group is ignored.
        for (std::size_t s = 0; s + 2 < cutterPoints.size(); s += 3) {
            CVector X;
            if (!CRay::MeetSegments(A, B, cutterPoints[s], cutterPoints[s + 2], X)) continue;
            cutIndices.push_back(i);
            cutPoints.push_back(X);
            result.insert(result.end(), {A, A, B});
        }
        A = B;
    }
    return result;
}

// Splits at the two recorded cuts around the hit and drops the span between them. This object
// becomes the tail and the caller owns the returned head. Null means no split, with knots and
// control points unchanged.
std::unique_ptr<CFigure> CBezier::TrimAtPoints(std::vector<CVector> /*points*/) {
    SettleMesh(); // the samples change below: the mesh of these first
    const int S = uSampleCount;
    const int p = uDegree;
    const int count = std::clamp(uControlCount, 0, static_cast<int>(controlPolygon.size()));
    // The clamped test also guarantees count > p and at least count + p + 1 finite, ascending
    // knots, on which the indexing below relies.
    if (isSurface || S < 1 || S > kMaxEditSamples || !IsClampedKnotVector(uKnots, count, p)) return nullptr;
    const int hitSegment =
        static_cast<int>(std::clamp(RareOrDefault().hitParam, 0.0, static_cast<double>(S)));
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    auto P = [&](double t) { return EvaluateNurbsPoint(p, controlPolygon, count, t, uKnots); };

    // 1 to 4. The cuts, the hit among them, and the two around it.
    cutIndices.insert(cutIndices.end(), {hitSegment, 0, S});
    cutPoints.insert(cutPoints.end(), {RareOrDefault().hitPoint, P(uParams[0]), P(uMax)});
    rasterDirty = true;
    // Sorting a permutation keeps indices and points paired. Recorded cuts at 3 and 12, a hit at 7
    // and S = 20 give 0, 3, 7, 12, 20, so h is 2 and the neighbours are 3 and 12.
    std::vector<std::size_t> order(cutIndices.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cutIndices[a] < cutIndices[b]; });
    std::vector<std::int32_t> indices;
    std::vector<CVector> cuts;
    for (std::size_t i : order) {
        indices.push_back(cutIndices[i]);
        cuts.push_back(cutPoints[i]);
    }
    cutIndices = std::move(indices);
    cutPoints = std::move(cuts);
    std::size_t h = 0;
    for (std::size_t i = 0; i < cutIndices.size(); ++i)
        if (cutIndices[i] == hitSegment) h = i;
    if (h == 0 || h + 1 >= cutIndices.size()) return nullptr;

    // 6. The parameters of the two cuts, and the curve points there.
    FillUniform(uMin, uMax, S, uParams);
    auto param = [&](std::int32_t index) {
        return index >= S ? uMax : uParams[static_cast<std::size_t>(index)];
    };
    const double tPrev = param(cutIndices[h - 1]);
    const double tNext = param(cutIndices[h + 1]);
    const std::size_t last = static_cast<std::size_t>(count) + static_cast<std::size_t>(p);
    // A piece of no parameter range has no curve: nothing is cut.
    if (!(uKnots[static_cast<std::size_t>(p)] < tPrev) || !(tPrev < tNext) ||
        !(tNext < uKnots[static_cast<std::size_t>(count)]))
        return nullptr;
    const CVector A = P(tPrev);
    const CVector B = P(tNext);

    // 8. Both parameters to multiplicity p, on copies until the cut is sure.
    std::vector<double> K(uKnots.begin(), uKnots.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    std::vector<CVector> Q(controlPolygon.begin(), controlPolygon.begin() + count);
    int n = count;
    for (double t : {tPrev, tNext}) {
        // At multiplicity p a control point lies on the curve at t, which lets the point list be
        // divided there. A cubic without a knot at t gets three insertions, one with a double knot
        // there gets one.
        for (auto m = std::count(K.begin(), K.begin() + n + p + 1, t); m < p; ++m)
            InsertKnot(this, t, p, K, Q, &n);
    }

    // 9 to 12. The head's and the tail's knots and points.
    std::vector<double> headKnots, tailKnots(static_cast<std::size_t>(p) + 1, tNext);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n + p + 1); ++i) {
        if (K[i] <= tPrev) headKnots.push_back(K[i]);
        if (K[i] > tNext) tailKnots.push_back(K[i]);
    }
    headKnots.push_back(headKnots.back());
    // Insertion leaves the curve's shape alone, so A and B, evaluated on the old knots, reappear
    // among the new control points.
    auto headEnd = std::find_if(Q.begin(), Q.end(), [&](const CVector& q) { return !q.Differs(A); });
    auto tailStart = std::find_if(Q.begin(), Q.end(), [&](const CVector& q) {
        return std::fabs(q.x - B.x) <= 1e-6 && std::fabs(q.y - B.y) <= 1e-6 && std::fabs(q.z - B.z) <= 1e-6;
    });
    if (headEnd == Q.end() || tailStart == Q.end()) return nullptr;
    std::vector<CVector> headPoints(Q.begin(), headEnd);
    // The recorded crossing replaces the control point at the sample parameter, so the piece ends
    // exactly on the cut.
    headPoints.push_back(cutPoints[h - 1]);
    std::vector<CVector> tailPoints(tailStart, Q.end());
    tailPoints.front() = cutPoints[h + 1];
    // Knots must number points + p + 1, such as 8 = 4 + 3 + 1. This rejects a search that stopped
    // at another control point in the same place as A or B.
    if (headPoints.size() + static_cast<std::size_t>(p) + 1 != headKnots.size() ||
        tailPoints.size() + static_cast<std::size_t>(p) + 1 != tailKnots.size())
        return nullptr;
    Normalise(headKnots);
    Normalise(tailKnots);

    // 5, 7, 13. The head is a copy of the curve; the curve becomes the tail.
    auto head = std::make_unique<CBezier>();
    // The copy has to come before finish turns this object into the tail.
    head->CopyFrom(*this);
    head->m_className = "CBezier";
    SetFilled(0); // the modified mark
    auto finish = [S](CBezier& piece, std::vector<double> knots, std::vector<CVector> points) {
        piece.uKnots = std::move(knots);
        piece.uMin = 0.0, piece.uMax = 1.0;
        // The degree follows from the sizes: 8 knots and 4 points give 3.
        piece.uDegree = static_cast<std::int32_t>(piece.uKnots.size() - points.size() - 1);
        // Copied here because the next line moves the points away.
        piece.controlPolygon = points;
        piece.controlPoints = std::move(points);
        piece.uControlCount = piece.ControlPointCount();
        piece.uSampleCount = S;
        piece.evalPoints.clear();
        piece.RebuildOnMemoryDC();
    };
    finish(*head, std::move(headKnots), std::move(headPoints));
    finish(*this, std::move(tailKnots), std::move(tailPoints));
    if (uParams.size() < static_cast<std::size_t>(S) + 1) uParams.resize(static_cast<std::size_t>(S) + 1);
    return head;
}
