#pragma once
// Arcs cut from circles: the cut of a laid-out circle (CutCircleToArc) and
// the constructions on it: the half circle through two points, the arcs of
// dimensions and the arc from a centre, a start point and a sweep. Each
// returns whether an arc resulted; on false no caller should add the figure.
// None of them touches the projection plane or the transform pair.

#include "geometry/CVector.h"

class CCercle;

enum class ArcCutMode {
    // The tool previews': a 0.01 rad dead zone, ends snapped to knots within
    // 0.01 of a turn, the end parameter taken as a fraction of a turn (so an
    // end inside an eighth lies up to about 0.9 degrees off its direction).
    Preview,
    // Tolerances of 1e-9, the end parameter solved so that the arc's end
    // lies in the end direction, the true sweep in the rotation angle.
    Exact,
};

// Cuts the circle laid out in the curve (nine-point quadratic or its cubic
// form, P0 in the direction of one of the two points) to the arc from P0
// counter-clockwise to the other point's direction; the sweep goes to the
// rotation angle. False when no arc results (the ends coincide within the
// tolerances, a zero radius, neither point in P0's direction, a layout that
// is not a circle's); in the last two cases nothing changes.
bool CutCircleToArc(CCercle* curve, CVector start, CVector end, ArcCutMode mode);

// The half circle from p to q, counter-clockwise in the work plane (two
// cubic segments). False for p = q or a non-finite point.
bool MakeArc2Points(CCercle* curve, CVector p, CVector q);

// The arc around the centre from the start point counter-clockwise to the
// direction of the end point, radius |start - centre|. False (the curve as it
// was but for the kind tag and the current point) when no arc results.
bool BuildDimensionArc(CCercle* curve, CVector centre, CVector start, CVector end);

// The arc around the centre from the start point through the sweep
// (radians; negative turns clockwise). False when no arc results.
bool MakeArcCurve(CCercle* curve, CVector centre, CVector start, double sweep);
// The same with the samples, the outline and the mesh left to the curve's
// first build (CBezier::DeferBuild), as a circle made from its centre has.
bool MakeArcCurveDeferred(CCercle* curve, CVector centre, CVector start, double sweep);
// What the caller does between the layout's steps (the fillet asks there for
// the memory it reads next): called with 1 once the frame is laid out and
// with 2 once it is cut; the arc is the same. The caller hands over the
// start's plain angle, atan2(start.y - centre.y, start.x - centre.x), which it
// has taken already.
struct ArcLayoutPause {
    void (*call)(const void* context, int step) = nullptr;
    const void* context = nullptr;
};
bool MakeArcCurveDeferred(CCercle* curve, CVector centre, CVector start, double sweep,
                          const ArcLayoutPause& pause, double plainStartAngle);

// std::remainder (off, 2 pi), bit for bit, taken without the library call
// where that is exact (within two turns of 0): the arc cut asks it of every
// angle it measures.
double RemainderOfTurn(double off);

// Shared steps of the arc constructions and the tool previews.
// The nine-point start: degree 2, count 8, nine points, the twelve knots.
void StartNinePoints(CCercle& k);
// The nine points counter-clockwise from the direction of a around c (x-y
// plane through c), radius |a - c|; returns that radius.
double LayOutArcFrame(CCercle& k, const CVector& c, const CVector& a);
// The cut arc as a cubic chain with its handles kappa * r along the tangents.
void PlaceArcHandles(CCercle& k, double r);
// The full circle with p and q at the ends of a diameter, counter-clockwise
// from p, as the four-segment cubic chain before its handles are placed;
// returns the radius.
double LayOutDiameterCircle(CCercle& k, CVector p, CVector q);
