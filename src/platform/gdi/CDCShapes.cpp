// The device context's lines, polygons, arcs and shapes, and its paths.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCInternal.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace cdc_detail;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cuts the segment a-b to the rectangle (Liang-Barsky); false when nothing of
// it lies inside. t0 and t1 give the kept part's ends as fractions of a-b.
bool ClipSegment(QPointF a, QPointF b, const QRectF& r, double* t0, double* t1) {
    // Each side becomes one test p*t <= q on the fraction t. For a = (-10, 5), b = (30, 5) and a
    // rectangle spanning 0..20 by 0..10, the left side gives t = -10 / -40 = 0.25 and the right
    // side 30 / 40 = 0.75, so the part from (0, 5) to (20, 5) is kept.
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double lo = 0, hi = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so dividing would fail. It is either wholly
        // beyond the side or not limited by it. A zero-length segment takes this branch for all
        // four sides.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        // Equal fractions still pass, so a segment that only touches a corner counts as inside. On
        // false, t0 and t1 stay unwritten and the caller must not read them.
        if (lo > hi) return false;
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

// Cuts a closed polygon to the rectangle (Sutherland-Hodgman). Inside the
// rectangle the cut polygon covers what the polygon covers, under either fill
// rule; its new edges run along the rectangle's sides.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& r) {
    // The polygon is cut by one side after another, each pass working on the result of the one
    // before. An empty result ends the loop early, since nothing is left to cut.
    QPolygonF out = polygon;
    for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
        auto inside = [&](QPointF p) {
            switch (side) {
            case 0:
                return p.x() >= r.left();
            case 1:
                return p.x() <= r.right();
            case 2:
                return p.y() >= r.top();
            default:
                return p.y() <= r.bottom();
            }
        };
        // Called only when one end is inside the side and the other is not, so the two coordinates
        // differ and the divisor is not zero. With the left side at 0, a = (-10, 0) and b = (30,
        // 20) give t = 0.25 and the point (0, 5).
        auto cross = [&](QPointF a, QPointF b) {
            double t;
            switch (side) {
            case 0:
                t = (r.left() - a.x()) / (b.x() - a.x());
                break;
            case 1:
                t = (r.right() - a.x()) / (b.x() - a.x());
                break;
            case 2:
                t = (r.top() - a.y()) / (b.y() - a.y());
                break;
            default:
                t = (r.bottom() - a.y()) / (b.y() - a.y());
                break;
            }
            return a + (b - a) * t;
        };
        const QPolygonF in = out;
        out.clear();
        for (int i = 0; i < in.size(); ++i) {
            // The index wraps, so the first corner is paired with the last one and the closing
            // edge is cut like the others.
            const QPointF cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
            if (inside(cur)) {
                if (!inside(prev)) out << cross(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << cross(prev, cur);
            }
        }
    }
    return out;
}

} // namespace

// How far beyond the surface lines and polygons are kept before they are cut:
// far enough that wide pens and joins at the cut never show, near enough for
// whole-pixel arithmetic.
constexpr double kGuardMargin = 4096.0;

// ---- Cutting and path recording of the implementation -------------------------------

QRectF CDC::Impl::Guard() const {
    // The pen's margin is added on top of the fixed one, so the guard grows with the pen and a cut
    // end stays out of sight.
    const QRect surface = SurfaceRect();
    const double m = kGuardMargin + PenMargin();
    return QRectF(surface).adjusted(-m, -m, m, m);
}

// Rounds a device point to whole pixels only inside the guard. A point outside keeps its
// fractions, because it serves only to find where an edge crosses the guard, and rounding it would
// shift that crossing.
QPointF CDC::Impl::Snap(QPointF d, const QRectF& guard) const {
    if (guard.contains(d)) return QPointF(RoundHalfUp(d.x()), RoundHalfUp(d.y()));
    return d;
}

// Strokes an open run of joined lines, cutting it to the guard when a point lies outside. The
// points must not be empty, as the first one is read unchecked. The length reported covers the
// whole run, including stretches that were cut away, so that a caller can carry the dash pattern
// on.
bool CDC::Impl::DrawRun(const std::vector<QPointF>& points, double phase, double* length) {
    const QRectF guard = Guard();
    std::vector<QPointF> snapped;
    snapped.reserve(points.size());
    bool outside = false;
    for (const QPointF& p : points) {
        snapped.push_back(Snap(p, guard));
        outside = outside || !guard.contains(p);
    }
    double total = 0;
    bool ok = true;
    // The common case: one path for the whole run, so the pen joins the segments at their corners.
    if (!outside) {
        QPainterPath line(snapped[0]);
        for (size_t i = 1; i < snapped.size(); ++i)
            line.lineTo(snapped[i]);
        for (size_t i = 1; i < snapped.size(); ++i)
            total += std::hypot(snapped[i].x() - snapped[i - 1].x(), snapped[i].y() - snapped[i - 1].y());
        ok = DrawShape(line, false, true, phase);
    } else {
        // Each stretch inside the guard is drawn on its own, its dashes
        // placed by the length before it.
        QPainterPath piece;
        double pieceStart = 0;
        bool open = false;
        // Draws the piece gathered so far, if there is one, and starts afresh. A failed piece is
        // remembered in ok, but the later pieces are still drawn.
        auto flush = [&] {
            if (open && !DrawShape(piece, false, true, pieceStart)) ok = false;
            piece = QPainterPath();
            open = false;
        };
        for (size_t i = 1; i < snapped.size(); ++i) {
            const QPointF a = snapped[i - 1], b = snapped[i];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            double t0, t1;
            if (ClipSegment(a, b, guard, &t0, &t1)) {
                const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
                // A new piece starts when none is open or when the segment enters the guard part
                // way. Otherwise the segment goes on from the previous one and keeps the join
                // between them.
                if (!open || t0 > 0) {
                    flush();
                    piece.moveTo(from);
                    // With phase 3, 100 pixels already passed and a 40 pixel segment entering at
                    // t0 = 0.25, the piece starts its dashes at 3 + 100 + 10 = 113, just where an
                    // uncut line would be in its pattern.
                    pieceStart = phase + total + len * t0;
                    open = true;
                }
                piece.lineTo(to);
                if (t1 < 1) flush();
            } else {
                flush();
            }
            // Segments that were cut or skipped count in full too; otherwise the dashes would jump
            // where the run comes back into the guard.
            total += len;
        }
        flush();
    }
    if (length) *length = total;
    return ok;
}

void CDC::Impl::PathMove(QPointF p) {
    // Moves in a row collapse into the last one, so the path holds no empty figures between them.
    if (!path.empty() && path.back().type == PT_MOVETO)
        path.back().p = p;
    else
        path.push_back({p, PT_MOVETO});
}

void CDC::Impl::PathBezier(QPointF a, QPointF b, QPointF c) {
    // A curve is stored as three entries in a row, without its start, which is the point before
    // them. RecordedPath and FlattenPath rely on this grouping and step over all three at once.
    path.push_back({a, PT_BEZIERTO});
    path.push_back({b, PT_BEZIERTO});
    path.push_back({c, PT_BEZIERTO});
}

void CDC::Impl::PathClose() {
    // The close mark is a flag on the figure's last point, not an entry of its own. A figure with
    // nothing but its move is left unmarked, and marking twice changes nothing.
    if (!path.empty() && path.back().type != PT_MOVETO) path.back().type |= PT_CLOSEFIGURE;
}

// Records a Qt path as closed figures: each one is marked closed at the next move or at the end.
// Open shapes must not come through here, which is why Arc copies its elements itself.
void CDC::Impl::PathAdd(const QPainterPath& shape) {
    bool open = false;
    QPointF start;
    auto finish = [&] {
        // For a rectangle, Qt gives a move, three lines and a fourth line back to the start. The
        // fourth is dropped and the third gets the close mark, leaving four points. The line is
        // kept when only the move comes before it, as the figure would otherwise have no line at
        // all.
        if (!open) return;
        // Qt closes a figure with a line back to its start; GDI marks it closed.
        if (path.size() >= 2 && path.back().type == PT_LINETO && path.back().p == start &&
            path[path.size() - 2].type != PT_MOVETO)
            path.pop_back();
        PathClose();
        open = false;
    };
    for (int i = 0; i < shape.elementCount(); ++i) {
        const auto e = shape.elementAt(i);
        if (e.isMoveTo()) {
            finish();
            PathMove(e);
            start = e;
            open = true;
        } else if (e.isLineTo()) {
            PathLine(e);
        } else if (e.isCurveTo()) {
            // Qt stores a cubic as one curve element and two data elements, so the next two are
            // taken along and skipped.
            PathBezier(e, shape.elementAt(i + 1), shape.elementAt(i + 2));
            i += 2;
        }
    }
    finish();
}

// Rebuilds a Qt path from the recorded points. With closeAll, figures left open are closed as
// well, which filling needs; without it only the marked ones are, so a stroke leaves open figures
// open.
QPainterPath CDC::Impl::RecordedPath(bool closeAll) const {
    QPainterPath qp;
    qp.setFillRule(FillRule());
    for (size_t i = 0; i < path.size(); ++i) {
        const PathPoint& pt = path[i];
        // The close flag shares the byte with the point's kind and has to be masked off before
        // comparing.
        const std::uint8_t kind = pt.type & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            if (closeAll && i > 0) qp.closeSubpath();
            qp.moveTo(pt.p);
        } else if (kind == PT_LINETO) {
            qp.lineTo(pt.p);
        } else if (kind == PT_BEZIERTO && i + 2 < path.size()) {
            qp.cubicTo(pt.p, path[i + 1].p, path[i + 2].p);
            i += 2;
        }
        // Reads path[i] again instead of pt: after a curve, i has moved on to its third point, and
        // that is the one that carries the close mark.
        if (path[i].type & PT_CLOSEFIGURE) qp.closeSubpath();
    }
    if (closeAll) qp.closeSubpath();
    return qp;
}

// ---- Lines and shapes ----------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    // Sets the current position and restarts the dash pattern, so the next LineTo begins a new
    // dashed run. Returns the previous position.
    const CPoint old = m_impl->s.current;
    m_impl->s.current = {x, y};
    m_impl->dashPhase = 0;
    if (m_impl->Recording()) m_impl->PathMove(m_impl->Dev(x, y));
    return old;
}

// Draws or records a line from the current position. The position moves to the new point before
// drawing, so it changes even when drawing fails.
bool CDC::LineTo(int x, int y) {
    Impl& d = *m_impl;
    const CPoint from = d.s.current;
    d.s.current = {x, y};
    if (d.Recording()) {
        const QPoint a = d.Dev(from), b = d.Dev(x, y);
        // A line that does not go on from the path's last point starts a figure.
        if (d.path.empty() || (d.path.back().type & PT_CLOSEFIGURE) || d.path.back().p != QPointF(a))
            d.PathMove(a);
        d.PathLine(b);
        return true;
    }
    double length = 0;
    const bool ok = d.DrawRun({d.DevF(from), d.DevF(x, y)}, d.dashPhase, &length);
    d.dashPhase += length;
    return ok;
}

CPoint CDC::GetCurrentPosition() const {
    return m_impl->s.current;
}

// Neither reads nor moves the current position, and its dashes start at 0 whatever LineTo has
// drawn before.
bool CDC::Polyline(const CPoint* points, int count) {
    Impl& d = *m_impl;
    if (!points || count < 2) return false;
    if (d.Recording()) {
        d.PathMove(d.Dev(points[0]));
        for (int i = 1; i < count; ++i)
            d.PathLine(d.Dev(points[i]));
        return true;
    }
    std::vector<QPointF> line;
    line.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        line.push_back(d.DevF(points[i]));
    return d.DrawRun(line, 0);
}

bool CDC::PolyBezier(const CPoint* points, int count) {
    Impl& d = *m_impl;
    // One start point plus three for each curve: 4, 7, 10 and so on. With 7 points the curves
    // start at i = 1 and i = 4, the second going on from points[3].
    if (!points || count < 4 || (count - 1) % 3 != 0) return false;
    if (d.Recording()) {
        d.PathMove(d.Dev(points[0]));
        for (int i = 1; i + 2 < count; i += 3)
            d.PathBezier(d.Dev(points[i]), d.Dev(points[i + 1]), d.Dev(points[i + 2]));
        return true;
    }
    QPainterPath curve(d.Dev(points[0]));
    for (int i = 1; i + 2 < count; i += 3)
        curve.cubicTo(d.Dev(points[i]), d.Dev(points[i + 1]), d.Dev(points[i + 2]));
    return d.DrawShape(curve, false, true);
}

// Passes the address of count as a list with one entry; PolyPolygon does the checks for null and
// for too few points.
bool CDC::Polygon(const CPoint* points, int count) {
    return PolyPolygon(points, &count, 1);
}

bool CDC::PolyPolygon(const CPoint* points, const int* counts, int polygonCount) {
    Impl& d = *m_impl;
    if (!points || !counts || polygonCount <= 0) return false;
    // All counts are checked before anything is drawn or recorded, so a bad one leaves no partial
    // result.
    for (int i = 0; i < polygonCount; ++i)
        if (counts[i] < 2) return false;
    // All polygons go into a single path, so the fill rule works across them: under the alternate
    // rule, one polygon inside another leaves a hole.
    QPainterPath shape;
    shape.setFillRule(d.FillRule());
    const QRectF guard = d.Guard();
    const CPoint* p = points;
    for (int i = 0; i < polygonCount; ++i) {
        QPolygonF polygon;
        bool outside = false;
        for (int k = 0; k < counts[i]; ++k) {
            const QPointF q = d.DevF(p[k]);
            outside = outside || !guard.contains(q);
            // A recorded path takes whole device pixels and is not cut to the guard; when drawing,
            // corners outside the guard stay unrounded for the cut below.
            polygon << (d.Recording() ? QPointF(d.Dev(p[k])) : d.Snap(q, guard));
        }
        // Cut in floating point, so that far corners keep the edges' slopes.
        if (outside && !d.Recording()) polygon = ClipPolygon(polygon, guard);
        if (!polygon.isEmpty()) {
            shape.addPolygon(polygon);
            shape.closeSubpath();
        }
        p += counts[i];
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    // Every polygon was cut away entirely. Nothing is left to draw, and that counts as success.
    if (shape.isEmpty()) return true;
    return d.DrawShape(shape, true, true);
}

namespace {

// The box of Ellipse, Arc and Rectangle: GDI leaves out the right and bottom
// edges of the box.
QRectF ShapeBox(const QRect& r) {
    // A box from 10 with width 20 covers the pixels 10 to 29, so the outline runs from 10 to 29. A
    // box one pixel wide gets width 0, which the callers treat as empty.
    return QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

// Qt's angle (degrees, counter-clockwise on the screen) of the point where the
// ray from the box's centre through p meets the ellipse.
double EllipseAngle(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    if (a <= 0 || b <= 0) return 0;
    // Dividing by the half axes gives the ellipse's own parameter angle, not the angle seen on the
    // screen. In a box 200 by 100 with centre (100, 50), the point (200, 0) gives atan2(1, 1),
    // which is 45 degrees. The minus is there because y grows downwards.
    return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / kPi;
}

// Builds an open arc running counter-clockwise from the start ray to the end ray.
QPainterPath ArcPath(const QRectF& box, QPointF startRay, QPointF endRay) {
    const double start = EllipseAngle(box, startRay);
    const double end = EllipseAngle(box, endRay);
    double sweep = end - start;
    // Keeps the sweep above 0 and at most 360. From 90 to 0 degrees it is -90 + 360 = 270; equal
    // rays give the full ellipse instead of nothing.
    if (sweep <= 0) sweep += 360.0;
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, sweep);
    return arc;
}

// GDI's order for a rectangle: counter-clockwise from the top-right corner.
QPainterPath RectanglePath(const QRectF& box) {
    QPainterPath shape;
    shape.moveTo(box.topRight());
    shape.lineTo(box.topLeft());
    shape.lineTo(box.bottomLeft());
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    return shape;
}

// The normalised logical box of GM_ADVANCED, which takes in its right and
// bottom edges.
QRectF LogicalBox(int l, int t, int r, int b) {
    // Corners may come in either order: (30, 5, 10, 25) gives x from 10 to 30 and y from 5 to 25.
    // Unlike ShapeBox, nothing is taken off the width or height.
    return QRectF(QPointF(std::min(l, r), std::min(t, b)), QPointF(std::max(l, r), std::max(t, b)));
}
} // namespace

// Strokes or records the arc without filling it. An empty box returns false here, while Ellipse
// and Rectangle report success for one.
bool CDC::Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
    Impl& d = *m_impl;
    QPainterPath arc;
    if (d.s.graphicsMode == GM_ADVANCED) {
        // The arc runs counter-clockwise in logical units, then takes the
        // transforms like any figure.
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return false;
        arc = d.FullMap().map(ArcPath(box, QPointF(xStart, yStart), QPointF(xEnd, yEnd)));
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return false;
        arc = ArcPath(box, d.Dev(xStart, yStart), d.Dev(xEnd, yEnd));
    }
    if (d.Recording()) {
        // Copied element by element rather than through PathAdd, which would mark the arc as a
        // closed figure.
        for (int i = 0; i < arc.elementCount(); ++i) {
            const auto e = arc.elementAt(i);
            if (e.isMoveTo())
                d.PathMove(e);
            else if (e.isLineTo())
                d.PathLine(e);
            else if (e.isCurveTo()) {
                d.PathBezier(e, arc.elementAt(i + 1), arc.elementAt(i + 2));
                i += 2;
            }
        }
        return true;
    }
    return d.DrawShape(arc, false, true);
}

bool CDC::Arc(const CRect& box, CPoint start, CPoint end) {
    return Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

bool CDC::Ellipse(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    QPainterPath shape;
    if (d.s.graphicsMode == GM_ADVANCED) {
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape.addEllipse(box);
        // Mapping the finished curve, not the box, lets the ellipse turn and shear with the
        // transform.
        shape = d.FullMap().map(shape);
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape.addEllipse(box);
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

bool CDC::Rectangle(int l, int t, int r, int b) {
    Impl& d = *m_impl;
    QPainterPath shape;
    if (d.s.graphicsMode == GM_ADVANCED) {
        const QRectF box = LogicalBox(l, t, r, b);
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape = d.FullMap().map(RectanglePath(box));
    } else {
        const QRectF box = ShapeBox(d.DevRect(l, t, r, b));
        if (box.width() <= 0 || box.height() <= 0) return true;
        shape = RectanglePath(box);
    }
    if (d.Recording()) {
        d.PathAdd(shape);
        return true;
    }
    return d.DrawShape(shape, true, true);
}

// Fills with the given brush and draws no outline. Returns 0 without a target image or with an
// invalid brush; a null brush or an area with nothing to paint gives 1. There is no check for
// recording here, so an open path does not receive the rectangle.
int CDC::FillRect(const CRect& rect, const CBrush& brush) {
    Impl& d = *m_impl;
    QImage* image = d.Target();
    if (!image || !brush.valid) return 0;
    if (brush.style == BS_NULL) return 1;
    const QBrush fill = ToQBrush(brush, d.s.brushOrg);
    const QRect area = d.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    const QRect touched = d.Area(area) & area;
    if (touched.isEmpty()) return 1;
    d.Paint(*image, touched, [&](QPainter& p) {
        // The brush's pixels replace what is there instead of being blended over it.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (d.Axial()) {
            p.fillRect(area, fill);
        } else {
            // A turned rectangle: its pixel centres inside the turned corners.
            QPainterPath quad;
            quad.addPolygon(d.DevQuad(rect.left, rect.top, rect.right, rect.bottom));
            quad.closeSubpath();
            // Qt's pixel centres lie at .5, so moving by a little less than half a pixel settles
            // ties. An upright edge at 10 goes to 10.484, left of the centre 10.5, so pixel 10 is
            // inside when this is the left edge and outside when it is the right edge.
            p.fillPath(quad.translated(0.5 - 1.0 / 64, 0.5 - 1.0 / 64), fill);
        }
    });
    d.Touched(touched);
    return 1;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    // The background colour stays changed after the call, so later drawing that uses it sees this
    // colour.
    SetBkColor(colour);
    CBrush brush;
    brush.CreateSolidBrush(colour);
    FillRect(rect, brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // Turns the size into edges: x = 10 with cx = 5 gives a right edge of 15.
    FillSolidRect(CRect{x, y, x + cx, y + cy}, colour);
}

// ---- Paths ----------------------------------------------------------------------------

bool CDC::BeginPath() {
    // Throws away whatever was recorded before, even a path still open. The path then goes from
    // Open to Closed with EndPath, and the stroke and fill calls accept it only when Closed.
    m_impl->path.clear();
    m_impl->pathState = Impl::PathState::Open;
    return true;
}

bool CDC::EndPath() {
    if (m_impl->pathState != Impl::PathState::Open) return false;
    m_impl->pathState = Impl::PathState::Closed;
    return true;
}

// Drops the path in whatever state it is and goes back to None. The stroke and fill calls use it
// to consume their path.
bool CDC::AbortPath() {
    m_impl->path.clear();
    m_impl->pathState = Impl::PathState::None;
    return true;
}

bool CDC::CloseFigure() {
    if (m_impl->pathState != Impl::PathState::Open) return false;
    m_impl->PathClose();
    return true;
}

bool CDC::StrokePath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    // The shape is built before AbortPath clears the points it comes from. The path is gone
    // afterwards even if drawing fails.
    const QPainterPath shape = d.RecordedPath(false);
    AbortPath();
    return d.DrawShape(shape, false, true);
}

bool CDC::FillPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    // Open figures are closed for the fill, and the outline is not drawn.
    const QPainterPath shape = d.RecordedPath(true);
    AbortPath();
    return d.DrawShape(shape, true, false);
}

bool CDC::StrokeAndFillPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    // Closing all figures also affects the stroke: the closing edge of an open figure is drawn
    // here, but not by StrokePath.
    const QPainterPath shape = d.RecordedPath(true);
    AbortPath();
    return d.DrawShape(shape, true, true);
}

namespace {

// Splits a cubic in device pixels until each piece's control points lie within
// a quarter pixel of its chord, then emits the pieces' end points rounded to
// whole pixels, as the flattened path of GDI holds them.
void FlattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth, std::vector<PathPoint>& out) {
    const QPointF chord = p3 - p0;
    const double len = std::hypot(chord.x(), chord.y());
    // Distance from the line through p0 and p3, taken as a cross product divided by the chord's
    // length. When the ends coincide there is no such line, and the distance from p0 is used, so a
    // loop is still split.
    auto distance = [&](QPointF q) {
        if (len < 1e-9) return std::hypot(q.x() - p0.x(), q.y() - p0.y());
        return std::abs((q.x() - p0.x()) * chord.y() - (q.y() - p0.y()) * chord.x()) / len;
    };
    // The depth limit bounds the recursion. Only the end point is emitted; the start must already
    // be the last entry in out.
    if (depth >= 16 || std::max(distance(p1), distance(p2)) <= 0.25) {
        out.push_back({QPointF(RoundHalfUp(p3.x()), RoundHalfUp(p3.y())), PT_LINETO});
        return;
    }
    // Halves the curve at its middle. For (0, 0), (0, 8), (8, 8), (8, 0) the control points lie 8
    // from the chord, so it is split at mid = (4, 6). The halves go on with unrounded points, so
    // rounding errors do not add up, and the first half goes first to keep the order.
    const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
    FlattenCubic(p0, a, ab, mid, depth + 1, out);
    FlattenCubic(mid, bc, c, p3, depth + 1, out);
}
} // namespace

// Replaces the curves of a closed path by short lines. The state stays Closed, so the result can
// still be stroked, filled or read with GetPath.
bool CDC::FlattenPath() {
    Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return false;
    std::vector<PathPoint> flat;
    for (size_t i = 0; i < d.path.size(); ++i) {
        const PathPoint& pt = d.path[i];
        if ((pt.type & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < d.path.size() && !flat.empty()) {
            // A recorded curve does not hold its start, so it is taken from the last point
            // emitted, before more are added.
            const QPointF start = flat.back().p;
            FlattenCubic(start, pt.p, d.path[i + 1].p, d.path[i + 2].p, 0, flat);
            // The figure's close mark sat on the curve's third point and has to move to the last
            // line made from it; otherwise the figure would come out open.
            flat.back().type |= d.path[i + 2].type & PT_CLOSEFIGURE;
            i += 2;
        } else {
            flat.push_back({QPointF(RoundHalfUp(pt.p.x()), RoundHalfUp(pt.p.y())), pt.type});
        }
    }
    d.path = std::move(flat);
    return true;
}

// Copies the path's points in logical units and their types, close flags included, and leaves the
// path in place. Returns the number of points, or -1 when the path is not Closed, the room is too
// small or an array is null.
int CDC::GetPath(CPoint* points, std::uint8_t* types, int count) const {
    const Impl& d = *m_impl;
    if (d.pathState != Impl::PathState::Closed) return -1;
    const int n = static_cast<int>(d.path.size());
    // A count of 0 asks for the size only, so it is answered before the arrays are checked and
    // they may be null.
    if (count == 0) return n;
    if (count < n || !points || !types) return -1;
    for (int i = 0; i < n; ++i) {
        points[i] = d.Log(d.path[i].p);
        types[i] = d.path[i].type;
    }
    return n;
}
