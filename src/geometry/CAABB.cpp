/*
 * Holds an extent as two corners and works everything out from them: growth, overlap, picking on
 * screen, segment and plane tests, and drawing. Loops over x, y and z go through the Axis helpers,
 * and picking and drawing go through the numbered corners. The box starts inverted, so gathering
 * points or boxes needs no special first case, but measures taken before that are meaningless. The
 * segment and plane tests compute largely in single precision and share one value for a miss.
 */
#include "geometry/CAABB.h"

#include "platform/gdi/CDC.h"

#include <cmath>

namespace {

// The empty extent: 1e37 in single precision, widened.
constexpr double kEmpty = static_cast<double>(1e37f);
// HitSegment's hits lie between 0 and 1, so a caller looking for the smallest parameter passes
// over misses by itself.
constexpr float kMiss = 1e30f;

// Returns a reference so that loops can write to a corner's coordinate; a k other than 0 or 1
// means z.
double& Axis(CVector& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
double Axis(const CVector& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
float Axis(const CVectorm& v, int k) {
    return k == 0 ? v.fx : (k == 1 ? v.fy : v.fz);
}

CVector Middle(const CVector& a, const CVector& b) {
    CVector m;
    m.x = (a.x + b.x) / 2.0;
    m.y = (a.y + b.y) / 2.0;
    m.z = (a.z + b.z) / 2.0;
    return m;
}

// Common box of a and b on every axis: larger min, smaller max.
void CommonBox(const CAABB& a, const CAABB& b, CAABB& out) {
    // Each coordinate is read before the same one is written, so out may be a or b itself.
    for (int k = 0; k < 3; ++k) {
        Axis(out.min, k) = Axis(a.min, k) > Axis(b.min, k) ? Axis(a.min, k) : Axis(b.min, k);
        Axis(out.max, k) = Axis(a.max, k) < Axis(b.max, k) ? Axis(a.max, k) : Axis(b.max, k);
    }
}

// Boxes are apart as soon as one axis separates them. An empty box overlaps none of ordinary size,
// as its min lies above their max.
bool OverlapsOn(const CAABB& a, const CAABB& b, int axes) {
    for (int k = 0; k < axes; ++k)
        if (Axis(a.min, k) > Axis(b.max, k) || Axis(b.min, k) > Axis(a.max, k)) return false;
    return true;
}

} // namespace

CAABB::CAABB() {
    Reset();
}

bool CAABB::operator==(const CAABB& other) const {
    return min.Equals(other.min) && max.Equals(other.max);
}

void CAABB::CopyFrom(const CAABB& box) {
    min = box.min;
    max = box.max;
}

void CAABB::Reset() {
    min.x = min.y = min.z = kEmpty;
    max.x = max.y = max.z = -kEmpty;
}

// One inverted axis is enough. A box around a single point has min equal to max and is not empty.
bool CAABB::IsEmpty() const {
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

void CAABB::Update(const CVector& p) {
    for (int k = 0; k < 3; ++k) {
        const double c = Axis(p, k);
        if (Axis(min, k) > c) Axis(min, k) = c;
        // Not an else branch: the first point after Reset lies below min and above max, and has to
        // set both.
        if (c > Axis(max, k)) Axis(max, k) = c;
    }
}

void CAABB::Merge(const CAABB& other) {
    for (int k = 0; k < 3; ++k) {
        if (Axis(other.min, k) < Axis(min, k)) Axis(min, k) = Axis(other.min, k);
        if (Axis(other.max, k) > Axis(max, k)) Axis(max, k) = Axis(other.max, k);
    }
}

void CAABB::UpdateScreen(CPoint p) {
    // Flattens the box first, so any depth it had is lost.
    min.z = 0.0;
    max.z = 0.0;
    CVector v(p.x, p.y, 0.0, 1.0);
    Update(v);
}

// A negative margin of more than half an extent turns the box inside out: 0 to 4 with margin -3
// becomes 3 to 1, which IsEmpty reports. An empty box stays empty under ordinary margins, which
// vanish next to 1e37.
void CAABB::Inflate(float margin) {
    const double m = margin;
    for (int k = 0; k < 3; ++k) {
        Axis(max, k) += m;
        Axis(min, k) -= m;
    }
}

CVector CAABB::Corner(int flags) const {
    return CVector(flags & 1 ? max.x : min.x, flags & 2 ? max.y : min.y, flags & 4 ? max.z : min.z, 1.0);
}

CVector CAABB::Center() const {
    return CVector((min.x + max.x) * 0.5, (min.y + max.y) * 0.5, (min.z + max.z) * 0.5, 1.0);
}

bool CAABB::Contains(const CVector& p) const {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

bool CAABB::ContainsPoint(CVector p) const {
    return Contains(p);
}

bool CAABB::Intersect(const CAABB& other, CAABB* out) const {
    if (!OverlapsOn(*this, other, 3)) return false;
    if (out) CommonBox(*this, other, *out);
    return true;
}

bool CAABB::Intersect2D(const CAABB& other, CAABB* out) const {
    if (!OverlapsOn(*this, other, 2)) return false;
    // Boxes with z from 0 to 1 and from 5 to 6 give a common z from 5 down to 1, so out can count
    // as empty although the answer is true.
    if (out) CommonBox(*this, other, *out);
    return true;
}

CVector CAABB::ToUnit(CVector p) const {
    CVector r;
    r.x = max.x == min.x ? 1e15 : (p.x - min.x) / (max.x - min.x);
    // Turned over so that max y gives 0: with y from 0 to 10, a point at y = 2 gives 0.8. Points
    // outside the box give values outside 0 to 1.
    r.y = max.y == min.y ? 1e15 : 1.0 - (p.y - min.y) / (max.y - min.y);
    r.z = max.z == min.z ? 1e15 : (p.z - min.z) / (max.z - min.z);
    return r;
}

CRect CAABB::ScreenRect() const {
    CPoint a = min.ToScreenPoint();
    CPoint b = max.ToScreenPoint();
    return {a.x, a.y, b.x, b.y};
}

bool CAABB::HitTestScreen(CPoint p, int margin) const {
    CAABB screen;
    for (int n = 0; n < 8; ++n)
        screen.UpdateScreen(Corner(n).ToScreenPoint());
    // UpdateScreen left the z extent at 0, so the point must have z = 0 for the test to pass.
    if (margin == 0) return screen.Contains(CVector(p.x, p.y, 0.0, 1.0));
    // Against the box's x and y only: the margin is in pixels.
    return screen.min.x - margin <= p.x && p.x <= screen.max.x + margin && screen.min.y - margin <= p.y &&
           p.y <= screen.max.y + margin;
}

bool CAABB::HitHandle(const CVector& press, CVector& anchor) const {
    const CVector c0 = Corner(0), c1 = Corner(1), c2 = Corner(2), c3 = Corner(3);
    const struct {
        CVector handle, opposite;
    } handles[] = {
        {c0, c3},
        {c1, c2},
        {c2, c1},
        {c3, c0},
        {Middle(c0, c1), Middle(c3, c2)}, // edge y = min y
        {Middle(c3, c2), Middle(c1, c0)}, // edge y = max y
        {Middle(c1, c3), Middle(c2, c0)}, // edge x = max x
        {Middle(c2, c0), Middle(c1, c3)}, // edge x = min x
    };
    // Corners come before edge middles, so on a small frame, where several handles are in reach,
    // the corner wins.
    for (const auto& h : handles) {
        if (CVector::IsNearOnScreen(h.handle, press)) {
            anchor = h.opposite;
            return true;
        }
    }
    return false;
}

double CAABB::DiagonalSquared() const {
    const double dx = max.x - min.x, dy = max.y - min.y, dz = max.z - min.z;
    return dx * dx + dy * dy + dz * dz;
}

// An empty box is not caught: its three negative edges give a huge negative volume, so check
// IsEmpty first.
double CAABB::Volume() const {
    return (max.x - min.x) * (max.y - min.y) * (max.z - min.z);
}

// Clamps each axis by itself; a point inside the box comes back unchanged.
CVector CAABB::ClosestPoint(const CVector& p) const {
    CVector r = p;
    for (int k = 0; k < 3; ++k) {
        double& c = Axis(r, k);
        if (c < Axis(min, k))
            c = Axis(min, k);
        else if (c > Axis(max, k))
            c = Axis(max, k);
    }
    return r;
}

// For each axis on which o lies outside, finds where the segment reaches the nearer face. The box
// is entered at the largest of these parameters, provided the point there is within the other two
// extents. With a box from 0 to 2 on each axis, o = (-1, 1, 1) and d = (4, 0, 0), x gives 1 / 4,
// the point is (0, 1, 1), and the result is 0.25 with normal (-1, 0, 0).
float CAABB::HitSegment(const CVectorm& o, const CVectorm& d, CVectorm* normal) const {
    bool inside = true;
    float candidate[3];
    float sign[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const float ok = Axis(o, k), dk = Axis(d, k);
        const float lo = static_cast<float>(Axis(min, k)), hi = static_cast<float>(Axis(max, k));
        if (lo > ok) {
            // The reach test guarantees dk > 0 before the division.
            const float dist = lo - ok;
            if (dist > dk) return kMiss;
            candidate[k] = dist / dk;
            inside = false;
            sign[k] = -1.0f;
        } else if (ok > hi) {
            const float dist = hi - ok;
            // Both values are negative here. With hi = 2, o = 5 and d = -6, dist is -3 and the
            // parameter 0.5; a d of -2 falls short and misses.
            if (dist < dk) return kMiss;
            candidate[k] = dist / dk;
            inside = false;
            sign[k] = 1.0f;
        } else {
            // Below any real candidate, so an axis on which o is already within the box is not
            // picked as the entry.
            candidate[k] = -1.0f;
        }
    }
    if (inside) {
        if (normal) {
            // No face was crossed, so the normal simply points back along the segment.
            normal->CopyTriple(d.Negated());
            normal->Normalize();
        }
        return 0.0f;
    }
    int axis = 0;
    if (candidate[1] > candidate[axis]) axis = 1;
    if (candidate[2] > candidate[axis]) axis = 2;
    const float t = candidate[axis];
    for (int k = 0; k < 3; ++k) {
        // The point lies on the entry face by construction; testing that axis too could turn a hit
        // into a miss through rounding.
        if (k == axis) continue;
        const float at = Axis(o, k) + Axis(d, k) * t;
        if (at < static_cast<float>(Axis(min, k)) || at > static_cast<float>(Axis(max, k))) return kMiss;
    }
    if (normal) {
        normal->fx = axis == 0 ? sign[0] : 0.0f;
        normal->fy = axis == 1 ? sign[1] : 0.0f;
        normal->fz = axis == 2 ? sign[2] : 0.0f;
    }
    return t;
}

namespace {

// Smallest and largest of n · p over the box. The sums are kept in single
// precision; each term is added in double and the sum rounded once.
void PlaneRange(const CAABB& box, const CVector& n, float& lo, float& hi) {
    lo = 0.0f;
    hi = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const double nk = Axis(n, k);
        // The sign of each component picks the corner coordinate that makes its term smallest or
        // largest, which avoids trying all eight corners. For n = (1, -1, 0) and a box from 0 to
        // 2, lo is -2 and hi is 2.
        const bool positive = nk > 0.0;
        lo = static_cast<float>(lo + nk * Axis(positive ? box.min : box.max, k));
        hi = static_cast<float>(hi + nk * Axis(positive ? box.max : box.min, k));
    }
}

} // namespace

int CAABB::ClassifyPlane(const CVector& n, float c) const {
    float lo, hi;
    PlaneRange(*this, n, lo, hi);
    // A box that only touches the plane counts as wholly on one side; a flat box lying in it
    // passes both tests and gets 1.
    if (c <= lo) return 1;
    if (c >= hi) return -1;
    return 0;
}

float CAABB::SweepToPlane(const CVector& n, float c, CVector v) const {
    float lo, hi;
    PlaneRange(*this, n, lo, hi);
    const float a = static_cast<float>(n.Dot(v));
    // Only a box moving against n can arrive from the front, and one wholly behind the plane has
    // no contact left. The negated comparison also rejects a NaN.
    if (!(a < 0.0f) || c >= hi) return kMiss;
    // Solves lo + a * t = c: lo = 5, c = 1 and a = -2 give t = 2. A negative t means the plane
    // already cuts the box. The result is not limited to 1, so callers must compare it with the
    // length of their move.
    const float t = (c - lo) / a;
    return t < 0.0f ? 0.0f : t;
}

void CAABB::Draw(CDC* dc) const {
    if (!dc) return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0x25, 0x63, 0xEB));
    const CPen oldPen = dc->SelectObject(pen);
    const CBrush oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
    auto polyline = [&](std::initializer_list<int> corners) {
        // Room for the longest list below, four corners and the first again to close the face; a
        // longer list would overrun it.
        CPoint points[5];
        int n = 0;
        for (int c : corners) points[n++] = Corner(c).ToScreenPoint();
        dc->Polyline(points, n);
    };
    // Corner numbers are bit flags, so going round the face takes 0, 1, 3, 2; counting straight up
    // would draw a diagonal.
    polyline({0, 1, 3, 2, 0});
    if (Corner(0).Differs(Corner(4))) {
        polyline({4, 5, 7, 6, 4});
        polyline({0, 4});
        polyline({1, 5});
        polyline({2, 6});
        polyline({3, 7});
    }
    // Puts back the former pen and brush so that the local pen is no longer selected when it goes
    // out of scope.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
