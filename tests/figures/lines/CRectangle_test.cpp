#include "figures/lines/CRectangle.h"

#include "figures/line_probe.h"
#include "figures/pick_probe.h"
#include "figures/pixel_canvas.h"
#include "geometry/ViewState.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class CRectangleTest : public testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
    void TearDown() override { GetViewState().ProjectionPlane = 0; }
};

std::vector<float> Params(const CMesh& mesh) {
    std::vector<float> out;
    for (const auto& [id, v] : mesh.VertexMap())
        if (v) out.push_back(v->CurveParam());
    return out;
}

TEST_F(CRectangleTest, Defaults) {
    RectProbe r;
    EXPECT_EQ(r.GetClassName(), "CRectangle");
    EXPECT_EQ(r.GetKind(), 1);
    EXPECT_EQ(r.m_fillRgb, 0u);
    EXPECT_EQ(r.m_filled, 0);
    r.SetKind(1);
    EXPECT_EQ(r.GetKind(), 0);
    r.SetKind(7);
    EXPECT_EQ(r.GetKind(), 0);
    r.SetKind(0);
    EXPECT_EQ(r.GetKind(), 1);
    auto clone = r.Clone();
    EXPECT_NE(dynamic_cast<CRectangle*>(clone.get()), nullptr);
    EXPECT_EQ(clone->GetClassName(), "CRectangle");
}

TEST_F(CRectangleTest, OutlineInTheFrontAndTopPlanes) {
    struct Case {
        int plane;
        CVector b;
        std::vector<CVector> corners;
    };
    const Case cases[] = {
        {0, CVector(10, 5, 0), {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
        // Only the components of B - A along the top plane's U (x) and V (-z) count.
        {2, CVector(10, 5, 3), {{0, 0, 0}, {10, 0, 0}, {10, 0, 3}, {0, 0, 3}}},
        // Equal corners: four vertices at one point, still rebuilt.
        {0, CVector(0, 0, 0), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        GetViewState().ProjectionPlane = c.plane;
        RectProbe r;
        r.SetCorners(CVector(0, 0, 0), c.b);
        const auto list = r.GetMesh().GetVertexPositions();
        const std::vector<CVector> positions(list.begin(), list.end());
        ASSERT_EQ(positions.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(positions[i], c.corners[i].x, c.corners[i].y, c.corners[i].z);
            ExpectNear(r.OutlineList()[i], c.corners[i].x, c.corners[i].y, c.corners[i].z);
            ExpectNear(r.m_outline2[i], c.corners[(i + 1) % 4].x, c.corners[(i + 1) % 4].y,
                       c.corners[(i + 1) % 4].z);
        }
        EXPECT_EQ(Params(r.GetMesh()), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(r.GetMesh().GetEdgeCount(), 4);
        // Still dirty: a second rebuild rebuilds again.
        EXPECT_TRUE(r.RebuildOutline());
        EXPECT_EQ(r.GetMesh().GetVertexCount(), 4);
    }
}

TEST_F(CRectangleTest, TwoStepInputMachine) {
    RectProbe r;
    EXPECT_FALSE(r.RebuildOutline());
    r.InputPointPreview(true, AtPixel(10, 10)); // state 1 move: first corner only
    EXPECT_EQ(r.m_inputState, 1);
    r.OnCreateButtonDown(AtPixel(100, 100));
    EXPECT_EQ(r.m_inputState, 2);
    r.m_selected = 1;
    r.InputPointPreview(true, AtPixel(150, 150));
    EXPECT_EQ(r.m_selected, 0);
    EXPECT_EQ(r.m_redrawMark, 0);
    EXPECT_TRUE(r.InputOrDefault().secondInputs.empty());
    r.OnCreateButtonUp(AtPixel(200, 150));
    EXPECT_EQ(r.m_inputState, 1);
    EXPECT_EQ(r.m_outlineDirty, 1);
    EXPECT_TRUE(r.RebuildOutline());
    ExpectPoint(r.m_box.min, AtPixel(100, 150).x, AtPixel(100, 150).y);
    // Any further step clears the dirty mark first.
    r.InputPointPreview(true, AtPixel(5, 5));
    EXPECT_EQ(r.m_outlineDirty, 0);
    EXPECT_FALSE(r.RebuildOutline());
}

TEST_F(CRectangleTest, RecordKeepsTheKind) {
    for (int kind : {0, 1}) {
        RectProbe r(CVector(0, 0, 0), CVector(10, 5, 0));
        r.SetKind(kind == 1 ? 0 : 1);
        ByteWriter w;
        r.Save(w);
        const std::vector<std::uint8_t> bytes = w.Take();
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], kind);

        RectProbe read;
        ByteReader in(bytes);
        ASSERT_TRUE(read.Open(in));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.GetKind(), kind);
        EXPECT_EQ(read.GetClassName(), "CRectangle");
        EXPECT_EQ(read.GetMesh().GetVertexCount(), 4);

        // Damaged: fails whole, the kind as it was.
        for (std::size_t cut : {std::size_t{2}, std::size_t{4}, bytes.size() - 1}) {
            RectProbe damaged;
            ByteReader d(bytes.data(), cut);
            EXPECT_FALSE(damaged.Open(d));
            EXPECT_FALSE(d.Error().empty());
            EXPECT_EQ(damaged.GetKind(), 1);
            EXPECT_EQ(damaged.GetMesh().GetVertexCount(), 0);
        }
    }
}

TEST_F(CRectangleTest, LegacyRecordSkipsTheKind) {
    CFigure plain;
    ByteWriter w;
    w.WriteI32(0); // a kind the legacy reader ignores
    plain.Save(w);
    const std::vector<std::uint8_t> bytes = w.Take();
    RectProbe r;
    ByteReader in(bytes);
    EXPECT_EQ(r.OpenLegacy(in), [&] {
        CFigure probe;
        ByteReader again(bytes.data() + 4, bytes.size() - 4);
        return probe.OpenLegacy(again);
    }());
    EXPECT_EQ(r.GetKind(), 1);
    RectProbe shortRecord;
    ByteReader tiny(bytes.data(), 3);
    EXPECT_FALSE(shortRecord.OpenLegacy(tiny));
    EXPECT_EQ(shortRecord.GetKind(), 1);
}

TEST_F(CRectangleTest, AppendEndPointsMakesTheScreenRectangle) {
    RectProbe r;
    r.Rare().endA = AtPixel(100, 100);
    r.Rare().endB = AtPixel(200, 150);
    r.AppendEndPoints();
    ASSERT_EQ(r.OutlineList().size(), 4u);
    EXPECT_EQ(r.OutlineList()[1].ToScreenPoint(), (CPoint{200, 100}));
    EXPECT_EQ(r.OutlineList()[3].ToScreenPoint(), (CPoint{100, 150}));
    EXPECT_EQ(r.m_outline2[3].ToScreenPoint(), (CPoint{100, 100}));
    EXPECT_EQ(r.GetMesh().GetVertexCount(), 0);
}

// ---- Painting ------------------------------------------------------------------

int DarkPixels(const PixelCanvas& canvas) {
    int n = 0;
    for (std::uint32_t w : canvas.Snapshot())
        n += w != 0xFFFFFF;
    return n;
}

TEST_F(CRectangleTest, RubberBandLeavesOneBandAndTheMixMode) {
    for (int kind : {1, 0}) {
        for (bool filled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " filled " << filled);
            RectProbe r;
            r.SetKind(kind == 1 ? 0 : 1);
            r.m_filled = filled;
            r.m_fillRgb = 0x000000;
            PixelCanvas canvas(300, 300), expected(300, 300);
            r.Rare().endA = AtPixel(50, 50);
            r.Rare().endB = AtPixel(100, 120);
            r.Rare().bandEnd = r.Rare().endB;
            EXPECT_TRUE(r.DrawRubberBand(0, &canvas.dc, CVector()));
            EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
            r.Rare().endB = AtPixel(200, 180);
            EXPECT_TRUE(r.DrawRubberBand(1, &canvas.dc, CVector()));
            EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);

            RectProbe fresh;
            fresh.SetKind(kind == 1 ? 0 : 1);
            fresh.m_filled = filled;
            fresh.Rare().endA = r.Rare().endA;
            fresh.Rare().endB = r.Rare().endB;
            fresh.DrawRubberBand(0, &expected.dc, CVector());
            EXPECT_GT(DarkPixels(canvas), 0);
            EXPECT_EQ(canvas.Snapshot(), expected.Snapshot());

            // Drawn twice without erase at the same corner: nothing left.
            PixelCanvas twice(300, 300);
            fresh.DrawRubberBand(0, &twice.dc, CVector());
            fresh.DrawRubberBand(0, &twice.dc, CVector());
            EXPECT_EQ(DarkPixels(twice), 0);
        }
    }
}

TEST_F(CRectangleTest, GridLineCounts) {
    struct Case {
        float spacing;
        int lines; // lines drawn on a 100 x 50 rectangle
    };
    // Spacing 10: 5 + 5 lines across (the middle twice) and 2 + 2 along.
    const Case cases[] = {{10.0f, 14}, {60.0f, 0}, {0.0f, 0}, {-5.0f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}, {1e-30f, 0}};
    for (const Case& c : cases) {
        RectProbe r(AtPixel(0, 0), AtPixel(100, 50));
        PixelCanvas canvas(200, 200);
        r.DrawGrid(&canvas.dc, c.spacing);
        // The vertical lines crossing row 30 and the horizontal ones crossing column 55.
        int across = 0, along = 0;
        for (int x = 0; x < 200; ++x)
            across += !canvas.IsWhite(x, 30);
        for (int y = 0; y < 200; ++y)
            along += !canvas.IsWhite(55, y);
        SCOPED_TRACE(c.spacing);
        if (c.lines == 0) {
            EXPECT_EQ(across + along, 0);
        } else {
            EXPECT_EQ(across, 9); // x = 10 .. 90 (the middle line drawn twice is one)
            EXPECT_EQ(along, 3);  // y = 15, 25, 35
        }
    }
    RectProbe empty;
    PixelCanvas canvas(10, 10);
    empty.DrawGrid(&canvas.dc, 10.0f);
    empty.DrawGrid(nullptr, 10.0f);
}

} // namespace
