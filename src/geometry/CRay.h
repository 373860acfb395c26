#pragma once
// The line type of the geometry code: a line through two points A and B,
// either unbounded (an infinite line) or bounded (the segment A to B, with a
// slack of 5 drawing units at both ends in the meeting tests).
//
// A missing result is a marker, not an error: ClosestApproach gives a vector
// whose x and y are both exactly 1e-10, IntersectPoint the point (100000,
// 100000). Callers compare against these (IsNoMeeting, kNoIntersectPoint).
//
// Every query first refreshes the work fields (Prepare) of the rays it reads.

#include "geometry/CVector.h"
#include "platform/screen_types.h"

class CRay {
public:
    // The marker coordinate of a missing meeting point.
    static constexpr double kNoMeeting = 1e-10;
    static constexpr CPoint kNoIntersectPoint{100000, 100000};
    // How far beyond its ends a bounded ray still accepts a meeting point.
    static constexpr float kSegmentSlack = 5.0f;

    // Four default vectors, unbounded.
    CRay() = default;
    CRay(CVector a, CVector b, bool isBounded) : start(a), second(b), bounded(isBounded) {}

    // Back to four default vectors, unbounded.
    void Init();
    // Sets both points and makes the ray bounded.
    void Set(CVector a, CVector b);
    // workStart = A, workDirection = B - A.
    void Prepare();
    // B - A.
    CVector Direction() const;
    // A copy of the second defining vector: the end point of a ray made from
    // two points, the direction of one made from a point and a direction.
    CVector GetEnd() const { return second; }

    // The point of the unbounded line nearest to p. A ray whose points
    // coincide has no direction: the result is the no-meeting marker.
    CVector ClosestPoint(CVector p);
    // Signed distance from A to the projection of p on the line, in single
    // precision; 0 for a ray whose points coincide.
    float ProjectedLength(CVector p);
    // Where the two lines meet, or for skew lines the point of this line
    // nearest to the other. When this ray is bounded the point must lie within
    // 5 units beyond this segment's ends, and also beyond the other's when that
    // one is bounded too; an unbounded ray tests neither. Parallel lines (and
    // rays whose points coincide) and rejected points give the marker.
    CVector ClosestApproach(CRay other);
    // The meeting point with x and y truncated toward zero; (100000, 100000)
    // for parallel lines or, when this ray is bounded, a point beyond its ends
    // (no slack). The other ray's flag is not read.
    CPoint IntersectPoint(CRay other);
    // ClosestApproach of the bounded rays a0 to a1 and b0 to b1 without
    // building them: the same arithmetic in the same order on plain doubles,
    // with the work plane read once, so the same decisions and the same point
    // bits. False where ClosestApproach gives the marker; otherwise the point
    // (x, y, z, w = 1, caches zero).
    static bool MeetSegments(const CVector& a0, const CVector& a1, const CVector& b0, const CVector& b1,
                             CVector& point);

    static bool IsNoMeeting(const CVector& v) { return v.x == kNoMeeting && v.y == kNoMeeting; }

    CVector start;         // A
    CVector second;        // B; the line runs from A towards B
    CVector workStart;     // copy of A made by Prepare
    CVector workDirection; // B - A made by Prepare
    bool bounded = false;
};
