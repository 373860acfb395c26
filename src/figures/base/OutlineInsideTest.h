#pragma once
// The inside test of a figure's outline (CFigure::IsOutsideOutline) prepared
// once for many points: the segments' plane coordinates, middles and reaches
// are worked out when the test is made. Segment i runs from point i of the
// first list to point i of the second. The answers are those of the figure's
// own test, bit for bit.

#include "geometry/CVector.h"

#include <vector>

class OutlineInsideTest {
public:
    OutlineInsideTest(const std::vector<CVector>& listA, const std::vector<CVector>& listB);
    // True when the point lies outside the outline; false on it or inside.
    bool IsOutside(const CVector& point) const;

private:
    struct Segment {
        CVector a, b, mid;
        double reachSquared = 0; // |a - mid|^2
        double au = 0, av = 0, bu = 0, bv = 0;
        bool crosses = false; // not of zero length in the plane
    };
    std::vector<Segment> m_segments;
    CVector m_axisU, m_axisV;
};
