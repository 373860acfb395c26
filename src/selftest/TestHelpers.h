#pragma once
// What the self-test runs read the program back with: a capture surface with
// the view's own mapping, drawing points as pixels, pixels as colours, a copy
// of what the view shows, synthetic clicks, colour arithmetic, the checker
// texture, pictures of a captured area, one figure drawn for a capture, the
// removal of a test figure and the chips of the classic bars. All of it runs
// on the user-interface thread.

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <functional>
#include <memory>
#include <string>

class CCadView;
class CDC;
class CDraw;
class CFigure;
class CRecColor;
class CRecPattern;
class QWidget;
namespace vrk {
class D2DRenderer;
}

// White at the view's client size, under the view's mapping, so drawing code
// draws into it exactly as into the view.
class CaptureDC {
public:
    CaptureDC(CCadView& view, const CDC* reference);
    ~CaptureDC();
    CaptureDC(const CaptureDC&) = delete;
    CaptureDC& operator=(const CaptureDC&) = delete;

    CDC* DC() const { return m_dc.get(); }
    const CBitmap& Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The colour at a drawing point; CLR_INVALID off the capture.
    COLORREF pixelAt(double x, double y) const;

private:
    std::unique_ptr<CDC> m_dc;
    CBitmap m_bitmap;
    CBitmap m_previous;
    int m_width = 0;
    int m_height = 0;
};

// The device pixel of a drawing point on a prepared device context.
CPoint WorldToDevice(const CDC* dc, double x, double y);
// The client pixel of a drawing point under the view's present mapping.
CPoint WorldToClient(CCadView& view, double x, double y);
// The colour at a device pixel whatever the mapping; CLR_INVALID off the surface.
COLORREF DevicePixel(CDC* dc, int x, int y);
// A full repaint of the view, painted at once.
void RepaintViewNow(CCadView& view);
// A full repaint of the view, 150 ms of events, then what the view presents
// copied into the capture.
void GrabView(CCadView& view, CaptureDC& capture);
// A mouse move, the press, a move with the buttons held and the release at a
// client point of the view, each handled before the next.
enum class ClickButton { Left, Right };
void SendMouseClick(CCadView& view, CPoint client, ClickButton button, unsigned keyFlags = 0);
void BringToForeground(QWidget* window);

// Red, green and blue each within tolerance (the top bytes ignored).
bool ColoursNear(COLORREF a, COLORREF b, int tolerance);
// The darkest device pixel of the square of the radius around a drawing
// point of the capture (the first of equally dark ones); white when none.
COLORREF DarkestPixelNear(const CaptureDC& capture, double x, double y, int radius);
// Channel by channel t of a and 1 - t of b, rounded half away from zero.
COLORREF BlendColour(COLORREF a, COLORREF b, double t);
// "#RRGGBB".
std::string ColourHex(COLORREF colour);

// The checker texture's colour at a row and column (64 x 64, squares of 8,
// blue and red above, yellow and green below).
COLORREF CheckerColour(int row, int column);
// Writes the checker texture (with its transparent centre) as a picture
// unless the file exists.
void EnsureCheckerTexture(const std::string& path);
// The area of the capture around two drawing points (10 pixels more each
// side, cut to the capture) as an opaque PNG; nothing for an empty area.
void SaveCapturePng(const CaptureDC& capture, const std::string& path, double x1, double y1, double x2,
                    double y2);
// Draws the figure with the device context, or through the renderer where
// it (or each child of a composite) can; true when all of it went through
// the renderer.
bool DrawFigureForTest(CFigure* figure, CDC* dc, bool useDirect2D, vrk::D2DRenderer* renderer);
// Deletes a test figure of the drawing: out of the selection and every other
// reference first, and the undo and redo history goes with it, since its
// entries may hold the figure. Nothing for a figure not in the drawing.
void DeleteFigure(CDraw& drawing, CFigure* figure);
// The first chip among the parent's children (in their order) that the
// predicate takes; null when none.
CRecColor* FindColourChip(QWidget* parent, std::function<bool(CRecColor*)> predicate);
CRecPattern* FindPatternChip(QWidget* parent, std::function<bool(CRecPattern*)> predicate);
// The text written byte for byte, whole or not at all.
bool WriteTextFile(const std::string& text, const std::string& path);
