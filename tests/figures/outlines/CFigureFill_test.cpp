/*
 * Checks how a figure is filled with a picture: choosing a mode, loading pixels, packing them into
 * 32-bit bitmaps, caching those, and mapping texels to the screen. Pixels reach a figure from a
 * file, an image, a bitmap or directly as float texels; texture coordinates come from the frame
 * box, and a texture is ready only when both are present. The packed bitmap depends on mode,
 * opacity, colour and pixels, and figures with equal inputs share it through a common cache. Tests
 * that measure screen positions set the view first, because it is shared state.
 */
#include "figures/base/CFigure.h"

#include "figures/outlines/FillBitmap.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/gdi_types.h"

#include "mesh/mesh_builders.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Re-exports members of CFigure as public, so the tests can set one fill input at a time and read
// the state behind the setters.
struct FillFigure : CFigure {
    using CFigure::Rare;
    using CFigure::m_box;
    using CFigure::m_filled;
    using CFigure::m_fillKeyColor;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillRgb;
    using CFigure::m_frameBox;
    using CFigure::m_groupSelected;
    using CFigure::m_opacity;
    using CFigure::m_outline2;
};

// A closed square from (x0, y0) with side s, refreshed.
void MakeSquare(FillFigure& f, double x0 = 0, double y0 = 0, double s = 100) {
    // Vertex 0 is (x0, y0) and the others follow counter-clockwise. The matrix tests rely on this
    // order.
    AddChain(f.GetMesh(), {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}, true);
    f.Refresh();
}

// rows x cols texels of the given colour.
void GivePixels(CFigure& f, int rows, int cols, FillTexel texel) {
    // The cast comes before the multiplication, so the product is computed as size_t and not as
    // int.
    auto pixels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(rows) * cols, texel);
    // A failing ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(f.ReplaceFillPixels(std::move(pixels), rows, cols));
}

// The vector holds the texels row by row and must have rows x cols of them.
void GivePixels(CFigure& f, int rows, int cols, const std::vector<FillTexel>& texels) {
    ASSERT_TRUE(f.ReplaceFillPixels(std::make_unique<FillPixelArray>(texels), rows, cols));
}

// A 2 x 1 picture file: opaque red, then half-transparent blue.
QString WritePicture(const QTemporaryDir& dir, const char* name = "fill.png") {
    QImage image(2, 1, QImage::Format_ARGB32);
    // The words are alpha, red, green, blue from the high byte down, so 0x80 in the second pixel
    // is the alpha of 128 that the loading test expects.
    image.setPixel(0, 0, 0xFFFF0000u);
    image.setPixel(1, 0, 0x800000FFu);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

std::string Name(const QString& path) {
    return path.toStdString(); // test paths are ASCII
}

} // namespace

TEST(CFigureFill, TextureModesMapToMenuIndexesAndBack) {
    FillFigure f;
    // Menu indexes 0 to 3 are stored as modes 1 to 4, and index 4 as mode 0, the plain colour.
    const int kinds[] = {1, 2, 3, 4, 0};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(f.SetFillKind(i), &f);
        EXPECT_EQ(f.m_fillKind, kinds[i]);
        EXPECT_EQ(f.GetFillKindIndex(), i);
    }
    // An index outside 0 to 4 falls back to mode 1. In the other direction, an unknown stored mode
    // such as 9 reports index 0, the entry for mode 1.
    for (int i : {7, -1, 5}) {
        f.SetFillKind(i);
        EXPECT_EQ(f.m_fillKind, 1) << i;
    }
    f.m_fillKind = 9;
    EXPECT_EQ(f.GetFillKindIndex(), 0);
    // The stored value is the inverse of the argument: true means tiled and stores 0, false means
    // stretched and stores 1.
    f.SetFillMapping(true);
    EXPECT_EQ(f.m_fillMapping, 0);
    f.SetFillMapping(false);
    EXPECT_EQ(f.m_fillMapping, 1);
}

TEST(CFigureFill, ToByteRoundsHalfUpAndClamps) {
    struct Case {
        double x;
        int byte;
    } cases[] = {{127.6, 128}, {127.4, 127}, {-3, 0},   {-0.7, 0},
                 {300, 255},   {254.5, 255}, {0.49, 0}, {0.5, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToByte(c.x), c.byte) << c.x;
        EXPECT_EQ(ToByte(static_cast<float>(c.x)), c.byte) << c.x;
    }
    // NaN fails every ordered comparison, so a clamp written with comparisons alone could let it
    // through to the integer conversion, which is undefined for it. It must give 0.
    EXPECT_EQ(ToByte(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ToByte(std::numeric_limits<double>::infinity()), 255);
}

TEST(CFigureFill, AFillImageFileLoadsStretchedInModeOneAndGivesTextureCoordinates) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FillFigure f;
    EXPECT_EQ(f.m_filled, 0);
    EXPECT_EQ(f.m_fillKind, 0);
    EXPECT_EQ(f.m_fillMapping, 1);
    MakeSquare(f);
    // Set to tiled beforehand, so the 1 found after loading shows that SetFillImageFile resets the
    // mapping to stretched.
    f.m_fillMapping = 0;
    f.SetFillImageFile(Name(WritePicture(dir)), nullptr);
    EXPECT_EQ(f.m_filled, 1);
    EXPECT_EQ(f.m_fillKind, 1);
    EXPECT_EQ(f.m_fillMapping, 1);
    ASSERT_NE(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.GetFillRows(), 1);
    EXPECT_EQ(f.GetFillCols(), 2);
    const FillTexel& blue = (*f.GetFillPixels())[1];
    EXPECT_EQ(blue.r, 0.0f);
    EXPECT_EQ(blue.b, 255.0f);
    EXPECT_EQ(blue.a, 128.0f);
    ASSERT_NE(f.Rare().fillImage, nullptr);
    EXPECT_TRUE(f.HasTextureCoords());
    EXPECT_TRUE(f.IsFillReady());
    // The top-left corner (0, 100) is u = 0, v = 0; the bottom-right (100, 0) u = 1, v = 1.
    for (const auto& [id, v] : f.GetMesh().VertexMap()) {
        // The corners lie at 0 or 100, so the quotients are exactly 0 or 1 and an exact comparison
        // works. v is flipped because picture rows run down while y runs up.
        EXPECT_EQ(v->m_texU, v->m_position.x / 100);
        EXPECT_EQ(v->m_texV, 1 - v->m_position.y / 100);
    }

    // The texture mode and the mapping leave file and pixels alone.
    const FillPixelArray* pixels = f.GetFillPixels();
    f.SetFillKind(4);
    f.SetFillMapping(true);
    // The same pointer, not just equal content, shows that the pixels were not loaded again.
    EXPECT_EQ(f.GetFillPixels(), pixels);
    EXPECT_EQ(f.Rare().fillImageFile, Name(dir.filePath("fill.png")));
    f.SetFillKind(0);
    EXPECT_EQ(f.GetFillPixels(), pixels);
}

TEST(CFigureFill, AReloadInModeZeroDropsThePixelsWithoutReadingTheFile) {
    FillFigure f;
    MakeSquare(f);
    GivePixels(f, 1, 1, FillTexel{1, 2, 3, 255});
    auto image = std::make_shared<CImageFile>();
    // A placeholder image paired with a name that cannot be opened makes any attempt to load
    // visible.
    f.Rare().fillImage = image;
    f.Rare().fillImageFile = "no such picture.png";
    f.m_fillKind = 0;
    f.ReloadFillImage(nullptr);
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.Rare().fillImage, image); // a load, failed or not, would have replaced it
    EXPECT_EQ(f.Rare().fillImageFile, "no such picture.png");
    EXPECT_TRUE(f.IsFillReady()); // mode 0 with a file name paints the colour

    // In a texture mode the reload reads the file; a failed read leaves no texture.
    f.m_fillKind = 1;
    f.ReloadFillImage(nullptr);
    EXPECT_EQ(f.Rare().fillImage, nullptr);
    EXPECT_FALSE(f.IsFillReady());
}

TEST(CFigureFill, AFileThatIsNoPictureLeavesAFilledFigureWithoutTexture) {
    QTemporaryDir dir;
    FillFigure f;
    MakeSquare(f);
    f.SetFillImageFile(Name(dir.filePath("missing.png")), nullptr);
    EXPECT_EQ(f.m_filled, 1);
    EXPECT_EQ(f.m_fillKind, 1);
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.Rare().fillImage, nullptr);
    EXPECT_FALSE(f.IsFillReady());
    EXPECT_FALSE(f.LoadFillImage(Name(dir.path()))); // a folder

    FillFigure empty;
    // With no file name there is no picture to wait for, so the figure counts as ready even
    // without pixels. The missing file above has a name, so that figure does not.
    empty.SetFillImageFile("", nullptr); // filled and mode 1, nothing loaded
    EXPECT_EQ(empty.m_filled, 1);
    EXPECT_EQ(empty.m_fillKind, 1);
    EXPECT_TRUE(empty.IsFillReady()); // a plain colour fill
}

TEST(CFigureFill, ReadinessNeedsPixelsAndTextureCoordinates) {
    // This figure has a file name and pixels, and was asked to set texture coordinates. Its two
    // vertices still do not yield usable ones, so each texture mode stays unready.
    FillFigure two;
    AddChain(two.GetMesh(), {{0, 0}, {10, 10}});
    two.Refresh();
    two.Rare().fillImageFile = "t.png";
    GivePixels(two, 2, 2, FillTexel{0, 0, 0, 255});
    two.GetMesh().SetTextureCoords(two.m_box);
    EXPECT_FALSE(two.HasTextureCoords());
    for (int kind = 1; kind <= 4; ++kind) {
        two.m_fillKind = kind;
        EXPECT_FALSE(two.IsFillReady()) << kind;
    }

    // The requirements are met one at a time: first the name and mode, then pixels, then texture
    // coordinates. The figure becomes ready only after the last.
    FillFigure square;
    MakeSquare(square);
    square.Rare().fillImageFile = "t.png";
    square.m_fillKind = 2;
    EXPECT_FALSE(square.IsFillReady()); // no pixels
    GivePixels(square, 2, 2, FillTexel{0, 0, 0, 255});
    EXPECT_FALSE(square.IsFillReady()); // no texture coordinates yet
    square.RefreshFrame(true);
    EXPECT_TRUE(square.IsFillReady());
    square.m_fillKind = 5;
    EXPECT_FALSE(square.IsFillReady());
}

TEST(CFigureFill, RefreshFrameTakesTheVerticesUnlessGroupSelected) {
    FillFigure f;
    f.RefreshFrame(true); // no vertices: nothing
    EXPECT_TRUE(f.m_frameBox.IsEmpty());
    MakeSquare(f, 10, 20, 5);
    // The argument decides about texture coordinates only; the outline and the frame box are taken
    // from the vertices even when it is false.
    f.RefreshFrame(false);
    EXPECT_EQ(f.m_outline2.size(), 4u);
    EXPECT_EQ(f.m_frameBox.min.x, 10);
    EXPECT_EQ(f.m_frameBox.max.y, 25);
    EXPECT_FALSE(f.HasTextureCoords());
    // A group-selected figure keeps the frame box from the previous call and does not collect its
    // vertices again, so the cleared outline stays empty. The earlier call is needed to give it a
    // box.
    f.m_groupSelected = 1;
    f.m_outline2.clear();
    f.RefreshFrame(true);
    EXPECT_TRUE(f.m_outline2.empty());
    EXPECT_TRUE(f.HasTextureCoords()); // from the frame box kept
}

TEST(CFigureFill, GetFillBitmapPacksThePixelsOnceAndFollowsNewPixels) {
    FillFigure f;
    EXPECT_EQ(f.GetFillBitmap(), nullptr);
    // Channels are rounded and clamped before packing: 300 becomes FF, -2 becomes 00, 10.4 becomes
    // 0A and alpha 127.6 becomes 80, giving 0x80FF000A.
    GivePixels(f, 1, 2, std::vector<FillTexel>{{300, -2, 10.4f, 127.6f}, {1, 2, 3, 4}});
    const std::shared_ptr<CImageFile> packed = f.GetFillBitmap();
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->pixels, (std::vector<std::uint32_t>{0x80FF000Au, 0x04010203u}));
    EXPECT_EQ(f.GetFillBitmap(), packed);
    // The new pixels have the same size as the old, so a check of the dimensions alone would keep
    // handing out the stale bitmap.
    GivePixels(f, 1, 2, FillTexel{0, 0, 0, 255});
    const std::shared_ptr<CImageFile> again = f.GetFillBitmap();
    ASSERT_NE(again, packed);
    EXPECT_EQ(again->pixels[0], 0xFF000000u);

    // An image whose pixels became the fill pixels is handed out as it is.
    auto image = std::make_shared<CImageFile>();
    const std::uint32_t words[] = {0xFF112233u, 0x00445566u, 0x11223344u};
    image->SetPixels(3, 1, words);
    f.SetFillImage(image);
    EXPECT_EQ(f.GetFillBitmap(), image);
    EXPECT_EQ(f.GetFillCols(), 3);
    EXPECT_EQ((*f.GetFillPixels())[2].a, 0x11);

    auto blank = std::make_shared<CImageFile>();
    f.SetFillImage(blank); // 0 x 0: no pixels
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.GetFillBitmap(), nullptr);
}

TEST(CFigureFill, BuildFillBitmapAppliesEachModeAndTheAlphaRule) {
    const FillTexel texel{200, 100, 50, 0.5f};
    const FillTexel opaque{200, 100, 50, 1.0f};
    // In mode 1, one alpha above 0.5 switches the whole bitmap to texel alphas. Rounded to bytes,
    // 0.5 and 1.0 both become 1, hence 0x01 in both words. The same texels in mode 2 come out
    // opaque.
    struct Case {
        int kind;
        // In mode 3 this is the share of the fill colour. At 0.5 towards black, 200, 100 and 50
        // become 100, 50 and 25, which is 0x643219.
        double opacity;
        // The fill colour keeps red in its low byte, while packed words keep it in the third. So
        // 0x203040 is packed as 0x403020.
        std::uint32_t fill;
        std::vector<FillTexel> texels;
        std::vector<std::uint32_t> packed;
    } cases[] = {
        // No alpha above 0.5: every texel opaque.
        {1, 1.0, 0, {texel, texel}, {0xFFC86432u, 0xFFC86432u}},
        // One alpha above 0.5: alphas come from the texels.
        {1, 1.0, 0, {texel, opaque}, {0x01C86432u, 0x01C86432u}},
        {2, 0.3, 0, {texel, opaque}, {0xFFC86432u, 0xFFC86432u}},
        {3, 0.0, 0x00FF00, {opaque}, {0xFFC86432u}}, // unchanged, opaque
        {3, 1.0, 0x203040, {opaque}, {0xFF403020u}}, // the fill colour
        {3, 0.5, 0x000000, {opaque}, {0xFF643219u}}, // halfway to black
        {4, 0.2, 0xFFFFFF, {opaque}, {0xFFC86432u}}, // white multiplies to itself
        {4, 1.0, 0x0000FF, {opaque}, {0xFFC80000u}}, // red only
    };
    for (const auto& c : cases) {
        FillFigure f;
        f.m_fillKind = c.kind;
        f.m_opacity = c.opacity;
        f.m_fillRgb = c.fill;
        GivePixels(f, 1, static_cast<int>(c.texels.size()), c.texels);
        f.BuildFillBitmap();
        ASSERT_NE(f.Rare().fillBitmap, nullptr);
        EXPECT_EQ(*f.Rare().fillBitmap, c.packed) << "kind " << c.kind << " opacity " << c.opacity;
        EXPECT_NE(f.Rare().fillBitmapHash, 0u);
    }
}

TEST(CFigureFill, BuildFillBitmapRebuildsOnlyWhenItsInputsChange) {
    FillFigure f;
    f.m_fillKind = 1;
    GivePixels(f, 2, 2, FillTexel{10, 20, 30, 255});
    f.BuildFillBitmap();
    // Holding this pointer keeps the first bitmap alive after the figure moves on, which allows
    // the later check that a rebuild makes a new vector instead of overwriting the shared one.
    const auto first = f.Rare().fillBitmap;
    const std::uint64_t hash = f.Rare().fillBitmapHash;
    // Unchanged, or an opacity of the same byte: the quick key answers, nothing
    // is hashed or looked up (the emptied cache stays empty).
    ClearFillBitmapCache();
    f.BuildFillBitmap();
    // 0.999 x 255 is 254.7, which rounds to 255, the same byte as full opacity.
    f.m_opacity = 0.999;
    f.BuildFillBitmap();
    EXPECT_EQ(FillBitmapCacheSize(), 0u);
    EXPECT_EQ(f.Rare().fillBitmap, first);
    EXPECT_EQ(f.Rare().fillBitmapHash, hash);

    // A same-size picture replacing the pixels is rebuilt.
    GivePixels(f, 2, 2, FillTexel{40, 50, 60, 255});
    f.BuildFillBitmap();
    EXPECT_NE(f.Rare().fillBitmapHash, hash);
    EXPECT_EQ((*f.Rare().fillBitmap)[0], 0xFF28323Cu);
    EXPECT_EQ((*first)[0], 0xFF0A141Eu); // the old vector is untouched

    // Figures with equal content share one vector through the cache.
    FillFigure g;
    g.m_fillKind = 1;
    // 0.9995 differs from the 0.999 of f but also rounds to byte 255, so it must not prevent
    // sharing.
    g.m_opacity = 0.9995;
    GivePixels(g, 2, 2, FillTexel{40, 50, 60, 255});
    g.BuildFillBitmap();
    EXPECT_EQ(g.Rare().fillBitmap, f.Rare().fillBitmap);
    EXPECT_EQ(g.Rare().fillBitmapHash, f.Rare().fillBitmapHash);
    // A change of mode is a different texture.
    g.m_fillKind = 2;
    // The mode is part of what identifies a texture, so equal texels in another mode get a bitmap
    // of their own.
    g.BuildFillBitmap();
    EXPECT_NE(g.Rare().fillBitmap, f.Rare().fillBitmap);
}

TEST(CFigureFill, TheCacheForgetsDeadTexturesAbove4096Entries) {
    FillFigure f;
    f.m_fillKind = 4;
    // Mode 4 multiplies the texel by the fill colour. A white texel therefore gives each colour a
    // different bitmap and a new cache entry.
    GivePixels(f, 1, 1, FillTexel{255, 255, 255, 255});
    // The loop includes the limit itself, so it builds one texture more than the limit. The last
    // colour is 4096, or 0x001000, which is the green of 0x10 checked below.
    for (std::uint32_t colour = 0; colour <= kFillBitmapCachePurgeAbove; ++colour) {
        f.m_fillRgb = colour;
        f.BuildFillBitmap(); // each colour a texture; the previous one dies
    }
    EXPECT_EQ(FillBitmapCacheSize(), 1u); // only the live one
    EXPECT_EQ((*f.Rare().fillBitmap)[0], 0xFF001000u);
}

TEST(CFigureFill, TheTextureMatrixMapsTexelsOntoTheVertices) {
    UseIdentityView();
    FillFigure f;
    MakeSquare(f);
    GivePixels(f, 2, 2, FillTexel{0, 0, 0, 255});
    // The matrix is derived from the vertices' texture coordinates, so these must be set first.
    f.RefreshFrame(true);
    Matrix2D m;
    ASSERT_TRUE(f.TextureToScreenMatrix(m));
    // Sends a texel position through the matrix and compares it with the screen position of a
    // drawing point. m is captured by reference, so the same check serves the matrix computed
    // after zooming.
    auto expectAt = [&](double tx, double ty, double x, double y) {
        const CPoint s = CVector(x, y, 0).ToScreenPoint();
        const PointD p = m.Apply(PointD().Set(tx, ty));
        EXPECT_NEAR(p.x, s.x, 1e-9);
        EXPECT_NEAR(p.y, s.y, 1e-9);
    };
    expectAt(0, 0, 0, 100); // texel (0, 0) at the top-left corner
    expectAt(2, 2, 100, 0);
    // Three corners off one line determine an affine map, so the fourth needs no check.
    expectAt(2, 0, 100, 100);

    // Tiled at 4 pixels a unit: a texel is one pixel, P0's texel stays on P0.
    UseZoomedView(4);
    f.m_fillMapping = 0;
    ASSERT_TRUE(f.TextureToScreenMatrix(m));
    // The length of (m11, m12) is the screen distance covered by a step of one texel along a row,
    // and (m21, m22) gives the same for a column.
    EXPECT_NEAR(std::hypot(m.m11, m.m12), 1.0, 1e-9);
    EXPECT_NEAR(std::hypot(m.m21, m.m22), 1.0, 1e-9);
    expectAt(0, 2, 0, 0); // vertex 0 at (0, 0) has u = 0, v = 1
}

TEST(CFigureFill, TheTextureMatrixNeedsThreeVerticesOffALine) {
    UseIdentityView();
    FillFigure line;
    AddChain(line.GetMesh(), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    int i = 0;
    for (const auto& [id, v] : line.GetMesh().VertexMap()) {
        // Both coordinates take the same i, which is increased only after the second use. Setting
        // them by hand gives the vertices varied coordinates although they all lie on y = 0.
        v->m_texU = 0.25f * static_cast<float>(i);
        v->m_texV = 0.25f * static_cast<float>(i++);
    }
    GivePixels(line, 1, 1, FillTexel{});
    Matrix2D m;
    EXPECT_FALSE(line.TextureToScreenMatrix(m));
    FillFigure two;
    AddChain(two.GetMesh(), {{0, 0}, {10, 10}});
    EXPECT_FALSE(two.TextureToScreenMatrix(m));

    // Ids with gaps (no vertex 0): the smallest id is P0.
    FillFigure gaps;
    const int ids[] = {3, 5, 9};
    // In id order these are the top-left, top-right and bottom-left corners of a 10 x 10 box.
    const double xy[][2] = {{0, 10}, {10, 10}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        auto* v = new CVertex(CVector(xy[k][0], xy[k][1], 0), 0, 0, ids[k]);
        gaps.GetMesh().AddVertex(v, true);
    }
    gaps.Refresh();
    gaps.RefreshFrame(true);
    GivePixels(gaps, 4, 4, FillTexel{});
    ASSERT_TRUE(gaps.TextureToScreenMatrix(m));
    const CPoint s = CVector(0, 0, 0).ToScreenPoint();
    // Texture coordinates are scaled by the picture size, so v = 1 with 4 rows is texel y = 4.
    const PointD p = m.Apply(PointD().Set(0, 4)); // u 0, v 1: the bottom-left vertex
    EXPECT_NEAR(p.x, s.x, 1e-9);
    EXPECT_NEAR(p.y, s.y, 1e-9);
}

TEST(CFigureFill, TexelsWrapWhenTiledAndClampWhenStretched) {
    // Each value is 10 x row + column, so a wrong result shows which texel was read.
    const std::uint32_t texels[] = {0, 1, 2, 10, 11, 12}; // 3 columns, 2 rows
    const TexelSampler wrap{true, 3, 2, texels};
    const TexelSampler clamp{false, 3, 2, texels};
    struct Case {
        int x, y;
        std::uint32_t wrapped, clamped;
    } cases[] = {{-1, 0, 2, 0},  {-1, -1, 12, 0}, {3, 2, 0, 12},
                 {4, 3, 11, 12}, {-4, 1, 12, 10}, {1, 1, 11, 11}};
    for (const auto& c : cases) {
        // Wrapping must give a non-negative remainder: column -4 of 3 is column 2, where the C++ %
        // operator would give -1. Clamping moves the same column to 0, so row 1 yields 12 and 10.
        EXPECT_EQ(wrap.SampleTexel(c.x, c.y), c.wrapped) << c.x << "," << c.y;
        EXPECT_EQ(clamp.SampleTexel(c.x, c.y), c.clamped) << c.x << "," << c.y;
    }
    // A sampler without texels returns 0 and does not read through its empty pointer.
    EXPECT_EQ(TexelSampler{}.SampleTexel(0, 0), 0u);
}

TEST(CFigureFill, TheSelfTestSettersFillFromABitmapAndSetModeAndColour) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 2, 1);
    bitmap.Image()->setPixel(0, 0, 0xFF102030u);
    bitmap.Image()->setPixel(1, 0, 0xFF405060u);
    FillFigure f;
    // The flag true asks for tiling, stored as mapping 0. The two values after it become the key
    // colour and the opacity.
    f.SetImageFillFromBitmap(nullptr, bitmap, "self.png", true, 0x123456, 0.25);
    EXPECT_EQ(f.m_opacity, 0.25);
    EXPECT_EQ(f.m_filled, 1);
    EXPECT_EQ(f.Rare().fillImageFile, "self.png");
    EXPECT_EQ(f.m_fillKind, 1);
    EXPECT_EQ(f.m_fillMapping, 0);
    EXPECT_EQ(f.m_fillKeyColor, 0x123456u);
    ASSERT_NE(f.GetFillPixels(), nullptr);
    EXPECT_EQ((*f.GetFillPixels())[1].g, 0x50);

    // The first argument is a menu index, as in SetFillKind, so 3 is stored as mode 4.
    f.SetFillKindAndColor(3, 0x00FF00);
    EXPECT_EQ(f.m_fillKind, 4);
    EXPECT_EQ(f.m_fillRgb, 0x00FF00u);
}
