// The dimension's build: the picked geometry becomes the block's children,
// shaped for the kind from the template figures.

#include <cmath>

#include "figures/circles/CircleArcs.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/DimValues.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;

// Drops z and sets w to 1, so the build works in the z = 0 plane whatever depth the picks carry.
CVector Flat(CVector p) {
    return CVector(p.x, p.y, 0, 1);
}
CVector Mid(CVector a, CVector b) {
    return CVector((a.x + b.x) / 2, (a.y + b.y) / 2, 0, 1);
}
// a + (to - a) scaled to reach `extra` beyond `to`.
CVector Beyond(CVector from, CVector to, double extra) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Guards the division below: when the points all but coincide there is no direction, so the
    // end stays at `to`. Otherwise from (0,0) to (30,40) with extra 10 has length 50 and ends at
    // (36,48).
    if (length < 1e-9) return Flat(to);
    return CVector(to.x + dx / length * extra, to.y + dy / length * extra, 0, 1);
}
} // namespace

bool CDim::Regenerate(CDC* dc) {
    // A set flag means the previous call already built the children: this call only clears it and
    // keeps them. Builds and skips therefore alternate for the kinds that leave the flag set.
    if (m_regenerated) {
        m_regenerated = false;
        return true;
    }
    m_regenerated = true;
    switch (m_kind) {
    case kDimV:
    case kDimH:
    case kDimF: return BuildLinear(dc);
    case kDimD:
    case kDimR: return BuildRadial(dc);
    case kDimA: return BuildAngular(dc);
    case kDimLeader: return BuildLeader(dc);
    default: return true; // a multiline has its lines from the first press
    }
}

// The kind decides where the dimension line starts; it ends at the second measured point. For
// (0,0) and (30,40), kDimH starts at (0,40) and shows 30, kDimV starts at (30,0) and shows 40, and
// kDimF joins the points directly and shows 50.
bool CDim::BuildLinear(CDC* dc) {
    const CVector p1 = Flat(m_measured1);
    const CVector p2 = Flat(m_measured2);
    CVector a = p1;
    const CVector b = p2;
    if (m_kind == kDimH) a.y = p2.y;
    if (m_kind == kDimV) a.x = p2.x;
    SetPolyline(&m_dimLine, {a, b});
    m_dimDirection = CVector(b.x - a.x, b.y - a.y, 0, 0);
    m_arrow1.Place(false, a, CVector(a.x - b.x, a.y - b.y, 0), 1.0f, false);
    m_arrow2.Place(false, b, CVector(b.x - a.x, b.y - a.y, 0), 1.0f, false);
    SetPolyline(&m_extLine1, {p1, a});
    SetPolyline(&m_extLine2, {p2, b});
    const double value = std::hypot(b.x - a.x, b.y - a.y);
    m_valueText.SetValue("linear-meter", dc, Mid(a, b), static_cast<float>(value));
    ClearChildren();
    AddChildren({&m_arrow1, &m_dimLine, &m_arrow2, &m_extLine1, &m_extLine2, &m_valueText});
    return true;
}

// Pick 2 carries the arrow and pick 0 is the bend, from which the shelf runs 60 units along x.
bool CDim::BuildRadial(CDC* dc) {
    if (m_picks.size() < 3) return false;
    const CVector p0 = Flat(m_picks[0]);
    const CVector p2 = Flat(m_picks[2]);
    SetPolyline(&m_extLine1, {p2, p0});
    const CVector shelfEnd(p0.x + 60, p0.y, 0, 1);
    SetPolyline(&m_extLine2, {p0, shelfEnd});
    m_arrow1.Place(false, p2, CVector(p2.x - p0.x, p2.y - p0.y, 0), 2.5f, false);
    // The label at the end of the shelf, where a moved circle puts it too.
    const CVector anchor(shelfEnd.x + 10, shelfEnd.y + 30, 0, 1);
    const double r = m_radius > 0 ? m_radius : 0.0;
    if (m_kind == kDimR)
        m_valueText.SetValue("radius-meter", dc, anchor, static_cast<float>(r));
    else
        m_valueText.SetValue("diameter-meter", dc, anchor, static_cast<float>(2 * r));
    ClearChildren();
    AddChildren({&m_arrow1, &m_extLine1, &m_extLine2, &m_valueText});
    m_lastCursor = p0;
    return true;
}

// The picks are two hit records of equal length, one per line. The midpoint of their middle
// entries stands in for a cursor: it selects the sector to dimension and sets the arc's radius.
bool CDim::BuildAngular(CDC* dc) {
    const std::size_t h = m_picks.size() / 2;
    if (h < 3) return false;
    const CVector probe = Mid(m_picks[1], m_picks[h + 1]);
    CVector centre, start, end;
    ArcFromLines(centre, start, end, probe);
    OrderArcThrough(centre, start, end, probe);
    m_arc.SetTag("Arc");
    // ArcFromLines reports failure by leaving all three points equal, so a centre that matches an
    // end means there is no arc to build.
    if (centre.Equals(start) || centre.Equals(end)) return false;
    if (!BuildDimensionArc(&m_arc, centre, start, end)) return false;
    m_arc.Rebuild(dc);
    ClearChildren();
    // LayOutArc finds its figures by index: arrows at 0 and 1, arc at 2, extension lines at 3 and
    // 4, label at 5. Keep this order, and add the children before calling it.
    AddChildren({&m_arrow1, &m_arrow2, &m_arc, &m_extLine1, &m_extLine2, &m_valueText});
    LayOutArc(dc, centre, start, end);
    m_lastCursor = probe;
    return true;
}

bool CDim::BuildLeader(CDC* dc) {
    const std::vector<CVector> first = FirstPolyline(Child(1));
    const CVector end = first.empty() ? m_lastCursor : first.back();
    m_leaderText.DrawLabel(dc, CVector(end.x + 100, end.y, 0, 1), "Leader text");
    AddChild(&m_leaderText);
    // Undoes the flag set by Regenerate, so the next call builds a leader again instead of
    // skipping.
    m_regenerated = false;
    return true;
}

void CDim::LayOutArc(CDC* dc, CVector centre, CVector start, CVector end) {
    centre = Flat(centre);
    if (auto* arc = dynamic_cast<CCercle*>(Child(2)); arc != nullptr && BuildDimensionArc(arc, centre, start, end))
        arc->Rebuild(dc);
    // Counter-clockwise tangents at the ends: the arrows' bodies lie on the arc.
    const CVector s(start.x - centre.x, start.y - centre.y, 0);
    const CVector e(end.x - centre.x, end.y - centre.y, 0);
    // The two directions are turned opposite ways so that both point out of the arc: a start
    // offset of (1,0) gives (0,-1), an end offset of (0,1) gives (-1,0).
    SetPolyline(Child(0), CDimArrow::ShapeAt(start, CVector(s.y, -s.x, 0), 1.0f, false));
    SetPolyline(Child(1), CDimArrow::ShapeAt(end, CVector(-e.y, e.x, 0), 1.0f, false));
    SetPolyline(Child(3), {centre, Beyond(centre, start, 30)});
    SetPolyline(Child(4), {centre, Beyond(centre, end, 30)});
    if (auto* text = dynamic_cast<CTextCad*>(Child(5)))
        text->DrawLabel(dc, ArcLabelPoint(centre, start, end), FormatAngleValue(ArcSweep(centre, start, end)));
    CacheArc(centre, start, end);
    Refresh();
}

void CDim::ArcFromLines(CVector& centre, CVector& start, CVector& end, CVector cursor) const {
    cursor = Flat(cursor);
    centre = start = end = cursor;
    const std::size_t h = m_picks.size() / 2;
    if (h < 3) return;
    const CVector a = m_picks[0];
    const double d1x = m_picks[2].x - a.x, d1y = m_picks[2].y - a.y;
    const CVector b = m_picks[h];
    const double d2x = m_picks[h + 2].x - b.x, d2y = m_picks[h + 2].y - b.y;
    const double cross = d1x * d2y - d1y * d2x;
    // Parallel lines stop here with the outputs still at the cursor. The negated test also catches
    // NaN.
    if (!(std::fabs(cross) >= 1e-9)) return;
    // Distance along the first line, in units of its direction, to the meeting point. With a
    // (0,0), d1 (10,0), b (5,-5) and d2 (0,10), cross is 100, t is 0.5 and the lines meet at
    // (5,0).
    const double t = ((b.x - a.x) * d2y - (b.y - a.y) * d2x) / cross;
    const CVector p(a.x + t * d1x, a.y + t * d1y, 0, 1);
    const double r = std::hypot(cursor.x - p.x, cursor.y - p.y);
    if (!(r >= 1e-6) || !std::isfinite(r)) return;
    const double alpha = std::atan2(cursor.y - p.y, cursor.x - p.x);
    const double t1 = std::atan2(d1y, d1x), t2 = std::atan2(d2y, d2x);
    // Each line gives two opposite rays from the meeting point. The arc starts at the nearest ray
    // clockwise from the cursor and ends at the nearest one counter-clockwise: with rays at 0, 90,
    // 180 and 270 degrees, a cursor at 100 gives 90 to 180.
    const double candidates[] = {t1, t1 + kPi, t2, t2 + kPi};
    double best1 = 1e9, best2 = 1e9, from = 0, to = 0;
    for (const double c : candidates) {
        double u = alpha - c;
        while (u < 0) u += kTwoPi;
        while (u >= kTwoPi) u -= kTwoPi;
        if (u < best1) {
            best1 = u;
            from = c;
        }
        // Here a zero difference becomes a full turn, while above it stays zero. A cursor exactly
        // on a ray thus starts the arc there and ends it at the next ray, not at the same one.
        double v = c - alpha;
        while (v <= 0) v += kTwoPi;
        while (v > kTwoPi) v -= kTwoPi;
        if (v < best2) {
            best2 = v;
            to = c;
        }
    }
    centre = p;
    start = CVector(p.x + r * std::cos(from), p.y + r * std::sin(from), 0, 1);
    end = CVector(p.x + r * std::cos(to), p.y + r * std::sin(to), 0, 1);
}

void CDim::SetExtensionLine(CFigure* line, CVector from, CVector to) {
    SetPolyline(line, {Flat(from), Beyond(from, to, 30)});
}
