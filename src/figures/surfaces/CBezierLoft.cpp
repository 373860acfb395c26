// The surface factory of the curve figure: profiles brought to one reading,
// the loft through them, the corner patch and the thickness layer.

#include "figures/curves/CBezier.h"

#include "geometry/finite.h"
#include "figures/surfaces/SurfaceBuilding.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/SplineInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns profile curves into the control net of a surface and has it meshed. BuildSurface picks a
// builder by the kind string, adds a second net layer when a thickness is given, then meshes. The
// loft and the corner patch rely on ToHighestIndexReading, after which uControlCount is the
// highest point index, the knots span 0 to 1 and both point lists agree. MakeProfilesCompatible
// brings the profiles to one degree and one knot vector, so that points of equal index can be
// joined across them. It rewrites the profiles it is given, which is why the corner patch lofts
// copies.
bool Finite(const CVector& p) {
    return IsFinitePoint(p) && std::isfinite(p.w);
}

// Knots that a B-spline of n + 1 points of degree p can use: n + p + 2 finite,
// non-decreasing values over a range of some length.
bool UsableKnots(const std::vector<double>& K, int n, int p) {
    // Highest index 3 and degree 3 need 3 + 3 + 2 = 8 knots. A longer list passes too; its tail is
    // not looked at.
    const std::size_t size = static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 2;
    if (K.size() < size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (!std::isfinite(K[i])) return false;
        if (i > 0 && K[i] < K[i - 1]) return false;
    }
    // Equal ends would give a zero span, by which ToHighestIndexReading divides.
    return K[size - 1] > K[0];
}

// The sorted union in which each value occurs as often as in the list that
// holds it most often.
std::vector<double> MergeKnots(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> out;
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i] < b[j]))
            out.push_back(a[i++]);
        else if (i == a.size() || b[j] < a[i])
            out.push_back(b[j++]);
        else {
            // An equal value is taken once while both lists step on, which yields the larger
            // multiplicity: {0, 0.5, 1} with {0, 0.5, 0.5, 1} gives {0, 0.5, 0.5, 1}. Both inputs
            // must be sorted.
            out.push_back(a[i++]);
            ++j;
        }
    }
    return out;
}

// Compares exactly. That works here because merged knots are copies of the profiles' own values,
// not recomputed ones.
long Multiplicity(const std::vector<double>& K, double x) { return std::count(K.begin(), K.end(), x); }

CVector Unit(CVector v) {
    const double length = CVector::Length3(v);
    // The negated test also catches NaN. A vector without a usable direction becomes zero, so an
    // offset scaled from it moves nothing.
    if (!(length > 0) || !std::isfinite(length)) return CVector(0, 0, 0, 1);
    return CVector(v.x / length, v.y / length, v.z / length, 1.0);
}
} // namespace

// Works on local copies and writes the members at the end, so a false return leaves the curve as
// it was. A non-empty controlPoints wins over controlPolygon; code that changes the polygon must
// refresh controlPoints before calling this again.
bool CBezier::ToHighestIndexReading() {
    std::vector<CVector> points;
    if (!controlPoints.empty())
        points = controlPoints;
    else if (uControlCount >= 1 && controlPolygon.size() > static_cast<std::size_t>(uControlCount))
        points.assign(controlPolygon.begin(), controlPolygon.begin() + uControlCount + 1);
    // Two points are the least that allow degree 1; they also keep the clamp of uDegree to 1 .. n
    // valid.
    if (points.size() < 2 || points.size() > static_cast<std::size_t>(kMaxSampleCount)) return false;
    for (CVector& point : points) {
        if (!Finite(point)) return false;
        if (!(point.w > 0)) point.w = 1.0;
    }
    const int n = static_cast<int>(points.size()) - 1;
    const bool chain = IsBezierChain();
    int p = chain ? 3 : std::clamp(uDegree, 1, n);
    std::vector<double> K;
    // Stored knots are kept only if the degree did not have to be clamped. With three points and
    // uDegree 3, p becomes 2 and the old knots no longer match, so 2 + 2 + 2 = 6 new ones are
    // made.
    if (!chain && p == uDegree && UsableKnots(uKnots, n, p)) {
        K.assign(uKnots.begin(), uKnots.begin() + n + p + 2);
    } else {
        K.assign(static_cast<std::size_t>(n + p + 2), 0.0);
        if (chain)
            MakePiecewiseBezierKnots(0.0, n + 1, p, K);
        else
            MakeClampedKnots(n, p, K, 0.0, 1.0);
    }
    // Every profile over [0, 1], so that their knots can be merged.
    const double a = K.front(), span = K.back() - K.front();
    // {2, 2, 4, 6, 6} becomes {0, 0, 0.5, 1, 1}. The clamp keeps rounding from pushing a knot
    // outside the range.
    for (double& knot : K)
        knot = std::clamp((knot - a) / span, 0.0, 1.0);
    uDegree = p;
    uControlCount = n;
    controlPoints = points;
    controlPolygon = std::move(points);
    uKnots = std::move(K);
    uMin = 0.0;
    uMax = 1.0;
    return true;
}

bool CBezier::HasFiniteGrid() const {
    if (uControlCount < 0 || vControlCount < 0 || wControlCount < 0) return false;
    // The counts are highest indices: 3, 3 and 0 stand for 4 * 4 * 1 = 16 points.
    const std::int64_t count = (std::int64_t{uControlCount} + 1) * (std::int64_t{vControlCount} + 1) *
                               (std::int64_t{wControlCount} + 1);
    if (count > static_cast<std::int64_t>(controlGrid.size())) return false;
    // Checks the points in use; filler behind them in the grid does not count.
    return std::all_of(controlGrid.begin(), controlGrid.begin() + count, Finite);
}

// Changes the profiles in place, and a false return can leave some of them already raised or
// refined. On success p and M hold the common degree and knots, and the profiles agree in point
// count.
bool MakeProfilesCompatible(const std::vector<CBezier*>& used, int& p, std::vector<double>& M) {
    for (CBezier* profile : used)
        if (profile == nullptr || !profile->ToHighestIndexReading()) return false;
    if (used.empty()) return false;

    // One degree: the lower ones raised a degree at a time.
    p = 0;
    for (const CBezier* profile : used)
        p = std::max(p, profile->uDegree);
    for (CBezier* profile : used) {
        while (profile->uDegree < p) {
            const int before = profile->uDegree;
            profile->ElevateDegree();
            // The raise leaves the point count in uControlCount.
            const int points = std::clamp(profile->uControlCount, 0, static_cast<int>(profile->controlPolygon.size()));
            // ToHighestIndexReading reads controlPoints first, so without this copy it would bring
            // back the points from before the raise. It also turns the point count back into a
            // highest index.
            profile->controlPoints.assign(profile->controlPolygon.begin(), profile->controlPolygon.begin() + points);
            // A raise that changes nothing would otherwise keep this loop running forever.
            if (profile->uDegree == before || !profile->ToHighestIndexReading()) return false;
        }
    }

    // One knot vector: the union of all, inserted where a profile lacks a knot.
    M = used.front()->uKnots;
    for (std::size_t r = 1; r < used.size(); ++r)
        M = MergeKnots(M, used[r]->uKnots);
    std::vector<double> inner;
    // Distinct values strictly inside the range; the end knots are not inserted, just compared at
    // the end.
    for (double x : M)
        if (x > 0.0 && x < 1.0 && (inner.empty() || inner.back() != x)) inner.push_back(x);
    for (CBezier* profile : used) {
        int points = profile->uControlCount + 1;
        for (double x : inner) {
            // Degree 1 profiles with knots {0, 0, 0.5, 1, 1} and {0, 0, 0.25, 1, 1} merge to {0,
            // 0, 0.25, 0.5, 1, 1}. Each lacks one value and grows from three points to four. The
            // cap at p limits what is inserted for a knot repeated more often.
            const long need = std::min<long>(Multiplicity(M, x), p);
            while (Multiplicity(profile->uKnots, x) < need) {
                const int before = points;
                InsertKnot(profile, x, p, profile->uKnots, profile->controlPolygon, &points);
                // An unchanged point count means the insertion was refused, and repeating it would
                // not end.
                if (points == before) return false;
            }
        }
        profile->uControlCount = points - 1;
        profile->controlPoints.assign(profile->controlPolygon.begin(), profile->controlPolygon.begin() + points);
    }
    const int nu = used.front()->uControlCount;
    // The final check catches what insertion could not level out, such as end knots of different
    // multiplicity.
    for (const CBezier* profile : used)
        if (profile->uControlCount != nu || profile->uKnots != M) return false;
    return true;
}

// Lofts the first count profiles with a cubic in v. The profiles run along u; the v direction has
// two more control points than there are profiles. The w members are left to the caller.
bool CBezier::BuildLoft(const std::vector<CBezier*>& profiles, int count) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    if (count < 2 || profiles.size() < static_cast<std::size_t>(count)) return false;
    const std::vector<CBezier*> used(profiles.begin(), profiles.begin() + count);
    int p = 0;
    std::vector<double> M;
    if (!MakeProfilesCompatible(used, p, M)) return false;
    const int nu = used.front()->uControlCount;

    uDegree = p;
    uControlCount = nu;
    uKnots = M;
    uMin = 0.0;
    uMax = 1.0;
    uSampleCount = nu + 1;
    vDegree = 3;
    // Highest index count + 1 and degree 3 need count + 6 knots: two profiles give four rows and 8
    // knots.
    vKnots.assign(static_cast<std::size_t>(count + 6), 0.0);
    MakeClampedKnots(count + 1, 3, vKnots, 0.0, 1.0);
    vMin = 0.0;
    vMax = 1.0;
    const std::size_t row = static_cast<std::size_t>(nu) + 1;
    controlPolygon.clear();
    for (const CBezier* profile : used)
        controlPolygon.insert(controlPolygon.end(), profile->controlPolygon.begin(),
                              profile->controlPolygon.begin() + static_cast<std::ptrdiff_t>(row));

    controlGrid.assign(static_cast<std::size_t>(count + 2) * row, CVector(0, 0, 0, 1));
    std::vector<CVector> column(static_cast<std::size_t>(count));
    std::vector<CVector> solved;
    // Column i collects point i of the profiles and is interpolated as a curve of its own. All
    // columns share vKnots, so their solutions line up as rows of one net.
    for (std::size_t i = 0; i < row; ++i) {
        for (int r = 0; r < count; ++r)
            column[static_cast<std::size_t>(r)] = controlPolygon[static_cast<std::size_t>(r) * row + i];
        solved.assign(static_cast<std::size_t>(count + 2), CVector(0, 0, 0, 1));
        InterpolateCurvePoints(column, count - 1, 3, vKnots, solved);
        for (int j = 0; j < count + 2; ++j) {
            const CVector& q = solved[static_cast<std::size_t>(j)];
            // Row j, column i. The weight is set to 1, so weights of the profiles do not reach the
            // net.
            controlGrid[row * static_cast<std::size_t>(j) + i] = CVector(q.x, q.y, q.z, 1.0);
        }
    }
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    vControlCount = count + 1;
    vSampleCount = count + 2;
    return true;
}

namespace {
// The four-corner patch: a cubic (at most) net through the first and last
// points of the first two profiles, with the knots of two auxiliary lofts
// when they fit the net.
bool BuildCornerPatch(CBezier& target, const std::vector<CBezier*>& profiles, int count) {
    if (count < 4 || profiles.size() < 4) return false;
    std::vector<std::unique_ptr<CBezier>> copies;
    for (int k = 0; k < 4; ++k) {
        if (profiles[static_cast<std::size_t>(k)] == nullptr) return false;
        auto copy = std::make_unique<CBezier>();
        // The lofts below refine and raise their profiles, so they get copies and the caller's
        // curves stay unchanged.
        copy->CopyFrom(*profiles[static_cast<std::size_t>(k)]);
        if (!copy->ToHighestIndexReading()) return false;
        copies.push_back(std::move(copy));
    }
    // Read before the lofts rewrite the copies. c0 to c1 is the edge at v = 0 and c2 to c3 the
    // edge at v = 1; profiles 2 and 3 contribute no corner, just knots through T.
    const CVector c0 = copies[0]->controlPolygon.front(), c1 = copies[0]->controlPolygon.back();
    const CVector c2 = copies[1]->controlPolygon.front(), c3 = copies[1]->controlPolygon.back();
    CBezier S, T;
    if (!S.BuildLoft({copies[0].get(), copies[1].get()}, 2) || !T.BuildLoft({copies[2].get(), copies[3].get()}, 2))
        return false;
    const int d = std::clamp(S.uDegree, 1, 3);
    std::vector<double> U(static_cast<std::size_t>(3 + d + 2), 0.0);
    MakeClampedKnots(3, d, U, 0.0, 1.0);
    std::vector<CVector> corners(50, CVector(0, 0, 0, 1));
    corners[0] = c0;
    corners[1] = c1;
    corners[2] = c2;
    corners[3] = c3;
    std::vector<CVector> net;
    if (d == 3) {
        net = InterpolateSurfacePoints(corners, 1, 1, d, U);
    } else {
        // The cubic interpolation has no lower-degree form: the net that
        // reproduces the bilinear patch through the corners instead, each
        // point at its knots' average (Greville) in u and v.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                // The average of the d knots after knot k. For d = 2 and knots {0, 0, 0, 0.5, 1,
                // 1, 1} the four points sit at 0, 0.25, 0.75 and 1.
                auto greville = [&](int k) {
                    double sum = 0;
                    for (int r = 1; r <= d; ++r)
                        sum += U[static_cast<std::size_t>(k + r)];
                    return sum / d;
                };
                const double s = greville(i), t = greville(j);
                const auto blend = [&](double a, double b, double c, double e) {
                    return (1 - s) * (1 - t) * a + s * (1 - t) * b + (1 - s) * t * c + s * t * e;
                };
                net.push_back(CVector(blend(c0.x, c1.x, c2.x, c3.x), blend(c0.y, c1.y, c2.y, c3.y),
                                      blend(c0.z, c1.z, c2.z, c3.z), 1.0));
            }
    }
    // The copy below reads 16 points, four by four. The target's fields are first written after
    // this check.
    if (net.size() < 16) return false;
    target.uDegree = target.vDegree = d;
    target.uControlCount = target.vControlCount = 3;
    target.EnsureGridSize(2500);
    target.EnsureSurfaceParams();
    for (std::size_t k = 0; k < 16; ++k)
        target.controlGrid[k] = CVector(net[k].x, net[k].y, net[k].z, 1.0);
    // The loft's knots suit the net only with four columns, the same degree and 3 + d + 2 values.
    // A loft of degree 5 fails, since d was clamped to 3, and U is used.
    const bool fits = [](const CBezier& loft, int degree) {
        return loft.uControlCount == 3 && loft.uDegree == degree && loft.uKnots.size() == 3u + degree + 2u;
    }(S, d);
    target.uKnots = fits ? S.uKnots : U;
    const bool fitsT = T.uControlCount == 3 && T.uDegree == d && T.uKnots.size() == U.size();
    target.vKnots = fits && fitsT ? T.uKnots : U;
    target.uMin = target.vMin = 0.0;
    target.uMax = target.vMax = 1.0;
    // Enough samples to show the cubic net smoothly.
    target.uSampleCount = target.vSampleCount = 12;
    return true;
}
} // namespace

bool CBezier::BuildSurface(const std::string& kind, const std::vector<CBezier*>& profiles, int count,
                           float thickness) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    // Keeps the builders from being asked for more profiles than were passed.
    count = std::min<int>(count, static_cast<int>(profiles.size()));
    bool built = false;
    if (kind == "loft")
        built = BuildLoft(profiles, count);
    else if (kind == "simplerevol")
        built = BuildLoft(profiles, count) && BuildRevolution(profiles, count);
    else if (kind == "extrus" || kind == "extrus2" || kind == "gextrusion")
        built = BuildExtrusion(profiles, count);
    else if (kind == "coon")
        built = BuildCornerPatch(*this, profiles, count);

    // A thickness of NaN or infinity counts as none, so no second layer is made.
    const double t = std::isfinite(thickness) ? thickness : 0.0;
    if (built && t != 0.0 && uControlCount >= 1 && vControlCount >= 0) {
        wControlCount = 1;
        wDegree = 1;
        wSampleCount = 1;
        FillUniformInside(0.0, 1.0, 1, wParams);
        wKnots = {0.0, 0.0, 1.0, 1.0};
        const std::size_t cols = static_cast<std::size_t>(uControlCount) + 1;
        const std::size_t rows = static_cast<std::size_t>(vControlCount) + 1;
        const std::size_t layer = cols * rows;
        // The resize keeps the first layer where it is; the second starts right behind it. A four
        // by four net has points 0 to 15 below and 16 to 31 above.
        controlGrid.resize(std::max<std::size_t>(layer * 2, 2500));
        auto P = [&](std::size_t i, std::size_t j) { return controlGrid[i + cols * j]; };
        const std::size_t nu = cols - 1, nv = rows - 1;
        // Kept outside both loops because not every point sets it. Inner points use the v
        // direction found at the left border of their row, and the last row, having no next one,
        // goes on with the direction found last.
        CVector tv(0, 0, 0, 1);
        for (std::size_t j = 0; j < rows; ++j) {
            for (std::size_t i = 0; i < cols; ++i) {
                const bool border = i == 0 || i == nu;
                if (border && j < nv) tv = CVector::Sub(P(i, j + 1), P(i, j));
                CVector offset(0, 0, 0, 1);
                if (border) {
                    const CVector tu = i == 0 ? CVector::Sub(P(1, j), P(0, j)) : CVector::Sub(P(nu, j), P(nu - 1, j));
                    offset = CVector::Scale(Unit(tu.Cross(tv)), t);
                } else {
                    // Adding unit normals gives both neighbouring edges the same say, whatever
                    // their lengths. Normals that cancel out give a zero offset.
                    const CVector left = Unit(CVector::Sub(P(i, j), P(i - 1, j)).Cross(tv));
                    const CVector right = Unit(CVector::Sub(P(i + 1, j), P(i, j)).Cross(tv));
                    offset = CVector::Scale(Unit(CVector::Add(left, right)), t);
                }
                const CVector& q = P(i, j);
                controlGrid[layer + i + cols * j] = CVector(q.x + offset.x, q.y + offset.y, q.z + offset.z, q.w);
            }
        }
    } else {
        // Also reached when the build failed: the w direction shrinks to a single layer with one
        // parameter and a knot range of 0 to 1.
        wControlCount = 0;
        wDegree = 0;
        wSampleCount = 0;
        if (wParams.empty()) wParams.push_back(0.0);
        if (wKnots.size() < 2) wKnots = {0.0, 1.0};
    }

    // The flag is raised just for the meshing call. Meshing runs even after a failed build, so
    // false from this method does not mean that the figure is unchanged.
    isSurface = true;
    BuildSurfaceMesh();
    isSurface = false;
    GridToOutlines();
    return built && HasFiniteGrid();
}
