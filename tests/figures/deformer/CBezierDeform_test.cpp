#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/pixel_canvas.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/pictures/picture_decoder.h"

namespace {

struct FillProbe : CBezier {
    using CFigure::m_filled;
    using CFigure::m_fillKind;
    using CFigure::m_fillMapping;
    using CFigure::m_fillRgb;
    using CFigure::m_opacity;
    using CFigure::Rare;
};

class RasterFillTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The drawing point that the identity view shows at device pixel (x, y).
CVector AtPixel(int x, int y) {
    return CVector(x - 550, -y - 425, 0);
}

// A closed mesh through the device corners, each with its (u, v).
struct Corner {
    int x, y;
    float u, v;
};
void MakeOutline(CBezier& c, const std::vector<Corner>& corners) {
    CMesh& mesh = c.GetMesh();
    mesh.Clear();
    std::vector<CVertex*> vertices;
    for (std::size_t i = 0; i < corners.size(); ++i)
        vertices.push_back(mesh.AppendVertex(new CVertex(AtPixel(corners[i].x, corners[i].y), corners[i].u,
                                                         corners[i].v, -1)));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        mesh.AppendEdge(vertices[i], vertices[(i + 1) % vertices.size()]);
}

// Device rectangle 10..50 by 10..40; u runs 0 to 1 left to right, v from
// vTop on row 40 to 1 - vTop on row 10.
void MakeQuad(CBezier& c, float vTop) {
    MakeOutline(c, {{10, 10, 0, 1 - vTop}, {50, 10, 1, 1 - vTop}, {50, 40, 1, vTop}, {10, 40, 0, vTop}});
}

std::uint32_t At(const PixelCanvas& canvas, int x, int y) {
    return canvas.bitmap.Image()->pixel(x, y) & 0xFFFFFF;
}

// 2 x 2 picture: top-left red, top-right green, bottom-left blue, bottom-right grey.
DecodedPicture Checker() {
    DecodedPicture p;
    p.width = 2;
    p.height = 2;
    p.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
    return p;
}

} // namespace

TEST_F(RasterFillTest, KindZeroBlendsTheFillColourByTheOpacity) {
    struct Row {
        double opacity;
        std::uint32_t under;
        std::uint32_t fill; // COLORREF
        std::uint32_t expected; // 0xRRGGBB
    };
    const Row rows[] = {
        {1.0, 0xFFFFFF, 0x0000FF, 0xFF0000}, // exactly the fill
        {0.0, 0xFFFFFF, 0x0000FF, 0xFFFFFF}, // untouched
        {0.5, 0x000000, 0x0000FF, 0x7F0000}, // 127 over black
        {7.0, 0xFFFFFF, 0x00FF00, 0x00FF00}, // clamped to 1
    };
    for (const Row& row : rows) {
        PixelCanvas canvas(64, 64);
        canvas.dc.FillSolidRect(0, 0, 64, 64, row.under);
        FillProbe c;
        MakeQuad(c, 0);
        c.m_opacity = row.opacity;
        c.m_fillKind = 0;
        c.RasterFill(&canvas.dc, row.fill, nullptr);
        EXPECT_EQ(At(canvas, 30, 25), row.expected) << row.opacity;
    }
}

TEST_F(RasterFillTest, RowsRunFromTheTopDownToAboveTheBottomAndSpansPairUp) {
    PixelCanvas canvas(64, 64);
    FillProbe c;
    c.m_opacity = 1.0;
    // A triangle from row 10 down to row 0: rows 10 to 1 are filled.
    MakeOutline(c, {{20, 0, 0, 0}, {40, 10, 0, 0}, {0, 10, 0, 0}});
    c.RasterFill(&canvas.dc, 0x000000, nullptr);
    EXPECT_EQ(At(canvas, 20, 10), 0x000000u);
    EXPECT_EQ(At(canvas, 20, 1), 0x000000u);
    EXPECT_EQ(At(canvas, 20, 0), 0xFFFFFFu) << "the bottom row of the edges is not filled";
    EXPECT_EQ(At(canvas, 41, 10), 0xFFFFFFu);
    // The fade value is the truncated width of the vertex box (40 units).
    EXPECT_EQ(c.Rare().fadeValue, 40.0);

    // A quad the canvas shows only in part fills only the visible pixels.
    PixelCanvas small(30, 30);
    FillProbe wide;
    wide.m_opacity = 1.0;
    MakeOutline(wide, {{-1000, -1000, 0, 0}, {1000, -1000, 0, 0}, {1000, 25, 0, 0}, {-1000, 25, 0, 0}});
    wide.RasterFill(&small.dc, 0x0000FF, nullptr);
    EXPECT_EQ(At(small, 0, 0), 0xFF0000u);
    EXPECT_EQ(At(small, 29, 24), 0xFF0000u);
    EXPECT_EQ(At(small, 29, 26), 0xFFFFFFu);

    // Nothing without edges.
    FillProbe none;
    none.RasterFill(&small.dc, 0x00FF00, nullptr);
    EXPECT_EQ(At(small, 0, 0), 0xFF0000u);
}

TEST_F(RasterFillTest, PictureKindsReadTheTexelAtUAndV) {
    const DecodedPicture picture = Checker();
    struct Row {
        int kind;
        float vTop;
        COLORREF fill;
        int x;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {1, 0, 0x000000, 10, 0xFF0000}, // u = v = 0: the top-left texel
        {1, 0, 0x000000, 50, 0x00FF00}, // u = 1: the top-right
        {1, 1, 0x000000, 50, 0x808080}, // u = v = 1: the bottom-right
        {2, 0, 0x000000, 10, 0xFF0000}, // kind 2 copies the texel
        {3, 1, 0x0000FF, 10, 0xFF0000}, // kind 3 at opacity 1: the fill
        {4, 0, 0xFFFFFF, 50, 0x00FF00}, // kind 4 by white: the texel
        {4, 0, 0x000000, 50, 0x000000}, // by black: black
    };
    for (const Row& row : rows) {
        PixelCanvas canvas(64, 64);
        FillProbe c;
        MakeQuad(c, row.vTop);
        c.m_opacity = 1.0;
        c.m_fillKind = row.kind;
        c.RasterFill(&canvas.dc, row.fill, &picture);
        EXPECT_EQ(At(canvas, row.x, 40), row.expected) << row.kind << " at " << row.x;
    }
    // Without a picture every kind fills as kind 0.
    PixelCanvas canvas(64, 64);
    FillProbe c;
    MakeQuad(c, 0);
    c.m_opacity = 1.0;
    c.m_fillKind = 3;
    c.RasterFill(&canvas.dc, 0x00FF00, nullptr);
    EXPECT_EQ(At(canvas, 30, 30), 0x00FF00u);
}

TEST_F(RasterFillTest, RenderSurfaceFillsWithoutAPictureItCannotReadAndSaysSoOnce) {
    PixelCanvas canvas(100, 100);
    auto circle = CCercle::FromCentreRadius(AtPixel(50, 50), 30.0f);
    ASSERT_NE(circle, nullptr);
    auto& c = static_cast<FillProbe&>(static_cast<CBezier&>(*circle));
    c.m_filled = 1;
    c.m_fillKind = 1;
    c.m_opacity = 1.0;
    c.m_fillRgb = 0xFF0000; // blue
    c.Rare().fillImageFile = "/nonexistent/fill.png";
    testing::internal::CaptureStderr();
    circle->RenderSurface(&canvas.dc);
    circle->RenderSurface(&canvas.dc);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "OrvoCAD: the fill picture /nonexistent/fill.png could not be read\n");
    EXPECT_EQ(At(canvas, 50, 50), 0x0000FFu);
    EXPECT_EQ(At(canvas, 5, 5), 0xFFFFFFu);

    // With a lattice whose corner moved the fill follows the bent outline.
    PixelCanvas bent(100, 100);
    circle->AttachDeformer("2x2x2");
    ASSERT_NE(circle->deformer, nullptr);
    circle->RenderSurface(nullptr); // the lattice made again for the attach
    for (int id : {0, 4}) {
        CVertex* v = circle->deformer->latticeMesh.GetVertex(id);
        const CVector p = v->GetPosition();
        v->SetPosition(CVector(p.x - 15, p.y - 15, p.z)); // the bottom-left corner outwards
    }
    c.Rare().fillImageFile.clear();
    circle->RenderSurface(&bent.dc);
    EXPECT_EQ(At(canvas, 22, 78), 0xFFFFFFu);
    EXPECT_EQ(At(bent, 22, 78), 0x0000FFu) << "a pixel the round circle leaves white";
    EXPECT_EQ(At(bent, 50, 50), 0x0000FFu);
}
