// The dimension under the tools: the first press, the preview on every move
// and the placement drag that follows the build.

#include <cmath>

#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/DimValues.h"

namespace {
CVector Flat(CVector p) {
    return CVector(p.x, p.y, 0, 1);
}
CVector Plus(CVector p, double dx, double dy) {
    return CVector(p.x + dx, p.y + dy, 0, 1);
}
// The unit step from a to b; zero when they coincide.
void UnitStep(CVector a, CVector b, double& ux, double& uy) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    ux = uy = 0;
    // Points closer than 1e-9 leave the step at zero, so a caller's offset vanishes instead of
    // dividing by zero.
    if (length >= 1e-9) {
        ux = dx / length;
        uy = dy / length;
    }
}
} // namespace

void CDim::OnCreateButtonDown(const CVector& pressed) {
    const CVector point = Flat(pressed);
    m_lastCursor = point;
    // A leader and a multiline get their children at the press, so the preview has figures to
    // reshape. The order matters: DrawRubberBand finds the leader's arrow at 0 and its segments at
    // 1 and 2.
    if (m_kind == kDimLeader) {
        SetPolyline(&m_extLine1, {point, Plus(point, 60, 0)});
        SetPolyline(&m_extLine2, {Plus(point, 60, 0), Plus(point, 120, 0)});
        m_arrow1.Place(false, point, CVector(-60, 0, 0), 2.5f, false);
        ClearChildren();
        AddChildren({&m_arrow1, &m_extLine1, &m_extLine2});
        return;
    }
    if (m_kind == kDimMultiline) {
        SetPolyline(&m_extLine1, {point, Plus(point, 0, 10)});
        SetPolyline(&m_extLine2, {Plus(point, 0, 10), Plus(point, 0, 20)});
        ClearChildren();
        AddChildren({&m_extLine1, &m_extLine2});
        return;
    }
    // The remaining kinds have no children yet; the press is kept as a measured point and the
    // input line takes over until the build.
    m_measured1 = point;
    m_dimLine.OnCreateButtonDown(point);
}

void CDim::OnCreateButtonUp(const CVector& released) {
    m_measured2 = Flat(released);
    m_dimLine.OnCreateButtonUp(m_measured2);
}

bool CDim::DrawRubberBand(unsigned mode, CDC* dc, const CVector& at) {
    const CVector cursor = Flat(at);
    if (!m_regenerated) {
        if (m_kind == kDimMultiline) {
            // The pressed point is read back as the first vertex of the first line, since the
            // press stores no measured point for this kind.
            const std::vector<CVector> first = FirstPolyline(Child(0));
            if (first.empty() || ChildCount() < 2) return true;
            const CVector p = first.front();
            SetPolyline(Child(0), {p, cursor});
            double ux, uy;
            UnitStep(p, cursor, ux, uy);
            // The second line runs 5 units to the left of the first. With the cursor straight to
            // the right the step is (1, 0) and the offset (0, 5); with the cursor on the start
            // both lines coincide.
            SetPolyline(Child(1), {Plus(p, -uy * 5, ux * 5), Plus(cursor, -uy * 5, ux * 5)});
            Refresh();
            m_lastCursor = cursor;
            return true;
        }
        if (m_kind == kDimLeader) {
            const std::vector<CVector> first = FirstPolyline(Child(1));
            const std::vector<CVector> second = FirstPolyline(Child(2));
            if (first.empty() || second.empty()) return true;
            const CVector p = first.front();
            SetPolyline(Child(1), {p, cursor});
            // The second segment shifts as a whole, keeping its length and direction, until it
            // starts at the cursor. Pressed at (0, 0) it runs (60, 0) to (120, 0); a cursor at
            // (100, 40) shifts it by (40, 40) to (100, 40) and (160, 40).
            const double dx = cursor.x - second.front().x, dy = cursor.y - second.front().y;
            std::vector<CVector> moved;
            for (const CVector& q : second) moved.push_back(Plus(q, dx, dy));
            SetPolyline(Child(2), moved);
            SetPolyline(Child(0), CDimArrow::ShapeAt(p, CVector(p.x - cursor.x, p.y - cursor.y, 0), 1.0f, false));
            Refresh();
            m_lastCursor = cursor;
            return true;
        }
        m_dimLine.InputPointPreview(true, cursor);
        m_lastCursor = cursor;
        return m_dimLine.DrawRubberBand(mode, dc, cursor);
    }
    if (IsLinear()) return PlaceLinear(cursor);
    if (IsRadial()) return PlaceRadial(cursor);
    if (IsAngular()) return PlaceAngular(dc, cursor);
    return false;
}

bool CDim::PlaceLinear(CVector cursor) {
    if (ChildCount() < 6) return false;
    // The slide is incremental: each call moves the parts by the cursor's step since the previous
    // one, so m_lastCursor must be read here and renewed only after the move.
    const CVector last = m_lastCursor;
    CVector v(0, 0, 0, 0);
    if (m_kind == kDimH) {
        v.y = cursor.y - last.y;
    } else if (m_kind == kDimV) {
        v.x = cursor.x - last.x;
    } else {
        // Only the movement across the dimension's own direction counts.
        const double dx = m_dimDirection.x, dy = m_dimDirection.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 >= 1e-18) {
            const double mx = cursor.x - last.x, my = cursor.y - last.y;
            // The share of the step that lies along the direction, which is then subtracted. For
            // direction (10, 0) and step (3, 4) it is 30 / 100 = 0.3, leaving (0, 4).
            const double along = (mx * dx + my * dy) / d2;
            v.x = mx - along * dx;
            v.y = my - along * dy;
        }
    }
    for (int i = 0; i <= 5; ++i) Child(i)->Move(v);
    // The extension lines run from the measured points to 30 beyond the tips.
    const CVector measured[2] = {Flat(m_measured1), Flat(m_measured2)};
    for (int k = 0; k < 2; ++k) {
        // Vertex 1 of an arrowhead is its tip. A shorter arrow polyline falls back to the matching
        // end of the dimension line, and with neither the extension line is just left shifted.
        const std::vector<CVector> arrow = FirstPolyline(Child(k == 0 ? 0 : 2));
        const std::vector<CVector> dimLine = FirstPolyline(Child(1));
        CVector tip;
        if (arrow.size() >= 2)
            tip = arrow[1];
        else if (dimLine.size() >= 2)
            tip = k == 0 ? dimLine.front() : dimLine.back();
        else
            continue;
        double ux, uy;
        UnitStep(measured[k], tip, ux, uy);
        SetPolyline(Child(3 + k), {measured[k], Plus(tip, ux * 30, uy * 30)});
    }
    Refresh();
    m_lastCursor = cursor;
    return true;
}

bool CDim::PlaceRadial(CVector cursor) {
    if (ChildCount() < 4 || m_picks.size() < 3) return false;
    const CVector p0 = Flat(m_picks[0]);
    const CVector p2 = Flat(m_picks[2]);
    const double reach = std::hypot(p2.x - p0.x, p2.y - p0.y);
    const double angle = std::atan2(cursor.y - p0.y, cursor.x - p0.x);
    // The arrow's point stays on the circle around the first pick and turns with the cursor. With
    // the pick at (0, 0), a reach of 50 and the cursor at (0, 80), the leader runs from (0, 50) to
    // (0, 80) and the arrow points at the centre; a cursor inside the circle turns it outwards.
    const CVector s = Plus(p0, reach * std::cos(angle), reach * std::sin(angle));
    SetPolyline(Child(1), {s, cursor});
    const std::vector<CVector> shelf = FirstPolyline(Child(2));
    if (!shelf.empty()) {
        const double dx = cursor.x - shelf.front().x, dy = cursor.y - shelf.front().y;
        std::vector<CVector> moved;
        for (const CVector& q : shelf) moved.push_back(Plus(q, dx, dy));
        SetPolyline(Child(2), moved);
        Child(3)->CenterAt(Plus(moved.back(), 100, 0));
    }
    std::vector<CVector> arrow = CDimArrow::ShapeAt(s, CVector(s.x - cursor.x, s.y - cursor.y, 0), 1.0f, false);
    // ShapeAt gives nothing when the cursor lies on the circle point; the arrow then keeps its
    // previous shape.
    if (!arrow.empty()) SetPolyline(Child(0), arrow);
    Refresh();
    m_lastCursor = cursor;
    return true;
}

bool CDim::PlaceAngular(CDC* dc, CVector cursor) {
    if (ChildCount() < 6) return false;
    CVector centre, start, end;
    ArcFromLines(centre, start, end, cursor);
    OrderArcThrough(centre, start, end, cursor);
    // An arc end on the centre leaves no radius to draw, so the parts and m_lastCursor stay as
    // they were.
    if (centre.Equals(start) || centre.Equals(end)) return false;
    LayOutArc(dc, centre, start, end);
    m_lastCursor = cursor;
    return true;
}
