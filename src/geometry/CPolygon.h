#pragma once
// A short-lived list of points, read as a polyline or, when its last point
// repeats its first, as a closed polygon: list editing, an ear-clipping
// triangulation and the measures of a polyline or planar facet.
//
// The orientation tests read x and y only and take the points to run
// counter-clockwise (x to the right, y up). Where a value is compared or
// returned in single precision, the rounding to float is part of the result:
// nearly collinear corners and ears are decided on the rounded twice-area.
//
// A plain value class: it lives on the stack of the operation that uses it.

#include <vector>

#include "geometry/CVector.h"

class CPolygon {
public:
    CPolygon() = default;
    // n default points (none for n <= 0).
    explicit CPolygon(int n);
    explicit CPolygon(std::vector<CVector> pts);

    int GetCount() const { return count; }
    // Unchecked, for the inner loops: the caller keeps 0 <= i < storage length.
    CVector& At(int i) { return points[static_cast<std::size_t>(i)]; }
    const CVector& At(int i) const { return points[static_cast<std::size_t>(i)]; }
    // The whole storage, which RemoveAt does not shorten: it may hold stale
    // points past GetCount() until the next SetSize.
    std::vector<CVector> GetPoints() const { return points; }

    // --- List editing. Indices out of range change nothing (false). ---

    // Storage and count become n (kept points stay, new ones are default).
    bool SetSize(int n);
    bool Append(const CVector& p);
    // 0 <= i <= count; count appends.
    bool InsertAt(int i, const CVector& p);
    // 0 <= i < count; lowers count, keeps the storage length.
    void RemoveAt(int i);
    // Repeats point 0 at the end unless already closed.
    bool Close();
    // First and last point within 0.001 in each of x, y and z.
    bool IsClosed() const;
    void CopyFrom(const CPolygon& other);
    void Translate(const CVector& offset);
    // Keeps points first .. last; needs 0 <= first <= last < count.
    bool KeepRange(int first, int last);
    // Steps from a to b: signed on an open polyline, the shorter way round
    // on a closed polygon.
    int IndexDistance(int a, int b) const;
    // c in the range a .. b, which wraps past the end when b < a.
    bool IsIndexWithin(int a, int b, int c) const;
    bool IsIndexStrictlyWithin(int a, int b, int c) const;

    // --- Ear clipping of a closed counter-clockwise polygon. ---

    // Writes three points a triangle to out, each working point whole (in
    // work-plane coordinates) with the index of its source point in `spare`.
    // True when the polygon came down to its last triangle; false for fewer
    // than four points (out untouched), or when a scan finds no ear (a
    // clockwise, self-crossing or degenerate outline), out then holding the
    // triangles clipped so far.
    bool Triangulate(CPolygon& out) const;
    // The tests on the points in use taken as a cycle; false unless a and b
    // are points in use.
    bool IsDiagonal(int a, int b) const;
    bool InCone(int a, int b) const;
    bool CrossesNoEdge(int a, int b) const;
    bool InConeReversed(int a, int b) const;

    // --- Measures. ---

    // Length of the polyline from point a to point b; (0, count) is the whole
    // outline, b < a wraps through the closing segment; 0 out of range.
    float GetLength(int a, int b) const;
    float GetArea() const;
    // Area-weighted over the fan from point 0; the mean of the distinct
    // points for a clockwise or degenerate polygon; the origin when empty.
    CVector GetCentroid() const;
    // Area, centroid, unit normal, slope (tangent of the tilt) and aspect (the
    // compass bearing of the normal, 0 along +y, 90 along +x) of a planar
    // facet. False, with zero outputs, below three distinct points.
    bool AnalyseFacet(float& area, CVector& centroid, CVector& normal, float& slope, float& aspect) const;
    // In x and y; the origin and index -1 when there are no points.
    CVector NearestVertex(CVector point, int* index) const;
    // Even-odd rule in x and y.
    bool ContainsPoint(CVector point) const;
    // Drops inner vertices that turn by less than limit degrees.
    bool RemoveStraightVertices(int limit);
    // Signed (positive turning left) curvatures in x and y; 0 where there is
    // no turn to measure.
    float GetCurvature(int a) const;
    float GetSplineCurvature(int a, int half) const;
    // Natural cubic spline through the points' (x, y): on interval i,
    // y[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = x - x[i]. False, with empty
    // arrays, for fewer than two points or x not strictly increasing.
    bool NaturalSpline(std::vector<double>& b, std::vector<double>& c, std::vector<double>& d) const;
    // Triangles (centre, p[i], p[i + 1]); a closed triangle is itself.
    bool TriangulateFan(CPolygon& out, CVector centre) const;
    // Every triangle of the points whose circumcircle holds none of them,
    // written clockwise.
    bool TriangulateDelaunay(CPolygon& out) const;

private:
    bool InUse(int a, int b) const;

    int count = 0;
    std::vector<CVector> points;
};

// Planar predicates and point measures of the polygon code.
namespace polygon {

// On the twice-area of a, b, c rounded to float: positive when c lies left of
// the directed line a -> b.
bool IsLeft(CVector a, CVector b, CVector c);
bool IsLeftOrOn(CVector a, CVector b, CVector c);
bool IsRight(CVector a, CVector b, CVector c);
bool IsRightOrOn(CVector a, CVector b, CVector c);
// Twice-area below 0.001 in magnitude.
bool IsCollinear(CVector a, CVector b, CVector c);
bool LogicalXor(int x, int y);
// c collinear with a, b and within their x (or, for a vertical segment, y) span.
bool IsBetween(CVector a, CVector b, CVector c);
bool SegmentsCrossProperly(CVector a, CVector b, CVector c, CVector d);
bool SegmentsIntersect(CVector a, CVector b, CVector c, CVector d);

// Lengths below are measured in work-plane coordinates; the sign follows the
// cross product's z.
float SignedDoubleArea(CVector p0, CVector p1, CVector p2);
float SignedCrossLength(CVector u, CVector v);
// (p1 - p0) x (p2 - p0), not normalised.
CVector TriangleNormal(CVector p0, CVector p1, CVector p2);
CVector CrossOf(CVector u, CVector v);
// Degrees between p1 - p0 and p2 - p1: 0 straight on, 180 doubling back; NaN
// for a zero-length side.
float TurnAngle(CVector p0, CVector p1, CVector p2);
float AngleBetween(CVector u, CVector v);
// Foot of the perpendicular from point to the line p1 p2, in x and y.
CVector ProjectOntoLine(CVector p1, CVector p2, CVector point);

} // namespace polygon
