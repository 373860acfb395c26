/*
 * Lets a display test check both the order of drawing and the pixels. The probe figure writes the
 * passes it takes part in to a log shared with the test, and its public fields make it throw,
 * paint a solid square or use up time. That time passes on a fake clock, which Draw and Build move
 * on by drawMs, so a slow figure costs no real waiting. The log is borrowed through a pointer and
 * must outlive the figures that write to it.
 */
#pragma once
// A figure that records how the display drew it, on a white canvas whose
// pixel (200, 150) shows the drawing origin, for the display's tests.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/pixel_canvas.h"
#include "geometry/perf_log.h"
#include "platform/gdi/CDC.h"
#include "platform/render/IRenderer.h"

// One counter for the whole test program, since it is inline. Nothing in this header sets it back,
// so a test should compare differences or set its own start.
inline std::int64_t g_displayNowNs = 0;
inline std::int64_t DisplayTestClock() {
    return g_displayNowNs;
}
inline void AdvanceDisplayClockMs(double ms) {
    // 1.5 ms adds 1,500,000 ns; a fraction of a nanosecond is cut off.
    g_displayNowNs += static_cast<std::int64_t>(ms * 1e6);
}

// The drawing square's corners on the device: left, top, right, bottom pixels.
inline CRect DeviceSquare(const CDC& dc, double x, double y, double side) {
    CPoint p[2] = {CVector(x, y, 0, 1).ToScreenPoint(), CVector(x + side, y + side, 0, 1).ToScreenPoint()};
    dc.LPtoDP(p, 2);
    // The corners are sorted because a mapping that flips an axis would otherwise give a top below
    // the bottom.
    return CRect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                 std::max(p[0].y, p[1].y)};
}

// "R" rendered, "D" drawn with the device context, "S" selection pass, "O"
// overlay, "B" build, each followed by the figure's name.
class ProbeFigure : public CFigure {
public:
    ProbeFigure(std::string name, std::vector<std::string>* log, bool renderable, double x = 0, double y = 0,
                double side = 10)
        : m_name(std::move(name)), m_log(log), m_renderable(renderable), m_x(x), m_y(y), m_side(side) {
        // The fifth point repeats the first to close the outline.
        SetMeshFromPolylines({{CVector(x, y, 0), CVector(x + side, y, 0), CVector(x + side, y + side, 0),
                               CVector(x, y + side, 0), CVector(x, y, 0)}});
    }

    const std::string& Name() const { return m_name; }
    bool IsSimpleLine() override { return m_renderable; }
    void Render(vrk::IRenderer* renderer) override {
        // Throws before the note, so a failed pass leaves no entry in the log.
        if (throwsOnRender) throw std::runtime_error("probe");
        Note("R");
        if (!paint) return;
        CPoint p[2] = {CVector(m_x, m_y, 0, 1).ToScreenPoint(),
                       CVector(m_x + m_side, m_y + m_side, 0, 1).ToScreenPoint()};
        RectD box;
        box.Set(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                std::max(p[0].y, p[1].y));
        FillStyle fill;
        // COLORREF keeps red in the low byte: the default 0x0000FF gives red 255 / 255 = 1 and
        // green and blue 0.
        fill.colour.Set(((colour >> 0) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                        ((colour >> 16) & 0xFF) / 255.0f, 1.0f);
        renderer->DrawRectangle(box, fill, nullptr);
    }
    void Draw(CDC* dc) override {
        if (throws) throw std::runtime_error("probe");
        Note("D");
        CRect clip;
        clipKinds.push_back(dc->GetClipBox(&clip));
        // Time passes before the paint check, so a figure that paints nothing can still be slow.
        AdvanceDisplayClockMs(drawMs);
        if (!paint) return;
        CPoint p[2] = {CVector(m_x, m_y, 0, 1).ToScreenPoint(),
                       CVector(m_x + m_side, m_y + m_side, 0, 1).ToScreenPoint()};
        dc->FillSolidRect(CRect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                                std::max(p[0].y, p[1].y)},
                          colour);
    }
    void DrawSelection(CDC*) override { Note("S"); }
    bool IsComposite() override { return !children.empty(); }
    int ChildCount() override { return static_cast<int>(children.size()); }
    // A negative index turns into a huge unsigned one, so at() throws for it as well.
    CFigure* ChildAt(int index) override { return children.at(static_cast<std::size_t>(index)).get(); }
    void RenderOverlay(vrk::IRenderer*) override { Note("O"); }
    bool IsPlainText() override { return plainText; }
    void Build(CDC*) override {
        Note("B");
        AdvanceDisplayClockMs(drawMs);
        // With buildClears off the figure stays pending after its build, as one whose build never
        // finishes.
        if (buildClears) m_buildPending = 0;
    }
    void MarkBuildPending() { m_buildPending = 1; }

    COLORREF colour = 0x0000FF; // red
    bool paint = false;
    bool throws = false;
    bool throwsOnRender = false;
    bool plainText = false;
    bool buildClears = true;
    double drawMs = 0.0;
    std::vector<int> clipKinds; // GetClipBox's answer at each Draw
    std::vector<std::unique_ptr<ProbeFigure>> children;

private:
    void Note(const char* what) {
        // "D" and a figure named "a" give "Da"; with a null log nothing is recorded.
        if (m_log) m_log->push_back(what + m_name);
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_renderable;
    double m_x, m_y, m_side;
};

// A 400 x 300 white canvas; device pixel (200, 150) shows the drawing origin.
struct DisplayCanvas : PixelCanvas {
    DisplayCanvas() : PixelCanvas(400, 300) {
        const CPoint origin = CVector(0, 0, 0).ToScreenPoint();
        // The window origin is the logical point shown at device (0, 0), so stepping back 200 and
        // 150 puts the drawing origin at pixel (200, 150).
        dc.SetWindowOrg(origin.x - 200, origin.y - 150);
    }
    // The colour (0xRRGGBB) at the device pixel of the drawing point.
    std::uint32_t ColourAt(double x, double y) const {
        CPoint p = CVector(x, y, 0, 1).ToScreenPoint();
        dc.LPtoDP(&p, 1);
        // The mask drops alpha. Red comes first here, so a probe in its default colour reads back
        // as 0xFF0000, not as its COLORREF 0x0000FF.
        return bitmap.Image()->pixel(p.x, p.y) & 0xFFFFFF;
    }
};
