/*
 * Supplies the modern bars with scales, fonts, colours and rounded boxes. Layout lengths pass
 * through a scale, taken from the override, the window or the primary screen, and are rounded to
 * pixels. Fonts are cached by their final pixel size and weight, so different scales that round to
 * one size share a font.
 */
#include "ui/UiPaint.h"

#include "platform/font_faces.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {
float g_scaleOverride = 0.0f;

// Each font sits behind its own pointer, so references handed out by GetUiFont survive when the
// vector grows.
struct FontCache {
    std::vector<std::pair<int, std::unique_ptr<QFont>>> fonts; // key: pixels, negated when bold
};
FontCache& Fonts() {
    static FontCache cache;
    return cache;
}
} // namespace

float GetDpiScale(const QWidget* window) {
    if (g_scaleOverride > 0.0f)
        return g_scaleOverride;
    if (window)
        return float(window->logicalDpiX()) / 96.0f;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return float(screen->logicalDotsPerInchX() / 96.0);
    return 1.0f;
}

// Zero or a negative scale clears the override.
void SetDpiScaleOverride(float scale) { g_scaleOverride = scale > 0.0f ? scale : 0.0f; }

float FrameDpiScale(const QWidget* frame) { return GetDpiScale(frame); }

int ScaleForFrame(const QWidget* frame, double length) { return ScaleLength(FrameDpiScale(frame), length); }

// Adding a half rounds non-negative lengths to the nearest pixel: 10 at 1.25 is 12.5 and becomes
// 13.
int ScaleLength(float scale, double length) { return int(length * double(scale) + 0.5); }

const QFont& GetUiFont(float scale, int size, bool bold) {
    const int pixels = int(float(size) * scale + 0.5f);
    const int key = bold ? -pixels : pixels;
    FontCache& cache = Fonts();
    for (const auto& [k, font] : cache.fonts)
        if (k == key)
            return *font;
    auto font = std::make_unique<QFont>(QString::fromStdString(InstalledFontFace("Segoe UI")));
    font->setPixelSize(std::max(1, pixels));
    font->setWeight(bold ? QFont::DemiBold : QFont::Normal);
    font->setStyleStrategy(QFont::PreferAntialias);
    cache.fonts.emplace_back(key, std::move(font));
    return *cache.fonts.back().second;
}

int UiFontCacheSize() { return int(Fonts().fonts.size()); }

QColor ToGdiColor(COLORREF colour, int alpha) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha);
}

void AddClockwiseArc(QPainterPath& path, const QRectF& square, double start, double sweep, bool move) {
    // Qt's angles run counter-clockwise on the screen.
    if (move)
        path.arcMoveTo(square, -start);
    path.arcTo(square, -start, -sweep);
}

// Four quarter arcs run clockwise from the left edge; arcTo draws the straight sides between them.
void RoundedBoxPath(QPainter& painter, const QColor* brush, const QColor* pen, const CRect& box, float corner) {
    const double x = box.left, y = box.top;
    const double w = box.right - box.left - 1, h = box.bottom - box.top - 1;
    // A corner of 30 on a box 20 high is cut to 19; a negative one becomes 0, which gives square
    // corners.
    const double d = std::max(0.0, std::min(double(corner), h));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    AddClockwiseArc(path, QRectF(x, y, d, d), 180, 90, true);
    AddClockwiseArc(path, QRectF(x + w - d, y, d, d), 270, 90, false);
    AddClockwiseArc(path, QRectF(x + w - d, y + h - d, d, d), 0, 90, false);
    AddClockwiseArc(path, QRectF(x, y + h - d, d, d), 90, 90, false);
    path.closeSubpath();
    // Saving and restoring keeps the antialiasing hint from reaching the caller's later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (brush)
        painter.fillPath(path, *brush);
    if (pen)
        painter.strokePath(path, QPen(*pen, 1.0));
    painter.restore();
}

COLORREF MixColour(COLORREF a, COLORREF b, double t) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        int v = static_cast<int>(ca + (cb - ca) * t);
        // A t outside 0 to 1 can leave the byte range; without the clamp it would spill into the
        // neighbouring channel.
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        out |= static_cast<COLORREF>(v) << shift;
    }
    return out;
}
