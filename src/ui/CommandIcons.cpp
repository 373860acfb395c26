/*
 * Draws command icons as vector shapes on a grid of 24 by 24 units that is mapped onto the target
 * rectangle. PaintCommandIcon chooses the accent colour, builds an IconPainter over the QPainter
 * and offers the id to three drawing functions in turn until one accepts it. The drawings call the
 * IconPainter's primitives, which build a path in target coordinates and then stroke or fill it
 * with the current colour. That colour starts as the base and changes through Accent() and Base(),
 * so the order of calls in a drawing decides both its colours and what covers what.
 */
#include "ui/CommandIcons.h"

#include "platform/commands/command_ids.h"
#include "platform/font_faces.h"
#include "ui/CommandNames.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <cmath>

// The drawings of the commands the shell's own bars show (defined below) and
// of every other command of the menus and toolbars (CommandIconsMore.cpp).
bool PaintShellIcon(IconPainter& p, unsigned id, bool dark);
bool PaintMenuIcon(IconPainter& p, unsigned id);
bool PaintTextureIcon(IconPainter& p, unsigned id); // CommandIconsTexture.cpp

// What the primitives share: the grid mapping, the two colours and the current pen and brush. The
// constructor fills it with a brace list in member order, so a field that is added or moved here
// must be added or moved there too.
struct IconPainter::State {
    QPainter& painter;
    double left;
    double top;
    double unit;
    COLORREF base;
    COLORREF accent;
    bool tint;
    QPen pen;
    QColor brush;
    QColor tintColour;

    // Maps a grid point to painter coordinates. In a 20 pixel square at (0, 0) the unit is 20 / 24
    // = 0.833, so grid point (12, 12) lands on (10, 10).
    QPointF At(double x, double y) const { return {left + x * unit, top + y * unit}; }
    QRectF Box(double x, double y, double w, double h) const { return {At(x, y), QSizeF(w * unit, h * unit)}; }
    QPolygonF Polygon(std::initializer_list<QPointF> points) const {
        QPolygonF polygon;
        for (const QPointF& point : points)
            polygon << At(point.x(), point.y());
        return polygon;
    }
    // Changes the pen and the brush together, so that strokes and fills after it match. The pen
    // keeps its width and round ends, and the tint colour is left alone.
    void Colour(COLORREF colour) {
        pen.setColor(ToGdiColor(colour));
        brush = ToGdiColor(colour);
    }
    void Fill(const QPainterPath& path, const QColor& colour) {
        // Without a pen the shape keeps its exact size; an outline would add half a pen width on
        // every side.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(path);
    }
    void Stroke(const QPainterPath& path, const QPen& with) {
        painter.setPen(with);
        // drawPath would fill even an open path as if it were closed, so the brush has to be off
        // for lines and arcs.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // A thinner copy of the current pen, made at each call so that it follows Accent() and Base().
    // Dash lengths count in pen widths, and the round caps add half a width at each end: a dash of
    // 2 and a gap of 2 look like 3 drawn and 1 empty.
    QPen Dashed() const {
        QPen dashed(pen.color(), pen.widthF() * 0.8, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
        dashed.setDashPattern({2.0, 2.0});
        return dashed;
    }
};

// The grid unit comes from the width alone, so the target is taken to be square. The pen width
// follows the scale argument and not the unit: at scale 1 it is 1.6 painter units whatever the
// width.
IconPainter::IconPainter(QPainter& painter, double left, double top, double width, COLORREF base, float scale,
                         COLORREF accent, bool tint)
    : m(new State{painter, left, top, width / 24.0, base, accent, tint, QPen(), QColor(), QColor()}) {
    m->pen = QPen(ToGdiColor(base), 1.6 * double(scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    m->brush = ToGdiColor(base);
    // Derived once from the accent, with a different strength for dark and light themes. Later
    // colour changes do not touch it, so a tint may come before or after Accent().
    m->tintColour = ToGdiColor(accent, GetUiTheme().dark ? 77 : 56);
}

IconPainter::~IconPainter() = default;

// The chosen colour stays in force for all later strokes and fills until the other of these two
// methods is called.
void IconPainter::Accent() { m->Colour(m->accent); }
void IconPainter::Base() { m->Colour(m->base); }

void IconPainter::Line(double x1, double y1, double x2, double y2) {
    QPainterPath path(m->At(x1, y1));
    path.lineTo(m->At(x2, y2));
    m->Stroke(path, m->pen);
}

void IconPainter::Rect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(m->Box(x, y, w, h));
    m->Stroke(path, m->pen);
}

void IconPainter::FillRect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(m->Box(x, y, w, h));
    m->Fill(path, m->brush);
}

// Takes the centre and the two radii, while Rect and the other box shapes take the top left corner
// and the size.
void IconPainter::Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(m->Box(cx - rx, cy - ry, 2 * rx, 2 * ry));
    m->Stroke(path, m->pen);
}

void IconPainter::Dot(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(m->Box(cx - r, cy - r, 2 * r, 2 * r));
    m->Fill(path, m->brush);
}

// The angles are degrees, with 0 at the right, growing clockwise on the screen. Start 180 with
// sweep 180 therefore runs from the left end over the top to the right end; a negative start lies
// above the right end.
void IconPainter::Arc(double cx, double cy, double r, double start, double sweep) {
    QPainterPath path;
    AddClockwiseArc(path, m->Box(cx - r, cy - r, 2 * r, 2 * r), start, sweep, true);
    m->Stroke(path, m->pen);
}

void IconPainter::Polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    path.addPolygon(m->Polygon(points));
    // addPolygon leaves the path open. Closing it adds the last edge and gives the first corner a
    // proper join in place of two line ends.
    if (closed)
        path.closeSubpath();
    m->Stroke(path, m->pen);
}

void IconPainter::FillPolygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(m->Polygon(points));
    path.closeSubpath();
    m->Fill(path, m->brush);
}

// Lays a wash of the accent colour under a shape. The three tint methods draw nothing when the
// painter was made without tint, so a drawing can call them without a test and the single-colour
// form stays plain lines. They are usually called before the outline, which then stays crisp on
// top.
void IconPainter::TintRect(double x, double y, double w, double h) {
    if (!m->tint)
        return;
    QPainterPath path;
    path.addRect(m->Box(x, y, w, h));
    m->Fill(path, m->tintColour);
}

void IconPainter::TintEllipse(double cx, double cy, double rx, double ry) {
    if (!m->tint)
        return;
    QPainterPath path;
    path.addEllipse(m->Box(cx - rx, cy - ry, 2 * rx, 2 * ry));
    m->Fill(path, m->tintColour);
}

void IconPainter::TintPolygon(std::initializer_list<QPointF> points) {
    if (!m->tint)
        return;
    QPainterPath path;
    path.addPolygon(m->Polygon(points));
    path.closeSubpath();
    m->Fill(path, m->tintColour);
}

void IconPainter::Bezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3) {
    QPainterPath path(m->At(p0.x(), p0.y()));
    path.cubicTo(m->At(p1.x(), p1.y()), m->At(p2.x(), p2.y()), m->At(p3.x(), p3.y()));
    m->Stroke(path, m->pen);
}

// Fills a triangle whose tip is at (x, y) and which points along (dx, dy). Only the direction
// counts, since the vector is brought to length 1 first; the head is 4 units long and 4.4 wide.
// Arrowhead(19, 12, 1, 0) has its base at x = 15 and corners at (15, 14.2) and (15, 9.8).
void IconPainter::Arrowhead(double x, double y, double dx, double dy) {
    double length = std::hypot(dx, dy);
    // A vector of no length has no direction and would divide by zero, so nothing is drawn.
    if (length < 0.000001)
        return;
    double ux = dx / length, uy = dy / length;
    double bx = x - 4 * ux, by = y - 4 * uy;
    FillPolygon({QPointF(x, y), QPointF(bx - 2.2 * uy, by + 2.2 * ux), QPointF(bx + 2.2 * uy, by - 2.2 * ux)});
}

// Draws Latin-1 text centred on a grid point, in the current fill colour. The glyphs become a path
// and go through Fill like any other shape, so the painter's own font and pen play no part.
void IconPainter::Text(const char* text, double size, double cx, double cy, bool bold) {
    QFont font(QString::fromStdString(InstalledFontFace("Segoe UI")));
    // The size is given in grid units and rounded to whole pixels: 10 units at 0.833 give 8. Qt
    // needs a pixel size above zero, hence the lower limit for tiny icons.
    font.setPixelSize(std::max(1, int(std::lround(size * m->unit))));
    font.setBold(bold);
    const QString string = QString::fromLatin1(text);
    QFontMetricsF metrics(font);
    const QPointF centre = m->At(cx, cy);
    const double x = centre.x() - metrics.horizontalAdvance(string) / 2;
    // Centres the band from ascent to descent, not the visible letter. With an ascent of 10, a
    // descent of 3 and a centre at 12, the baseline is 12 - 6.5 + 10 = 15.5.
    const double baseline = centre.y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), font, string);
    m->Fill(path, m->brush);
}

void IconPainter::DashedLine(double x1, double y1, double x2, double y2) {
    QPainterPath path(m->At(x1, y1));
    path.lineTo(m->At(x2, y2));
    m->Stroke(path, m->Dashed());
}

void IconPainter::DashedRect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(m->Box(x, y, w, h));
    m->Stroke(path, m->Dashed());
}

// The shared drawings of the dimension commands: 0 horizontal, 1 vertical, 2 slanted, 3 horizontal
// with the arrows outside. Another kind draws nothing. The accent colour is still in force
// afterwards, so a caller that adds base parts must call Base() first.
void IconPainter::DimensionGlyph(int kind) {
    switch (kind) {
    case 0:
        Line(4, 6, 4, 18), Line(20, 6, 20, 18);
        Accent();
        Line(5, 12, 19, 12), Arrowhead(5, 12, -1, 0), Arrowhead(19, 12, 1, 0);
        break;
    case 1:
        Line(6, 4, 18, 4), Line(6, 20, 18, 20);
        Accent();
        Line(12, 5, 12, 19), Arrowhead(12, 5, 0, -1), Arrowhead(12, 19, 0, 1);
        break;
    case 2:
        Line(4, 14, 8, 18), Line(14, 4, 18, 8);
        Accent();
        Line(7, 15, 15, 7), Arrowhead(7, 15, -1, 1), Arrowhead(15, 7, 1, -1);
        break;
    case 3:
        Line(4, 6, 4, 18), Line(20, 6, 20, 18);
        Accent();
        // The line runs past both extension lines, and the heads sit outside them with their tips
        // at 4 and 20, pointing inwards. In kind 0 they sit between the lines and point outwards.
        Line(1, 12, 23, 12), Arrowhead(4, 12, 1, 0), Arrowhead(20, 12, -1, 0);
        break;
    default:
        break;
    }
}

// Chooses the accent of a command for the current theme. The single ids and the fade range are
// tested before the rail groups, so they keep their colour even if a group lists them. An id found
// in several groups takes the first one's colour, and an id found nowhere gets the theme's accent.
COLORREF GetCommandAccent(unsigned id) {
    const bool dark = GetUiTheme().dark;
    // The two tables run in parallel and are indexed by the rail group's number, so both need an
    // entry for each group, in the same order.
    static const COLORREF light[] = {RGB(37, 99, 235), RGB(234, 88, 12), RGB(13, 148, 136), RGB(124, 58, 237),
                                     RGB(2, 132, 199)};
    static const COLORREF darks[] = {RGB(96, 165, 250), RGB(251, 146, 60), RGB(45, 212, 191), RGB(167, 139, 250),
                                     RGB(56, 189, 248)};
    const COLORREF* colours = dark ? darks : light;
    if (id == kIdEditDelete)
        return dark ? RGB(248, 113, 113) : RGB(220, 38, 38);
    // A range test: it relies on the fade commands having consecutive ids, with nothing else
    // numbered between the two ends.
    if (id >= kIdModifyFade && id <= kIdModifyFadeAlongCurve)
        return colours[3];
    if (id == kIdViewPanTool)
        return colours[4];
    if (id == kIdEditSelect || id == kIdModifySelectedObject)
        return colours[0];
    for (int group = 0; group < GetRailGroupCount(); ++group)
        for (int member : GetRailGroupCommands(group))
            if (member != 0 && unsigned(member) == id)
                return colours[group];
    return GetUiTheme().accent;
}

// Returns false when none of the drawing functions knows the id; nothing has been painted then,
// and the caller can put something else in the square. With groupColours off, the accent equals
// the base and the tints are dropped, which gives an icon in one colour, as the disabled state
// needs.
bool PaintCommandIcon(QPainter& painter, unsigned id, const QRectF& rect, COLORREF base, float scale,
                      bool groupColours) {
    // The primitives change the painter's pen and brush and the hints are set here, so the
    // caller's settings are saved and put back, whether or not a drawing was found.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const COLORREF accent = groupColours ? GetCommandAccent(id) : base;
    bool drawn;
    {
        IconPainter p(painter, rect.left(), rect.top(), rect.width(), base, scale, accent, groupColours);
        // The first function that returns true ends the search, so a drawing in PaintShellIcon
        // takes precedence over one for the same id in the other two.
        drawn = PaintShellIcon(p, id, GetUiTheme().dark) || PaintMenuIcon(p, id) || PaintTextureIcon(p, id);
    }
    painter.restore();
    return drawn;
}

// ---- The drawings of the shell's commands -----------------------------------------

bool PaintShellIcon(IconPainter& p, unsigned id, bool dark) {
    using P = QPointF;
    // A case draws its base parts first, switches to the accent for the part that tells the
    // command apart, and returns true. An id without a case must reach the default and return
    // false, or the other drawing functions would not be asked. Only the theme command's icon
    // depends on the dark flag.
    switch (id) {
    // File and edit commands.
    case kIdFileNew:
        p.Polyline({P(5, 3), P(14, 3), P(19, 8), P(19, 21), P(5, 21)}, true);
        p.Accent();
        p.Polyline({P(14, 3), P(14, 8), P(19, 8)}, false);
        return true;
    case kIdFileOpen:
        p.Polyline({P(3, 19), P(3, 5), P(9, 5), P(11, 7), P(19, 7), P(19, 10)}, false);
        p.Polyline({P(3, 19), P(6, 10), P(22, 10), P(19, 19)}, true);
        return true;
    case kIdFileSave:
        p.Polyline({P(4, 4), P(17, 4), P(20, 7), P(20, 20), P(4, 20)}, true);
        p.Rect(7, 13, 10, 7);
        p.Accent();
        p.Rect(8, 4, 7, 5);
        return true;
    case kIdFilePrint:
        p.Rect(6, 3, 12, 6), p.Rect(3, 9, 18, 8);
        p.Accent();
        p.Rect(7, 14, 10, 7);
        return true;
    case kIdEditUndo:
        // The arc starts at its left end, (6, 13), and the head's tip lies just below it, pointing
        // down. Redo is the same figure mirrored about x = 12: centre 13 becomes 11, and the tip
        // moves from 6 to 18.
        p.Arc(13, 13, 7, 180, 150);
        p.Accent();
        p.Arrowhead(6, 14.5, 0, 1);
        return true;
    case kIdEditRedo:
        p.Arc(11, 13, 7, 210, 150);
        p.Accent();
        p.Arrowhead(18, 14.5, 0, 1);
        return true;
    case kIdAppAbout:
        p.Ellipse(12, 12, 8.5, 8.5);
        p.Accent();
        p.Line(12, 11, 12, 17), p.Dot(12, 7.5, 1.2);
        return true;
    case kIdEditSelect:
        p.FillPolygon({P(6, 3), P(6, 19), P(10, 15), P(13, 21), P(15.5, 20), P(12.5, 14), P(18, 14)});
        return true;
    case kIdModifySelectedObject:
        // The marks sit on the curve: the squares are centred on its ends (4, 18) and (20, 6), and
        // its midpoint is (4 + 3 * 6 + 3 * 18 + 20) / 8 = 12 across and likewise 12 down, where
        // the dot is.
        p.Bezier(P(4, 18), P(6, 6), P(18, 18), P(20, 6));
        p.Accent();
        p.FillRect(2.5, 16.5, 3, 3), p.FillRect(18.5, 4.5, 3, 3), p.Dot(12, 12, 1.8);
        return true;
    case kIdViewSearchCommands:
        p.Ellipse(10, 10, 6.5, 6.5), p.Line(15, 15, 21, 21);
        return true;
    case kIdViewClassicToolbars:
        p.Rect(3, 5, 18, 5), p.Rect(3, 14, 18, 5), p.Line(9, 5, 9, 10), p.Line(15, 5, 15, 10), p.Line(9, 14, 9, 19);
        return true;
    case kIdViewPanTool:
        p.Line(12, 3, 12, 21), p.Line(3, 12, 21, 12);
        p.Accent();
        p.Arrowhead(12, 3, 0, -1), p.Arrowhead(12, 21, 0, 1), p.Arrowhead(3, 12, -1, 0), p.Arrowhead(21, 12, 1, 0);
        return true;

    // Draw.
    case kIdDrawPolyline:
        p.Line(5, 19, 19, 5);
        p.Accent();
        p.Dot(5, 19, 2), p.Dot(19, 5, 2);
        return true;
    case kIdDrawSquareLine:
        p.Polyline({P(4, 19), P(4, 11), P(12, 11), P(12, 5), P(20, 5)}, false);
        p.Accent();
        p.Dot(4, 19, 1.8), p.Dot(20, 5, 1.8);
        return true;
    case kIdDrawRectangle:
        p.TintRect(4, 6, 16, 12), p.Rect(4, 6, 16, 12);
        p.Accent();
        p.FillRect(2.5, 4.5, 3, 3), p.FillRect(18.5, 16.5, 3, 3);
        return true;
    case kIdDrawSpline:
        // Both curves meet at (12, 12) with their nearest control points at the same height, (7,
        // 12) and (17, 12), so the joint is smooth. The accent line through it stands for the two
        // handles.
        p.Bezier(P(3, 19), P(4, 13), P(7, 12), P(12, 12)), p.Bezier(P(12, 12), P(17, 12), P(20, 11), P(21, 5));
        p.Accent();
        p.Line(6.5, 12, 17.5, 12), p.Dot(6.5, 12, 1.5), p.Dot(17.5, 12, 1.5), p.FillRect(10.3, 10.3, 3.4, 3.4);
        p.Dot(3, 19, 1.5), p.Dot(21, 5, 1.5);
        return true;
    case kIdDrawCircle:
        p.TintEllipse(12, 12, 8, 8), p.Ellipse(12, 12, 8, 8);
        p.Accent();
        // The radius goes up at 45 degrees: 8 * 0.707 is about 5.7, so it ends on the circle at
        // (17.7, 6.3). The radial and diameter dimensions use the same offset.
        p.Line(12, 12, 17.7, 6.3), p.Dot(12, 12, 1.6);
        return true;
    case kIdDrawCircle3Points:
        p.TintEllipse(12, 12, 8, 8), p.Ellipse(12, 12, 8, 8);
        p.Accent();
        // Three points 120 degrees apart on the circle of radius 8: the top one, and two at 8 *
        // 0.866 = 6.9 to the sides and 8 * 0.5 = 4 below the centre.
        p.Dot(12, 4, 1.8), p.Dot(5.1, 16, 1.8), p.Dot(18.9, 16, 1.8);
        return true;
    case kIdDrawCircle2Points:
        p.TintEllipse(12, 12, 8, 8), p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Dot(4, 12, 1.8), p.Dot(20, 12, 1.8);
        return true;
    case kIdDrawEllipse:
        p.TintEllipse(12, 12, 9, 5.5), p.Ellipse(12, 12, 9, 5.5);
        p.Accent();
        p.Dot(3, 12, 1.6), p.Dot(21, 12, 1.6);
        return true;
    case kIdDrawArcFromCenter:
    case kIdDrawArc2Points:
        // The box of this half circle gives the points marked below: ends at 12 - 8 = 4 and 12 + 8
        // = 20 at height 15, and the top at 15 - 8 = 7.
        p.Arc(12, 15, 8, 180, 180);
        p.Accent();
        p.Dot(4, 15, 1.8), p.Dot(20, 15, 1.8);
        return true;
    case kIdDrawArc3Points:
        p.Arc(12, 15, 8, 180, 180);
        p.Accent();
        p.Dot(4, 15, 1.8), p.Dot(12, 7, 1.8), p.Dot(20, 15, 1.8);
        return true;
    case kIdDrawPerpendicular:
        p.Line(4, 19, 20, 19);
        p.Accent();
        p.Line(12, 19, 12, 5), p.Polyline({P(12, 15), P(16, 15), P(16, 19)}, false);
        return true;
    case kIdDrawText:
        p.Line(4, 5, 16, 5), p.Line(10, 5, 10, 20), p.Line(7, 20, 13, 20);
        p.Accent();
        p.Line(19, 12, 19, 21), p.Line(17.5, 12, 20.5, 12), p.Line(17.5, 21, 20.5, 21);
        return true;
    case kIdDrawInsertImage:
        p.TintPolygon({P(5, 17), P(10, 11), P(14, 15), P(16, 13), P(19, 17)}), p.Rect(3, 5, 18, 14);
        p.Accent();
        p.Polyline({P(5, 17), P(10, 11), P(14, 15), P(16, 13), P(19, 17)}, false), p.Dot(16, 9, 1.6);
        return true;
    case kIdDrawStraightConnector:
        p.Rect(2, 4, 6, 6), p.Rect(16, 14, 6, 6);
        p.Accent();
        p.Line(8, 9, 15, 15), p.Arrowhead(16, 15.5, 1, 0.9);
        return true;
    case kIdDrawElbowConnector:
        p.Rect(2, 3, 6, 6), p.Rect(16, 15, 6, 6);
        p.Accent();
        // The line stops one unit before the arrow's tip because its round cap reaches further: at
        // 20 pixels and pen scale 1 that is 0.8 pixels, or 0.96 units, so the tip at the box edge
        // stays sharp.
        p.Polyline({P(8, 6), P(12, 6), P(12, 18), P(15, 18)}, false), p.Arrowhead(16, 18, 1, 0);
        return true;
    case kIdDrawAddPin:
        p.Rect(4, 6, 12, 12);
        p.Accent();
        p.Line(16, 12, 21, 12), p.Dot(21, 12, 2);
        return true;

    // Modify.
    case kIdTransformRotate:
        p.Rect(8.5, 8.5, 7, 7);
        p.Accent();
        // The arc runs from -60 to 230 degrees and leaves a gap of 70 at the top. Its start, 12 +
        // 9 * 0.5 = 16.5 across and 12 - 9 * 0.866 = 4.2 down, is where the arrow's tip lies.
        p.Arc(12, 12, 9, -60, 290), p.Arrowhead(16.5, 4.2, 1, 0.4);
        return true;
    case kIdTransformFreeScale:
        p.Rect(3, 11, 10, 10), p.DashedRect(3, 3, 18, 18);
        p.Accent();
        p.Line(10, 14, 19, 5), p.Arrowhead(19, 5, 1, -1);
        return true;
    case kIdTransformFlipHorizontally:
        p.DashedLine(12, 3, 12, 21);
        p.Accent();
        p.Line(3, 12, 9, 12), p.Line(15, 12, 21, 12), p.Arrowhead(3, 12, -1, 0), p.Arrowhead(21, 12, 1, 0);
        return true;
    case kIdTransformFlipVertically:
        p.DashedLine(3, 12, 21, 12);
        p.Accent();
        p.Line(12, 3, 12, 9), p.Line(12, 15, 12, 21), p.Arrowhead(12, 3, 0, -1), p.Arrowhead(12, 21, 0, 1);
        return true;
    case kIdTransformSymmetricCopy:
    case kIdTransformSymmetricCopy2:
        p.Rect(3, 3, 12, 12), p.TintRect(9, 9, 12, 12);
        p.Accent();
        p.Rect(9, 9, 12, 12);
        return true;
    case kIdTransformMirror:
    case kIdTransformMirrorWithoutCopy:
        // The right triangle is the left one mirrored about x = 12, each x becoming 24 - x: 9
        // gives 15 and 3 gives 21.
        p.Polyline({P(9, 6), P(9, 18), P(3, 18)}, true), p.TintPolygon({P(15, 6), P(15, 18), P(21, 18)});
        p.Accent();
        p.DashedLine(12, 3, 12, 21), p.Polyline({P(15, 6), P(15, 18), P(21, 18)}, true);
        return true;
    case kIdTransformParallelCopy:
        p.Bezier(P(3, 18), P(8, 6), P(14, 6), P(21, 12));
        p.Accent();
        // The same four points as the base curve, each moved down by 4.
        p.Bezier(P(3, 22), P(8, 10), P(14, 10), P(21, 16));
        return true;
    case kIdTransformAngularArray:
    case kIdTransformPolarCopy:
        p.Dot(12, 12, 1.2);
        p.Accent();
        // 1.047 is a sixth of a full turn in radians, so the six dots are evenly spread, starting
        // at (20, 12). A seventh step would fall on the first dot again.
        for (int k = 0; k < 6; ++k)
            p.Dot(12 + 8 * std::cos(k * 1.047), 12 + 8 * std::sin(k * 1.047), 1.8);
        return true;
    case kIdTransformRectangularArray:
        p.Rect(3.5, 3.5, 4, 4);
        p.Accent();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 0 || j != 0)
                    p.Rect(3.5 + 6.5 * i, 3.5 + 6.5 * j, 4, 4);
        return true;
    case kIdModifyFillet:
        p.Line(4, 20, 4, 12), p.Line(12, 4, 20, 4);
        p.Accent();
        // The quarter circle begins at (4, 12) and ends at (12, 4), exactly where the two lines
        // stop, and touches both without a kink. The chamfer below joins its lines with a straight
        // cut instead.
        p.Arc(12, 12, 8, 180, 90);
        return true;
    case kIdModifyChamfer:
        p.Line(4, 20, 4, 11), p.Line(11, 4, 20, 4);
        p.Accent();
        p.Line(4, 11, 11, 4);
        return true;
    case kIdModifyTrim:
        p.Ellipse(6, 17, 3, 3), p.Ellipse(17, 17, 3, 3);
        p.Accent();
        p.Line(8, 15, 18, 3), p.Line(15, 15, 5, 3);
        return true;
    case kIdModifyClipShape:
        p.DashedRect(3, 3, 12, 12);
        p.Accent();
        // The two sweeps cover 180 to 270 and 270 to 540 degrees, together the whole circle.
        p.Arc(13, 13, 8, 180, 90), p.Arc(13, 13, 8, 270, 270);
        return true;
    case kIdTransformInsertNode:
        p.Bezier(P(3, 18), P(8, 8), P(14, 8), P(21, 16));
        p.Accent();
        // The middle of the curve is near (11.25, 10.25), inside this square, so the node appears
        // to lie on the curve. Deleting a node shows the same curve with a hollow square and a
        // minus sign.
        p.Line(15, 4, 21, 4), p.Line(18, 1, 18, 7), p.FillRect(10, 9, 3.5, 3.5);
        return true;
    case kIdTransformDeleteNode:
        p.Bezier(P(3, 18), P(8, 8), P(14, 8), P(21, 16));
        p.Accent();
        p.Line(15, 4, 21, 4), p.Rect(10, 9, 3.5, 3.5);
        return true;
    case kIdTransformBreakCurve:
        p.Line(3, 17, 10, 10), p.Line(14, 14, 21, 7);
        p.Accent();
        p.Dot(10, 10, 1.6), p.Dot(14, 14, 1.6);
        return true;
    case kIdTransformCloseCurve:
        p.Bezier(P(5, 16), P(2, 6), P(14, 2), P(19, 8));
        p.Accent();
        // Starts where the base curve ends and returns to its beginning at (5, 16), so the added
        // part closes the loop.
        p.Bezier(P(19, 8), P(22, 14), P(12, 22), P(5, 16));
        return true;
    case kIdEditDelete:
        // There is no base part: the whole bin takes the accent, which GetCommandAccent makes red
        // for this id. In the single-colour form the accent is the base, so it greys out like the
        // rest.
        p.Accent();
        p.Line(4, 6, 20, 6), p.Polyline({P(6, 6), P(7, 21), P(17, 21), P(18, 6)}, false);
        p.Polyline({P(9, 6), P(9, 3), P(15, 3), P(15, 6)}, false), p.Line(10, 10, 10, 17), p.Line(14, 10, 14, 17);
        return true;

    // Annotate.
    case kIdDimHorizontal: p.DimensionGlyph(0); return true;
    case kIdDimVertical: p.DimensionGlyph(1); return true;
    case kIdDimFree: p.DimensionGlyph(2); return true;
    case kIdDimOuterArrow:
    case kIdDimOuterArrowHorizontal: p.DimensionGlyph(3); return true;
    case kIdDimOuterArrowVertical:
        // Kind 3 of DimensionGlyph turned upright, with the tips at heights 4 and 20 pointing
        // inwards.
        p.Line(6, 4, 18, 4), p.Line(6, 20, 18, 20);
        p.Accent();
        p.Line(12, 1, 12, 23), p.Arrowhead(12, 4, 0, 1), p.Arrowhead(12, 20, 0, -1);
        return true;
    case kIdDimAngular:
        p.Line(4, 20, 21, 20), p.Line(4, 20, 16, 6);
        p.Accent();
        // The slanted side rises 14 over 12 units, about 49 degrees, so an arc from -50 to 0 spans
        // the opening between the two sides.
        p.Arc(4, 20, 11, -50, 50);
        return true;
    case kIdDimRadial:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Line(12, 12, 17.7, 6.3), p.Arrowhead(17.7, 6.3, 1, -1), p.Dot(12, 12, 1.2);
        return true;
    case kIdDimDiameter:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Line(6.3, 17.7, 17.7, 6.3), p.Arrowhead(17.7, 6.3, 1, -1), p.Arrowhead(6.3, 17.7, -1, 1);
        return true;
    case kIdDrawLeader:
        p.Line(12, 8, 21, 8), p.Line(14, 5, 20, 5);
        p.Accent();
        p.Line(4, 20, 12, 8), p.Arrowhead(4, 20, -0.7, 1);
        return true;
    case kIdDimEditValue:
        p.Text("12", 10, 9, 12, true);
        p.Accent();
        p.Line(15, 19, 21, 13), p.Line(14, 20, 15, 19);
        return true;
    case kIdTextFont:
        p.Text("A", 13, 8.5, 12, true);
        p.Accent();
        p.Text("a", 11, 16.5, 13.5, true);
        return true;
    case kIdTextAlignLeft:
        p.Line(4, 6, 20, 6), p.Line(4, 14, 20, 14);
        p.Accent();
        // The long lines are the same in all three alignments; only the short ones move, keeping
        // their lengths of 10 and 8. Here they start at 4, in the centred icon their middle is 12,
        // and in the right-aligned one they end at 20.
        p.Line(4, 10, 14, 10), p.Line(4, 18, 12, 18);
        return true;
    case kIdTextAlignCenter:
        p.Line(4, 6, 20, 6), p.Line(4, 14, 20, 14);
        p.Accent();
        p.Line(7, 10, 17, 10), p.Line(8, 18, 16, 18);
        return true;
    case kIdTextAlignRight:
        p.Line(4, 6, 20, 6), p.Line(4, 14, 20, 14);
        p.Accent();
        p.Line(10, 10, 20, 10), p.Line(12, 18, 20, 18);
        return true;
    case kIdFormatTextScalesWithBox: // the characters grow with their box
        p.DashedRect(3, 3, 18, 18);
        p.Text("A", 11, 10, 12, true);
        p.Accent();
        p.Line(15, 15, 21, 21), p.Line(21, 16, 21, 21), p.Line(16, 21, 21, 21);
        return true;
    case kIdFormatTextToCurves: // a letter becomes its outline
        p.Text("T", 13, 8, 12, true);
        p.Accent();
        p.Polyline({{13, 6}, {21, 6}, {21, 9}, {18.5, 9}, {18.5, 20}, {15.5, 20}, {15.5, 9}, {13, 9}}, true);
        return true;

    // Arrange.
    case kIdArrangeGroup:
        p.Rect(5, 5, 7, 7), p.Ellipse(15.5, 15.5, 4, 4);
        p.Accent();
        p.DashedRect(2, 2, 20, 20);
        return true;
    case kIdArrangeUngroup:
        p.Rect(3, 3, 8, 8), p.Ellipse(16.5, 16.5, 4.5, 4.5);
        p.Accent();
        p.DashedLine(14, 4, 20, 10);
        return true;
    case kIdArrangeSendToFront:
        p.Rect(8, 8, 12, 12);
        p.Accent();
        // Filled after the outline, so it hides the corner where the two squares overlap and reads
        // as the one in front.
        p.FillRect(4, 4, 11, 11);
        return true;
    case kIdArrangeSendForward:
        p.Rect(9, 9, 11, 11), p.Rect(4, 4, 11, 11);
        p.Accent();
        p.Line(15, 2, 15, 7), p.Arrowhead(15, 2, 0, -1);
        return true;
    case kIdArrangeSendBackward:
        p.Rect(9, 9, 11, 11), p.Rect(4, 4, 11, 11);
        p.Accent();
        p.Line(19, 2, 19, 7), p.Arrowhead(19, 7, 0, 1);
        return true;
    case kIdArrangeSendToBack:
        // Here the accent part comes first because it has to lie underneath. Base() is then needed
        // to draw the front square's outline over it in the base colour.
        p.Accent();
        p.FillRect(9, 9, 11, 11);
        p.Base();
        p.Rect(4, 4, 11, 11);
        return true;
    case kIdConstraintParallel:
        p.Line(7, 20, 13, 4);
        p.Accent();
        p.Line(12, 20, 18, 4);
        return true;
    case kIdConstraintPerpendicular:
        p.Line(4, 19, 20, 19);
        p.Accent();
        p.Line(12, 19, 12, 4), p.Polyline({P(12, 15), P(16, 15), P(16, 19)}, false);
        return true;
    case kIdConstraintHorizontal:
        p.Text("H", 9, 12, 8, true);
        p.Accent();
        p.Line(3, 15, 21, 15);
        return true;
    case kIdConstraintVertical:
        p.Text("V", 9, 16, 12, true);
        p.Accent();
        p.Line(8, 3, 8, 21);
        return true;
    case kIdConstraintColinear:
        p.Line(2, 20, 9, 13), p.Line(15, 9, 22, 2);
        p.Accent();
        p.DashedLine(9, 13, 15, 9);
        return true;
    case kIdConstraintEqual:
        p.Line(5, 9, 19, 9);
        p.Accent();
        p.Line(5, 15, 19, 15);
        return true;
    case kIdConstraintAngle:
        p.Line(4, 20, 21, 20), p.Line(4, 20, 15, 5);
        p.Accent();
        // The slanted side rises 15 over 11 units, close to 53 degrees, which gives the arc its
        // start and sweep.
        p.Arc(4, 20, 9, -53, 53);
        return true;
    case kIdModifyDistanceConstraint:
        p.Dot(4, 12, 2), p.Dot(20, 12, 2);
        p.Accent();
        p.Line(7, 12, 17, 12), p.Arrowhead(7, 12, -1, 0), p.Arrowhead(17, 12, 1, 0);
        return true;
    case kIdModifyPointConstraint:
        p.Ellipse(12, 12, 6, 6);
        p.Accent();
        p.Dot(12, 12, 2.4);
        return true;
    case kIdModifyFill:
        // The tint goes down before the outline so that the lines are not dulled by it.
        p.TintPolygon({P(4, 11), P(11, 4), P(19, 12), P(12, 19)});
        p.Polyline({P(4, 11), P(11, 4), P(19, 12), P(12, 19)}, true), p.Line(4, 11, 19, 12);
        p.Accent();
        // The curve starts and ends at (19, 14), and the two lower control points pull it into a
        // drop. It reaches down to (2 * 14 + 6 * 19) / 8 = 17.75, not to the control points at 19.
        p.Bezier(P(19, 14), P(17, 19), P(21, 19), P(19, 14));
        return true;
    case kIdModifyTransparency:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.FillRect(8, 8, 4, 4), p.FillRect(12, 12, 4, 4);
        return true;
    case kIdEditLayer:
        p.Polyline({P(3, 12), P(12, 17), P(21, 12)}, false), p.Polyline({P(3, 16), P(12, 21), P(21, 16)}, false);
        p.TintPolygon({P(12, 3), P(21, 8), P(12, 13), P(3, 8)});
        p.Accent();
        p.Polyline({P(12, 3), P(21, 8), P(12, 13), P(3, 8)}, true);
        return true;
    case kIdLibrary:
        p.Rect(3, 3, 7, 7), p.Rect(14, 3, 7, 7), p.Rect(3, 14, 7, 7);
        p.Accent();
        p.Ellipse(17.5, 17.5, 3.5, 3.5);
        return true;
    case kIdProperties:
        p.Line(4, 7, 20, 7), p.Line(4, 12, 20, 12), p.Line(4, 17, 20, 17);
        p.Accent();
        p.Dot(9, 7, 2), p.Dot(15, 12, 2), p.Dot(7, 17, 2);
        return true;

    // View.
    case kIdViewZoomIn:
        p.Ellipse(10, 10, 6.5, 6.5), p.Line(15, 15, 21, 21);
        p.Accent();
        p.Line(7, 10, 13, 10), p.Line(10, 7, 10, 13);
        return true;
    case kIdViewZoomOut:
        p.Ellipse(10, 10, 6.5, 6.5), p.Line(15, 15, 21, 21);
        p.Accent();
        p.Line(7, 10, 13, 10);
        return true;
    case kIdViewZoomToFit:
        p.Polyline({P(3, 8), P(3, 3), P(8, 3)}, false), p.Polyline({P(16, 3), P(21, 3), P(21, 8)}, false);
        p.Polyline({P(21, 16), P(21, 21), P(16, 21)}, false), p.Polyline({P(8, 21), P(3, 21), P(3, 16)}, false);
        // The tint lies inside the four corner brackets and under the accent outline of the same
        // square.
        p.TintRect(8, 8, 8, 8);
        p.Accent();
        p.Rect(8, 8, 8, 8);
        return true;
    case kIdViewZoomNormal:
        p.Rect(3, 4, 18, 16);
        p.Accent();
        p.Text("1:1", 9, 12, 12, true);
        return true;
    case kIdToolsSnappingOn:
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1)
                    p.Dot(5 + 7 * i, 5 + 7 * j, 1.3);
        p.Accent();
        p.Ellipse(12, 12, 4, 4), p.Dot(12, 12, 1.5), p.Line(12, 5.5, 12, 7.5), p.Line(12, 16.5, 12, 18.5);
        p.Line(5.5, 12, 7.5, 12), p.Line(16.5, 12, 18.5, 12);
        return true;
    case kIdViewPanel:
        p.Rect(3, 4, 18, 16), p.Line(14, 4, 14, 20);
        p.Accent();
        p.Line(16, 8, 19, 8), p.Line(16, 11, 19, 11);
        return true;
    case kIdViewCommandLine:
        p.Rect(2, 4, 20, 16);
        p.Accent();
        p.Polyline({P(6, 9), P(9, 12), P(6, 15)}, false), p.Line(11, 15, 16, 15);
        return true;
    case kIdViewSelectionBar:
        p.DashedRect(7, 13, 10, 8);
        p.Accent();
        p.Rect(3, 3, 18, 6);
        return true;
    case kIdViewDarkTheme:
        // The icon depends on the theme in force: rays around a disc while it is dark, a crescent
        // while it is light. Both use the base colour alone.
        if (dark) {
            p.Ellipse(12, 12, 4.5, 4.5);
            for (int n = 0; n < 8; ++n) {
                // 0.785 is an eighth of a turn in radians. Each ray runs from 7 to 9.5 units from
                // the centre, clear of the circle of radius 4.5.
                double a = n * 0.785;
                p.Line(12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
            }
        } else {
            p.Arc(12, 12, 8, 60, 260), p.Arc(16.5, 8.5, 6.5, 95, 190);
        }
        return true;
    default:
        return false;
    }
}
