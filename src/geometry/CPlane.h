#pragma once
// A plane in drawing space: the points p with normal · p = offset, the normal
// of unit length. Planes built through three points also keep those points and
// the centre of the circle through them (found on the screen, so it depends
// on the view state at that moment).
//
// Degenerate input gives marker values rather than dividing by zero: a zero
// normal stays (0, 0, 0); a ray parallel to the plane meets it at the ray's
// no-meeting marker (x = y = 1e-10); the barycentric coordinates of a point in
// a degenerate triangle are all -1.

#include "geometry/CVector.h"
#include "platform/screen_types.h"

class CRay;

class CPlane {
public:
    // All vectors default, offset 0.
    CPlane() = default;
    // The normal scaled to unit length and the offset widened to double.
    CPlane(float planeOffset, CVector planeNormal);

    static CPlane FromPointNormal(CVector point, CVector planeNormal);
    // Through three integer points in z = 0. Points too close to a line
    // (cross product no longer than 1e-10) leave the normal (0, 0, 0) and the
    // offset 0. The centre is computed in every case.
    static CPlane FromThreePoints(CPoint a, CPoint b, CPoint c);
    // As FromThreePoints, except that any cross product of non-zero length
    // gives the normal.
    static CPlane FromThreeVectors(CVector a, CVector b, CVector c);

    // Positive on the side the normal points to.
    double SignedDistance(CVector point) const;
    // The foot of the perpendicular from the point on the plane.
    CVector ProjectPoint(CVector point) const;
    // The coordinates of x in the triangle p0, p1, p2 (w = 1): they sum to 1 in
    // the plane and all lie in 0..1 exactly when x lies in the triangle.
    CVector Barycentric(CVector x) const;
    // Where the ray's line meets the plane.
    CVector IntersectRay(CRay ray) const;

    CVector GetCentre() const { return centre; }
    double GetSpare() const { return spare; }

    CVector normal;
    double offset = 0.0;
    CVector p0;
    CVector p1;
    CVector p2;
    CVector centre;
    double spare = 0.0; // set by nothing; kept for its readers

private:
    void SetThroughPoints(CVector a, CVector b, CVector c, bool exactZeroOnly);
    void ComputeCentre();
};

// (length cos angle, length sin angle, 0), w 1.
CVector PolarVector(double length, double angle);
