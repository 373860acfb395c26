#pragma once
// The path of a connector line between two shapes, made from scratch from the
// two ends: straight (one segment) or elbow (an axis-aligned polyline that
// leaves and enters the shapes at right angles to their box sides, keeps off
// both boxes, never doubles back, and is the cheapest of a fixed set of
// candidate paths).
//
// Port parameters: 0 or more a port on the shape (CFigure::GetPortPoint), -1
// (between -1.5 and -0.5) the centre of the shape's box, -2.5 or less a
// floating end, whose point is where the shape's outline faces the other end.
// An end without a figure is free and keeps the point it is given.

#include <vector>

#include "geometry/CVector.h"

class CFigure;

// One end during routing.
struct ConnectorEnd {
    CFigure* figure = nullptr;
    float parameter = -1.0f;
    CVector point;
    CVector direction; // unit axis the path leaves (start) or enters (end, opposite sense) along
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    bool boxValid = false; // the box holds a point and is to be avoided

    // The x and y extent of every point of the figure's outline polylines;
    // boxValid says whether any point was seen. Points that are not finite
    // are left out.
    void MeasureBox(const CFigure* shape);
    CVector BoxCentre() const;
    // The outward normal of the box side nearest to p (the first of equals in
    // the order left, right, bottom, top).
    CVector NearestSideNormal(const CVector& p) const;
    // The axis from the box centre toward p, measured in box sizes (a box of
    // no size still gives one).
    CVector AxisToward(const CVector& p) const;
    // Whether the segment's extent overlaps the box shrunk by 0.5 on every
    // side; false for an end without figure or valid box, or a box too small.
    bool SegmentCrossesBox(const CVector& a, const CVector& b) const;
};

namespace ConnectorRoute {

using Path = std::vector<CVector>;

// The path from start to end, at least two points; style 1 is elbow, any
// other value straight.
Path Build(CFigure* startFigure, float startParameter, CVector startPoint, CFigure* endFigure,
           float endParameter, CVector endPoint, int style);
// The cheapest surviving elbow candidate between two prepared ends, else the
// fallback.
Path BuildElbow(const ConnectorEnd& start, const ConnectorEnd& end);
// Where the segment from -> to leaves the figure's outline for the last
// time; from itself (z 0) when it crosses no outline segment.
CVector OutlineExitPoint(const CFigure* figure, const CVector& from, const CVector& to);
// Drops repeated points and the middle point of three on one axis-aligned
// line running one way; a reversal along one line is kept.
Path Simplify(const Path& points);
// Appends a candidate path to the list.
void AddCandidate(std::vector<Path>& candidates, std::initializer_list<CVector> points);
// A to B, with a vertical middle segment at the middle x for style 1 when
// the points differ by more than 0.5 in both x and y.
Path Fallback(const CVector& a, const CVector& b, int style);

} // namespace ConnectorRoute
