// Older operations of the curve figure that the program keeps beside the
// ones it uses: the curve between two points, averaged knots, the rubber band
// of the interpolated spline, and the whole-curve degree raise with its knot
// resampling.

#include <algorithm>
#include <cmath>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "geometry/splines/SplineInterpolation.h"
#include "platform/gdi/CDC.h"

namespace {

// Degrees beyond this make knot vectors no curve of the program holds.
constexpr int kMaxDegree = 48;

} // namespace

std::unique_ptr<CBezier> CBezier::FromTwoPoints(CVector a, CVector b, int p) {
    auto curve = std::make_unique<CBezier>();
    CBezier& c = *curve;
    c.uDegree = p;
    c.uControlCount = 1;
    if (p >= 0 && p <= kMaxDegree) MakeClampedKnots(1, p, c.uKnots, 0.0, 1.0);
    c.controlPolygon[0] = a;
    c.controlPolygon[1] = b;
    if (p == 3) {
        InterpolateCurvePoints({a, b}, 1, 3, c.uKnots, c.controlPolygon);
        c.uControlCount = 3;
    }
    c.uSampleCount = 2;
    // The working points are empty: the build leaves a curve without points.
    c.Regenerate(nullptr);
    return curve;
}

void CBezier::MakeAveragedKnots(int n, int p, const std::vector<double>& params) {
    if (p < 1 || n < p || n > kMaxSampleCount || params.size() < static_cast<std::size_t>(n)) return;
    const std::size_t size = static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 2;
    if (uKnots.size() < size) uKnots.resize(size);
    ::MakeAveragedKnots(n, p, params, uKnots);
}

void CBezier::DrawInterpolatedPreview(CDC* dc) {
    SettleMesh(); // the samples change below: the mesh of these first
    const int m = ControlPointCount() - 1;
    const int S = uSampleCount;
    if (dc == nullptr || m < 1 || S < 1 || S > kMaxEditSamples) return;
    uDegree = 3;
    uControlCount = m;
    if (uParams.size() < static_cast<std::size_t>(std::max(m + 3, S + 1)))
        uParams.resize(static_cast<std::size_t>(std::max(m + 3, S + 1)));
    FillUniform(0.0, 1.0, m + 3, uParams);
    MakeClampedKnots(m + 2, 3, uKnots, 0.0, 1.0);
    if (controlPolygon.size() < static_cast<std::size_t>(m) + 3)
        controlPolygon.resize(static_cast<std::size_t>(m) + 3);
    InterpolateCurvePoints(controlPoints, m, 3, uKnots, controlPolygon);
    uControlCount += 2;

    FillUniform(0.0, 1.0, S, uParams);
    if (evalPoints.size() < static_cast<std::size_t>(S) + 1)
        evalPoints.resize(static_cast<std::size_t>(S) + 1);
    auto toIndex = [S](double knot) { return std::clamp(static_cast<int>(knot * S), 0, S); };
    const int from = toIndex(uKnots[3]);
    const int to = toIndex(uKnots[static_cast<std::size_t>(m) + 5]);
    std::vector<CPoint> band;
    for (int i = from; i <= to; ++i) {
        const double t = i < S ? uParams[static_cast<std::size_t>(i)] : 1.0;
        evalPoints[static_cast<std::size_t>(i)] =
            EvaluateBSplinePoint(3, controlPolygon, uControlCount + 1, t, uKnots);
        band.push_back(evalPoints[static_cast<std::size_t>(i)].ToScreenPoint());
    }

    const CPen previousPen = dc->SelectObject(MakeStrokePen());
    const int previousRop = dc->SetROP2(R2_NOTXORPEN);
    // The band drawn last time is drawn again, which erases it.
    if (m_redrawMark && !screenPoints.empty())
        dc->Polyline(screenPoints.data(), static_cast<int>(screenPoints.size()));
    dc->Polyline(band.data(), static_cast<int>(band.size()));
    dc->SetROP2(previousRop);
    dc->SelectObject(previousPen);
    screenPoints = std::move(band);
    screenPointCount = static_cast<int>(screenPoints.size());
    m_redrawMark = 1;
}

void CBezier::ResampleAtKnots(int degree, const std::vector<double>& oldKnots,
                              const std::vector<double>& newKnots, std::vector<CVector>& points, int count,
                              int last) {
    if (degree < 1 || count <= degree || last < count - 1 ||
        points.size() < static_cast<std::size_t>(count) ||
        oldKnots.size() < static_cast<std::size_t>(count + degree + 1) ||
        newKnots.size() < static_cast<std::size_t>(last + degree + 2))
        return;
    // Corner cutting by the knots the new vector holds more often than the
    // old: a refinement of the old vector carries the points over exactly.
    std::vector<double> K(oldKnots.begin(), oldKnots.begin() + count + degree + 1);
    std::vector<CVector> P(points.begin(), points.begin() + count);
    int n = count;
    const std::vector<double> wanted(newKnots.begin(), newKnots.begin() + last + degree + 2);
    std::vector<double> values = wanted;
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (double value : values) {
        const auto need = std::count(wanted.begin(), wanted.end(), value);
        for (auto have = std::count(K.begin(), K.begin() + n + degree + 1, value); have < need; ++have) {
            const int before = n;
            InsertKnot(this, value, degree, K, P, &n);
            if (n == before) break; // an end knot: not insertable
        }
    }
    if (n != last + 1) return;
    if (points.size() < P.size()) points.resize(P.size());
    std::copy(P.begin(), P.end(), points.begin());
}

void CBezier::ElevateCurveDegree(CBezier& source) {
    const int p = source.uDegree;
    const int n = source.uControlCount;
    if (p < 1 || p >= kMaxDegree || n < p || n >= kMaxSampleCount ||
        source.controlPolygon.size() < static_cast<std::size_t>(n) + 1)
        return;
    std::vector<double> K = source.uKnots;
    std::vector<CVector> P(source.controlPolygon.begin(), source.controlPolygon.begin() + n + 1);
    if (!IsClampedKnotVector(K, n + 1, p)) return;
    K.resize(static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 2);
    RaiseKnotsToMultiplicity(K, P, p);
    const int count = static_cast<int>(P.size());

    elevatedLast = 0;
    elevatedPoints.assign(static_cast<std::size_t>((count - 1) / p) * (p + 1) + 2, CVector());
    elevatedPoints[0] = P[0];
    for (int d = 0; d + p < count; d += p)
        ElevateSegment(p, d, P);

    // Every distinct knot once more: the knots of the raised segments.
    std::vector<double> raised;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) + static_cast<std::size_t>(p) + 1; ++i) {
        raised.push_back(K[i]);
        if (i + 1 == static_cast<std::size_t>(count) + static_cast<std::size_t>(p) + 1 || K[i + 1] != K[i])
            raised.push_back(K[i]);
    }
    // The raised points already sit on the raised knots: resampling from
    // those knots onto themselves keeps them.
    ResampleAtKnots(p + 1, raised, raised, elevatedPoints, elevatedLast + 1, elevatedLast);
    source.controlPolygon.assign(elevatedPoints.begin(), elevatedPoints.begin() + elevatedLast + 1);
    source.uKnots = std::move(raised);
    source.uDegree = p + 1;
    source.uControlCount = elevatedLast;
}
