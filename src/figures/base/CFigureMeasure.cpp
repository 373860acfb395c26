// Object snaps and measurements of a figure. Both walk the outline as chains
// (OutlineWalk.h), so a node inserted into an edge or a second piece of the
// outline never makes a segment between unconnected points.
#include <climits>
#include <cmath>
#include <string>

#include "figures/base/CFigure.h"
#include "figures/base/FigureScreen.h"
#include "figures/outlines/OutlineWalk.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"

namespace {
// Snap candidates must lie closer than this on the screen (pixels).
constexpr double kSnapPixels = 20.0;
// MeasureAngleAt: distance from the segment's line and allowance beyond its
// middle's reach, in drawing units.
constexpr double kAngleLineDistance = 25.0;
constexpr double kAngleReach = 20.0;

CVector Midpoint(const CVector& a, const CVector& b) {
    return CVector::Scale(CVector::Add(a, b), 0.5);
}
} // namespace

// On success point is replaced by the snapped position. The endpoint and midpoint kinds take the
// first candidate in outline order that is close enough, not the closest one. An unknown kind
// returns false, though the outline list has been refreshed by then.
bool CFigure::GetSnapPoint(CVector& point, CVector& direction, const std::string& kind, CDC*) {
    OutlineList() = GetVertexPositions();
    // Vertices without an edge are added as chains of their own, so they can be endpoints; a chain
    // of one point has no midpoint.
    auto walk = [this] {
        OutlinePolylines lists = GetOutlinePolylines();
        AppendLooseVertices(GetMesh(), lists);
        return lists;
    };
    // The limit is exclusive: a candidate exactly 20 pixels away is refused.
    auto near = [&point](const CVector& candidate) { return PixelDistance(point, candidate) < kSnapPixels; };

    if (kind == "endpoint") {
        for (const OutlinePoints& list : walk()) {
            const std::size_t n = list.size();
            for (std::size_t i = 0; i < n; ++i) {
                Rare().endA = list[i];
                // The cursors follow the search and count within the current chain, not within the
                // whole outline; after a miss they keep the last candidate tried.
                m_outlineCursorA = i;
                m_outlineCursorB = i + 1;
                if (!near(list[i])) continue;
                // The direction runs against the order of the chain at both ends of a segment: for
                // (0, 0), (10, 0) either endpoint gives (-10, 0).
                point = list[i];
                // Along the adjacent segment, the following one preferred; a
                // lone point has no direction.
                if (n == 1)
                    direction = CVector(0, 0, 0, 1);
                else if (i + 1 < n)
                    direction = CVector::Sub(list[i], list[i + 1]);
                else
                    direction = CVector::Sub(list[i - 1], list[i]);
                return true;
            }
        }
        return false;
    }
    if (kind == "midpoint") {
        for (const OutlinePoints& list : walk()) {
            for (std::size_t i = 0; i + 1 < list.size(); ++i) {
                m_outlineCursorA = i;
                m_outlineCursorB = i + 1;
                const CVector middle = Midpoint(list[i], list[i + 1]);
                if (!near(middle)) continue;
                point = middle;
                direction = CVector::Sub(list[i], list[i + 1]);
                return true;
            }
        }
        return false;
    }
    if (kind == "center") {
        const std::vector<CVector>& frame = FramePoints();
        // Index 8 is the frame's centre, as in DrawFrameHandles. This kind leaves direction
        // untouched.
        if (frame.size() <= 8 || !near(frame[8])) return false;
        point = frame[8];
        return true;
    }
    if (kind == "nearest") {
        CVector foot;
        float param = 0.0f;
        CVector hit;
        // A snap query must not change which vertices a later drag moves.
        const int selectionMode = GetMesh().GetSelectionMode();
        const bool found = GetMesh().NearestEdge(point, foot, param, hit);
        // Put back straight after the query, before any return, so a miss restores it too.
        GetMesh().SetSelectionMode(selectionMode);
        // The edge id arrives as a floating-point number in hit.z. The range is tested before the
        // cast, because converting a value outside int is undefined; NaN fails the test as well.
        // The 20 pixel limit is not applied to this kind.
        const CEdge* edge =
            found && hit.z > INT_MIN && hit.z < INT_MAX ? GetMesh().GetEdge(static_cast<int>(hit.z)) : nullptr;
        if (edge == nullptr || !edge->HasEnds()) return false;
        point = foot;
        direction = CVector::Sub(edge->GetPoint(1), edge->GetPoint(0));
        return true;
    }
    return false;
}

// Adds up segments within each chain only, z included: (0, 0), (3, 4), (3, 10) gives 5 + 6 = 11.
// The result is both returned and kept in Names().length.
double CFigure::CalcLength() {
    Names().length = 0.0;
    OutlineList() = GetVertexPositions();
    double length = 0.0;
    for (const OutlinePoints& list : GetOutlinePolylines())
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            length += CVector::Length3(CVector::Sub(list[i + 1], list[i]));
    Names().length = length;
    return length;
}

// Sums signed trapezoids between each segment and the x axis. The square (0, 0), (1, 0), (1, 1),
// (0, 1), (0, 0) gives -2 and so an area of -1; walked the other way it gives +1. Chains of
// opposite direction therefore subtract from each other. A chain that does not return to its first
// point is measured down to the axis. The result is left in Names().area, not returned.
CFigure* CFigure::CalcArea() {
    OutlineList() = GetVertexPositions();
    double sum = 0.0;
    for (const OutlinePoints& list : GetOutlinePolylines())
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            sum += (list[i + 1].x - list[i].x) * (list[i + 1].y + list[i].y);
    Names().area = 0.5 * sum;
    return this;
}

CFigure* CFigure::CalcAngle(CVector a, CVector b) {
    // The angle from a to b relative to the drag vector. The difference is not wrapped into a
    // range, so it can be negative.
    Names().angle = CVector::Sub(b, a).Angle(false) - RareOrDefault().dragVector.Angle(false);
    return this;
}

void CFigure::MeasureLengthAndArea() {
    CalcLength();
    CalcArea();
}

// Takes the first segment in outline order that passes both tests, not the closest. Length and
// area are renewed even when no segment is found, and the cursors then stay at 0 and 1.
bool CFigure::MeasureAngleAt(CVector point) {
    MeasureLengthAndArea();
    OutlineList() = GetVertexPositions();
    m_outlineCursorA = 0;
    m_outlineCursorB = 1;
    for (const OutlinePoints& list : GetOutlinePolylines()) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            const CVector& a = list[i];
            const CVector& b = list[i + 1];
            const CVector along = CVector::Sub(b, a);
            // A segment of coincident points has no line to measure from.
            if (along.x == 0 && along.y == 0 && along.z == 0) continue;
            const double fromLine = along.DistanceToLine(CVector::Sub(point, a), nullptr);
            const CVector middle = Midpoint(a, b);
            const double half = CVector::Length(CVector::Sub(middle, a), false);
            const double fromMiddle = CVector::Length(CVector::Sub(middle, point), false);
            // The line has no ends, so the second test limits the reach along it. For (0, 0) to
            // (100, 0) the limit is 50 + 20 = 70 from the middle: (115, 0) is accepted at 65,
            // (125, 0) refused at 75.
            if (!(fromLine <= kAngleLineDistance && fromMiddle <= half + kAngleReach)) continue;
            m_outlineCursorA = i;
            m_outlineCursorB = i + 1;
            // Passing a and b in chain order fixes the sign: a reversed chain measures the
            // opposite direction.
            CalcAngle(a, b);
            return true;
        }
    }
    return false;
}
