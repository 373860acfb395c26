#pragma once
// The vector icons of the commands: a fixed drawing per command id in a
// 24 x 24 grid, drawn antialiased at any size in the caller's colour, with
// the accent of the command's group and a translucent tint when asked.

#include "platform/gdi/gdi_types.h"

#include <initializer_list>
#include <memory>

class QPainter;
class QPen;
class QPointF;
class QRectF;

// Draws the icon of the id into the square at the rectangle's top left whose
// side is the rectangle's width. The pen is 1.6 x scale pixels wide whatever
// the square's size. False (nothing drawn) for an id without an icon.
bool PaintCommandIcon(QPainter& painter, unsigned id, const QRectF& rect, COLORREF base, float scale,
                      bool groupColours);
// The accent of the command's group in the current theme (Delete its red;
// commands of no group the theme's accent).
COLORREF GetCommandAccent(unsigned id);

// The primitives of one icon, in grid units (a point (x, y) lands at
// (left + x * unit, top + y * unit), unit = width / 24). Arcs take degrees
// clockwise on the screen from the x axis.
class IconPainter {
public:
    IconPainter(QPainter& painter, double left, double top, double width, COLORREF base, float scale,
                COLORREF accent, bool tint);
    ~IconPainter();
    IconPainter(const IconPainter&) = delete;
    IconPainter& operator=(const IconPainter&) = delete;

    void Accent();
    void Base();
    void Line(double x1, double y1, double x2, double y2);
    void Rect(double x, double y, double w, double h);
    void FillRect(double x, double y, double w, double h);
    void Ellipse(double cx, double cy, double rx, double ry);
    void Dot(double cx, double cy, double r);
    void Arc(double cx, double cy, double r, double start, double sweep);
    void Polyline(std::initializer_list<QPointF> points, bool closed);
    void FillPolygon(std::initializer_list<QPointF> points);
    void TintRect(double x, double y, double w, double h);
    void TintEllipse(double cx, double cy, double rx, double ry);
    void TintPolygon(std::initializer_list<QPointF> points);
    void Bezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3);
    void Arrowhead(double x, double y, double dx, double dy);
    void Text(const char* text, double size, double cx, double cy, bool bold);
    void DashedLine(double x1, double y1, double x2, double y2);
    void DashedRect(double x, double y, double w, double h);
    void DimensionGlyph(int kind);

private:
    struct State;
    std::unique_ptr<State> m;
};
