#pragma once
// The GDI value types the drawing code works with: colours, points and
// rectangles, the numeric constants of the calls, and the descriptions of pens,
// brushes, fonts, regions and bitmaps that a device context (CDC) selects.
// Pens, brushes, fonts and regions are plain values: selecting one copies it,
// so nothing needs deleting. A bitmap shares its pixels between copies, as a
// GDI handle does. No Qt in this header.

#include "platform/screen_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;

// ---- Colours --------------------------------------------------------------

// 0x00BBGGRR; the top byte carries flags (0x02 palette-relative) that drawing
// ignores.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return std::uint32_t(r & 0xFF) | (std::uint32_t(g & 0xFF) << 8) | (std::uint32_t(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// ---- Sizes (points and rectangles are in platform/screen_types.h) -----------

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const CSize&) const = default;
};

// ---- Constants of the calls --------------------------------------------------

// Pen styles (CreatePen, ExtCreatePen).
constexpr std::uint32_t PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                        PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0x0000000F;
constexpr std::uint32_t PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
                        PS_ENDCAP_MASK = 0xF00;
constexpr std::uint32_t PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
                        PS_JOIN_MASK = 0xF000;
constexpr std::uint32_t PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000;

// Brush styles.
constexpr std::uint32_t BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_PATTERN = 3;

// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13,
              DEFAULT_GUI_FONT = 17;

// Raster operations of pens and brushes.
constexpr int R2_NOTXORPEN = 10, R2_COPYPEN = 13;

// Mapping modes.
constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
              MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// Polygon fill modes.
constexpr int ALTERNATE = 1, WINDING = 2;

// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Text alignment (SetTextAlign).
constexpr unsigned TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
                   TA_BOTTOM = 8, TA_BASELINE = 24;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000;

// Raster operations of the blits.
constexpr std::uint32_t SRCCOPY = 0x00CC0020, PATCOPY = 0x00F00021, BLACKNESS = 0x00000042,
                        WHITENESS = 0x00FF0062;

// Stretch modes.
constexpr int COLORONCOLOR = 3, HALFTONE = 4;

// AlphaBlend.
constexpr std::uint8_t AC_SRC_OVER = 0, AC_SRC_ALPHA = 1;

// Region combination and region kinds (RGN_ERROR is GDI's ERROR).
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// GetDeviceCaps.
constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88,
              LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
              PHYSICALOFFSETY = 113;

// Graphics modes and world transforms.
constexpr int GM_COMPATIBLE = 1, GM_ADVANCED = 2;
constexpr std::uint32_t MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3;

// Fonts.
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t OUT_STROKE_PRECIS = 3, CLIP_STROKE_PRECIS = 2, DRAFT_QUALITY = 1;

// Path point types (GetPath).
constexpr std::uint8_t PT_CLOSEFIGURE = 0x01, PT_LINETO = 0x02, PT_BEZIERTO = 0x04, PT_MOVETO = 0x06;

// DIBs.
constexpr std::uint32_t BI_RGB = 0;
constexpr unsigned DIB_RGB_COLORS = 0;

// ---- Object descriptions -----------------------------------------------------

// A world transform: x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy.
struct XFORM {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
    bool operator==(const XFORM&) const = default;
};

// Font measurements in logical units (GetTextMetrics).
struct TEXTMETRIC {
    int tmHeight = 0; // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0; // the cell height less the character (em) height
    int tmExternalLeading = 0; // room the face asks for between lines
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmCharSet = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

struct LOGBRUSH {
    std::uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

// A pen as CreatePen or ExtCreatePen describes it. A pen that failed to be made
// is not valid, and selecting it changes nothing.
struct CPen {
    std::uint32_t style = PS_SOLID; // PS_* bits
    int width = 0;                  // logical units; 0 is one pixel
    COLORREF colour = 0;
    std::vector<std::uint32_t> userStyle; // PS_USERSTYLE dash and gap lengths
    bool extended = false;                // made by ExtCreatePen: the type bits count
    bool valid = false;

    // CreatePen: width 0 or 1 is a one-pixel pen with the style's dashes; a wider
    // pen is solid with round ends.
    bool CreatePen(std::uint32_t penStyle, int penWidth, COLORREF penColour);
    // ExtCreatePen: a cosmetic pen must be 1 wide; user styles need 1 to 16 lengths.
    bool CreatePen(std::uint32_t penStyle, int penWidth, const LOGBRUSH& brush, int styleCount = 0,
                   const std::uint32_t* styles = nullptr);
    static CPen Stock(int object); // WHITE_PEN, BLACK_PEN, NULL_PEN
};

class CBitmap;

struct CBrush {
    std::uint32_t style = BS_SOLID; // BS_SOLID, BS_NULL or BS_PATTERN
    COLORREF colour = 0;
    std::shared_ptr<const QImage> pattern; // BS_PATTERN: the picture, tiled from the brush origin
    bool valid = false;

    bool CreateSolidBrush(COLORREF c);
    // A brush that tiles a copy of the bitmap's pixels (opaque), starting at
    // the device context's brush origin.
    bool CreatePatternBrush(const CBitmap& bitmap);
    bool CreateBrushIndirect(const LOGBRUSH& lb); // solid and hollow brushes only
    static CBrush Stock(int object);              // the brush stock objects
};

struct LOGFONT {
    int lfHeight = 0; // logical units; < 0 character (em) height, > 0 cell height, 0 default
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0; // 0 is FW_NORMAL
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName; // Windows-1252, at most 31 characters are used
};

class CDC;

struct CFont {
    LOGFONT logFont;
    bool valid = false;

    bool CreateFontIndirect(const LOGFONT& lf);
    // Size in tenths of a point, converted to the logical units of dc (of a
    // screen in MM_TEXT when dc is null), as MFC does.
    bool CreatePointFont(int tenthsOfPoint, const std::string& face, const CDC* dc = nullptr);
    static CFont Stock(int object); // SYSTEM_FONT, DEFAULT_GUI_FONT
};

// A clip region in device pixels: a rectangle or polygons with a fill mode.
struct CRgn {
    std::vector<std::vector<CPoint>> polygons;
    int fillMode = ALTERNATE;
    bool valid = false;

    bool CreateRectRgn(int l, int t, int r, int b);
    bool CreatePolygonRgn(const CPoint* points, int count, int mode);
    bool CreatePolyPolygonRgn(const CPoint* points, const int* counts, int polygonCount, int mode);
};

struct BLENDFUNCTION {
    std::uint8_t BlendOp = AC_SRC_OVER;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 255;
    std::uint8_t AlphaFormat = 0; // AC_SRC_ALPHA: the source is premultiplied
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // negative: rows from the top
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 32;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

// A header and its colour table (1, 4 and 8 bits per pixel).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    std::vector<RGBQUAD> bmiColors;
};

// The colour-table entries a DIB of the header's form uses: 2, 16 or 256
// (or biClrUsed when it is smaller and not 0), 0 for 24 and 32 bits, -1 for a
// form that is not read.
int DibColourCount(const BITMAPINFOHEADER& header);
// Bytes per row of a DIB: rows are padded to whole 32-bit words.
long DibRowBytes(int width, int bitCount);

// Pixels for a memory device context: a bitmap compatible with the screen
// (opaque) or a DIB section. A 32-bit section with rows from the top holds
// words 0xAARRGGBB that the program may read and write through Bits(); GDI's
// calls draw on it as if it were opaque and leave the alpha bytes as they
// were (only the blits that copy words, SetDIBits and AlphaBlend write them).
// Sections of 1, 4, 8 and 24 bits, and 32-bit ones with rows from the
// bottom, keep their memory exactly as a .bmp file stores it (DibBits()) with
// their colour table; they serve as blit sources and are not drawn on.
// Copies share the pixels; the pixels live while any copy does.
class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&);
    CBitmap& operator=(const CBitmap&);

    // Each gives false, and leaves the object without pixels, for a size that
    // is not positive or too large to hold.
    bool CreateCompatibleBitmap(const CDC* dc, int width, int height);
    // BI_RGB sections; gives false, and no pixels, for another form.
    bool CreateDIBSection(const BITMAPINFOHEADER& header);
    bool CreateDIBSection(const BITMAPINFO& info);
    void DeleteObject(); // drops this object's share of the pixels

    bool IsNull() const;
    CSize GetSize() const; // (0, 0) without pixels
    // Bits per pixel of the bitmap's record (bmBitsPixel): a section's own,
    // 32 for the others, 0 without pixels. Bitmaps have one plane.
    int GetBitsPixel() const;
    std::uint32_t* Bits(); // the words of a 32-bit top-down section, null for other bitmaps
    // The memory of any DIB section in its file layout, and its size in bytes.
    void* DibBits();
    long DibSize() const;
    // The colour table of a section of 1 to 8 bits: gives the entries copied.
    int GetDIBColorTable(unsigned start, unsigned count, RGBQUAD* colours) const;
    int SetDIBColorTable(unsigned start, unsigned count, const RGBQUAD* colours);

    // The whole bitmap as 32-bit words, rows from the top (GetBitmapBits,
    // SetBitmapBits); the count is in bytes; gives the bytes copied.
    long GetBitmapBits(long byteCount, void* out) const;
    long SetBitmapBits(long byteCount, const void* in);

    // Scan lines to and from a DIB of 24 or 32 bits per pixel, rows from the top
    // (negative biHeight) or from the bottom; gives the lines copied, 0 on error.
    int GetDIBits(unsigned startScan, unsigned scanCount, void* bits, const BITMAPINFOHEADER& info) const;
    int SetDIBits(unsigned startScan, unsigned scanCount, const void* bits, const BITMAPINFOHEADER& info);

    bool operator==(const CBitmap& o) const { return m_image == o.m_image; }

    // The image behind the bitmap, for the platform's painting code: null for
    // a section held in file layout (see Decoded).
    QImage* Image() const { return m_image.get(); }
    // The pixels as an opaque image, whatever the form (null without pixels).
    QImage Decoded() const;
    static CBitmap FromImage(const QImage& image);

private:
    struct Packed; // a section in file layout
    std::shared_ptr<QImage> m_image;
    std::shared_ptr<Packed> m_packed;
    bool m_dib = false;
};
