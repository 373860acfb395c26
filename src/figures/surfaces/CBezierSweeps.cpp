// Surfaces swept from profiles: the revolution about an axis curve and the
// straight, path and guided extrusions.

#include "figures/curves/CBezier.h"

#include "figures/surfaces/SurfaceBuilding.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "geometry/CAABB.h"
#include "geometry/splines/BSpline.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// x, y, z of a difference or sum; weight 1.
CVector Plain(double x, double y, double z) { return CVector(x, y, z, 1.0); }

// The vector in the work plane's axes: U * v.x + V * v.y + N * v.z.
CVector ToWorkPlane(const CVector& v) {
    CVector U, V, N;
    U.SetToPlaneU();
    V.SetToPlaneV();
    N.SetToPlaneNormal();
    return Plain(U.x * v.x + V.x * v.y + N.x * v.z, U.y * v.x + V.y * v.y + N.y * v.z,
                 U.z * v.x + V.z * v.y + N.z * v.z);
}

// A profile over the given points with the degree and knots of another.
std::unique_ptr<CBezier> SectionLike(const CBezier& model, const std::vector<CVector>& points) {
    // uControlCount is the index of the last point, not the number of points: four points give 3.
    // The points must therefore not be empty, and their number must match the model's, or the
    // copied knots no longer fit.
    auto section = std::make_unique<CBezier>();
    section->uDegree = model.uDegree;
    section->uKnots = model.uKnots;
    section->controlPoints = points;
    section->controlPolygon = points;
    section->uControlCount = static_cast<int>(points.size()) - 1;
    return section;
}
} // namespace

// The first profile gives only the axis, the second is the one turned. Every check comes before
// the first surface field is set, so a refused axis leaves degree, knots and counts as they were.
bool CBezier::BuildRevolution(const std::vector<CBezier*>& profiles, int count) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    if (count < 2 || profiles.size() < 2 || !profiles[0] || !profiles[1]) return false;
    CBezier& A = *profiles[0];
    CBezier& P = *profiles[1];
    if (!A.ToHighestIndexReading() || !P.ToHighestIndexReading()) return false;
    // The axis: from A's first control point along its first outline segment,
    // or to its last control point when it has no outline (a profile made
    // from a line).
    const CVector O = A.controlPolygon.front();
    const std::vector<CVector>& outline = A.GetOutlineA();
    CVector d = outline.size() >= 2 ? CVector::Sub(outline[1], outline[0])
                                    : CVector::Sub(A.controlPolygon.back(), A.controlPolygon.front());
    const double dd = d.Dot(d);
    // The negated comparison also refuses a NaN, which a plain dd <= 1e-18 would let through. The
    // limit is on the squared length, so an axis shorter than about 1e-9 counts as none.
    if (!(dd > 1e-18) || !std::isfinite(dd)) return false;
    const double length = std::sqrt(dd);
    const CVector e = Plain(d.x / length, d.y / length, d.z / length);

    const int n = P.uControlCount;
    uControlCount = n;
    uDegree = P.uDegree;
    uMin = P.uMin;
    uMax = P.uMax;
    uKnots = P.uKnots;
    uParams = P.uParams;
    uSampleCount = n;
    vSampleCount = 10;
    vDegree = 2;
    // Highest index again: nine control points a ring. With degree 2 that takes 8 + 2 + 2 = 12
    // knots.
    vControlCount = 8;
    vKnots = FullCircleKnots();
    vMin = 0.0;
    vMax = 1.0;
    const std::size_t row = static_cast<std::size_t>(n) + 1;
    // Nine rows of n + 1 points, one row for each ring position. The grid never gets smaller than
    // 2500 entries; with n = 3 only the first 36 belong to the surface.
    controlGrid.assign(std::max<std::size_t>(row * 9, 2500), CVector(0, 0, 0, 1));
    for (std::size_t i = 0; i < row; ++i) {
        CVector q = P.controlPolygon[i];
        const CVector r = CVector::Sub(q, O);
        // The foot of the point on the axis, relative to O. Dividing by dd lets d stay
        // unnormalised here.
        const CVector along = CVector::Scale(d, r.Dot(d) / dd);
        const CVector radial = CVector::Sub(r, along);
        // As e has length 1 and is perpendicular to radial, s is radial after a quarter turn, with
        // the same length. With the z axis through the origin, the point (2, 0, 5) has its foot at
        // (0, 0, 5), radial (2, 0, 0) and s (0, 2, 0). A point on the axis has both zero.
        const CVector s = e.Cross(radial);
        q.w = 1.0;
        RingAbout(q, CVector::Add(O, along), Plain(s.x, s.y, s.z), controlGrid, i, row, true);
    }
    return true;
}

// The count picks the kind: 1 is straight, 2 carries the first profile along the second, 3 goes
// from the first to the second along the third.
bool CBezier::BuildExtrusion(const std::vector<CBezier*>& profiles, int count) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    if (count < 1 || count > 3 || profiles.size() < static_cast<std::size_t>(count)) {
        vControlCount = count - 1;
        return false;
    }
    // All profiles are converted before any is read, because the code below takes uControlCount as
    // the index of the last control point.
    for (int k = 0; k < count; ++k)
        if (!profiles[static_cast<std::size_t>(k)] || !profiles[static_cast<std::size_t>(k)]->ToHighestIndexReading())
            return false;
    CBezier& P = *profiles[0];
    const int n = P.uControlCount;
    const std::size_t row = static_cast<std::size_t>(n) + 1;

    if (count == 1) {
        const double depth = ExtrusionDepth();
        if (!std::isfinite(depth)) return false;
        CVector N;
        N.SetToPlaneNormal();
        uDegree = P.uDegree;
        uControlCount = n;
        uMin = P.uMin;
        uMax = P.uMax;
        uKnots = P.uKnots;
        vDegree = 1;
        vControlCount = 1;
        vSampleCount = 1;
        vKnots = {0, 0, 1, 1};
        vMin = 0.0;
        vMax = 1.0;
        // At degree 1 the control points are the corners, and n steps let the evaluator take them
        // directly as vertices. A curved profile gets eight steps a control interval, at least 48:
        // n = 3 gives 48, n = 10 gives 80.
        uSampleCount = P.uDegree <= 1 ? n : std::max(8 * n, 48);
        controlGrid.assign(std::max<std::size_t>(row * 2, 2500), CVector(0, 0, 0, 1));
        for (std::size_t i = 0; i < row; ++i) {
            const CVector& q = P.controlPolygon[i];
            controlGrid[i] = Plain(q.x, q.y, q.z);
            controlGrid[row + i] = Plain(q.x + N.x * depth, q.y + N.y * depth, q.z + N.z * depth);
        }
        return true;
    }

    if (count == 2) {
        // Sections of P carried along the path T, turned to its tangent.
        const CBezier& T = *profiles[1];
        const int m = T.uControlCount;
        const std::vector<CVector> section0(P.controlPolygon.begin(), P.controlPolygon.begin() + n + 1);
        CAABB box;
        for (const CVector& q : section0)
            box.Update(q);
        const CVector c = box.Center();
        std::vector<std::unique_ptr<CBezier>> sections;
        // The first section is the profile as drawn, neither turned nor stretched; the loop starts
        // at path point 1.
        sections.push_back(SectionLike(P, section0));
        const std::vector<CVector>& path = T.controlPolygon;
        for (int k = 1; k <= m; ++k) {
            const std::size_t at = static_cast<std::size_t>(k);
            // An inner point takes its direction from both neighbours; the last has no next one
            // and uses the step that leads to it.
            const CVector t = k < m ? CVector::Sub(path[at + 1], path[at - 1]) : CVector::Sub(path[at], path[at - 1]);
            const CVector inPlane = ToWorkPlane(t);
            const double theta = std::atan2(inPlane.y, inPlane.x);
            const double cosine = std::cos(theta), sine = std::sin(theta);
            // Perpendicular to the x axis the stretch would be unbounded: none.
            const float f = k < m && std::fabs(cosine) > 1e-6 ? static_cast<float>(1.0 / cosine) : 1.0f;
            // Measured from the path's start, so only the path's shape counts, not where it was
            // drawn.
            const CVector shift = CVector::Sub(path[at], path[0]);
            std::vector<CVector> points;
            points.reserve(section0.size());
            for (const CVector& q : section0) {
                const double x = q.x - c.x, y = q.y - c.y, z = q.z - c.z;
                const double rx = x * cosine - y * sine, ry = x * sine + y * cosine;
                // Turning and stretching are about the box centre c. At 45 degrees f is about
                // 1.414, so a point 1 to the right of c turns to (0.707, 0.707) and is stretched
                // to (1, 1) before the shift.
                points.push_back(CVector(rx * f + shift.x + c.x, ry * f + shift.y + c.y, z * f + shift.z + c.z, q.w));
            }
            sections.push_back(SectionLike(P, points));
        }
        // Borrowed pointers: the sections own the curves and are destroyed when this method
        // returns.
        std::vector<CBezier*> list;
        for (auto& section : sections)
            list.push_back(section.get());
        return BuildLoft(list, static_cast<int>(list.size()));
    }

    // From the first section to the second, each inner row moved onto the guide.
    const CBezier& G = *profiles[2];
    const int g = G.uControlCount;
    if (!BuildLoft({profiles[0], profiles[1]}, 2)) return false;
    // Taken from the loft's result rather than from the first profile, since the rows cut out
    // below are the loft's.
    const std::size_t cols = static_cast<std::size_t>(uControlCount) + 1;
    // Both end rows are copied out before the grid is refilled, and the last one is located while
    // vControlCount is still the loft's.
    const std::vector<CVector> R0(controlGrid.begin(), controlGrid.begin() + static_cast<std::ptrdiff_t>(cols));
    const std::size_t last = cols * static_cast<std::size_t>(vControlCount);
    const std::vector<CVector> R1(controlGrid.begin() + static_cast<std::ptrdiff_t>(last),
                                  controlGrid.begin() + static_cast<std::ptrdiff_t>(last + cols));
    vSampleCount = g;
    // Across the sections the surface takes the guide's degree and knots, so it needs exactly the
    // guide's g + 1 rows.
    vDegree = G.uDegree;
    vControlCount = g;
    vKnots = G.uKnots;
    controlGrid.assign(std::max<std::size_t>(cols * (static_cast<std::size_t>(g) + 1), 2500), CVector(0, 0, 0, 1));
    for (int v = 0; v <= g; ++v) {
        // With g = 4, row 1 is three quarters first section and one quarter second.
        const double s = static_cast<double>(v) / g;
        CVector* rowStart = &controlGrid[cols * static_cast<std::size_t>(v)];
        for (std::size_t i = 0; i < cols; ++i)
            rowStart[i] = CVector((1 - s) * R0[i].x + s * R1[i].x, (1 - s) * R0[i].y + s * R1[i].y,
                                  (1 - s) * R0[i].z + s * R1[i].z, R0[i].w);
        // The end rows stay on the two sections; the guide moves only those between.
        if (v == 0 || v == g) continue;
        // One offset, taken at the row's first point before the row changes, serves the whole row,
        // so the section is shifted without being deformed.
        const CVector delta = ToWorkPlane(CVector::Sub(G.controlPolygon[static_cast<std::size_t>(v)], rowStart[0]));
        for (std::size_t i = 0; i < cols; ++i)
            rowStart[i] = Plain(rowStart[i].x + delta.x, rowStart[i].y + delta.y, rowStart[i].z + delta.z);
    }
    return true;
}
