/*
 * Theme-dependent error colour, rounded rectangle painting and clipboard access, all without state
 * of their own.
 */
#include "assistant/ChatPaint.h"

#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

// COLORREF keeps red in the low byte, so 0x787DFF is red FF, green 7D, blue 78.
COLORREF ErrorColour() { return IsDarkTheme() ? 0x787DFF : 0x2328BE; }

void FillRoundRect(QPainter& painter, const CRect& rect, int radius, COLORREF fill, long border,
                   double borderWidth) {
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    double d = 2.0 * radius;
    // Limits the corner to half the shorter side: radius 20 in a 100 by 24 box becomes 12.
    if (d > w) d = w;
    if (d > h) d = h;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // One less in each direction, since right and bottom are exclusive and the outline runs along
    // the path.
    path.addRoundedRect(QRectF(rect.left, rect.top, w - 1, h - 1), d / 2, d / 2);
    painter.fillPath(path, ToGdiColor(fill));
    if (border != -1) {
        QPen pen(ToGdiColor(static_cast<COLORREF>(border)));
        pen.setWidthF(borderWidth);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.restore();
}

void CopyTextToClipboard(QWidget*, const std::wstring& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdWString(text));
}
