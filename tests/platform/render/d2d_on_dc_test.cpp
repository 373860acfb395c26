/*
 * Runs renderer passes over GDI device contexts on bitmaps, a fake window and a section, and
 * checks the pixels and the mapping they leave. BeginD2DOnDC moves the context's mapping into the
 * renderer's transform, drawing then goes through the renderer, and EndD2DOnDC gives the mapping
 * back. Only one pass can be open at a time, whichever renderer asks, so a begin that succeeds
 * must be matched by an end. The shared renderer is a separate state: it is chosen from an
 * environment variable on first use and kept until it is reset.
 */
#include "platform/render/d2d_on_dc.h"

#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"

#include "support/fake_window.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets ORVOCAD_RENDERER for one test and puts the old value back.
class RendererVariable {
public:
    // The old value is copied into a string at once, since the pointer from getenv may stop being
    // valid when the variable is set. A null value removes the variable.
    explicit RendererVariable(const char* value) {
        if (const char* old = std::getenv("ORVOCAD_RENDERER")) m_old = old;
        if (value)
            setenv("ORVOCAD_RENDERER", value, 1);
        else
            unsetenv("ORVOCAD_RENDERER");
    }
    ~RendererVariable() {
        if (m_old)
            setenv("ORVOCAD_RENDERER", m_old->c_str(), 1);
        else
            unsetenv("ORVOCAD_RENDERER");
    }

private:
    // Empty when the variable was not set before, so that the destructor removes it again.
    std::optional<std::string> m_old;
};

// A memory device context on a white bitmap.
struct Surface {
    // Declared before the context, so it is destroyed after it and outlives its own selection
    // there.
    CBitmap bitmap;
    CDC dc;
    Surface(int w, int h) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        bitmap.Image()->fill(0xFFFFFFFFu);
        dc.SelectObject(bitmap);
    }
};

// y up, one logical unit per pixel, logical (0, 0) at device (400, 300).
void PrepareYUp(CDC& dc) {
    // The mode comes first because GDI takes extents only in the scalable modes. The negative
    // viewport extent turns y up: logical (-300, 250) goes to device (400 - 300, 300 - 250) =
    // (100, 50).
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    dc.SetViewportOrg(400, 300);
}

} // namespace

// The match ignores letter case but takes the whole value: "gdi " with a trailing blank leaves the
// renderer on.
TEST(D2DOnDCTest, TheRendererVariableTurnsTheRendererOffOnlyForGdi) {
    struct Case {
        const char* value;
        bool direct2D;
    } cases[] = {{nullptr, true}, {"gdi", false}, {"GDI", false}, {"Gdi", false},
                 {"d2d", true},   {"", true},     {"gdi ", true}};
    for (const auto& c : cases) {
        RendererVariable v(c.value);
        // A null char pointer must not be streamed, hence the substitute text.
        EXPECT_EQ(UseDirect2D(), c.direct2D) << (c.value ? c.value : "(unset)");
    }
}

TEST(D2DOnDCTest, TheRendererIsMadeOnceAndTheChoiceHolds) {
    {
        RendererVariable v(nullptr);
        vrk::D2DRenderer* r = GetD2DRenderer();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(GetD2DRenderer(), r);
    }
    // Drops the renderer and the choice made above, so that the next call reads the variable
    // again.
    ResetD2DState();
    RendererVariable gdi("GDI");
    EXPECT_EQ(GetD2DRenderer(), nullptr);
    // The guard still restores the value from before the test when it leaves scope.
    unsetenv("ORVOCAD_RENDERER");
    EXPECT_EQ(GetD2DRenderer(), nullptr); // no second attempt
}

TEST(D2DOnDCTest, FromDeviceProbeTakesTheImagesOfThreeProbePoints) {
    // The points are the device images of logical (0, 0), (1000, 0) and (0, 1000). The differences
    // are divided by 1000: (1400 - 400) / 1000 = 1 and (-700 - 300) / 1000 = -1.
    const Matrix2D m = Matrix2D::FromDeviceProbe({400, 300}, {1400, 300}, {400, -700});
    EXPECT_EQ(m.m11, 1.0);
    EXPECT_EQ(m.m12, 0.0);
    EXPECT_EQ(m.m21, 0.0);
    EXPECT_EQ(m.m22, -1.0);
    EXPECT_EQ(m.dx, 400.0);
    EXPECT_EQ(m.dy, 300.0);
    const Matrix2D metric = Matrix2D::FromDeviceProbe({0, 0}, {378, 0}, {0, -378});
    EXPECT_DOUBLE_EQ(metric.m11, 0.378);
}

TEST(D2DOnDCTest, APassTakesOverTheMappingAndGivesItBack) {
    Surface s(800, 600);
    PrepareYUp(s.dc);
    vrk::D2DRenderer r;
    ASSERT_TRUE(BeginD2DOnDC(&r, &s.dc));
    const Matrix2D m = r.GetTransform();
    EXPECT_EQ(m.m11, 1.0);
    EXPECT_EQ(m.m12, 0.0);
    EXPECT_EQ(m.m21, 0.0);
    EXPECT_EQ(m.m22, -1.0);
    // The pass adds half a pixel to the context's origin, 400 to 400.5, which puts a whole logical
    // unit on a pixel's centre.
    EXPECT_EQ(m.dx, 400.5);
    EXPECT_EQ(m.dy, 300.5);
    // While the pass is open the context itself works in plain device pixels; the old mapping is
    // back only after the end.
    EXPECT_EQ(s.dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(s.dc.GetViewportOrg(), (CPoint{0, 0}));
    EXPECT_TRUE(EndD2DOnDC(&r));
    EXPECT_EQ(s.dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(s.dc.GetViewportOrg(), (CPoint{400, 300}));
}

TEST(D2DOnDCTest, AClipBoxNarrowsTheBoundTarget) {
    Surface s(800, 600);
    PrepareYUp(s.dc);
    s.dc.IntersectClipRect(-300, 250, -100, 100); // device (100, 50) to (300, 200)
    vrk::D2DRenderer r;
    ASSERT_TRUE(BeginD2DOnDC(&r, &s.dc));
    // The target starts at the clip box's corner, so the origin is counted from there: 400.5 - 100
    // = 300.5 and 300.5 - 50 = 250.5.
    EXPECT_EQ(r.GetTransform().dx, 300.5);
    EXPECT_EQ(r.GetTransform().dy, 250.5);
    r.Clear(RgbaColor().Set(0, 0, 0, 1));
    ASSERT_TRUE(EndD2DOnDC(&r));
    const QImage& image = *s.bitmap.Image();
    EXPECT_EQ(image.pixel(100, 50), 0xFF000000u);
    // The box's right and bottom edges are exclusive: column 299 is cleared and column 300 stays
    // white.
    EXPECT_EQ(image.pixel(299, 199), 0xFF000000u);
    EXPECT_EQ(image.pixel(300, 100), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(99, 100), 0xFFFFFFFFu);
}

TEST(D2DOnDCTest, APassNeedsASurfaceAndAVisibleClip) {
    vrk::D2DRenderer r;
    CDC stock; // 1 x 1 stock bitmap, no window
    EXPECT_EQ(GetDCTargetSize(&stock), CSize(0, 0));
    EXPECT_FALSE(BeginD2DOnDC(&r, &stock));
    EXPECT_FALSE(BeginD2DOnDC(nullptr, &stock));

    Surface s(100, 100);
    s.dc.SetMapMode(MM_LOMETRIC);
    // The unit is a tenth of a millimetre, so the box starts 200 mm from the origin, about 756
    // pixels at 96 dpi on a surface of 100. The failed begin must leave the map mode as it was.
    s.dc.IntersectClipRect(2000, -2000, 2100, -2100); // far outside the surface
    EXPECT_FALSE(BeginD2DOnDC(&r, &s.dc));
    EXPECT_EQ(s.dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_FALSE(EndD2DOnDC(&r)); // nothing active
}

TEST(D2DOnDCTest, OnePassAtATime) {
    Surface a(50, 50), b(50, 50);
    vrk::D2DRenderer r, other;
    ASSERT_TRUE(BeginD2DOnDC(&r, &a.dc));
    // The open pass is shared state, not the renderer's own: a second renderer on another context
    // is refused, and so is the same pair again.
    EXPECT_FALSE(BeginD2DOnDC(&other, &b.dc));
    EXPECT_FALSE(BeginD2DOnDC(&r, &a.dc));
    r.Clear(RgbaColor().Set(0, 0, 0, 1)); // the first pass still draws
    EXPECT_TRUE(EndD2DOnDC(&r));
    EXPECT_EQ(a.bitmap.Image()->pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(b.bitmap.Image()->pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_FALSE(EndD2DOnDC(&r));
}

TEST(D2DOnDCTest, AFigureThroughAPassLandsOnTheDeviceContextsPixels) {
    // Hundredths of an inch, y up: 0.96 pixels a unit, so these corners fall on
    // whole pixels and the pass's map is exact.
    const CPoint corners[] = {{0, 0}, {75, 25}, {50, 75}, {25, 50}, {0, 75}};
    Surface gdi(80, 80), pass(80, 80);
    for (CDC* dc : {&gdi.dc, &pass.dc}) {
        dc->SetMapMode(MM_LOENGLISH);
        // With this origin the figure spans device x 3 to 75 and y 4 to 76 (75 units are 72
        // pixels), so nothing is cut off by the 80 pixel surface.
        dc->SetViewportOrg(3, 76);
    }
    // An outline would blacken pixels beyond the fill, which the path below does not draw.
    gdi.dc.SelectObject(CPen::Stock(NULL_PEN));
    gdi.dc.SelectObject(CBrush::Stock(BLACK_BRUSH));
    gdi.dc.Polygon(corners, 5);

    vrk::D2DRenderer r;
    ASSERT_TRUE(BeginD2DOnDC(&r, &pass.dc));
    PathGeometry path;
    path.MoveTo({double(corners[0].x), double(corners[0].y)});
    for (int i = 1; i < 5; ++i)
        path.LineTo({double(corners[i].x), double(corners[i].y)});
    path.Close();
    r.FillPath(path, FillStyle{0, RgbaColor().Set(0, 0, 0, 1)});
    ASSERT_TRUE(EndD2DOnDC(&r));

    int black = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            black += gdi.bitmap.Image()->pixel(x, y) == 0xFF000000u;
    // Two blank images would also compare equal. The figure covers about 3168 pixels, so a count
    // over 1000 shows that it was drawn.
    EXPECT_GT(black, 1000);
    EXPECT_EQ(*gdi.bitmap.Image(), *pass.bitmap.Image());
}

TEST(D2DOnDCTest, APassOnAWindowAsksItToRepaint) {
    FakeWindow window(40, 30);
    CDC dc(&window);
    EXPECT_EQ(GetDCTargetSize(&dc), CSize(40, 30));
    vrk::D2DRenderer r;
    ASSERT_TRUE(BeginD2DOnDC(&r, &dc));
    r.DrawDot({20, 15}, RgbaColor().Set(0, 0, 0, 1));
    ASSERT_TRUE(EndD2DOnDC(&r));
    EXPECT_NE(window.image.pixel(20, 15), 0xFFFFFFFFu);
    // The whole pass makes one repaint request, for the full client area and not just the dot.
    ASSERT_EQ(window.repaints.size(), 1u);
    EXPECT_EQ(window.repaints[0], (CRect{0, 0, 40, 30}));
}

TEST(D2DOnDCTest, ATranslucentFillOnASectionBlendsWithItsWhiteAndKeepsItsAlpha) {
    // The picture export's sheet: white words with alpha 0.
    CBitmap dib;
    BITMAPINFOHEADER header;
    header.biWidth = 40;
    // A negative height stores the top row first, so pixel (x, y) is word y * 40 + x.
    header.biHeight = -40;
    ASSERT_TRUE(dib.CreateDIBSection(header));
    std::fill(dib.Bits(), dib.Bits() + 40 * 40, 0x00FFFFFFu);
    CDC dc;
    dc.SelectObject(dib);
    vrk::D2DRenderer renderer;
    ASSERT_TRUE(renderer.CreateTarget());
    ASSERT_TRUE(BeginD2DOnDC(&renderer, &dc));
    FillStyle fill;
    fill.colour.Set(1.0f, 0.0f, 0.0f, 0.5f);
    RectD box;
    box.left = 5;
    box.top = 5;
    box.right = 30;
    box.bottom = 30;
    renderer.DrawRectangle(box, fill, nullptr);
    EXPECT_TRUE(EndD2DOnDC(&renderer));
    const std::uint32_t word = dib.Bits()[15 * 40 + 15];
    EXPECT_EQ(word >> 24, 0u);                    // the alpha byte as it was
    EXPECT_EQ((word >> 16) & 0xFF, 255u);         // red over white
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(int((word >> 8) & 0xFF), 127, 1); // half of the white shows
    EXPECT_EQ(dib.Bits()[2 * 40 + 2], 0x00FFFFFFu);
}
