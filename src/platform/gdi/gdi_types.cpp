/*
 * Builds the pens, brushes, fonts, regions and bitmaps that a device context draws with, and
 * converts DIB data to and from images. The first four hold plain values and a valid flag that is
 * set once the arguments have passed. A bitmap keeps its pixels in one of two forms: a QImage, or
 * a packed buffer in DIB file layout with its colour table. Decoded turns either form into an
 * opaque image, so bytes written through DibBits or colours set in the table show at the next
 * decoding. The calls that copy image rows in and out work on the QImage form and return 0 for the
 * packed one.
 */
#include "platform/gdi/gdi_types.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/dib_decode.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- Pens, brushes, fonts, regions ---------------------------------------------

bool CPen::CreatePen(std::uint32_t penStyle, int penWidth, COLORREF penColour) {
    *this = CPen();
    if ((penStyle & PS_STYLE_MASK) > PS_INSIDEFRAME || penWidth < 0) return false;
    // Only the line style is kept here; the extended form below also keeps the type, cap and join
    // bits.
    style = penStyle & PS_STYLE_MASK;
    width = penWidth;
    colour = penColour;
    valid = true;
    return true;
}

// The pen is reset before the checks, so a refused call leaves a default pen, not the former one.
bool CPen::CreatePen(std::uint32_t penStyle, int penWidth, const LOGBRUSH& brush, int styleCount,
                     const std::uint32_t* styles) {
    *this = CPen();
    const std::uint32_t kind = penStyle & PS_STYLE_MASK;
    const bool geometric = (penStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (kind > PS_ALTERNATE || penWidth < 0) return false;
    if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL) return false;
    // A cosmetic pen has to be one pixel wide and solid in colour; PS_ALTERNATE in turn exists for
    // cosmetic pens only.
    if (!geometric && (penWidth != 1 || brush.lbStyle != BS_SOLID)) return false;
    if (geometric && kind == PS_ALTERNATE) return false;
    if (kind == PS_USERSTYLE) {
        // A user style needs 1 to 16 dash lengths, which are copied, so the caller's array may go
        // afterwards. Every other style must come with a count of 0.
        if (styleCount <= 0 || styleCount > 16 || styles == nullptr) return false;
        userStyle.assign(styles, styles + styleCount);
    } else if (styleCount != 0) {
        return false;
    }
    style = penStyle;
    // A null brush makes the pen draw nothing: the line style becomes PS_NULL, while the type, cap
    // and join bits stay.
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
    // An unknown number gives a default pen.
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

bool CBrush::CreatePatternBrush(const CBitmap& bitmap) {
    *this = CBrush();
    // Decoded returns an image of its own, so later drawing on the bitmap does not change the
    // brush.
    QImage picture = bitmap.Decoded();
    if (picture.isNull()) return false;
    style = BS_PATTERN;
    pattern = std::make_shared<const QImage>(std::move(picture));
    valid = true;
    return true;
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH& lb) {
    *this = CBrush();
    // Patterns are refused here and have to come through CreatePatternBrush.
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
    // A LOGFONT face name has room for 32 characters with the closing zero, so 31 remain.
    if (logFont.lfFaceName.size() > 31) logFont.lfFaceName.resize(31);
    valid = true;
    return true;
}

namespace {
// MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The same result as the Windows function gives for a zero divisor.
    if (c == 0) return -1;
    // The product is formed in 64 bits, as two ints can overflow 32. Half the divisor is added to
    // the magnitude and the sign put back last: -7 * 1 / 2 gives (7 + 1) / 2 = 4, so -4.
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
    // 720 is 72 points to the inch times ten: 120 tenths at 96 dpi are 96 * 120 / 720 = 16 pixels.
    CPoint pt{0, MulDiv(ref.GetDeviceCaps(LOGPIXELSY), tenthsOfPoint, 720)};
    CPoint origin{0, 0};
    ref.DPtoLP(&pt);
    // The origin is converted too, and subtracting it removes any window or viewport offset,
    // leaving a pure length.
    ref.DPtoLP(&origin);
    // Negative asks for the em height, which is what a point size means; abs comes first because
    // the logical y axis may point upwards.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(lf);
}

CFont CFont::Stock(int object) {
    CFont font;
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    switch (object) {
    case SYSTEM_FONT:
        // A positive height is that of the cell, the negative one below that of the em, so
        // MakeFont sizes the two differently.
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
    // The corners may come in any order; they are sorted and stored as a four-point polygon, so
    // rectangles and polygons share one form.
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
        // The points of all polygons lie one after another: counts of 3 and 4 take points 0 to 2
        // and 3 to 6. A count below 2 ends the call before valid is set.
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
    // The arguments are 64-bit so that the product of two int sizes cannot overflow. 16384 by
    // 16384 is just allowed.
    return w > 0 && h > 0 && w * h <= kMaxBitmapPixels;
}
} // namespace

// A DIB section kept in file layout: rows from the bottom (or the top for a
// negative height), padded to whole words, with its colour table.
struct CBitmap::Packed {
    BITMAPINFO info;
    std::vector<std::uint8_t> bytes;
};

// Gives the table size, 0 for depths that hold their colours directly and -1 for depths not read;
// callers take a negative count as a refusal.
int DibColourCount(const BITMAPINFOHEADER& header) {
    int count;
    switch (header.biBitCount) {
    case 1:
        count = 2;
        break;
    case 4:
        count = 16;
        break;
    case 8:
        count = 256;
        break;
    case 24:
    case 32:
        return 0;
    default:
        return -1;
    }
    // biClrUsed can only shorten the table: at 8 bits, 16 gives 16 entries, while 0 or 300 gives
    // 256.
    if (header.biClrUsed != 0 && header.biClrUsed < std::uint32_t(count)) count = int(header.biClrUsed);
    return count;
}

long DibRowBytes(int width, int bitCount) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 is
    // 4 words, so 16 bytes.
    return ((long(width) * bitCount + 31) >> 5) * 4;
}

QImage DecodeDib(const BITMAPINFO& info, const void* bits, long byteCount, unsigned firstScan,
                 unsigned rowCount) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int colours = DibColourCount(h);
    // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart.
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (colours < 0 || h.biCompression != BI_RGB || h.biPlanes != 1 || !bits ||
        !SizeAllowed(h.biWidth, height))
        return {};
    const long stride = DibRowBytes(h.biWidth, h.biBitCount);
    if (firstScan >= height) return {};
    // Rows past the end of the DIB are cut off before the buffer length is checked: with height
    // 10, firstScan 8 and rowCount 5, only 2 rows are read and must be present.
    const long long rows = std::min<long long>(rowCount, height - firstScan);
    if (rows <= 0 || byteCount < stride * rows) return {};
    // Colours a table does not hold read as black, as a missing entry does.
    std::vector<std::uint32_t> table(256, 0xFF000000u);
    for (size_t i = 0; i < info.bmiColors.size() && i < 256 && int(i) < colours; ++i) {
        const RGBQUAD& q = info.bmiColors[i];
        table[i] =
            0xFF000000u | (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    }
    QImage image(h.biWidth, int(height), QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(0xFF000000u);
    const auto* base = static_cast<const std::uint8_t*>(bits);
    for (long long k = 0; k < rows; ++k) {
        const long long scan = firstScan + k;
        const int y = int(h.biHeight < 0 ? scan : height - 1 - scan);
        // The buffer begins at firstScan, so its rows are found with k, not with scan.
        const std::uint8_t* in = base + k * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < h.biWidth; ++x) {
            switch (h.biBitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
                out[x] = table[(in[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // The even pixel is in the high half of the byte: x = 3 reads the low half of byte
                // 1.
                out[x] = table[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
                break;
            case 8:
                out[x] = table[in[x]];
                break;
            case 24:
                // 24-bit pixels are stored blue, green, red.
                out[x] = 0xFF000000u | (std::uint32_t(in[3 * x + 2]) << 16) |
                         (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
                break;
            default: {
                std::uint32_t v;
                // Copied bytewise because the caller's buffer need not be aligned for 32-bit
                // reads. Its fourth byte is not a colour and is replaced by full alpha.
                std::memcpy(&v, in + 4 * x, 4);
                out[x] = v | 0xFF000000u;
            }
            }
        }
    }
    return image;
}

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
// Both forms are held by shared pointers, so a copy refers to the same pixels and drawing on one
// shows in the other. DeleteObject or a new create only lets go of this object's share.
CBitmap::CBitmap(const CBitmap&) = default;
CBitmap& CBitmap::operator=(const CBitmap&) = default;

// The context is not looked at: the result is a black 32-bit image whatever the device. The old
// pixels are released first, so a failure leaves the bitmap empty.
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
    BITMAPINFO info;
    // No colours are passed, so a section with a table starts with all its entries zero.
    info.bmiHeader = header;
    return CreateDIBSection(info);
}

bool CBitmap::CreateDIBSection(const BITMAPINFO& info) {
    DeleteObject();
    const BITMAPINFOHEADER& header = info.bmiHeader;
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    const int colours = DibColourCount(header);
    if (colours < 0 || header.biCompression != BI_RGB || header.biPlanes != 1 || header.biHeight == 0 ||
        !SizeAllowed(header.biWidth, height))
        return false;
    // Only a top-down 32-bit DIB has the row order and row size of a QImage, so it alone becomes
    // an image that can be drawn on directly. All others keep their file layout, so that DibBits
    // shows the caller the bytes in the order the header promises.
    if (header.biBitCount != 32 || header.biHeight > 0) {
        auto packed = std::make_shared<Packed>();
        packed->info.bmiHeader = header;
        // The table always gets its full length, with zero entries for colours not given; surplus
        // ones are ignored.
        packed->info.bmiColors.assign(size_t(colours), RGBQUAD{});
        for (size_t i = 0; i < info.bmiColors.size() && i < size_t(colours); ++i)
            packed->info.bmiColors[i] = info.bmiColors[i];
        packed->bytes.assign(size_t(DibRowBytes(header.biWidth, header.biBitCount) * height), 0);
        m_packed = std::move(packed);
        m_dib = true;
        return true;
    }
    // The height is negative on this path, and SizeAllowed has bounded it, so the negation cannot
    // overflow.
    auto image = std::make_shared<QImage>(header.biWidth, -header.biHeight, QImage::Format_ARGB32);
    if (image->isNull()) return false;
    image->fill(0u);
    m_image = std::move(image);
    m_dib = true;
    return true;
}

void CBitmap::DeleteObject() {
    m_image.reset();
    m_packed.reset();
    m_dib = false;
}

bool CBitmap::IsNull() const {
    return !m_packed && (!m_image || m_image->isNull());
}

CSize CBitmap::GetSize() const {
    if (m_packed) {
        const BITMAPINFOHEADER& h = m_packed->info.bmiHeader;
        // The height is given without its sign, so callers cannot tell a top-down section from a
        // bottom-up one here.
        return CSize(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
    }
    return IsNull() ? CSize() : CSize(m_image->width(), m_image->height());
}

int CBitmap::GetBitsPixel() const {
    if (m_packed) return m_packed->info.bmiHeader.biBitCount;
    return IsNull() ? 0 : 32;
}

std::uint32_t* CBitmap::Bits() {
    // Null for a packed section, whose rows are not in image order, and for a bitmap that is not a
    // section; DibBits serves both kinds of section.
    if (!m_dib || !m_image || m_image->isNull()) return nullptr;
    return reinterpret_cast<std::uint32_t*>(m_image->bits());
}

void* CBitmap::DibBits() {
    if (m_packed) return m_packed->bytes.data();
    return Bits();
}

long CBitmap::DibSize() const {
    if (m_packed) return long(m_packed->bytes.size());
    return m_dib && m_image ? long(m_image->sizeInBytes()) : 0;
}

int CBitmap::GetDIBColorTable(unsigned start, unsigned count, RGBQUAD* colours) const {
    if (!m_packed || !colours) return 0;
    const auto& table = m_packed->info.bmiColors;
    int copied = 0;
    // i - start is compared rather than start + count, which could wrap around. From a table of
    // 256, start 250 and count 10 copy 6 entries, written from colours[0] on.
    for (unsigned i = start; i < table.size() && i - start < count; ++i)
        colours[copied++] = table[i];
    return copied;
}

int CBitmap::SetDIBColorTable(unsigned start, unsigned count, const RGBQUAD* colours) {
    if (!m_packed || !colours) return 0;
    auto& table = m_packed->info.bmiColors;
    int copied = 0;
    // The pixels hold indices, so a new colour changes every pixel that uses it at the next
    // decoding.
    for (unsigned i = start; i < table.size() && i - start < count; ++i)
        table[i] = colours[copied++];
    return copied;
}

QImage CBitmap::Decoded() const {
    if (m_packed) {
        const BITMAPINFOHEADER& h = m_packed->info.bmiHeader;
        // The whole section is decoded again at each call, as its bytes may have been written
        // through DibBits in the meantime.
        return DecodeDib(m_packed->info, m_packed->bytes.data(), long(m_packed->bytes.size()), 0,
                         unsigned(h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight));
    }
    if (IsNull()) return {};
    // Here alpha does belong to the colour, so the conversion has to take it into account.
    if (m_image->format() == QImage::Format_ARGB32_Premultiplied)
        return m_image->convertToFormat(QImage::Format_RGB32);
    // The alpha byte of a section is not part of its colour.
    QImage copy = m_image->convertToFormat(QImage::Format_ARGB32);
    copy.reinterpretAsFormat(QImage::Format_RGB32);
    for (int y = 0; y < copy.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return copy;
}

CBitmap CBitmap::FromImage(const QImage& image) {
    CBitmap b;
    if (image.isNull()) return b;
    const bool opaque = !image.hasAlphaChannel();
    // Converted to one of two 32-bit formats, which the row copies and GetBitsPixel rely on.
    b.m_image = std::make_shared<QImage>(
        image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied));
    return b;
}

// Copies rows from the top as 32-bit words with no padding, and stops in the middle of a row when
// byteCount runs out.
long CBitmap::GetBitmapBits(long byteCount, void* out) const {
    if (!m_image || m_image->isNull() || !out || byteCount <= 0) return 0;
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
    if (!m_image || m_image->isNull() || !in || byteCount <= 0) return 0;
    const long rowBytes = long(m_image->width()) * 4;
    const bool opaque = m_image->format() == QImage::Format_RGB32;
    long done = 0;
    const auto* src = static_cast<const unsigned char*>(in);
    for (int y = 0; y < m_image->height() && done < byteCount; ++y) {
        const long n = std::min(rowBytes, byteCount - done);
        std::memcpy(m_image->scanLine(y), src + done, size_t(n));
        // An RGB32 image has to keep 0xFF in its alpha byte, which the raw copy may have
        // overwritten. Whole pixels suffice: on a little-endian machine the one to three bytes of
        // a cut-off pixel do not reach alpha.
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
    // A result of 0 stands for a refused description. Only 24 and 32 bits pass, so the row copies
    // need no colour table.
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
        // Only the sign of biHeight counts; rows are reckoned from the image's own height. With 10
        // rows and startScan 2, a bottom-up buffer begins at image row 7.
        visit(int(info.biHeight < 0 ? scan : h - 1 - scan), k);
        ++copied;
    }
    return copied;
}
} // namespace

int CBitmap::GetDIBits(unsigned startScan, unsigned scanCount, void* bits,
                       const BITMAPINFOHEADER& info) const {
    const long stride = DibStride(info);
    if (!m_image || m_image->isNull() || !bits || stride == 0) return 0;
    // The narrower width wins: pixels of a wider buffer beyond the image are left as they were.
    const int w = std::min(info.biWidth, m_image->width());
    const bool opaque = m_image->format() == QImage::Format_RGB32;
    return ForEachScan(*m_image, startScan, scanCount, info, [&](int row, long k) {
        auto* dst = static_cast<unsigned char*>(bits) + k * stride;
        const auto* src = reinterpret_cast<const std::uint32_t*>(m_image->constScanLine(row));
        for (int x = 0; x < w; ++x) {
            // An opaque image gives 0 in the fourth byte, as DIBs usually have there, instead of
            // its internal 0xFF; other formats pass their alpha on.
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

// Mirrors GetDIBits with the same row order and width limit; image columns beyond the buffer's
// width keep their pixels.
int CBitmap::SetDIBits(unsigned startScan, unsigned scanCount, const void* bits,
                       const BITMAPINFOHEADER& info) {
    const long stride = DibStride(info);
    if (!m_image || m_image->isNull() || !bits || stride == 0) return 0;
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
            // Restores the 0xFF alpha of an opaque image, since the 24-bit form has no fourth byte
            // and the 32-bit one may hold anything there.
            dst[x] = opaque ? (v | 0xFF000000u) : v;
        }
    });
}
