/*
 * Gives the self-tests their eyes and hands: it captures what is drawn, reads pixels back, sends
 * mouse input and compares colours. Drawing points become device pixels through WorldToDevice,
 * which relies on the mapping of the device context it is given, while InDevicePixels suspends
 * that mapping for the calls that need plain pixels. A CaptureDC carries the view's mapping, so
 * the same drawing point can be looked up in it after figures are drawn there or after GrabView
 * has copied the window into it. The checker texture comes from one colour function, so the places
 * that draw or expect it agree.
 */
#include "selftest/TestHelpers.h"

#include "dialogs/ColourChips.h"
#include "dialogs/PatternChips.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/CVector.h"
#include "geometry/images/CImageFile.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Red is the low byte of a COLORREF, then green, then blue: 0xDC3C1E is red 30, green 60, blue
// 220. Reading such a constant as RRGGBB swaps red and blue.
int Red(COLORREF c) {
    return int(c & 0xFF);
}
int Green(COLORREF c) {
    return int(c >> 8 & 0xFF);
}
int Blue(COLORREF c) {
    return int(c >> 16 & 0xFF);
}

std::u16string U16(const std::string& path) {
    return QString::fromStdString(path).toStdU16String();
}

// Runs fn with the device context in MM_TEXT at zero origins, then puts the
// mapping back.
template <class Fn> auto InDevicePixels(CDC* dc, Fn fn) {
    // Each setter returns the value it replaces, and these are put back in reverse order. The
    // callable must return something, since its result is held while the mapping is restored.
    const int mode = dc->SetMapMode(MM_TEXT);
    const CPoint viewport = dc->SetViewportOrg(0, 0);
    const CPoint window = dc->SetWindowOrg(0, 0);
    auto result = fn();
    dc->SetWindowOrg(window);
    dc->SetViewportOrg(viewport);
    dc->SetMapMode(mode);
    return result;
}
} // namespace

CaptureDC::CaptureDC(CCadView& view, const CDC* reference) : m_dc(std::make_unique<CDC>()) {
    // At least one pixel each way, so a view with no area yet still gives a bitmap that can be
    // created.
    m_width = std::max(1, view.viewport()->width());
    m_height = std::max(1, view.viewport()->height());
    m_dc->CreateCompatibleDC(reference);
    // The bitmap is made to match the reference and not the new memory context, because a fresh
    // memory context holds a monochrome bitmap and would pass that format on.
    if (m_bitmap.CreateCompatibleBitmap(reference, m_width, m_height))
        m_previous = m_dc->SelectObject(m_bitmap);
    // The fill comes before OnPrepareDC because its numbers are device pixels; under the view's
    // mapping the same rectangle would cover some other area.
    m_dc->FillSolidRect(0, 0, m_width, m_height, 0xFFFFFF);
    view.OnPrepareDC(m_dc.get());
}

CaptureDC::~CaptureDC() {
    // Members are destroyed in reverse order, the bitmap before the context, and GDI does not
    // delete a bitmap that is still selected, so the old one goes back in first. If no bitmap was
    // created, none was selected.
    if (!m_bitmap.IsNull()) m_dc->SelectObject(m_previous);
}

COLORREF CaptureDC::pixelAt(double x, double y) const {
    const CPoint p = WorldToDevice(m_dc.get(), x, y);
    return DevicePixel(m_dc.get(), p.x, p.y);
}

CPoint WorldToDevice(const CDC* dc, double x, double y) {
    // Two stages: the vector gives a logical point, then LPtoDP applies the context's mapping. On
    // a context that was not prepared by the view the result is not a pixel of the view.
    CPoint p = CVector(x, y, 0, 1).ToScreenPoint();
    dc->LPtoDP(&p);
    return p;
}

CPoint WorldToClient(CCadView& view, double x, double y) {
    return view.WorldToClient(CVector(x, y, 0, 1));
}

COLORREF DevicePixel(CDC* dc, int x, int y) {
    // GetPixel takes logical coordinates, so without the switch x and y would pass through the
    // drawing's mapping.
    return InDevicePixels(dc, [&] { return dc->GetPixel(x, y); });
}

void RepaintViewNow(CCadView& view) {
    // The flag must be set first, as repaint paints before it returns, unlike update, which only
    // queues a paint.
    if (CDraw* drawing = view.GetDrawing()) drawing->m_dirty = true;
    view.InvalidateAll();
    view.viewport()->repaint();
}

void GrabView(CCadView& view, CaptureDC& capture) {
    RepaintViewNow(view);
    PumpMessages(150);
    // What the view presents, never a paint of its own.
    CDC window(&view);
    // Both sides of the copy count in pixels, so the capture's mapping is set aside for it. The
    // copy covers whatever the capture held before.
    InDevicePixels(capture.DC(), [&] {
        return capture.DC()->BitBlt(0, 0, capture.Width(), capture.Height(), &window, 0, 0, SRCCOPY);
    });
}

void SendMouseClick(CCadView& view, CPoint client, ClickButton button, unsigned keyFlags) {
    QWidget* viewport = view.viewport();
    const Qt::MouseButton which = button == ClickButton::Left ? Qt::LeftButton : Qt::RightButton;
    Qt::KeyboardModifiers keys;
    if (keyFlags & MK_SHIFT) keys |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL) keys |= Qt::ControlModifier;
    const QPointF local(client.x, client.y);
    // sendEvent returns once the viewport has handled the event, which keeps the four steps in
    // order and lets the event live on the stack.
    auto send = [&](QEvent::Type type, Qt::MouseButton changed, Qt::MouseButtons held,
                    Qt::KeyboardModifiers mods) {
        QMouseEvent event(type, local, viewport->mapToGlobal(local), changed, held, mods);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonPress, which, which, keys);
    send(QEvent::MouseMove, Qt::NoButton, which, keys);
    // Qt reports the buttons still down after the event, so a release names the button that
    // changed and holds none. The keys count as let go by then.
    send(QEvent::MouseButtonRelease, which, Qt::NoButton, Qt::NoModifier);
}

void BringToForeground(QWidget* window) {
    if (!window) return;
    window->raise();
    window->activateWindow();
}

bool ColoursNear(COLORREF a, COLORREF b, int tolerance) {
    // The limit is inclusive: with a tolerance of 10, channels of 30 and 40 match and 30 and 41 do
    // not. One channel too far off is enough to fail.
    return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
           std::abs(Blue(a) - Blue(b)) <= tolerance;
}

COLORREF DarkestPixelNear(const CaptureDC& capture, double x, double y, int radius) {
    const CPoint p = WorldToDevice(capture.DC(), x, y);
    COLORREF best = 0xFFFFFF;
    // One more than the brightest possible sum, 3 * 255 = 765, so the first valid pixel is always
    // taken, even a white one.
    int bestSum = 766;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const COLORREF c = DevicePixel(capture.DC(), p.x + dx, p.y + dy);
            // CLR_INVALID has every channel byte at 255 and would pass as a white pixel with sum
            // 765; skipped, a square wholly off the capture gives plain white.
            if (c == CLR_INVALID) continue;
            const int sum = Red(c) + Green(c) + Blue(c);
            if (sum < bestSum) {
                bestSum = sum;
                best = c;
            }
        }
    }
    return best;
}

COLORREF BlendColour(COLORREF a, COLORREF b, double t) {
    // With t = 0.25, channels 200 and 100 give 0.75 * 100 + 0.25 * 200 = 125; with t = 0.5, 255
    // and 0 give 127.5 and so 128. Keep t within 0 to 1, because the mask cuts a larger result to
    // its low byte and does not clamp it.
    auto mix = [t](int ca, int cb) { return COLORREF(std::lround((1 - t) * cb + t * ca)) & 0xFF; };
    return mix(Red(a), Red(b)) | mix(Green(a), Green(b)) << 8 | mix(Blue(a), Blue(b)) << 16;
}

std::string ColourHex(COLORREF colour) {
    // The text has red first, unlike the number: 0xDC3C1E prints as #1E3CDC.
    return Format("#%02X%02X%02X", Red(colour), Green(colour), Blue(colour));
}

COLORREF CheckerColour(int row, int column) {
    // Integer division numbers the squares, and the parity of their sum alternates the colours.
    // Row 0, column 8 gives (0 + 1) % 2 = 1 and red; row 32, column 0 gives 4 % 2 = 0 and yellow.
    const int parity = (row / 8 + column / 8) % 2;
    if (row < 32) return parity == 0 ? 0xDC3C1E : 0x1E1EDC;
    return parity == 0 ? 0x28D2F0 : 0x3CAA1E;
}

void EnsureCheckerTexture(const std::string& path) {
    // A file already there is kept whatever it contains, so a changed pattern reaches the tests
    // only after the old file is removed.
    if (QFileInfo::exists(QString::fromStdString(path))) return;
    std::vector<std::uint32_t> pixels(64 * 64);
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            const COLORREF colour = CheckerColour(r, c);
            const bool centre = r >= 24 && r <= 39 && c >= 24 && c <= 39;
            const std::uint32_t alpha = centre ? 0 : 255;
            // The centre keeps its checker colour under alpha 0, whereas MakeCheckerBitmap paints
            // it magenta. Row 24, column 24 is stored as 0x001E3CDC.
            pixels[std::size_t(r * 64 + c)] = alpha << 24 | std::uint32_t(Red(colour)) << 16 |
                                              std::uint32_t(Green(colour)) << 8 | Blue(colour);
        }
    }
    CImageFile image;
    image.SetPixels(64, 64, pixels.data());
    image.Save(U16(path));
}

void SaveCapturePng(const CaptureDC& capture, const std::string& path, double x1, double y1, double x2,
                    double y2) {
    const CPoint a = WorldToDevice(capture.DC(), x1, y1);
    const CPoint b = WorldToDevice(capture.DC(), x2, y2);
    // The two points may come in any order, since the mapping can turn an axis round. Columns 100
    // and 300 of a wide capture give 90 to 310; columns -50 and -30 give 0 to -20, which the check
    // below drops.
    const int left = std::max(0, std::min(a.x, b.x) - 10);
    const int top = std::max(0, std::min(a.y, b.y) - 10);
    const int right = std::min(capture.Width(), std::max(a.x, b.x) + 10);
    const int bottom = std::min(capture.Height(), std::max(a.y, b.y) + 10);
    if (right - left <= 0 || bottom - top <= 0) return;
    BITMAPINFOHEADER info;
    info.biWidth = capture.Width();
    // A negative height asks for the top row first, so the crop below can index by y from the top.
    info.biHeight = -capture.Height();
    info.biBitCount = 32;
    std::vector<std::uint32_t> whole(std::size_t(capture.Width()) * std::size_t(capture.Height()));
    if (capture.Bitmap().GetDIBits(0, unsigned(capture.Height()), whole.data(), info) == 0) return;
    const int w = right - left, h = bottom - top;
    std::vector<std::uint32_t> part(std::size_t(w) * std::size_t(h));
    // The alpha byte is forced to 255 because GDI drawing does not maintain it, and a zero left
    // there would make the pixel transparent in the PNG.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            part[std::size_t(y) * w + x] =
                whole[std::size_t(top + y) * capture.Width() + left + x] | 0xFF000000u;
    CImageFile image;
    image.SetPixels(w, h, part.data());
    image.Save(U16(path));
}

bool DrawFigureForTest(CFigure* figure, CDC* dc, bool useDirect2D, vrk::D2DRenderer* renderer) {
    auto throughRenderer = [&](CFigure* f) {
        // BeginD2DOnDC comes last in the condition, so it is called only for a figure that will be
        // rendered, and each successful begin is matched by the end below.
        if (!renderer || !f->IsSimpleLine() || !BeginD2DOnDC(renderer, dc)) return false;
        f->Render(renderer);
        EndD2DOnDC(renderer);
        return true;
    };
    if (!useDirect2D) {
        figure->Draw(dc);
        return false;
    }
    if (throughRenderer(figure)) return true;
    // A figure that is neither a simple line nor a composite, or a run without a renderer, falls
    // back to GDI as a whole. A composite is split into its children one level deep.
    if (!renderer || !figure->IsComposite()) {
        figure->Draw(dc);
        return false;
    }
    bool all = true;
    for (int i = 0; i < figure->ChildCount(); ++i) {
        CFigure* child = figure->ChildAt(i);
        if (!child) continue;
        // A child the renderer does not take is drawn with GDI in its turn, which keeps the
        // children's stacking order. A composite without children answers true.
        if (!throughRenderer(child)) {
            child->Draw(dc);
            all = false;
        }
    }
    return all;
}

void DeleteFigure(CDraw& drawing, CFigure* figure) {
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        // Compared by address, so an equal copy is not touched, and the undo history is cleared
        // only once the figure has been found.
        if (drawing.GetFigure(i) != figure) continue;
        drawing.ClearUndoHistory();
        drawing.TakeFigure(i); // forgets every reference first; deleted here
        return;
    }
}

namespace {
template <class Chip> Chip* FindChip(QWidget* parent, const std::function<bool(Chip*)>& predicate) {
    if (!parent) return nullptr;
    // Looks at direct children alone, not at chips nested deeper, and asks the predicate just
    // about children of the wanted type.
    for (QObject* child : parent->children())
        if (Chip* chip = dynamic_cast<Chip*>(child); chip && predicate(chip)) return chip;
    return nullptr;
}
} // namespace

CRecColor* FindColourChip(QWidget* parent, std::function<bool(CRecColor*)> predicate) {
    return FindChip<CRecColor>(parent, predicate);
}

CRecPattern* FindPatternChip(QWidget* parent, std::function<bool(CRecPattern*)> predicate) {
    return FindChip<CRecPattern>(parent, predicate);
}

bool WriteTextFile(const std::string& text, const std::string& path) {
    std::string error;
    // The size comes from the string, so line ends go out as the caller wrote them; the error text
    // is dropped and the bool is the whole answer.
    return WriteFileAtomically(path, text.data(), text.size(), error);
}
