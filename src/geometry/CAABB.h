#pragma once
// The axis-aligned box of drawing space: extents of figures, meshes and the
// drawing, redraw areas, selection frames and overlap tests. A plain value of
// two corner vectors; only their x, y, z hold the extent.
//
// Empty: min is (E, E, E) and max (-E, -E, -E) with E = 1e37 in single
// precision; the first Update sets both corners to its point, and merging an
// empty box changes nothing. Corner n takes x from max when bit 1 of n is set,
// y when bit 2 is, z when bit 4 is: corner 0 is min, corner 7 is max, and
// corners 0 to 3 form the face z = min z (for flat figures, the whole frame).

#include "geometry/CVector.h"
#include "platform/screen_types.h"

class CDC;

class CAABB {
public:
    CAABB();
    // Both corner vectors whole, as copy construction does.
    void CopyFrom(const CAABB& box);
    // Both corners equal within CVector::Equals' tolerance.
    bool operator==(const CAABB& other) const;

    void Reset();
    bool IsEmpty() const;
    void Update(const CVector& p);
    void Merge(const CAABB& other);
    // Grows x and y by a screen point; z becomes 0.
    void UpdateScreen(CPoint p);
    // A negative margin shrinks the box.
    void Inflate(float margin);
    CVector Corner(int flags) const;
    CVector Center() const;
    // Bounds inclusive.
    bool Contains(const CVector& p) const;
    bool ContainsPoint(CVector p) const;
    // Boxes that only touch overlap; out (when given) gets the common box.
    bool Intersect(const CAABB& other, CAABB* out = nullptr) const;
    // The test on x and y only; out still gets all three axes (z may come out
    // inverted).
    bool Intersect2D(const CAABB& other, CAABB* out = nullptr) const;
    // Box-relative (u, v, w) with v running down from max y; an axis of zero
    // extent gives 1e15.
    CVector ToUnit(CVector p) const;
    // Screen points of min (left, top) and max (right, bottom); not normalised.
    CRect ScreenRect() const;
    // Inside the screen rectangle enclosing all eight projected corners,
    // grown by margin pixels on every side.
    bool HitTestScreen(CPoint p, int margin = 0) const;
    // When the press is within 10 pixels of one of the eight frame handles of
    // the z = min z face, sets anchor to the opposite handle and answers true;
    // otherwise leaves anchor alone and answers false.
    bool HitHandle(const CVector& press, CVector& anchor) const;
    // Wireframe in the selection blue with a one-pixel pen: the z = min z face,
    // and for a box with depth the other face and the four edges between.
    void Draw(CDC* dc) const;
    double DiagonalSquared() const;
    double Volume() const;
    CVector ClosestPoint(const CVector& p) const;
    // Parameter (single precision) at which the segment o to o + d enters the
    // box, 0 when o is inside, 1e30 on a miss; normal gets the face normal.
    float HitSegment(const CVectorm& o, const CVectorm& d, CVectorm* normal = nullptr) const;
    // 1 when the whole box lies where n · p >= c, -1 when it lies where
    // n · p <= c, 0 when the plane cuts it.
    int ClassifyPlane(const CVector& n, float c) const;
    // Parameter along v at which the moving box first touches the plane
    // (0 when it already cuts it, 1e30 when it never does).
    float SweepToPlane(const CVector& n, float c, CVector v) const;

    CVector min;
    CVector max;
};
