/*
 * Gives the colour at a global position from the installed reader if there is one, otherwise by
 * grabbing a single pixel through Qt; each failed step of the grab yields CLR_INVALID.
 */
#include "platform/screen_pixel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <utility>

namespace {
ScreenPixelReader& Reader() {
    static ScreenPixelReader reader;
    return reader;
}

COLORREF GrabScreenPixel(int x, int y) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return CLR_INVALID;
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (screen == nullptr)
        return CLR_INVALID;
    const QRect geometry = screen->geometry();
    // grabWindow counts from the screen's own corner, so the global position is shifted first: on
    // a screen that starts at x 1920, a global x of 2000 becomes 80.
    const QPixmap grabbed = screen->grabWindow(0, x - geometry.x(), y - geometry.y(), 1, 1);
    if (grabbed.isNull())
        return CLR_INVALID;
    const QImage image = grabbed.toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return CLR_INVALID;
    const QRgb pixel = image.pixel(0, 0);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}
} // namespace

COLORREF ReadScreenPixel(int x, int y) {
    if (Reader())
        return Reader()(x, y);
    return GrabScreenPixel(x, y);
}

void SetScreenPixelReader(ScreenPixelReader reader) { Reader() = std::move(reader); }
