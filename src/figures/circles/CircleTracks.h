#pragma once
// The live previews of the circle, ellipse and arc tools. Each recomputes the
// tool's preview figure for the mouse point (drawing coordinates) from the
// click points the figure keeps, and shows it as an XOR rubber band on the
// device context (none when the context is null).
//
// Each returns whether the preview now holds a curve that a release may add:
// false while the tool still waits for clicks, for a radius of 0, a flat
// ellipse or an arc cut to nothing. The three-point previews leave the curve
// and band of their last valid move when the points have no centre (twice
// the signed area below 1e-9) and then return false too.

#include "geometry/CVector.h"

#include <string>

class CCercle;
class CDC;

// "Circle": the first click is the centre, the mouse a point of the circle.
bool TrackCircle(CCercle& preview, bool band, CDC* dc, CVector point);
// "2DotCircle": the first click and the mouse are the ends of a diameter.
bool TrackCircle2Points(CCercle& preview, bool band, CDC* dc, CVector point);
// "3DotCircle": through the two clicks and the mouse (after two clicks).
bool TrackCircle3Points(CCercle& preview, bool band, CDC* dc, CVector point);
// "Ellipse": centre, end of the first semi-diameter, end of the second.
bool TrackEllipse(CCercle& preview, bool band, CDC* dc, CVector point);
// "Arc": centre, start (the radius), then the end's direction.
bool TrackArc(CCercle& preview, bool band, CDC* dc, CVector point);
// "2DotArc": the half circle from the first click to the mouse, counter-clockwise.
bool TrackArc2Points(CCercle& preview, bool band, CDC* dc, CVector point);
// "3DotArc": the two ends, then a point the arc passes through.
bool TrackArc3Points(CCercle& preview, bool band, CDC* dc, CVector point);
// "3DotArc2": start, centre, then the end's direction ("Arc" with the clicks exchanged).
bool TrackArcStartCentreEnd(CCercle& preview, bool band, CDC* dc, CVector point);

// The centre of the circle through three points, in the work plane at a's
// height; false when they have none.
bool CircleCentreOf(CVector a, CVector b, CVector c, CVector& centre);

// The readout of the "Arc" and "3DotArc2" previews: "Angle:%.2f" with the
// sweep of the last cut in degrees (single precision), 0 to 360. The view
// shows it beside the arc's centre.
std::string ArcAngleReadout(const CCercle& preview);
