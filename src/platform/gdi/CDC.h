#pragma once
// The device context: the GDI calls the program draws with, with their GDI
// meaning (mapping modes, pens and dashes, fill modes, raster operations,
// paths, clipping, text, pixels and blits), carried out with QPainter on an
// image. A memory device context draws on the bitmap selected into it; a
// device context on a window draws on the window's screen image and asks the
// window to repaint what it touched.
//
// Coordinates are logical units unless a call says device pixels. Drawing is
// aliased, as GDI's is. A 32-bit DIB section is drawn on as if it were opaque:
// GDI's calls ignore its alpha byte and leave it as it was.
//
// Logical points reach the device through the world transform (in
// GM_ADVANCED) and then the mapping mode's page transform. Lines and
// polygons are cut in floating point to a guard area around the surface
// before they become whole pixels, so a far-off end keeps a line's slope.

#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;

// What a window gives a device context to draw on. The view implements it:
// the image is what the window shows, and RequestRepaint asks the window to
// show again the rectangle (device pixels) that was drawn on. The image must
// be Format_RGB32 or Format_ARGB32, on which raster operations are exact; a
// device context does not draw on another format.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual QImage* SurfaceImage() = 0; // null while the window has no image
    virtual void RequestRepaint(const CRect& deviceRect) = 0;
};

// The page of a printer device context, in device pixels: the paper, and the
// printable area within it, which is what the device context draws on.
struct PrinterPage {
    int dpiX = 600;
    int dpiY = 600;
    CSize paper;
    CPoint printableOffset;
    CSize printable;
};

class CDC {
public:
    // A memory device context with GDI's 1 x 1 stock bitmap selected.
    CDC();
    // A device context on a window; dpi is the screen's (LOGPIXELSX/Y).
    explicit CDC(DrawSurface* window, int dpi = 96);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this a memory device context for the same screen as ref (its dpi),
    // with the stock bitmap and default attributes.
    bool CreateCompatibleDC(const CDC* ref);
    // Makes this a printer device context: it draws on a white image of the
    // printable area (PageImage), reports IsPrinting and tells the page
    // through GetDeviceCaps. False for a page without a printable area.
    bool CreatePrinterDC(const PrinterPage& page);
    CBitmap PageImage() const; // a printer device context's page, else no pixels

    // ---- Target ----
    CBitmap SelectObject(const CBitmap& bitmap); // gives the previous bitmap
    CBitmap GetCurrentBitmap() const;
    DrawSurface* GetWindow() const;
    // Measured on the attribute device context when there is one.
    int GetDeviceCaps(int index) const;
    bool IsPrinting() const;

    // A separate device context for attributes (print preview: this one draws
    // on the screen while the printer answers the measurements). Measurements
    // (GetDeviceCaps, DPtoLP, text extents and metrics) use it, and the
    // mapping, graphics mode, world transform, font and saved states set here
    // are set on it too. Null goes back to measuring here; the caller keeps it
    // alive while it is set.
    void SetAttribDC(CDC* attrib);
    CDC* GetAttribDC() const; // this device context when it has no separate one

    // The paint's update region (device pixels) of a device context on a
    // window: nothing is drawn outside it, whatever the clip calls do, and
    // SelectClipRgn(nullptr) leaves it in place. Null removes it.
    void SetUpdateRegion(const CRgn* region);

    // ---- Mapping ----
    int SetMapMode(int mode); // gives the previous mode, 0 for an unknown one
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    // The extents change only in MM_ISOTROPIC and MM_ANISOTROPIC; both give the
    // previous extent.
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    CSize GetWindowExt() const;
    CSize GetViewportExt() const;
    // Rounded to the nearest pixel or unit. LPtoDP gives false when a point
    // lies beyond the device's coordinate range (about 2^27 pixels) and was
    // held at its edge.
    bool LPtoDP(CPoint* points, int count = 1) const;
    bool LPtoDP(CRect* rect) const;
    bool DPtoLP(CPoint* points, int count = 1) const;
    bool DPtoLP(CRect* rect) const;
    // The same mappings without rounding (the mouse's position between pixels).
    CPointF LPtoDPF(CPointF logical) const;
    CPointF DPtoLPF(CPointF device) const;

    // ---- World transform ----
    int SetGraphicsMode(int mode); // gives the previous mode; 0 for GM_COMPATIBLE under a world transform
    int GetGraphicsMode() const;
    // Only in GM_ADVANCED; false in GM_COMPATIBLE or for a singular transform.
    bool SetWorldTransform(const XFORM& xform);
    bool ModifyWorldTransform(const XFORM* xform, std::uint32_t mode);
    XFORM GetWorldTransform() const;

    // ---- State ----
    int SaveDC();                   // the new level, 0 on failure
    bool RestoreDC(int savedLevel); // a negative level counts back from the latest

    // ---- Objects and attributes ----
    CPen SelectObject(const CPen& pen);       // gives the previous pen
    CBrush SelectObject(const CBrush& brush); // gives the previous brush
    CFont SelectObject(const CFont& font);    // gives the previous font
    const CPen& GetCurrentPen() const;
    const CBrush& GetCurrentBrush() const;
    const CFont& GetCurrentFont() const;
    int SetROP2(int rop); // R2_COPYPEN or R2_NOTXORPEN; 0 for others
    int GetROP2() const;
    int SetPolyFillMode(int mode); // ALTERNATE or WINDING; 0 for others
    int GetPolyFillMode() const;
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    // Where pattern brushes start their tiles, in device pixels.
    CPoint SetBrushOrg(int x, int y);
    CPoint GetBrushOrg() const;

    // ---- Lines and shapes ----
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y); // the end pixel is not drawn
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    bool Polyline(const CPoint* points, int count);
    bool PolyBezier(const CPoint* points, int count); // 1 + 3n points
    bool Polygon(const CPoint* points, int count);
    bool PolyPolygon(const CPoint* points, const int* counts, int polygonCount);
    // Counter-clockwise on the screen from the ray through start to the ray
    // through end, on the ellipse inscribed in the box.
    bool Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    bool Arc(const CRect& box, CPoint start, CPoint end);
    // Rectangle and Ellipse leave out the box's right and bottom edges.
    bool Ellipse(int l, int t, int r, int b);
    bool Ellipse(const CRect& box) { return Ellipse(box.left, box.top, box.right, box.bottom); }
    bool Rectangle(int l, int t, int r, int b);
    bool Rectangle(const CRect& box) { return Rectangle(box.left, box.top, box.right, box.bottom); }
    int FillRect(const CRect& rect, const CBrush& brush);
    void FillSolidRect(const CRect& rect, COLORREF colour); // sets the background colour, as MFC does
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);

    // ---- Paths ----
    // Between BeginPath and EndPath the line and shape calls add to the path
    // instead of drawing.
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();
    bool FlattenPath();
    // The closed path's points in logical units with their PT_* types; with
    // count 0 gives the number of points, else fills at most count of them and
    // gives the number, -1 when there is no closed path or count is too small.
    int GetPath(CPoint* points, std::uint8_t* types, int count) const;

    // ---- Text ----
    // Windows-1252 text, or UTF-16 with the W forms.
    bool TextOut(int x, int y, const std::string& text);
    bool TextOutW(int x, int y, const std::u16string& text);
    CSize GetTextExtent(const std::string& text) const;
    CSize GetTextExtentW(const std::u16string& text) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    // Gives the height of the text in logical units; DT_CALCRECT measures into
    // rect without drawing.
    int DrawText(const std::string& text, CRect* rect, unsigned format);
    int DrawTextW(const std::u16string& text, CRect* rect, unsigned format);

    // ---- Pixels ----
    COLORREF GetPixel(int x, int y) const; // CLR_INVALID outside the surface or the clip
    COLORREF GetPixel(CPoint p) const { return GetPixel(p.x, p.y); }
    bool SetPixelV(int x, int y, COLORREF colour);
    bool SetPixelV(CPoint p, COLORREF colour) { return SetPixelV(p.x, p.y, colour); }

    // ---- Clipping ----
    // The smallest rectangle around what can be drawn, in logical units (not
    // normalised); gives the region kind.
    int GetClipBox(CRect* rect) const;
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const CRect& rect) {
        return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    // Regions are in device pixels; a null region removes the clip (RGN_COPY).
    int SelectClipRgn(const CRgn* region);
    int ExtSelectClipRgn(const CRgn* region, int mode);

    // ---- Blits ----
    bool BitBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc,
                std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, std::uint32_t rop);
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
    // Each target pixel becomes source x constant alpha + target x (1 - source
    // alpha x constant alpha), per channel and in whole numbers, with the
    // source premultiplied (AC_SRC_ALPHA) or opaque.
    bool AlphaBlend(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, BLENDFUNCTION blend);
    // Copies DIB pixels unscaled to the device rectangle whose corner is the
    // logical point (x, y): the source rectangle (xSrc, ySrc) width x height,
    // ySrc counting from the bottom of a bottom-up DIB. The buffer holds
    // scanLines scan lines from startScan. Gives the scan lines set, 0 on error.
    int SetDIBitsToDevice(int x, int y, unsigned width, unsigned height, int xSrc, int ySrc,
                          unsigned startScan, unsigned scanLines, const void* bits, const BITMAPINFO& info,
                          unsigned colourUse);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    friend struct CDCAccess;
};
