// Small surface builders of the curve figure: box, sphere and planes, the
// chain through profiles, the grid's degree raise, the exact revolved surface
// and the ruled surface; and the flattened drawing of a spline.

#include "figures/curves/CBezier.h"

#include "figures/surfaces/SurfaceBuilding.h"
#include "geometry/CAABB.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>

namespace {
// Fills control nets for simple surfaces and draws a flattened spline. The net builders set point
// counts, degrees, knots and grid together, with counts held as highest indices and points stored
// u first, then v, then w. Sphere and revolved surface share RingAbout, which lays nine points
// around an axis to go with FullCircleKnots. The revolved and ruled surfaces mesh themselves at
// the end, while box, sphere, planes and chain just set the fields. ElevateSurfaceDegree raises a
// net line by line through ElevateDegreeOnce.
constexpr double kHalfRoot2 = 0.70710678118654752440;

CVector Plain(double x, double y, double z) { return CVector(x, y, z, 1.0); }

} // namespace

const std::vector<double>& FullCircleKnots() {
    // Nine points of degree 2 need 8 + 2 + 2 = 12 knots. The doubled inner knots split the ring
    // into four quadratic arcs, a quarter turn each.
    static const std::vector<double> knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    return knots;
}

// Writes the square around a circle: p lies on the circle, a is its centre, and s must be
// perpendicular to p - a and as long. For a = (0, 0), p = (1, 0), s = (0, 1) the points run (1,
// 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1), (1, 0). The grid must already
// reach index column + 8 * stride.
void RingAbout(CVector p, CVector a, CVector s, std::vector<CVector>& grid, std::size_t column, std::size_t stride,
               bool rational) {
    const CVector b = Plain(2 * a.x - p.x, 2 * a.y - p.y, 2 * a.z - p.z);
    const CVector points[9] = {p,
                               CVector::Add(p, s),
                               CVector::Add(a, s),
                               CVector::Add(b, s),
                               b,
                               CVector::Sub(b, s),
                               CVector::Sub(a, s),
                               CVector::Sub(p, s),
                               p};
    for (std::size_t k = 0; k < 9; ++k) {
        CVector q = Plain(points[k].x, points[k].y, points[k].z);
        // Odd points are the square's corners. With this weight the arcs are exact circles; with
        // weight 1 the curve still meets the quarter points but bulges between them, to about 1.06
        // times the radius.
        q.w = rational && k % 2 == 1 ? kHalfRoot2 : 1.0;
        grid[column + stride * k] = q;
    }
}

namespace {
// Grid points 0 .. count - 1 are the box's corners of the same numbers (bit 1
// max x, bit 2 max y, bit 4 max z), weight 1.
void CornersToGrid(const CAABB& box, int count, std::vector<CVector>& grid) {
    // The corner numbering equals the grid order of a net with two points per direction, so no
    // reordering is needed. A count of 4 takes the face at minimum z.
    for (int k = 0; k < count; ++k) {
        const CVector corner = box.Corner(k);
        grid[static_cast<std::size_t>(k)] = Plain(corner.x, corner.y, corner.z);
    }
}
} // namespace

// Two points and degree 1 in u, v and w make the box a solid with straight edges. No mesh is built
// here.
void CBezier::BuildBoxVolume(CVector centre, float halfSize) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    CAABB box;
    box.Update(centre);
    box.Inflate(halfSize);
    CornersToGrid(box, 8, controlGrid);
    uControlCount = vControlCount = wControlCount = 1;
    uDegree = vDegree = wDegree = 1;
    uSampleCount = vSampleCount = wSampleCount = 1;
    uMin = vMin = 0.0;
    uMax = vMax = 1.0;
    uKnots = vKnots = wKnots = {0, 0, 1, 1};
    wParams = {0.0, 1.0};
}

// Sweeps a meridian of six points around the work plane's U direction. The meridian has degree 1,
// so the surface is straight between its points.
void CBezier::BuildSphereSurface(CVector centre, float radius) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    CVector U, V;
    U.SetToPlaneU();
    V.SetToPlaneV();
    // The meridian from pole to pole, in single precision.
    controlPolygon.assign(6, CVector(0, 0, 0, 1));
    float theta = 1.5707964f;
    // Five equal steps lead from a quarter turn above to a quarter turn below: about 90, 54, 18,
    // -18, -54 and -90 degrees. The sine goes with U, so the poles lie on the U axis through the
    // centre.
    for (std::size_t i = 0; i < 6; ++i, theta -= 0.62831855f) {
        const double c = radius * std::cos(theta), s = radius * std::sin(theta);
        controlPolygon[i] = Plain(centre.x + V.x * c + U.x * s, centre.y + V.y * c + U.y * s,
                                  centre.z + V.z * c + U.z * s);
    }
    uControlCount = 5;
    vControlCount = 8;
    wControlCount = 0;
    uDegree = 1;
    vDegree = 2;
    wDegree = 0;
    uSampleCount = 5;
    vSampleCount = 8;
    wSampleCount = 0;
    uMin = vMin = 0.0;
    uMax = vMax = 1.0;
    // Highest index 5 and degree 1 need 5 + 1 + 2 = 8 knots.
    uKnots.assign(8, 0.0);
    MakeClampedKnots(5, 1, uKnots, 0.0, 1.0);
    vKnots = FullCircleKnots();
    wKnots = {0.0, 1.0};
    if (wParams.empty()) wParams.push_back(0.0);
    wParams[0] = 0.0;
    // Dividing by the squared length makes the projection below right even if U is not of unit
    // length.
    const double uu = U.Dot(U);
    const double uLength = std::sqrt(uu);
    const CVector e = Plain(U.x / uLength, U.y / uLength, U.z / uLength);
    for (std::size_t i = 0; i < 6; ++i) {
        const CVector& p = controlPolygon[i];
        const CVector r = CVector::Sub(p, centre);
        // Splits the point into a part along the axis and a part q away from it. The ring's centre
        // is the foot on the axis, and e, being a unit vector perpendicular to q, gives s the
        // length of q. At the poles q is almost zero and the ring shrinks to nearly a point.
        const CVector along = CVector::Scale(U, r.Dot(U) / uu);
        const CVector q = CVector::Sub(r, along);
        const CVector s = e.Cross(q);
        // The meridian index is the column and 6 the stride, so a ring runs along v. The weights
        // are all 1 here.
        RingAbout(p, CVector::Add(centre, along), Plain(s.x, s.y, s.z), controlGrid, i, 6, false);
    }
}

namespace {
// The flat one-cell patch over four corners in grid order.
void MakeBilinearPatch(CBezier& c) {
    // Sets everything but the grid; the callers put the four corners into points 0 to 3
    // beforehand, in the order (0, 0), (1, 0), (0, 1), (1, 1) of u and v.
    c.EnsureSurfaceParams();
    c.uControlCount = c.vControlCount = 1;
    c.wControlCount = 0;
    c.uDegree = c.vDegree = 1;
    c.wDegree = 0;
    c.uMin = c.vMin = 0.0;
    c.uMax = c.vMax = 1.0;
    c.uSampleCount = c.vSampleCount = 1;
    c.wSampleCount = 0;
    FillUniform(0.0, 1.0, 0, c.wParams);
    c.wKnots = {0.0, 1.0};
    FillUniform(0.0, 1.0, 1, c.uParams);
    c.uKnots = {0, 0, 1, 1};
    FillUniform(0.0, 1.0, 1, c.vParams);
    c.vKnots = {0, 0, 1, 1};
}
} // namespace

bool CBezier::MakePlaneFromRectangle(const CFigure& rectangle) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    const CMesh& mesh = rectangle.GetMesh();
    // A walk around the outline visits 0, 1, 2, 3, but the grid goes row by row, so the last two
    // trade places. Without the swap the patch would cross itself.
    constexpr int kCorner[4] = {0, 1, 3, 2};
    // Checked for all four before the first corner is written, so a missing vertex does not leave
    // a half-filled patch.
    for (int id : kCorner)
        if (!mesh.HasVertex(id)) return false;
    for (std::size_t k = 0; k < 4; ++k) {
        const CVector p = mesh.GetVertexPosition(kCorner[k]);
        controlGrid[k] = Plain(p.x, p.y, p.z);
    }
    MakeBilinearPatch(*this);
    return true;
}

void CBezier::MakePlaneFromCorners(CVector a, CVector b) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    CAABB box;
    box.Update(a);
    box.Update(b);
    // Takes the box's lower z face: (0, 0, 5) and (2, 1, 3) give a patch at z = 3 from (0, 0) to
    // (2, 1), whichever corner comes first.
    CornersToGrid(box, 4, controlGrid);
    MakeBilinearPatch(*this);
}

// Makes one polyline of degree 1 with a segment per profile. A null profile or one with fewer than
// two points ends the call before any field changes.
void CBezier::ChainProfiles(const std::vector<CBezier*>& profiles) {
    const int n = static_cast<int>(profiles.size());
    for (const CBezier* profile : profiles)
        if (profile == nullptr || profile->controlPolygon.size() < 2) return;
    if (n == 0) return;
    vControlCount = vDegree = wControlCount = wDegree = 0;
    uDegree = 1;
    uControlCount = n;
    uSampleCount = n;
    // Highest index n and degree 1 need n + 3 knots. Two profiles give {0, 0, 0.5, 1, 1}; the loop
    // fills indices 1 to n + 1, the ends are set apart.
    uKnots.assign(static_cast<std::size_t>(n) + 3, 0.0);
    for (int i = 1; i <= n + 1; ++i)
        uKnots[static_cast<std::size_t>(i)] = static_cast<double>(i - 1) / n;
    uKnots[static_cast<std::size_t>(n) + 2] = 1.0;
    controlPolygon.assign(static_cast<std::size_t>(n) + 1, CVector(0, 0, 0, 1));
    // Point k + 1 is overwritten by the start of the next profile. Where two profiles do not meet,
    // the later one's start counts; the end point is kept just from the last.
    for (std::size_t k = 0; k < profiles.size(); ++k) {
        controlPolygon[k] = profiles[k]->controlPolygon[0];
        controlPolygon[k + 1] = profiles[k]->controlPolygon[1];
    }
}

void CBezier::DrawFlattenedSpline(CDC* dc) {
    if (dc == nullptr) return;
    // Here the member holds the number of points, not the highest index as in the surface
    // builders.
    uControlCount = ControlPointCount();
    const int count = uControlCount;
    // PolyBezier takes one start point and three more per segment: 4, 7, 10 and so on.
    if (count < 4 || (count - 1) % 3 != 0) return;
    std::vector<CPoint> control;
    control.reserve(controlPoints.size());
    for (const CVector& p : controlPoints)
        control.push_back(p.ToScreenPoint());
    dc->BeginPath();
    dc->PolyBezier(control.data(), count);
    dc->EndPath();
    dc->FlattenPath();
    // With size 0 GetPath returns the number of points without copying them, which sizes the two
    // buffers below.
    const int flattened = dc->GetPath(nullptr, nullptr, 0);
    if (flattened <= 0 || flattened > kMaxSampleCount) return;
    std::vector<CPoint> pathPoints(static_cast<std::size_t>(flattened));
    std::vector<std::uint8_t> types(static_cast<std::size_t>(flattened));
    if (dc->GetPath(pathPoints.data(), types.data(), flattened) < 0) return;
    // Samples only of a curve whose knots can be evaluated.
    if (uDegree < 1 || uKnots.size() < static_cast<std::size_t>(count) + static_cast<std::size_t>(uDegree) + 1)
        return;
    uSampleCount = flattened;
    uParams.resize(static_cast<std::size_t>(flattened) + 1);
    FillUniform(0.0, 1.0, flattened, uParams);
    std::vector<CPoint> samples;
    samples.reserve(static_cast<std::size_t>(flattened));
    for (int j = 0; j < flattened; ++j)
        samples.push_back(EvaluateNurbsPoint(uDegree, controlPoints, count, uParams[static_cast<std::size_t>(j)], uKnots)
                              .ToScreenPoint());
    CBrush brush;
    brush.CreateSolidBrush(m_fillRgb);
    const CPen previousPen = dc->SelectObject(MakeStrokePen());
    const CBrush previousBrush = dc->SelectObject(brush);
    dc->Polyline(samples.data(), static_cast<int>(samples.size()));
    // The old pen and brush go back before the local brush is destroyed, since a GDI object must
    // not be deleted while it is selected.
    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}

// ---- Grid degree raise, revolved and ruled surfaces ---------------------------------

void CBezier::ElevateDegreeOnce(int& n, int& p, std::vector<double>& knots, const std::vector<CVector>& points,
                                std::vector<CVector>& out) {
    // The raise runs on a scratch curve, so this figure's own points, knots and degree stay as
    // they are. elevatedPoints and elevatedLast are taken over on success.
    CBezier scratch;
    scratch.uDegree = p;
    scratch.uControlCount = n;
    scratch.controlPolygon = points;
    scratch.uKnots = knots;
    scratch.ElevateDegree();
    // An unchanged p is the sign of failure for the caller; n, knots and out are then untouched.
    if (scratch.uDegree == p) return;
    elevatedPoints = scratch.elevatedPoints;
    elevatedLast = scratch.elevatedLast;
    const int count = std::clamp(scratch.uControlCount, 0, static_cast<int>(scratch.controlPolygon.size()));
    out.assign(scratch.controlPolygon.begin(), scratch.controlPolygon.begin() + count);
    // The raise leaves a point count, so one is taken off to get back to the highest index.
    n = count - 1;
    p = scratch.uDegree;
    knots = scratch.uKnots;
}

// Raises u along the rows, then v along the columns of the result. A two by two net taken to
// degree 2 both ways first has two rows of three points, then three columns of three.
void CBezier::ElevateSurfaceDegree(int uTarget, int vTarget) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    if (!HasFiniteGrid() || uDegree < 1 || vDegree < 1) return;
    const std::size_t layers = static_cast<std::size_t>(wControlCount) + 1;
    // lines[l] holds line l of a direction: rows (u) or columns (v), layer by layer.
    std::vector<std::vector<CVector>> lines;
    auto raise = [this, layers](std::vector<std::vector<CVector>>& lines, int& n, int& p, std::vector<double>& knots,
                                int target) {
        // Goes up one degree per pass. A pass takes effect after its last line has succeeded; if a
        // line fails, the lines, count, degree and knots all stay at the last complete degree.
        while (p < target) {
            int n1 = n, p1 = p;
            std::vector<double> k1;
            std::vector<std::vector<CVector>> raised;
            for (const std::vector<CVector>& line : lines) {
                // ElevateDegreeOnce changes its arguments, and the next line must start from the
                // same count, degree and knots. As the lines share these, the values of the last
                // one hold for all.
                int nl = n, pl = p;
                std::vector<double> kl = knots;
                std::vector<CVector> out;
                ElevateDegreeOnce(nl, pl, kl, line, out);
                if (pl == p) return;
                n1 = nl, p1 = pl, k1 = kl;
                raised.push_back(std::move(out));
            }
            lines = std::move(raised);
            n = n1, p = p1, knots = std::move(k1);
        }
        (void)layers;
    };
    const std::size_t cols = static_cast<std::size_t>(uControlCount) + 1;
    const std::size_t rows = static_cast<std::size_t>(vControlCount) + 1;
    for (std::size_t k = 0; k < layers; ++k)
        for (std::size_t j = 0; j < rows; ++j)
            lines.emplace_back(controlGrid.begin() + static_cast<std::ptrdiff_t>(cols * (j + rows * k)),
                               controlGrid.begin() + static_cast<std::ptrdiff_t>(cols * (j + rows * k) + cols));
    int nu = uControlCount, pu = uDegree;
    // uKnots is replaced inside the call, while uControlCount and uDegree follow at the end of the
    // method. Until then nu and pu are the values that match the lines.
    raise(lines, nu, pu, uKnots, uTarget);
    // Columns of the raised rows.
    const std::size_t newCols = static_cast<std::size_t>(nu) + 1;
    std::vector<std::vector<CVector>> columns;
    for (std::size_t k = 0; k < layers; ++k)
        for (std::size_t i = 0; i < newCols; ++i) {
            std::vector<CVector> column;
            // Row j of layer k is line j + rows * k, the order in which the rows were collected.
            for (std::size_t j = 0; j < rows; ++j)
                column.push_back(lines[j + rows * k][i]);
            columns.push_back(std::move(column));
        }
    int nv = vControlCount, pv = vDegree;
    raise(columns, nv, pv, vKnots, vTarget);
    const std::size_t newRows = static_cast<std::size_t>(nv) + 1;
    // Overwriting the grid is possible at this stage because the columns hold their own copies of
    // the points.
    controlGrid.assign(std::max<std::size_t>(newCols * newRows * layers, 2500), CVector(0, 0, 0, 1));
    for (std::size_t k = 0; k < layers; ++k)
        for (std::size_t i = 0; i < newCols; ++i)
            for (std::size_t j = 0; j < newRows; ++j)
                controlGrid[i + newCols * (j + newRows * k)] = columns[i + newCols * k][j];
    uControlCount = nu;
    uDegree = pu;
    vControlCount = nv;
    vDegree = pv;
}

void CBezier::BuildRevolvedSurface(const CBezier& profile, const CFigure& axis) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    // Works on a copy, since the reading would otherwise rewrite the caller's profile.
    CBezier P;
    P.CopyFrom(profile);
    if (!P.ToHighestIndexReading()) return;
    // The axis: the figure's first outline segment, else its first outline
    // polyline from end to end (a curve's control points when it has none).
    CVector A, B;
    if (!axis.GetOutlineA().empty() && !axis.GetOutlineB().empty()) {
        A = axis.GetOutlineA().front();
        B = axis.GetOutlineB().front();
    } else if (const auto* curve = dynamic_cast<const CBezier*>(&axis)) {
        CBezier copy;
        copy.CopyFrom(*curve);
        if (!copy.ToHighestIndexReading()) return;
        A = copy.controlPolygon.front();
        B = copy.controlPolygon.back();
    } else {
        const OutlinePolylines lines = axis.GetOutlinePolylines();
        if (lines.empty() || lines.front().size() < 2) return;
        A = lines.front().front();
        B = lines.front().back();
    }
    const CVector d = CVector::Sub(B, A);
    const double dd = d.Dot(d);
    // Refuses an axis shorter than about 1e-9, whose direction could not be computed, and by the
    // negated test a NaN as well. The counts, degrees and knots are still untouched at this point.
    if (!(dd > 1e-18) || !std::isfinite(dd)) return;
    const double length = std::sqrt(dd);
    const CVector e = Plain(d.x / length, d.y / length, d.z / length);

    uControlCount = P.uControlCount;
    uDegree = P.uDegree;
    uMin = P.uMin;
    uMax = P.uMax;
    uKnots = P.uKnots;
    uParams = P.uParams;
    // Four samples per control span: highest index 3 gives 12.
    uSampleCount = std::max(uControlCount, 1) * 4;
    vDegree = 2;
    vControlCount = 8;
    vKnots = FullCircleKnots();
    vMin = 0.0;
    vMax = 1.0;
    vSampleCount = 16;
    wControlCount = wDegree = wSampleCount = 0;
    wKnots = {0.0, 1.0};
    if (wParams.empty()) wParams.push_back(0.0);
    const std::size_t row = static_cast<std::size_t>(uControlCount) + 1;
    controlGrid.assign(std::max<std::size_t>(row * 9, 2500), CVector(0, 0, 0, 1));
    for (std::size_t i = 0; i < row; ++i) {
        const CVector& p = P.controlPolygon[i];
        const CVector v = CVector::Sub(p, A);
        // The foot of the point on the axis. For A = (0, 0, 0), B = (0, 0, 2) and p = (3, 0, 1)
        // the factor is 2 / 4 = 0.5, so c = (0, 0, 1), r = (3, 0, 0) and t = (0, 3, 0). A point on
        // the axis gives a ring of nine equal points.
        const CVector c = CVector::Add(A, CVector::Scale(d, v.Dot(d) / dd));
        const CVector r = CVector::Sub(p, c);
        const CVector t = e.Cross(r);
        RingAbout(Plain(p.x, p.y, p.z), c, Plain(t.x, t.y, t.z), controlGrid, i, row, true);
    }
    isSurface = true;
    BuildSurfaceMesh();
    isSurface = false;
}

// Joins two curves by straight lines. Both are rewritten to a common degree and knot vector,
// possibly in part even when the call gives up and leaves this surface's net unset.
void CBezier::BuildRuledSurface(CBezier& a, CBezier& b) {
    EnsureGridSize(2500);
    EnsureSurfaceParams();
    int p = 0;
    std::vector<double> knots;
    if (!MakeProfilesCompatible({&a, &b}, p, knots)) return;
    uDegree = p;
    uControlCount = a.uControlCount;
    uKnots = knots;
    uMin = vMin = 0.0;
    uMax = vMax = 1.0;
    vControlCount = 1;
    vDegree = 1;
    vKnots = {0, 0, 1, 1};
    uSampleCount = std::max(uControlCount, 1) * 4;
    vSampleCount = 1;
    wControlCount = wDegree = wSampleCount = 0;
    wKnots = {0.0, 1.0};
    if (wParams.empty()) wParams.push_back(0.0);
    const std::size_t row = static_cast<std::size_t>(uControlCount) + 1;
    controlGrid.assign(std::max<std::size_t>(row * 2, 2500), CVector(0, 0, 0, 1));
    // The points of a form the row at v = 0, those of b the row at v = 1. They are copied with
    // their weights.
    std::copy(a.controlPolygon.begin(), a.controlPolygon.begin() + static_cast<std::ptrdiff_t>(row), controlGrid.begin());
    std::copy(b.controlPolygon.begin(), b.controlPolygon.begin() + static_cast<std::ptrdiff_t>(row),
              controlGrid.begin() + static_cast<std::ptrdiff_t>(row));
    isSurface = true;
    BuildSurfaceMesh();
    isSurface = false;
}
