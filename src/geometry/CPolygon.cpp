/*
 * Keeps an outline as a list of points and edits, measures, smooths and triangulates it. The first
 * count entries of points are the polygon; RemoveAt lowers count without shrinking the storage, so
 * loops that remove points end with SetSize or work on a temporary copy. Ear clipping repeats one
 * cycle: ScanForEar picks a corner through IsDiagonal, the caller records its triangle, and
 * RemoveAt takes the corner out. The orientation tests behind it work on x and y, with a positive
 * area meaning a left turn, so the clipping expects counter-clockwise corners. A closed outline
 * repeats its first point at the end, and several methods count on that extra entry.
 */
#include "geometry/CPolygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/ViewState.h"

using namespace polygon;

namespace {

constexpr float kDegrees = 57.29578f;
// The single-precision bounds of the tolerance tests.
constexpr float kTolerance = 0.001f;

// Degrees between u and v; plane-mapped lengths, raw dot product.
float AngleOf(CVector u, CVector v) {
    const double lu = CVector::Length(u, false);
    const double lv = CVector::Length(v, false);
    // NaN fails every ordered comparison, so RemoveStraightVertices keeps a vertex whose angle
    // cannot be measured.
    if (lu == 0.0 || lv == 0.0) return std::numeric_limits<float>::quiet_NaN();
    // Rounding can put an exactly straight turn just past +-1.
    const double c = std::clamp(u.Dot(v) / (lu * lv), -1.0, 1.0);
    return static_cast<float>(std::acos(c) * kDegrees);
}

// A length carries no sign, so the turning direction is taken from the z of the cross product.
float SignedLength(CVector cross) {
    const float len = static_cast<float>(CVector::Length(cross, false));
    return cross.z < 0.0 ? -len : len;
}

bool SamePlace(const CVector& a, const CVector& b) {
    return a.x == b.x && a.y == b.y;
}

double PlanarDistance(const CVector& a, const CVector& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// ---------------------------------------------------------------------------
// Predicates

namespace polygon {

namespace {

// The ear scans call these for every edge of the working polygon, so they
// work on references and plain doubles.
float TwiceArea(const CVector& a, const CVector& b, const CVector& c) {
    return static_cast<float>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// The z of (a - b) x (a - c), which rounds differently from TwiceArea.
bool Collinear(const CVector& a, const CVector& b, const CVector& c) {
    const float z = static_cast<float>((a.x - b.x) * (a.y - c.y) - (a.y - b.y) * (a.x - c.x));
    return std::fabs(z) < kTolerance;
}

// IsBetween once c is known to be collinear with a and b.
bool WithinSpan(const CVector& a, const CVector& b, const CVector& c) {
    // One axis is enough for a collinear point; y takes over for a vertical segment, whose x
    // values cannot tell its points apart. The ends belong to the span.
    if (a.x != b.x) return (a.x <= c.x && c.x <= b.x) || (b.x <= c.x && c.x <= a.x);
    return (a.y <= c.y && c.y <= b.y) || (b.y <= c.y && c.y <= a.y);
}

// SegmentsIntersect with each collinearity decided once: a proper crossing
// needs all four false, and each IsBetween needs its own true.
bool Intersect(const CVector& a, const CVector& b, const CVector& c, const CVector& d) {
    const bool abc = Collinear(a, b, c);
    const bool abd = Collinear(a, b, d);
    const bool cda = Collinear(c, d, a);
    const bool cdb = Collinear(c, d, b);
    if (!abc && !abd && !cda && !cdb)
        return ((TwiceArea(a, b, c) > 0.0f) != (TwiceArea(a, b, d) > 0.0f)) &&
               ((TwiceArea(c, d, a) > 0.0f) != (TwiceArea(c, d, b) > 0.0f));
    // Here at least one end lies on the other segment's line, so touching counts as meeting: (0,
    // 0)-(4, 0) and (2, 0)-(2, 3) intersect because (2, 0) lies within the first segment.
    return (abc && WithinSpan(a, b, c)) || (abd && WithinSpan(a, b, d)) || (cda && WithinSpan(c, d, a)) ||
           (cdb && WithinSpan(c, d, b));
}

} // namespace

bool IsLeft(CVector a, CVector b, CVector c) {
    return TwiceArea(a, b, c) > 0.0f;
}

bool IsLeftOrOn(CVector a, CVector b, CVector c) {
    return TwiceArea(a, b, c) >= 0.0f;
}

bool IsRight(CVector a, CVector b, CVector c) {
    return TwiceArea(a, b, c) < 0.0f;
}

// The z of (b - a) x (c - a) is the twice-area, product for product.
bool IsRightOrOn(CVector a, CVector b, CVector c) {
    return TwiceArea(a, b, c) <= 0.0f;
}

bool IsCollinear(CVector a, CVector b, CVector c) {
    return Collinear(a, b, c);
}

// Compares truth values and not bits: 2 and 1 are both true, so the result is false although 2 ^ 1
// is 3.
bool LogicalXor(int x, int y) {
    return (x != 0) != (y != 0);
}

bool IsBetween(CVector a, CVector b, CVector c) {
    return Collinear(a, b, c) && WithinSpan(a, b, c);
}

bool SegmentsCrossProperly(CVector a, CVector b, CVector c, CVector d) {
    // A shared end or an end resting on the other segment makes one of these triples collinear, so
    // mere contact is not a proper crossing.
    if (Collinear(a, b, c) || Collinear(a, b, d) || Collinear(c, d, a) || Collinear(c, d, b)) return false;
    return LogicalXor(IsLeft(a, b, c), IsLeft(a, b, d)) && LogicalXor(IsLeft(c, d, a), IsLeft(c, d, b));
}

bool SegmentsIntersect(CVector a, CVector b, CVector c, CVector d) {
    return Intersect(a, b, c, d);
}

// ---------------------------------------------------------------------------
// Point measures

CVector CrossOf(CVector u, CVector v) {
    return u.Cross(v);
}

// The cross product of the two edges leaving p0; its length is twice the triangle's area, which is
// why the area sums below are halved at the end.
CVector TriangleNormal(CVector p0, CVector p1, CVector p2) {
    return CrossOf(CVector::Sub(p1, p0), CVector::Sub(p2, p0));
}

float SignedDoubleArea(CVector p0, CVector p1, CVector p2) {
    return SignedLength(TriangleNormal(p0, p1, p2));
}

float SignedCrossLength(CVector u, CVector v) {
    return SignedLength(CrossOf(u, v));
}

// The angle by which the path bends at p1, without a sign: 0 going straight on, 90 at a square
// corner, 180 when it doubles back.
float TurnAngle(CVector p0, CVector p1, CVector p2) {
    return AngleOf(CVector::Sub(p1, p0), CVector::Sub(p2, p1));
}

float AngleBetween(CVector u, CVector v) {
    return AngleOf(u, v);
}

// The foot of the perpendicular on the unbounded line, so it may lie beyond p1 or p2; z comes from
// p1. Near-vertical and near-horizontal lines are answered first because the general formula
// divides by the x difference and by the slope m.
CVector ProjectOntoLine(CVector p1, CVector p2, CVector point) {
    if (std::fabs(p1.x - p2.x) < kTolerance) return CVector(p1.x, point.y, p1.z, 1.0);
    if (std::fabs(p2.y - p1.y) < kTolerance) return CVector(point.x, p1.y, p1.z, 1.0);
    const float m = static_cast<float>((p2.y - p1.y) / (p2.x - p1.x));
    const float q = static_cast<float>(p1.y) - static_cast<float>(p1.x) * m;
    const float px = static_cast<float>(point.x);
    const float py = static_cast<float>(point.y);
    // Sets m * x + q equal to the perpendicular py - (x - px) / m and solves for x. The line (0,
    // 0)-(4, 4) and the point (4, 0) have m = 1 and q = 0, so x = 1 / 2 * 4 = 2 and the foot is
    // (2, 2).
    const float x = m / (m * m + 1.0f) * (py - q + px / m);
    const float y = x * m + q;
    return CVector(x, y, p1.z, 1.0);
}

} // namespace polygon

// ---------------------------------------------------------------------------
// List editing

CPolygon::CPolygon(int n) {
    if (n > 0) SetSize(n);
}

// count has to be taken before pts is moved from; members are initialised in the order the class
// declares them, so count must be declared ahead of points.
CPolygon::CPolygon(std::vector<CVector> pts) : count(static_cast<int>(pts.size())), points(std::move(pts)) {}

// Brings count and the storage to the same length. A slot left over from RemoveAt is reused with
// its old contents when the list grows again, so callers that grow the list must assign the new
// slots.
bool CPolygon::SetSize(int n) {
    if (n < 0) return false;
    if (n == 0) {
        points.clear();
    } else {
        // New slots are default points (which depend on the view state), not
        // value-initialised ones.
        const std::size_t size = static_cast<std::size_t>(n);
        if (size > points.size()) points.reserve(size);
        while (points.size() < size)
            points.emplace_back();
        // After the loop this can only shrink, dropping entries that RemoveAt left behind.
        points.resize(size);
    }
    count = n;
    return true;
}

bool CPolygon::Append(const CVector& p) {
    SetSize(count + 1);
    At(count - 1) = p;
    return true;
}

bool CPolygon::InsertAt(int i, const CVector& p) {
    // i == count is allowed and appends.
    if (i < 0 || i > count) return false;
    SetSize(count + 1);
    // Runs from the end downwards so that each point is copied on before its slot is overwritten.
    for (int k = count - 1; k > i; --k)
        At(k) = At(k - 1);
    At(i) = p;
    return true;
}

// Closes the gap and lowers count; the storage keeps its length until the next SetSize. An index
// out of range is ignored.
void CPolygon::RemoveAt(int i) {
    if (i < 0 || i >= count) return;
    for (int k = i; k + 1 < count; ++k)
        At(k) = At(k + 1);
    --count;
}

bool CPolygon::Close() {
    if (IsClosed()) return true;
    SetSize(count + 1);
    At(count - 1) = At(0);
    return true;
}

// The ends are compared axis by axis within 0.001, so a nearly closed outline counts as closed,
// and so does a single point.
bool CPolygon::IsClosed() const {
    if (count == 0) return false;
    const CVector& a = At(0);
    const CVector& b = At(count - 1);
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
           std::fabs(a.z - b.z) <= kTolerance;
}

void CPolygon::CopyFrom(const CPolygon& other) {
    if (&other == this) return;
    SetSize(other.count);
    // Copies count entries and not the whole storage, since the other list may still hold removed
    // points at its end.
    std::copy_n(other.points.begin(), count, points.begin());
}

void CPolygon::Translate(const CVector& offset) {
    for (int i = 0; i < count; ++i) {
        CVector& p = At(i);
        p.x += offset.x;
        p.y += offset.y;
        p.z += offset.z;
    }
}

bool CPolygon::KeepRange(int first, int last) {
    if (first < 0 || first > last || last >= count) return false;
    // The tail goes first, while the indices still hold. Keeping 2..4 of seven points cuts the
    // list to five, then erases two from the front and leaves three.
    SetSize(last + 1);
    if (first > 0) {
        points.erase(points.begin(), points.begin() + first);
        count -= first;
        SetSize(count);
    }
    return true;
}

// An open polygon gives the signed difference b - a. A closed one gives the shorter way round, and
// since its last point repeats the first there are count - 1 steps in a circuit: with count 5,
// indices 0 and 3 are |5 - 3 - 1| = 1 apart.
int CPolygon::IndexDistance(int a, int b) const {
    if (!IsClosed()) return b - a;
    const int c = std::abs(b - a);
    const int other = std::abs(count - c - 1);
    return other < c ? other : c;
}

bool CPolygon::IsIndexWithin(int a, int b, int c) const {
    if (c < 0 || c >= count) return false;
    if (a <= b) return a <= c && c <= b;
    // With a > b the range wraps past the end: for count 5, a = 3 and b = 1 accept 3, 4, 0 and 1.
    return c >= a || c <= b;
}

bool CPolygon::IsIndexStrictlyWithin(int a, int b, int c) const {
    if (c < 0 || c >= count) return false;
    if (a <= b) return a < c && c < b;
    return c > a || c < b;
}

// ---------------------------------------------------------------------------
// Ear clipping

bool CPolygon::InUse(int a, int b) const {
    return a >= 0 && a < count && b >= 0 && b < count;
}

bool CPolygon::CrossesNoEdge(int a, int b) const {
    if (!InUse(a, b)) return false;
    const CVector& pa = At(a);
    const CVector& pb = At(b);
    for (int i = 0; i < count; ++i) {
        const int i1 = (i + 1) % count;
        // Edges that share a corner with the diagonal touch it by nature and would reject every
        // candidate.
        if (i == a || i == b || i1 == a || i1 == b) continue;
        if (Intersect(pa, pb, At(i), At(i1))) return false;
    }
    return true;
}

// Tells whether the direction from a to b starts out inside the corner at a, looking at a's two
// neighbours and nothing further away.
bool CPolygon::InCone(int a, int b) const {
    if (!InUse(a, b)) return false;
    const int a1 = (a + 1) % count;
    const int a0 = (a + count - 1) % count;
    const CVector& p = At(a);
    const CVector& q = At(b);
    // At a convex or straight corner b must lie strictly between both neighbours. In the square
    // (0, 0), (4, 0), (4, 4), (0, 4), going from corner 0 to corner 2 gives 16 for both areas and
    // passes.
    if (TwiceArea(At(a0), p, At(a1)) >= 0.0f)
        return TwiceArea(p, q, At(a0)) > 0.0f && TwiceArea(q, p, At(a1)) > 0.0f;
    // At a reflex corner the outside is the narrower wedge, so the test is for not lying in it.
    return !(TwiceArea(p, q, At(a1)) >= 0.0f && TwiceArea(q, p, At(a0)) >= 0.0f);
}

bool CPolygon::InConeReversed(int a, int b) const {
    if (!InUse(a, b)) return false;
    const int a1 = (a + 1) % count;
    const int a0 = (a + count - 1) % count;
    if (IsRightOrOn(At(a0), At(a), At(a1)))
        return !IsRight(At(a), At(b), At(a0)) && !IsRight(At(b), At(a), At(a1));
    return !IsRightOrOn(At(a), At(b), At(a1)) || IsRightOrOn(At(b), At(a), At(a0));
}

bool CPolygon::IsDiagonal(int a, int b) const {
    // InCone looks at two neighbours while CrossesNoEdge walks the whole outline, so the cheap
    // test goes first.
    return InCone(a, b) && CrossesNoEdge(a, b);
}

namespace {

// Finds the next ear or collinear corner of w the way one full scan from the
// first point does. Returns the corner's index j (the point removed is j + 1)
// and whether it is an ear; -1 when the scan finds neither.
int ScanForEar(const CPolygon& w, bool& ear) {
    const int n = w.GetCount();
    for (int j = 0; j < n; ++j) {
        int j1 = j + 1;
        if (j1 == n) j1 = 0;
        int j2 = j1 + 1;
        if (j2 == n) j2 = 0;
        // A diagonal from j to j2 that stays inside cuts off exactly the triangle at j1.
        if (w.IsDiagonal(j, j2)) {
            ear = true;
            return j;
        }
        // A flat corner encloses no area, so it can be dropped without a triangle; otherwise it
        // could block the scan.
        if (Collinear(w.At(j), w.At(j1), w.At(j2))) {
            ear = false;
            return j;
        }
    }
    return -1;
}

int Next(int j, int n) {
    return j + 1 == n ? 0 : j + 1;
}

} // namespace

// Expects a closed outline: the last point is taken as the repeated first and left out, so four
// entries are the least that make a triangle. Each three consecutive points of out are one
// triangle. out must be another polygon, because it is resized before the points here are read.
bool CPolygon::Triangulate(CPolygon& out) const {
    const int n = count;
    if (n < 4) return false;
    // Reserves room for the largest possible result and then fills it through count: a closed
    // square has n = 5 and gives at most 2 triangles, 6 points.
    out.SetSize(3 * (n - 3));
    out.count = 0;

    CPolygon w(n - 1);
    for (int i = 0; i < n - 1; ++i) {
        const CVector& p = At(i);
        CVector m = WorkPlaneMap(p.x, p.y, p.z);
        m.w = 1.0;
        // Records the vertex's index in the source; RemoveAt moves whole points, so each triangle
        // corner can still be traced back.
        m.spare = i;
        w.At(i) = m;
    }

    for (;;) {
        // Three corners left are the last triangle and need no test.
        if (w.count <= 3) {
            for (int k = 0; k < 3; ++k)
                out.At(out.count++) = w.At(k);
            out.SetSize(out.count);
            return true;
        }
        bool ear = false;
        const int j = ScanForEar(w, ear);
        // Neither an ear nor a flat corner is left: out keeps the triangles found so far and the
        // result is false.
        if (j < 0) {
            out.SetSize(out.count);
            return false;
        }
        const int j1 = Next(j, w.count);
        if (ear) {
            const int j2 = Next(j1, w.count);
            out.At(out.count++) = w.At(j);
            out.At(out.count++) = w.At(j1);
            out.At(out.count++) = w.At(j2);
        }
        w.RemoveAt(j1);
    }
}

// ---------------------------------------------------------------------------
// Measures

float CPolygon::GetLength(int a, int b) const {
    const int n = count;
    if (a < 0 || a >= n || b < 0 || b > n || (b == n && a > 0)) return 0.0f;
    float sum = 0.0f;
    auto add = [&](int i, int k) {
        sum = static_cast<float>(sum + CVector::Length(CVector::Sub(At(k), At(i)), false));
    };
    if (b == n) {
        for (int i = 0; i + 1 < n; ++i)
            add(i, i + 1);
        add(n - 1, 0);
    } else if (a < b) {
        for (int i = a; i < b; ++i)
            add(i, i + 1);
    } else if (b < a) {
        for (int i = a; i + 1 < n; ++i)
            add(i, i + 1);
        add(n - 1, 0);
        for (int i = 0; i < b; ++i)
            add(i, i + 1);
    }
    return sum;
}

float CPolygon::GetArea() const {
    double sum = 0.0;
    // Fans out from the first point with signed areas, so in a flat concave outline the triangles
    // that reach outside cancel. A repeated last point adds a triangle of no area, so open and
    // closed outlines agree.
    for (int i = 1; i + 1 < count; ++i)
        sum += SignedDoubleArea(At(0), At(i), At(i + 1));
    return static_cast<float>(std::fabs(sum) * 0.5);
}

CVector CPolygon::GetCentroid() const {
    const int n = count;
    if (n == 0) return CVector::Origin();
    float total = 0.0f;
    CVector sum = CVector::Origin();
    for (int i = 0; i + 2 < n; ++i) {
        const CVector& p0 = At(0);
        const CVector& p1 = At(i + 1);
        const CVector& p2 = At(i + 2);
        const float area = SignedDoubleArea(p0, p1, p2);
        total = total + area;
        // Weights each triangle's centre by twice its signed area; total holds the same doubled
        // areas, so the factor cancels in the division below.
        sum.AddAssign(CVector::Scale(CVector::Add(CVector::Add(p0, p1), p2).Divide(3.0), area));
    }
    if (total > kTolerance) {
        CVector r = CVector::Scale(sum, 1.0f / total);
        r.w = 1.0;
        return r;
    }
    // A clockwise or degenerate outline: the mean of its distinct points (a
    // closed polygon of one point is that point).
    int distinct = IsClosed() ? n - 1 : n;
    if (distinct == 0) distinct = n;
    CVector mean = CVector::Origin();
    for (int i = 0; i < distinct; ++i)
        mean.AddAssign(At(i));
    CVector r = CVector::Scale(mean, static_cast<float>(1.0 / distinct));
    r.w = 1.0;
    return r;
}

// The outputs are reset before the size check, so a false result leaves them at zero and the
// origin. During clipping area holds twice the signed area, and centroid and normal hold sums
// weighted by it; the steps after the loop turn these into final values and depend on their order.
bool CPolygon::AnalyseFacet(float& area, CVector& centroid, CVector& normal, float& slope,
                            float& aspect) const {
    area = 0.0f;
    centroid = CVector::Origin();
    normal = CVector::Origin();
    slope = 0.0f;
    aspect = 0.0f;
    const int m = IsClosed() ? count - 1 : count;
    // Below three points there is no triangle to weigh.
    if (m < 3) return false;

    CPolygon w(std::vector<CVector>(points.begin(), points.begin() + m));
    auto addTriangle = [&](int j, int j1, int j2) {
        const CVector& a = w.At(j);
        const CVector& b = w.At(j1);
        const CVector& c = w.At(j2);
        const float A = SignedDoubleArea(a, b, c);
        area = area + A;
        centroid.AddAssign(CVector::Scale(CVector::Add(CVector::Add(a, b), c), A));
        // A takes its sign from the normal's z, so the product never has a negative z and the
        // summed normal points upwards for either turning direction.
        normal.AddAssign(CVector::Scale(TriangleNormal(a, b, c), A));
    };
    while (w.count > 3) {
        bool ear = false;
        const int j = ScanForEar(w, ear);
        if (j < 0) break;
        const int j1 = Next(j, w.count);
        if (ear) addTriangle(j, j1, Next(j1, w.count));
        w.RemoveAt(j1);
    }
    addTriangle(0, 1, 2);

    // The sums used a + b + c, three times a triangle's centre; the division by the summed weights
    // follows below.
    centroid = centroid.Divide(3.0);
    normal.Normalize();
    if (area > kTolerance) {
        centroid = centroid.Divide(area);
    } else {
        CVector mean = CVector::Origin();
        for (int i = 0; i < m; ++i)
            mean.AddAssign(At(i));
        centroid = mean.Divide(static_cast<float>(m));
    }
    // Halved only now, because the centroid had to be divided by the same doubled area that
    // weighted it.
    area = std::fabs(area) * 0.5f;
    // A vertical facet has no finite slope and would divide by about zero, so FLT_MAX stands for
    // it. Otherwise the slope is run over rise of the normal: (1, 0, 1) scaled to unit length
    // gives 1.
    if (normal.z < kTolerance)
        slope = FLT_MAX;
    else
        slope = static_cast<float>(std::sqrt(normal.x * normal.x + normal.y * normal.y) / normal.z);
    // A nearly level facet faces no direction, so its aspect is set to 0.
    if (slope < 0.01f) {
        aspect = 0.0f;
    } else {
        const float bearing = static_cast<float>(std::atan2(normal.y, normal.x) * kDegrees);
        // Turns the angle counted from +x into one counted clockwise from +y: a normal leaning to
        // +x gives 90, to +y 0, and to -x 90 - 180 = -90, which becomes 270.
        aspect = 90.0f - bearing;
        if (aspect < 0.0f) aspect += 360.0f;
    }
    return true;
}

// Compares squared distances in x and y, which order the same as the distances. The first of
// equally near vertices wins; an empty polygon gives the origin and index -1.
CVector CPolygon::NearestVertex(CVector point, int* index) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < count; ++i) {
        const double dx = point.x - At(i).x;
        const double dy = point.y - At(i).y;
        const float d = static_cast<float>(dx * dx + dy * dy);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (index) *index = best;
    return best < 0 ? CVector::Origin() : At(best);
}

// Counts the edges that a ray from the point towards +x crosses; an odd number means inside. The
// edge from the last point to the first is included, so the outline need not be closed.
bool CPolygon::ContainsPoint(CVector point) const {
    bool inside = false;
    for (int k = 0; k < count; ++k) {
        const CVector& s = At(k == 0 ? count - 1 : k - 1);
        const CVector& e = At(k);
        // Using >= for both ends puts a vertex at exactly the ray's height on one side, so a path
        // passing through it is counted once, and horizontal edges are skipped.
        if ((s.y >= point.y) == (e.y >= point.y)) continue;
        const bool sRight = s.x >= point.x;
        const bool eRight = e.x >= point.x;
        if (sRight && eRight) {
            inside = !inside;
        } else if (sRight != eRight) {
            // The edge spans point.y, so its ends differ in y.
            if (point.x <= s.x - (s.y - point.y) * (e.x - s.x) / (e.y - s.y)) inside = !inside;
        }
    }
    return inside;
}

// limit is in degrees, and the first and last points always stay. Five points in a straight line,
// 0 to 4, end as 0, 2 and 4 after one call.
bool CPolygon::RemoveStraightVertices(int limit) {
    // The point that moves into slot i is not tested again.
    for (int i = 1; i < count - 1; ++i) {
        if (TurnAngle(At(i - 1), At(i), At(i + 1)) < static_cast<float>(limit)) RemoveAt(i);
    }
    SetSize(count);
    return true;
}

// The change of the unit direction at vertex a divided by the length of the chord before it,
// positive for a left turn. (0, 0), (1, 0), (1, 1) change direction by (-1, 1), giving about
// 1.414. End points and zero chords give 0.
float CPolygon::GetCurvature(int a) const {
    if (a <= 0 || a >= count - 1) return 0.0f;
    const CVector& p0 = At(a - 1);
    const CVector& p1 = At(a);
    const CVector& p2 = At(a + 1);
    const float d1 = static_cast<float>(PlanarDistance(p0, p1));
    const float d2 = static_cast<float>(PlanarDistance(p1, p2));
    if (d1 == 0.0f || d2 == 0.0f) return 0.0f;
    const double tx = (p2.x - p1.x) / d2 - (p1.x - p0.x) / d1;
    const double ty = (p2.y - p1.y) / d2 - (p1.y - p0.y) / d1;
    const float magnitude = static_cast<float>(std::sqrt(tx * tx + ty * ty) / d1);
    return IsLeft(p0, p1, p2) ? magnitude : -magnitude;
}

// Fits a cubic to each interval: y = y[i] + b[i] * t + c[i] * t^2 + d[i] * t^3 with t = x - x[i].
// c has one entry per point, b and d one per interval. The second derivative is 0 at both ends,
// and two points give a straight line. On failure the three lists are empty.
bool CPolygon::NaturalSpline(std::vector<double>& b, std::vector<double>& c, std::vector<double>& d) const {
    b.clear();
    c.clear();
    d.clear();
    const int n = count;
    if (n < 2) return false;
    for (int i = 0; i + 1 < n; ++i)
        if (!(At(i + 1).x > At(i).x)) return false;

    auto x = [&](int i) { return At(i).x; };
    auto y = [&](int i) { return At(i).y; };
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<double> h(size), alpha(size), l(size), mu(size), z(size);
    for (int i = 0; i + 1 < n; ++i)
        h[i] = x(i + 1) - x(i);
    for (int i = 1; i + 1 < n; ++i)
        alpha[i] =
            3.0 * (y(i + 1) * h[i - 1] - y(i) * (x(i + 1) - x(i - 1)) + y(i - 1) * h[i]) / (h[i - 1] * h[i]);
    l[0] = 1.0;
    mu[0] = 0.0;
    z[0] = 0.0;
    // Forward sweep of the tridiagonal system for c. With rising x, mu stays below 1, so l[i]
    // stays positive and can be divided by.
    for (int i = 1; i + 1 < n; ++i) {
        l[i] = 2.0 * (x(i + 1) - x(i - 1)) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    l[n - 1] = 1.0;
    z[n - 1] = 0.0;
    b.assign(size - 1, 0.0);
    c.assign(size, 0.0);
    d.assign(size - 1, 0.0);
    c[n - 1] = 0.0;
    // Goes backwards because each c[i] needs c[i + 1]. For (0, 0), (1, 1), (2, 0) alpha[1] is -6
    // and l[1] is 4, so c[1] = -1.5; then b[0] = 1.5 and d[0] = -0.5, which reach y = 1 at t = 1.
    for (int i = n - 2; i >= 0; --i) {
        c[i] = z[i] - mu[i] * c[i + 1];
        b[i] = (y(i + 1) - y(i)) / h[i] - h[i] * (c[i + 1] + 2.0 * c[i]) * 0.3333333333333333;
        d[i] = 0.3333333333333333 * (1.0 / h[i]) * (c[i + 1] - c[i]);
    }
    return true;
}

float CPolygon::GetSplineCurvature(int a, int half) const {
    // With a half window of at least 1 and a before the last point, the
    // window holds an interval after a.
    if (half < 1 || a < 0 || a >= count - 1) return 0.0f;
    const int s = std::max(0, a - half);
    // The sum is formed in long long because a large half could overflow an int.
    const int e = static_cast<int>(std::min<long long>(static_cast<long long>(a) + half, count - 1));
    CPolygon xs(e - s + 1);
    CPolygon ys(e - s + 1);
    float t = 0.0f;
    for (int k = s; k <= e; ++k) {
        if (k > s) t = static_cast<float>(t + PlanarDistance(At(k - 1), At(k)));
        // The two helper polygons hold samples and not places: x is the chord length travelled so
        // far, y the coordinate to be fitted.
        xs.At(k - s).x = t;
        xs.At(k - s).y = At(k).x;
        ys.At(k - s).x = t;
        ys.At(k - s).y = At(k).y;
    }
    // A zero chord leaves the parameter standing still: no spline.
    std::vector<double> bx, cx, dx, by, cy, dy;
    if (!xs.NaturalSpline(bx, cx, dx) || !ys.NaturalSpline(by, cy, dy)) return 0.0f;
    const int r = a - s;
    // At the start of interval r the first derivative is b and the second is 2 * c, which gives
    // the usual (x'y'' - y'x'') / (x'^2 + y'^2)^1.5, positive for a left bend.
    const double numerator = bx[r] * 2.0 * cy[r] - by[r] * 2.0 * cx[r];
    const double denominator = std::pow(bx[r] * bx[r] + by[r] * by[r], 1.5);
    return denominator > 0.0 ? static_cast<float>(numerator / denominator) : 0.0f;
}

bool CPolygon::TriangulateFan(CPolygon& out, CVector centre) const {
    const int n = count;
    if (n == 0) return false;
    // Four entries are taken as a closed triangle, which is already its own result, so centre is
    // not used.
    if (n == 4) {
        out.SetSize(3);
        std::copy_n(points.begin(), 3, out.points.begin());
        return true;
    }
    // One triangle per edge between consecutive entries: a closed square with n = 5 gives 4
    // triangles, 12 points.
    out.SetSize(3 * (n - 1));
    out.count = 0;
    for (int i = 0; i + 1 < n; ++i) {
        out.At(out.count++) = centre;
        out.At(out.count++) = At(i);
        out.At(out.count++) = At(i + 1);
    }
    out.SetSize(out.count);
    return true;
}

// Raises each point to the height x^2 + y^2 and keeps the triangles whose plane has no point below
// it; those are the ones with no point inside their circumcircle. Every triple is tested against
// every point, so the time grows with the fourth power of the count. Fewer than three points give
// an empty list and still true.
bool CPolygon::TriangulateDelaunay(CPolygon& out) const {
    const int n = count;
    std::vector<float> lift(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lift[i] = static_cast<float>(At(i).x * At(i).x + At(i).y * At(i).y);

    // Cocircular points give more than the 2n - 5 triangles of points in
    // general position, so the list grows as triangles are found.
    std::vector<CVector> found;
    found.reserve(static_cast<std::size_t>(n > 3 ? 3 * (2 * n - 5) : 3));
    for (int i = 0; i + 2 < n; ++i) {
        const CVector& pi = At(i);
        const float li = lift[i];
        for (int j = i + 1; j < n; ++j) {
            const CVector& pj = At(j);
            // k also takes values below j, so both turning directions of a triple come up; the
            // sign test on zn lets through one of them.
            for (int k = i + 1; k < n; ++k) {
                if (k == j) continue;
                const CVector& pk = At(k);
                const float lj = lift[j] - li;
                const float lk = lift[k] - li;
                const float xn = static_cast<float>((pj.y - pi.y) * lk - (pk.y - pi.y) * lj);
                const float yn = static_cast<float>((pk.x - pi.x) * lj - (pj.x - pi.x) * lk);
                const float zn =
                    static_cast<float>((pj.x - pi.x) * (pk.y - pi.y) - (pk.x - pi.x) * (pj.y - pi.y));
                // Keeps planes whose normal points down, the underside of the raised points, and
                // drops collinear triples, for which zn is 0.
                if (!(zn < 0.0f)) continue;
                // The triangle's corners, and points on them such as a closed
                // polygon's repeated first point, lie on the plane; with its
                // normal rounded to float they need not test so, and would
                // reject about half the true triangles.
                bool empty = true;
                for (int m = 0; m < n && empty; ++m) {
                    const CVector& pm = At(m);
                    if (SamePlace(pm, pi) || SamePlace(pm, pj) || SamePlace(pm, pk)) continue;
                    // A value above 0 means the point lies below the plane. Points exactly on it
                    // are allowed, so the unit square's four corners give all 4 of their
                    // triangles, where 2n - 5 would be 3.
                    empty = (pm.x - pi.x) * xn + (pm.y - pi.y) * yn + (lift[m] - li) * zn <= 0.0;
                }
                if (!empty) continue;
                found.push_back(pi);
                found.push_back(pj);
                found.push_back(pk);
            }
        }
    }
    // out is replaced only after the search has finished reading, so it may be this polygon
    // itself.
    out = CPolygon(std::move(found));
    return true;
}
