#include "platform/gdi/gdi_types.h"

#include "platform/gdi/CDC.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- Pens, brushes, fonts, regions ---------------------------------------------

bool CPen::CreatePen(std::uint32_t penStyle, int penWidth, COLORREF penColour) {
    *this = CPen();
    if ((penStyle & PS_STYLE_MASK) > PS_INSIDEFRAME || penWidth < 0) return false;
    style = penStyle & PS_STYLE_MASK;
    width = penWidth;
    colour = penColour;
    valid = true;
    return true;
}

bool CPen::CreatePen(std::uint32_t penStyle, int penWidth, const LOGBRUSH& brush, int styleCount,
                     const std::uint32_t* styles) {
    *this = CPen();
    const std::uint32_t kind = penStyle & PS_STYLE_MASK;
    const bool geometric = (penStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (kind > PS_ALTERNATE || penWidth < 0) return false;
    if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL) return false;
    if (!geometric && (penWidth != 1 || brush.lbStyle != BS_SOLID)) return false;
    if (geometric && kind == PS_ALTERNATE) return false;
    if (kind == PS_USERSTYLE) {
        if (styleCount <= 0 || styleCount > 16 || styles == nullptr) return false;
        userStyle.assign(styles, styles + styleCount);
    } else if (styleCount != 0) {
        return false;
    }
    style = penStyle;
    if (brush.lbStyle == BS_NULL) style = (style & ~PS_STYLE_MASK) | PS_NULL;
    width = penWidth;
    colour = brush.lbColor;
    extended = true;
    valid = true;
    return true;
}

CPen CPen::Stock(int object) {
    CPen pen;
    switch (object) {
    case WHITE_PEN:
        pen.CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        pen.CreatePen(PS_NULL, 0, 0);
        break;
    default:
        break;
    }
    return pen;
}

bool CBrush::CreateSolidBrush(COLORREF c) {
    style = BS_SOLID;
    colour = c;
    valid = true;
    return true;
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH& lb) {
    *this = CBrush();
    if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL) return false;
    style = lb.lbStyle;
    colour = lb.lbColor;
    valid = true;
    return true;
}

CBrush CBrush::Stock(int object) {
    CBrush brush;
    switch (object) {
    case WHITE_BRUSH:
        brush.CreateSolidBrush(RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        brush.CreateSolidBrush(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush.CreateSolidBrush(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush.CreateSolidBrush(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush.CreateSolidBrush(RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        brush.CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, 0});
        break;
    default:
        break;
    }
    return brush;
}

bool CFont::CreateFontIndirect(const LOGFONT& lf) {
    logFont = lf;
    if (logFont.lfFaceName.size() > 31) logFont.lfFaceName.resize(31);
    valid = true;
    return true;
}

namespace {
// MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long q = ((p < 0) != (c < 0)) ? -((std::llabs(p) + half) / std::llabs(c))
                                             : (std::llabs(p) + half) / std::llabs(c);
    return static_cast<int>(q);
}
} // namespace

bool CFont::CreatePointFont(int tenthsOfPoint, const std::string& face, const CDC* dc) {
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = face;
    const CDC screen; // MM_TEXT at 96 dpi stands for the screen
    const CDC& ref = dc ? *dc : screen;
    CPoint pt{0, MulDiv(ref.GetDeviceCaps(LOGPIXELSY), tenthsOfPoint, 720)};
    CPoint origin{0, 0};
    ref.DPtoLP(&pt);
    ref.DPtoLP(&origin);
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(lf);
}

CFont CFont::Stock(int object) {
    CFont font;
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    switch (object) {
    case SYSTEM_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfFaceName = "System";
        break;
    case DEFAULT_GUI_FONT:
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfFaceName = "MS Shell Dlg";
        break;
    default:
        return font;
    }
    font.CreateFontIndirect(lf);
    return font;
}

bool CRgn::CreateRectRgn(int l, int t, int r, int b) {
    const int x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b), y1 = std::max(t, b);
    polygons = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    fillMode = ALTERNATE;
    valid = true;
    return true;
}

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int mode) {
    return CreatePolyPolygonRgn(points, &count, 1, mode);
}

bool CRgn::CreatePolyPolygonRgn(const CPoint* points, const int* counts, int polygonCount, int mode) {
    *this = CRgn();
    if (!points || !counts || polygonCount <= 0 || (mode != ALTERNATE && mode != WINDING)) return false;
    const CPoint* p = points;
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2) return false;
        polygons.emplace_back(p, p + counts[i]);
        p += counts[i];
    }
    fillMode = mode;
    valid = true;
    return true;
}

// ---- CBitmap ------------------------------------------------------------------

namespace {
// The largest bitmap made: 2^28 pixels (1 GiB), far beyond any screen or export.
constexpr long long kMaxBitmapPixels = 1LL << 28;

bool SizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w * h <= kMaxBitmapPixels;
}
} // namespace

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
CBitmap::CBitmap(const CBitmap&) = default;
CBitmap& CBitmap::operator=(const CBitmap&) = default;

bool CBitmap::CreateCompatibleBitmap(const CDC*, int width, int height) {
    DeleteObject();
    if (!SizeAllowed(width, height)) return false;
    auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull()) return false;
    image->fill(0xFF000000u);
    m_image = std::move(image);
    return true;
}

bool CBitmap::CreateDIBSection(const BITMAPINFOHEADER& header) {
    DeleteObject();
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biPlanes != 1 ||
        header.biHeight >= 0 || !SizeAllowed(header.biWidth, -static_cast<long long>(header.biHeight)))
        return false;
    auto image = std::make_shared<QImage>(header.biWidth, -header.biHeight, QImage::Format_ARGB32);
    if (image->isNull()) return false;
    image->fill(0u);
    m_image = std::move(image);
    m_dib = true;
    return true;
}

void CBitmap::DeleteObject() {
    m_image.reset();
    m_dib = false;
}

bool CBitmap::IsNull() const {
    return !m_image || m_image->isNull();
}

CSize CBitmap::GetSize() const {
    return IsNull() ? CSize() : CSize(m_image->width(), m_image->height());
}

std::uint32_t* CBitmap::Bits() {
    if (!m_dib || IsNull()) return nullptr;
    return reinterpret_cast<std::uint32_t*>(m_image->bits());
}

CBitmap CBitmap::FromImage(const QImage& image) {
    CBitmap b;
    if (image.isNull()) return b;
    const bool opaque = !image.hasAlphaChannel();
    b.m_image = std::make_shared<QImage>(
        image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied));
    return b;
}

long CBitmap::GetBitmapBits(long byteCount, void* out) const {
    if (IsNull() || !out || byteCount <= 0) return 0;
    const long rowBytes = long(m_image->width()) * 4;
    long done = 0;
    auto* dst = static_cast<unsigned char*>(out);
    for (int y = 0; y < m_image->height() && done < byteCount; ++y) {
        const long n = std::min(rowBytes, byteCount - done);
        std::memcpy(dst + done, m_image->constScanLine(y), size_t(n));
        done += n;
    }
    return done;
}

long CBitmap::SetBitmapBits(long byteCount, const void* in) {
    if (IsNull() || !in || byteCount <= 0) return 0;
    const long rowBytes = long(m_image->width()) * 4;
    const bool opaque = m_image->format() == QImage::Format_RGB32;
    long done = 0;
    const auto* src = static_cast<const unsigned char*>(in);
    for (int y = 0; y < m_image->height() && done < byteCount; ++y) {
        const long n = std::min(rowBytes, byteCount - done);
        std::memcpy(m_image->scanLine(y), src + done, size_t(n));
        if (opaque) {
            auto* row = reinterpret_cast<std::uint32_t*>(m_image->scanLine(y));
            for (long i = 0; i < n / 4; ++i)
                row[i] |= 0xFF000000u;
        }
        done += n;
    }
    return done;
}

namespace {
// Checks a DIB description for GetDIBits/SetDIBits and gives its row size.
long DibStride(const BITMAPINFOHEADER& info) {
    if (info.biCompression != BI_RGB || (info.biBitCount != 24 && info.biBitCount != 32) ||
        info.biWidth <= 0 || info.biHeight == 0)
        return 0;
    return ((long(info.biWidth) * info.biBitCount + 31) / 32) * 4;
}

// Calls visit(image row, buffer row k) for the scan lines asked for. The
// buffer's rows follow the DIB's order: from the top for a negative biHeight,
// else from the bottom; startScan counts in that order. Gives the line count.
template <class Visit>
int ForEachScan(const QImage& image, unsigned startScan, unsigned scanCount, const BITMAPINFOHEADER& info,
                Visit&& visit) {
    const long h = image.height();
    int copied = 0;
    for (long k = 0; k < long(scanCount) && long(startScan) + k < h; ++k) {
        const long scan = long(startScan) + k;
        visit(int(info.biHeight < 0 ? scan : h - 1 - scan), k);
        ++copied;
    }
    return copied;
}
} // namespace

int CBitmap::GetDIBits(unsigned startScan, unsigned scanCount, void* bits,
                       const BITMAPINFOHEADER& info) const {
    const long stride = DibStride(info);
    if (IsNull() || !bits || stride == 0) return 0;
    const int w = std::min(info.biWidth, m_image->width());
    const bool opaque = m_image->format() == QImage::Format_RGB32;
    return ForEachScan(*m_image, startScan, scanCount, info, [&](int row, long k) {
        auto* dst = static_cast<unsigned char*>(bits) + k * stride;
        const auto* src = reinterpret_cast<const std::uint32_t*>(m_image->constScanLine(row));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = opaque ? (src[x] & 0x00FFFFFFu) : src[x];
            if (info.biBitCount == 32) {
                std::memcpy(dst + 4 * x, &p, 4);
            } else {
                dst[3 * x] = static_cast<unsigned char>(p & 0xFF);
                dst[3 * x + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
                dst[3 * x + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
            }
        }
    });
}

int CBitmap::SetDIBits(unsigned startScan, unsigned scanCount, const void* bits,
                       const BITMAPINFOHEADER& info) {
    const long stride = DibStride(info);
    if (IsNull() || !bits || stride == 0) return 0;
    const int w = std::min(info.biWidth, m_image->width());
    const bool opaque = m_image->format() == QImage::Format_RGB32;
    return ForEachScan(*m_image, startScan, scanCount, info, [&](int row, long k) {
        const auto* src = static_cast<const unsigned char*>(bits) + k * stride;
        auto* dst = reinterpret_cast<std::uint32_t*>(m_image->scanLine(row));
        for (int x = 0; x < w; ++x) {
            std::uint32_t v;
            if (info.biBitCount == 32) {
                std::memcpy(&v, src + 4 * x, 4);
            } else {
                v = std::uint32_t(src[3 * x]) | (std::uint32_t(src[3 * x + 1]) << 8) |
                    (std::uint32_t(src[3 * x + 2]) << 16);
            }
            dst[x] = opaque ? (v | 0xFF000000u) : v;
        }
    });
}
