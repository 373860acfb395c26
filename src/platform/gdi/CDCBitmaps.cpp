// The device context's pixels and blits: GetPixel and SetPixelV, BitBlt,
// StretchBlt, PatBlt, AlphaBlend and SetDIBitsToDevice.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCInternal.h"
#include "platform/gdi/dib_decode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace cdc_detail;

namespace {

// COLORREF keeps red in its low byte while Qt's 32-bit words keep blue there, so the outer
// channels swap: RGB(255, 0, 0), which is 0x000000FF, becomes 0xFFFF0000. Alpha is full.
std::uint32_t ToArgb(COLORREF c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}

// True when a scan line can be read as 0xAARRGGBB words; callers reach other formats through
// QImage's per-pixel calls.
bool Is32Bit(const QImage& image) {
    const auto f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// ---- Pixels ----------------------------------------------------------------------------

COLORREF CDC::GetPixel(int x, int y) const {
    const Impl& d = *m_impl;
    const QImage* image = d.Target();
    const QPoint p = d.Dev(x, y);
    // The null test must come first, since the bounds are the image's own. Dev holds far-off
    // points at its limits instead of overflowing, so they still fail the bounds test.
    if (!image || !image->rect().contains(p) || !d.InClip(p)) return CLR_INVALID;
    const std::uint32_t v = Is32Bit(*image)
                                ? reinterpret_cast<const std::uint32_t*>(image->constScanLine(p.y()))[p.x()]
                                : image->pixel(p);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool CDC::SetPixelV(int x, int y, COLORREF colour) {
    Impl& d = *m_impl;
    QImage* image = d.Target();
    const QPoint p = d.Dev(x, y);
    if (!image || !image->rect().contains(p) || !d.InClip(p)) return false;
    if (Is32Bit(*image)) {
        auto& word = reinterpret_cast<std::uint32_t*>(image->scanLine(p.y()))[p.x()];
        // A section's alpha byte stays; an opaque image's is full.
        const std::uint32_t alpha =
            image->format() == QImage::Format_ARGB32 ? word & 0xFF000000u : 0xFF000000u;
        // Only the colour bytes come from the caller; the alpha chosen above is put back over
        // them.
        word = alpha | (ToArgb(colour) & 0x00FFFFFFu);
    } else {
        image->setPixel(p, ToArgb(colour));
    }
    // Reported only after the write, and in device pixels, so refused points touch nothing.
    d.Touched(QRect(p, QSize(1, 1)));
    return true;
}

// ---- Blits ---------------------------------------------------------------------------

namespace {

// Device rectangle of a blit's logical corner and extent, with whether it runs
// right-to-left or bottom-to-top on the device.
struct BlitRect {
    QRect rect;
    bool flipX = false;
    bool flipY = false;
};

// Maps both corners and sorts them, so negative extents and mirrored axes both end as a normal
// rectangle plus flags. QRect's corners are inclusive, hence the - 1: unscaled, x = 10 and w = 5
// give columns 10 to 14, while w = -5 gives 5 to 9 with flipX set. A zero extent gives an empty
// rectangle.
BlitRect DeviceBlitRect(const CDC& dc, int x, int y, int w, int h) {
    CPoint p[2] = {{x, y}, {x + w, y + h}};
    dc.LPtoDP(p, 2);
    BlitRect r;
    r.flipX = p[1].x < p[0].x;
    r.flipY = p[1].y < p[0].y;
    r.rect = QRect(QPoint(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)),
                   QPoint(std::max(p[0].x, p[1].x) - 1, std::max(p[0].y, p[1].y) - 1));
    return r;
}

// Divides by 255, rounding to the nearest whole number (x >= 0).
inline std::uint32_t Div255(std::uint32_t x) {
    // Adding 127 rounds without ties because 255 is odd: 127 gives 0 and 128 gives 1.
    return (x + 127) / 255;
}
} // namespace

// The pixels a blit reads from a device context: its surface, or the decoded
// pixels of a section kept in file layout.
const QImage* CDC::Impl::SourcePixels(QImage* decoded) const {
    // The result may point into *decoded, so the caller must keep that image alive as long as it
    // uses the pointer.
    if (const QImage* image = Target()) return image;
    // Only a memory context falls back on its bitmap; a window or printer without an image has no
    // pixels to read.
    if (window || printer || s.bitmap.IsNull()) return nullptr;
    *decoded = s.bitmap.Decoded();
    return decoded->isNull() ? nullptr : decoded;
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc,
                 std::uint32_t rop) {
    // Operations other than SRCCOPY ignore the source, and PatBlt returns false for those it does
    // not handle.
    if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, std::uint32_t rop) {
    Impl& d = *m_impl;
    if (rop != SRCCOPY) return PatBlt(x, y, width, height, rop);
    QImage* target = d.Target();
    QImage decoded;
    // May point at decoded, which is therefore declared outside the branches that read it.
    const QImage* from = source ? source->m_impl->SourcePixels(&decoded) : nullptr;
    if (!target || !from) return false;
    const BlitRect dst = DeviceBlitRect(*this, x, y, width, height);
    // The source rectangle goes through the source context's own mapping, so equal logical sizes
    // can still differ in device pixels and need stretching.
    const BlitRect src = DeviceBlitRect(*source, xSrc, ySrc, srcWidth, srcHeight);
    if (dst.rect.isEmpty() || src.rect.isEmpty()) return true;
    const QRect area = d.Area(dst.rect) & dst.rect;
    if (area.isEmpty()) return true;
    // Flips are compared rather than ruled out: when both sides run the same way on an axis, the
    // mirrors cancel and a plain copy is right.
    const bool sameSize =
        dst.rect.size() == src.rect.size() && dst.flipX == src.flipX && dst.flipY == src.flipY;
    if (sameSize && Is32Bit(*target) && Is32Bit(*from)) {
        // A plain copy moves the words as they are, alpha included, as GDI does
        // between 32-bit bitmaps; only an opaque target keeps its alpha full.
        const QImage copy = from->copy(src.rect);
        // Added to a target position, this gives the source position: with the target's left at
        // 100 and the source's at 20 it is -80, so column 100 reads column 20.
        const QPoint shift = src.rect.topLeft() - dst.rect.topLeft();
        const bool opaque = target->format() == QImage::Format_RGB32;
        QRegion region(area);
        if (const auto clip = d.Clip()) region &= *clip;
        for (const QRect& r : region) {
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const int sy = row + shift.y();
                // Target rows and columns with no source pixel behind them are left as they were.
                if (sy < 0 || sy >= from->height()) continue;
                // Columns whose source pixel exists.
                const int first = std::max(r.left(), -shift.x());
                // With a shift of -80 and a source 50 wide, columns 80 to 129 have a source pixel.
                const int last = std::min(r.right(), from->width() - 1 - shift.x());
                if (first > last) continue;
                auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(row)) + first;
                // Reads the copy, not the source image: when a context blits onto itself, rows
                // already written could otherwise be read again. The copy starts at src.rect's
                // corner, so that corner is subtracted.
                const auto* in =
                    reinterpret_cast<const std::uint32_t*>(copy.constScanLine(sy - src.rect.top())) +
                    (first + shift.x() - src.rect.left());
                const int n = last - first + 1;
                if (opaque) {
                    for (int i = 0; i < n; ++i)
                        out[i] = in[i] | 0xFF000000u;
                } else {
                    std::memcpy(out, in, size_t(n) * 4);
                }
            }
        }
    } else {
        QImage part = from->copy(src.rect);
        // Mirrors an axis only when exactly one side is flipped on it.
        if (dst.flipX != src.flipX || dst.flipY != src.flipY)
            part = part.mirrored(dst.flipX != src.flipX, dst.flipY != src.flipY);
        d.Paint(*target, area, [&](QPainter& p) {
            // Turns smoothing back on for HALFTONE after Paint's SetUp has turned it off; other
            // modes pick single pixels.
            p.setRenderHint(QPainter::SmoothPixmapTransform, d.s.stretchMode == HALFTONE);
            // Replaces the target's colours instead of blending by the source's alpha. On an
            // ARGB32 target Paint then restores the old alpha bytes, so unlike the plain copy this
            // way does not carry alpha over.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // Given the whole target rectangle, not the visible area, so that clipping never
            // changes the scale; Paint's clip does the cutting.
            p.drawImage(QRectF(dst.rect), part);
        });
    }
    d.Touched(area);
    return true;
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    Impl& d = *m_impl;
    QBrush fill;
    if (rop == WHITENESS)
        fill = QBrush(Qt::white);
    else if (rop == BLACKNESS)
        fill = QBrush(Qt::black);
    else if (rop == PATCOPY) {
        if (!d.s.brush.valid) return false;
        // A null brush succeeds without drawing, even when there is no image to draw on.
        if (d.s.brush.style == BS_NULL) return true;
        fill = d.MakeBrush();
    } else {
        return false;
    }
    QImage* target = d.Target();
    if (!target) return false;
    // The flips are dropped, as a fill has no direction to mirror.
    const QRect rect = DeviceBlitRect(*this, x, y, width, height).rect;
    const QRect area = d.Area(rect) & rect;
    if (area.isEmpty()) return true;
    d.Paint(*target, area, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect, fill);
    });
    d.Touched(area);
    return true;
}

bool CDC::AlphaBlend(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BLENDFUNCTION blend) {
    Impl& d = *m_impl;
    // Negative extents are refused here, so any flip below comes from a context's mapping.
    if (!source || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return false;
    QImage* target = d.Target();
    QImage decoded;
    const QImage* from = source->m_impl->SourcePixels(&decoded);
    if (!target || !from) return false;
    const BlitRect dst = DeviceBlitRect(*this, x, y, width, height);
    const BlitRect src = DeviceBlitRect(*source, xSrc, ySrc, srcWidth, srcHeight);
    if (!from->rect().contains(src.rect)) return false; // GDI refuses a source outside its bitmap
    if (dst.rect.isEmpty() || src.rect.isEmpty()) return true;
    const QRect area = d.Area(dst.rect) & dst.rect;
    if (area.isEmpty()) return true;
    // The source words as AlphaBlend reads them: premultiplied with
    // AC_SRC_ALPHA (a colour above its alpha counts as the alpha), else
    // opaque; then scaled by the constant alpha.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const std::uint32_t sca = blend.SourceConstantAlpha;
    // An RGB32 source's top byte carries no alpha, so it is forced full below; otherwise
    // AC_SRC_ALPHA would take whatever it holds as transparency.
    const bool opaqueSource = from->format() == QImage::Format_RGB32;
    const bool opaqueTarget = target->format() != QImage::Format_ARGB32;
    const bool flipX = dst.flipX != src.flipX, flipY = dst.flipY != src.flipY;
    // Has no bounds test of its own: the source rectangle was checked to lie inside the image, and
    // the scaling below stays within that rectangle.
    auto sourceWord = [&](int sx, int sy) {
        std::uint32_t v = Is32Bit(*from) ? reinterpret_cast<const std::uint32_t*>(from->constScanLine(sy))[sx]
                                         : from->pixel(sx, sy);
        if (opaqueSource) v |= 0xFF000000u;
        return v;
    };
    QRegion region(area);
    if (const auto clip = d.Clip()) region &= *clip;
    for (const QRect& r : region) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            // Nearest source pixel of each target pixel, as a stretch in
            // COLORONCOLOR mode picks it.
            long fy = (long(row - dst.rect.top()) * src.rect.height()) / dst.rect.height();
            // Counts from the far edge for a mirrored axis: in a source 10 rows high, row 0
            // becomes 9.
            if (flipY) fy = src.rect.height() - 1 - fy;
            const int sy = src.rect.top() + int(fy);
            auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(row));
            for (int col = r.left(); col <= r.right(); ++col) {
                // The division rounds down, so a source 2 wide stretched over 5 columns is read as
                // 0, 0, 0, 1, 1, and the last column never passes the source's edge.
                long fx = (long(col - dst.rect.left()) * src.rect.width()) / dst.rect.width();
                if (flipX) fx = src.rect.width() - 1 - fx;
                const std::uint32_t v = sourceWord(src.rect.left() + int(fx), sy);
                std::uint32_t a = perPixel ? v >> 24 : 255;
                std::uint32_t c[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
                for (auto& k : c) {
                    // Must use the alpha before it is scaled, which is why a is scaled only after
                    // this loop. With alpha 128, red 255 and a constant alpha of 128, red is held
                    // to 128 and then both become 64.
                    if (perPixel) k = std::min(k, a);
                    k = Div255(k * sca);
                }
                a = Div255(a * sca);
                const std::uint32_t t = out[col];
                // Each colour is at most a and each kept part at most keep, so a sum stays within
                // 255. Continuing with a = 64, keep is 191, and a target red of 200 adds 150 to
                // give 214.
                const std::uint32_t keep = 255 - a;
                const std::uint32_t r8 = c[0] + Div255(((t >> 16) & 0xFF) * keep);
                const std::uint32_t g8 = c[1] + Div255(((t >> 8) & 0xFF) * keep);
                const std::uint32_t b8 = c[2] + Div255((t & 0xFF) * keep);
                const std::uint32_t a8 = opaqueTarget ? 255 : a + Div255((t >> 24) * keep);
                out[col] = (std::min<std::uint32_t>(a8, 255) << 24) |
                           (std::min<std::uint32_t>(r8, 255) << 16) |
                           (std::min<std::uint32_t>(g8, 255) << 8) | std::min<std::uint32_t>(b8, 255);
            }
        }
    }
    d.Touched(area);
    return true;
}

int CDC::SetDIBitsToDevice(int x, int y, unsigned width, unsigned height, int xSrc, int ySrc,
                           unsigned startScan, unsigned scanLines, const void* bits, const BITMAPINFO& info,
                           unsigned colourUse) {
    Impl& d = *m_impl;
    const BITMAPINFOHEADER& h = info.bmiHeader;
    // Zero means failure here; later returns give the number of rows taken from the buffer, even
    // when none of them shows.
    if (colourUse != DIB_RGB_COLORS || !bits || scanLines == 0 || h.biWidth <= 0 || h.biHeight == 0) return 0;
    // Signed 64-bit arithmetic lets a start beyond the bitmap go negative instead of wrapping. A
    // height of 100 with startScan 90 and 20 lines leaves 10 rows; a top-down bitmap's negative
    // height counts by its size.
    const long long rows = std::min<long long>(scanLines, std::llabs(h.biHeight) - (long long)startScan);
    if (rows <= 0) return 0;
    // The caller's buffer holds the rows it names, as GDI takes on trust.
    const QImage image =
        DecodeDib(info, bits, DibRowBytes(h.biWidth, h.biBitCount) * long(rows), startScan, unsigned(rows));
    QImage* target = d.Target();
    if (image.isNull() || !target) return 0;
    // The source rectangle in the image's rows from the top.
    const int top = h.biHeight > 0 ? image.height() - ySrc - int(height) : ySrc;
    // For a bottom-up bitmap ySrc counts from the bottom: with an image 100 high, ySrc 10 and
    // height 30, top is 60 and rows 60 to 89 are drawn.
    const QRect from = QRect(xSrc, top, int(width), int(height)) & image.rect();
    if (from.isEmpty()) return int(rows);
    // Whatever was cut from the source's left or top moves the target corner by as much: xSrc = -5
    // starts drawing 5 pixels further right. Only the corner is mapped; the size stays in device
    // pixels, so nothing is stretched.
    const QPoint corner = d.Dev(x, y) + (from.topLeft() - QPoint(xSrc, top));
    const QRect to(corner, from.size());
    const QRect area = d.Area(to) & to;
    if (area.isEmpty()) return int(rows);
    d.Paint(*target, area, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(to.topLeft(), image, from);
    });
    d.Touched(area);
    return int(rows);
}
