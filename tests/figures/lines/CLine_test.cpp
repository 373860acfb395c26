#include "figures/lines/CLine.h"

#include "figures/line_probe.h"
#include "figures/pick_probe.h"
#include "figures/pixel_canvas.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/observer_events.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"
#include "platform/render/IRenderer.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Vertex positions and curve parameters in id order.
std::vector<float> Params(const CMesh& mesh) {
    std::vector<float> out;
    for (const auto& [id, v] : mesh.VertexMap())
        if (v) out.push_back(v->CurveParam());
    return out;
}

std::vector<CVector> Positions(const CMesh& mesh) {
    const auto list = mesh.GetVertexPositions();
    return {list.begin(), list.end()};
}

class CLineTest : public testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// ---- Construction and copies --------------------------------------------------------

TEST_F(CLineTest, ConstructorsBuildTheirMeshes) {
    LineProbe line;
    EXPECT_EQ(line.GetClassName(), "CLine");
    EXPECT_TRUE(line.m_outlineOn);
    EXPECT_EQ(line.m_inputState, 1);
    EXPECT_EQ(line.GetMesh().GetVertexCount(), 0);

    LineProbe segment(CVector(1, 2, 0), CVector(4, 6, 0));
    ASSERT_EQ(segment.OutlineList().size(), 1u);
    ExpectPoint(segment.OutlineList()[0], 1, 2);
    EXPECT_TRUE(segment.m_outline2.empty());
    EXPECT_EQ(Params(segment.GetMesh()), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(segment.GetMesh().GetEdgeCount(), 1);
    ExpectPoint(segment.m_box.min, 1, 2);
    ExpectPoint(segment.m_box.max, 4, 6);

    LineProbe chain(std::vector<CVector>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(Params(chain.GetMesh()), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(chain.GetMesh().GetEdgeCount(), 2); // open: no closing edge
    EXPECT_TRUE(chain.OutlineList().empty());
}

TEST_F(CLineTest, CloneCopiesTheFigureOnlyAssignmentTheInputToo) {
    LineProbe line(CVector(0, 0, 0), CVector(10, 0, 0));
    line.Input().firstInputs = {CVector(0, 0, 0)};
    line.Input().secondInputs = {CVector(10, 0, 0)};
    line.m_outlineOn = false;
    auto clone = line.Clone();
    auto* c = dynamic_cast<CLine*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetFirstInputs().empty());
    EXPECT_TRUE(c->GetSecondInputs().empty());
    EXPECT_EQ(c->GetMesh().GetVertexCount(), 2);

    LineProbe assigned;
    assigned = line;
    EXPECT_EQ(assigned.GetFirstInputs().size(), 1u);
    EXPECT_EQ(assigned.GetSecondInputs().size(), 1u);
    EXPECT_FALSE(assigned.GetOutlineOn());
    LineProbe copied(line);
    EXPECT_EQ(copied.GetFirstInputs().size(), 1u);
    EXPECT_EQ(copied.GetMesh().GetVertexCount(), 2);
}

TEST_F(CLineTest, TransparencyClampsAndAttachSendsVertices) {
    LineProbe line;
    for (auto [given, stored] : {std::pair{0.4f, 0.4}, {2.0f, 1.0}, {-1.0f, 0.0},
                                 {std::numeric_limits<float>::quiet_NaN(), 0.0}}) {
        float value = given;
        void* data[1] = {&value};
        line.Update(events::kTransparency, data);
        EXPECT_NEAR(line.m_opacity, stored, 1e-7);
    }

    struct Listener : CObserver {
        std::vector<std::string> names;
        std::vector<std::size_t> sizes;
        void Update(const std::string& name, void* data) override {
            names.push_back(name);
            auto** lists = static_cast<std::vector<CVector>**>(data);
            sizes.push_back(lists[0]->size() + lists[1]->size());
        }
    };
    Listener first, second;
    line.OutlineList() = {CVector(0, 0, 0)};
    line.m_outline2 = {CVector(1, 0, 0)};
    line.Attach(&first);
    EXPECT_EQ(first.names, (std::vector<std::string>{"vertices"}));
    line.Attach(&second);
    // Every observer hears it again, the new one included.
    EXPECT_EQ(first.names.size(), 2u);
    EXPECT_EQ(second.names, (std::vector<std::string>{"vertices"}));
    EXPECT_EQ(second.sizes, (std::vector<std::size_t>{2}));
    line.Detach(&first);
    line.Detach(&second);
}

// ---- Input machine -----------------------------------------------------------------

enum class Gate { Down, Up, Move };

void Feed(CLine& line, Gate gate, const CVector& p) {
    switch (gate) {
    case Gate::Down: line.OnCreateButtonDown(p); break;
    case Gate::Up: line.OnCreateButtonUp(p); break;
    case Gate::Move: line.InputPointPreview(true, p); break;
    }
}

TEST_F(CLineTest, InputMachineStepByGate) {
    struct Step {
        Gate gate;
        double px, py;  // screen pixel of the point
        int state;      // input step after it
        std::size_t firsts, seconds;
        bool dirty;
    };
    // Down, moves, up; then a click 30 pixels away and another segment.
    const Step steps[] = {
        {Gate::Move, 100, 100, 1, 0, 0, false}, // state 1: only the first end point moves
        {Gate::Down, 100, 100, 2, 1, 0, false},
        {Gate::Move, 150, 100, 2, 1, 0, false}, // state 2: the band end moves
        {Gate::Up, 200, 100, 3, 1, 1, true},
        {Gate::Move, 300, 300, 3, 1, 1, true},  // state 3: nothing
        {Gate::Down, 230, 100, 2, 2, 1, true},
        {Gate::Up, 230, 200, 3, 2, 2, true},
    };
    LineProbe line;
    for (const Step& s : steps) {
        Feed(line, s.gate, AtPixel(s.px, s.py));
        SCOPED_TRACE(testing::Message() << "step to " << s.px << "," << s.py);
        EXPECT_EQ(line.m_inputState, s.state);
        EXPECT_EQ(line.InputOrDefault().firstInputs.size(), s.firsts);
        EXPECT_EQ(line.InputOrDefault().secondInputs.size(), s.seconds);
        EXPECT_EQ(line.m_outlineDirty != 0, s.dirty);
        if (s.gate != Gate::Move) {
            EXPECT_EQ(line.m_buttonDownFlag, 0);
            EXPECT_EQ(line.m_buttonUpFlag, 0);
            EXPECT_EQ(line.m_redrawMark, 0);
        }
    }
    ExpectPoint(line.Rare().endA, AtPixel(230, 100).x, AtPixel(230, 100).y);
    ExpectPoint(line.InputOrDefault().lastInput, AtPixel(230, 200).x, AtPixel(230, 200).y);

    // A move in state 1 sets the first end point but keeps the redraw mark.
    LineProbe fresh;
    fresh.InputPointPreview(true, AtPixel(5, 5));
    EXPECT_EQ(fresh.m_redrawMark, 1);
    ExpectPoint(fresh.Rare().endA, AtPixel(5, 5).x, AtPixel(5, 5).y);
    // Any other step changes nothing.
    fresh.m_inputState = 7;
    fresh.OnCreateButtonDown(AtPixel(9, 9));
    EXPECT_TRUE(fresh.InputOrDefault().firstInputs.empty());
}

// The input state is made by the first click, carried by a copy made in
// the middle of the input, and absent from a line that never took any.
TEST_F(CLineTest, TheInputStateIsMadeByTheFirstClickAndCopied) {
    LineProbe line;
    EXPECT_FALSE(line.HasInputState());
    EXPECT_FALSE(CLine(CVector(0, 0, 0), CVector(5, 3, 0)).HasInputState());
    Feed(line, Gate::Move, AtPixel(100, 100));
    EXPECT_FALSE(line.HasInputState());
    Feed(line, Gate::Down, AtPixel(100, 100));
    EXPECT_TRUE(line.HasInputState());
    Feed(line, Gate::Up, AtPixel(200, 100));
    LineProbe copy;
    static_cast<CLine&>(copy) = line;
    ASSERT_TRUE(copy.HasInputState());
    EXPECT_EQ(copy.InputOrDefault().firstInputs.size(), 1u);
    ExpectPoint(copy.InputOrDefault().lastInput, AtPixel(200, 100).x, AtPixel(200, 100).y);
    // Copied onto a line that has one, a source without any gives the defaults back.
    static_cast<CLine&>(copy) = CLine();
    EXPECT_TRUE(copy.InputOrDefault().firstInputs.empty());
    ExpectPoint(copy.InputOrDefault().lastInput, 0, 0);
}

TEST_F(CLineTest, ClickWithinTenPixelsContinuesFromTheLastEnd) {
    struct Case {
        double dx, dy;
        bool continues;
    };
    for (const Case c : {Case{10, 0, true}, Case{11, 0, false}, Case{6, 8, true}, Case{8, 8, false}}) {
        LineProbe line;
        line.OnCreateButtonDown(AtPixel(100, 100));
        line.OnCreateButtonUp(AtPixel(200, 100));
        const CVector click = AtPixel(200 + c.dx, 100 + c.dy);
        line.OnCreateButtonDown(click);
        const CVector expected = c.continues ? AtPixel(200, 100) : click;
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ExpectPoint(line.InputOrDefault().firstInputs.back(), expected.x, expected.y);
    }
}

TEST_F(CLineTest, RegenerateOutlineStartsAndExtends) {
    LineProbe line;
    EXPECT_FALSE(line.RegenerateOutline()); // nothing completed
    line.OnCreateButtonDown(AtPixel(100, 100));
    line.OnCreateButtonUp(AtPixel(200, 100));
    EXPECT_TRUE(line.RegenerateOutline());
    EXPECT_EQ(Params(line.GetMesh()), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(line.GetMesh().GetEdgeCount(), 1);

    // The next segment starts at the end: it extends the outline.
    line.OnCreateButtonDown(AtPixel(203, 100));
    line.OnCreateButtonUp(AtPixel(200, 200));
    EXPECT_FALSE(line.RegenerateOutline());
    EXPECT_EQ(line.GetMesh().GetVertexCount(), 3);
    EXPECT_EQ(line.GetMesh().GetEdgeCount(), 2);
    ExpectPoint(line.m_box.min, AtPixel(100, 200).x, AtPixel(100, 200).y);

    // Per axis at most 10: (8, 8) away is near for the outline. A separate
    // click far away restarts the outline with the newest segment alone.
    line.OnCreateButtonDown(AtPixel(400, 400));
    line.OnCreateButtonUp(AtPixel(500, 400));
    EXPECT_TRUE(line.RegenerateOutline());
    EXPECT_EQ(line.m_outline2.size(), 1u);
    EXPECT_EQ(Params(line.GetMesh()), (std::vector<float>{2.0f, 3.0f}));

    line.RestartInput();
    EXPECT_TRUE(line.OutlineList().empty());
    EXPECT_EQ(line.m_inputState, 1);
    EXPECT_EQ(line.InputOrDefault().firstInputs.size(), 3u);
    line.ResetInput();
    EXPECT_TRUE(line.InputOrDefault().firstInputs.empty());
    EXPECT_EQ(line.GetMesh().GetVertexCount(), 0);
    EXPECT_EQ(line.Rare().endA.w, 0.0);
}

TEST_F(CLineTest, NearOnScreenIsPerAxis) {
    // The outline's end and the segment's start differ by (10, 10) pixels:
    // not a continued click (Euclidean 14), but near for the outline.
    LineProbe line;
    line.OnCreateButtonDown(AtPixel(100, 100));
    line.OnCreateButtonUp(AtPixel(200, 100));
    ASSERT_TRUE(line.RegenerateOutline());
    line.OnCreateButtonDown(AtPixel(210, 110));
    ExpectPoint(line.InputOrDefault().firstInputs.back(), AtPixel(210, 110).x, AtPixel(210, 110).y);
    line.OnCreateButtonUp(AtPixel(300, 110));
    EXPECT_FALSE(line.RegenerateOutline());
    line.OnCreateButtonDown(AtPixel(311, 110));
    line.OnCreateButtonUp(AtPixel(400, 110));
    EXPECT_TRUE(line.RegenerateOutline());
}

// ---- Geometry ------------------------------------------------------------------------

TEST_F(CLineTest, AddPointRebuildMeshAndPolylines) {
    LineProbe line(CVector(0, 0, 0), CVector(3, 0, 0));
    line.AddPoint(CVector(3, 3, 0));
    const std::vector<float> params = Params(line.GetMesh());
    ASSERT_EQ(params.size(), 3u);
    EXPECT_FLOAT_EQ(params[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(params[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(params[2], 1.0f);
    EXPECT_EQ(line.GetMesh().GetEdgeCount(), 2);

    LineProbe rebuilt;
    rebuilt.OutlineList() = {CVector(0, 0, 0), CVector(1, 0, 0)};
    rebuilt.m_outline2 = {CVector(1, 0, 0), CVector(1, 1, 0)};
    rebuilt.RebuildMesh();
    EXPECT_EQ(Params(rebuilt.GetMesh()), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(rebuilt.GetMesh().GetEdgeCount(), 2);
    ExpectPoint(Positions(rebuilt.GetMesh()).back(), 1, 1);
    rebuilt.m_outline2.clear();
    rebuilt.RebuildMesh();
    EXPECT_EQ(rebuilt.GetMesh().GetVertexCount(), 0);

    LineProbe shape;
    BuildMeshFromPolylines(shape, {{CVector(0, 0, 0), CVector(1, 0, 0)},
                                   {CVector(0, 0, 0), CVector(4, 0, 0), CVector(0, 4, 0)}},
                           0x123456);
    EXPECT_EQ(shape.GetMesh().GetVertexCount(), 3);
    EXPECT_EQ(shape.GetMesh().GetEdgeCount(), 3);
    EXPECT_EQ(shape.GetOutlinePolylines().size(), 1u);
    EXPECT_EQ(shape.GetOutlinePolylines()[0].size(), 4u); // closed ring
    EXPECT_EQ(shape.m_filled, 1);
    EXPECT_EQ(shape.m_fillRgb, 0x123456u);
    EXPECT_EQ(shape.m_strokeBrush.lbColor, 0x123456u);
    EXPECT_FALSE(shape.m_outlineOn);
    EXPECT_FALSE(shape.StrokesOutline());
    BuildMeshFromPolylines(shape, {}, 0);
    EXPECT_EQ(shape.GetMesh().GetVertexCount(), 0);
}

TEST_F(CLineTest, ReflectCenterMirrorsInTheLine) {
    LineProbe line;
    line.Rare().endA = CVector(0, 0, 0);
    line.Rare().endB = CVector(10, 0, 0);
    LineProbe other(CVector(2, 3, 0), CVector(4, 5, 0)); // centre (3, 4)
    ExpectNear(line.ReflectCenter(&other), 3, -4, 0);
    line.Rare().endB = line.Rare().endA;
    ExpectNear(line.ReflectCenter(&other), 3, 4, 0);
    EXPECT_EQ(line.ProjectCenter(nullptr).x, 0.0);
}

// ---- Cutting out ------------------------------------------------------------------

std::vector<std::vector<CVector>> PiecePoints(const std::vector<std::unique_ptr<CFigure>>& pieces) {
    std::vector<std::vector<CVector>> out;
    for (const auto& p : pieces) {
        EXPECT_EQ(p->GetClassName(), "CLine");
        out.push_back(p->GetOutlinePolylines().at(0));
    }
    return out;
}

TEST_F(CLineTest, CutOutBetweenPoints) {
    const std::vector<CVector> open = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    {
        // Both points on the first segment: two pieces.
        LineProbe line(open);
        auto pieces = PiecePoints(line.CutOutBetween(CVector(6, 1, 0), CVector(3, -1, 0)));
        ASSERT_EQ(pieces.size(), 2u);
        ASSERT_EQ(pieces[0].size(), 2u);
        ExpectPoint(pieces[0][0], 0, 0);
        ExpectPoint(pieces[0][1], 3, 0);
        ASSERT_EQ(pieces[1].size(), 3u);
        ExpectPoint(pieces[1][0], 6, 0);
        ExpectPoint(pieces[1][2], 10, 10);
    }
    {
        // At the very start: the first piece has one point and is dropped.
        LineProbe line(open);
        auto pieces = PiecePoints(line.CutOutBetween(CVector(-1, 0, 0), CVector(10, 5, 0)));
        ASSERT_EQ(pieces.size(), 1u);
        ExpectPoint(pieces[0][0], 10, 5);
        ExpectPoint(pieces[0][1], 10, 10);
    }
    {
        // A closed square: one piece across the closing point.
        LineProbe square(std::vector<CVector>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
        auto pieces = PiecePoints(square.CutOutBetween(CVector(5, 0, 0), CVector(10, 5, 0)));
        ASSERT_EQ(pieces.size(), 1u);
        const std::vector<CVector>& p = pieces[0];
        ASSERT_EQ(p.size(), 5u);
        ExpectPoint(p[0], 10, 5);
        ExpectPoint(p[1], 10, 10);
        ExpectPoint(p[2], 0, 10);
        ExpectPoint(p[3], 0, 0);
        ExpectPoint(p[4], 5, 0);
    }
    {
        // Two polylines, a point not finite: no pieces.
        LineProbe two(open);
        CVertex* a = two.GetMesh().AddVertex(new CVertex(CVector(50, 50, 0), 0, 0, -1));
        CVertex* b = two.GetMesh().AddVertex(new CVertex(CVector(60, 50, 0), 0, 0, -1));
        new CEdge(a, b, two.GetMesh().GetEdgeCount());
        EXPECT_TRUE(two.CutOutBetween(CVector(1, 0, 0), CVector(2, 0, 0)).empty());
        LineProbe line(open);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        EXPECT_TRUE(line.CutOutBetween(CVector(nan, 0, 0), CVector(2, 0, 0)).empty());
    }
    {
        // A rectangle's pieces are plain lines, also by name.
        CRectangle rect(CVector(0, 0, 0), CVector(10, 5, 0));
        auto pieces = rect.CutOutBetween(CVector(5, 0, 0), CVector(10, 2, 0));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0]->GetClassName(), "CLine");
        EXPECT_NE(dynamic_cast<CLine*>(pieces[0].get()), nullptr);
    }
}

// ---- Record ----------------------------------------------------------------------

TEST_F(CLineTest, RecordRoundTripFillsTheInputPoints) {
    LineProbe line;
    line.OnCreateButtonDown(AtPixel(100, 100));
    line.OnCreateButtonUp(AtPixel(200, 100));
    ASSERT_TRUE(line.RegenerateOutline());
    ByteWriter w;
    line.Save(w);
    const std::vector<std::uint8_t> bytes = w.Take();

    // The line adds nothing to the figure record.
    ByteWriter plain;
    line.CFigure::Save(plain);
    EXPECT_EQ(plain.Data(), bytes);

    LineProbe read;
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read.GetClassName(), "CLine");
    EXPECT_EQ(read.GetMesh().GetVertexCount(), 2);
    EXPECT_EQ(read.InputOrDefault().firstInputs.size(), read.OutlineList().size());
    EXPECT_EQ(read.InputOrDefault().secondInputs.size(), read.m_outline2.size());

    // Cut anywhere: the read fails with the figure record's error and leaves
    // no half-built figure.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
        LineProbe damaged;
        ByteReader d(bytes.data(), cut);
        EXPECT_FALSE(damaged.Open(d)) << cut;
        EXPECT_FALSE(d.Error().empty());
        EXPECT_EQ(damaged.GetMesh().GetVertexCount(), 0);
        EXPECT_TRUE(damaged.InputOrDefault().firstInputs.empty());
    }
}

// ---- DXF ------------------------------------------------------------------------

class CLineDxf : public testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        DxfHandleRegistry::Instance().Reset();
    }
    void TearDown() override { DxfHandleRegistry::Instance().Reset(); }
};

TEST_F(CLineDxf, LineAndPolylines) {
    LineProbe segment(CVector(1, 2, 3), CVector(4.5, -6, 0));
    segment.m_layer.name = "Walls";
    DxfWriter dxf;
    segment.ExportDxf(dxf);
    EXPECT_EQ(dxf.Text(),
              "  0\r\nLINE\r\n  5\r\n100\r\n330\r\n\r\n100\r\nAcDbEntity\r\n  8\r\nWalls\r\n100\r\nAcDbLine\r\n"
              " 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n3.0\r\n 11\r\n4.5\r\n 21\r\n-6.0\r\n 31\r\n0.0\r\n");

    // Three points, the first repeated: open with three points, no z.
    LineProbe open(std::vector<CVector>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    DxfWriter o;
    open.ExportDxf(o);
    EXPECT_EQ(o.Text(),
              "  0\r\nLWPOLYLINE\r\n  5\r\n101\r\n330\r\n\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n100\r\nAcDbPolyline\r\n"
              " 90\r\n     3\r\n 70\r\n     0\r\n 43\r\n0.0\r\n"
              " 10\r\n0.0\r\n 20\r\n0.0\r\n 10\r\n1.0\r\n 20\r\n0.0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n");

    // A closed triangle (four points, the last repeating the first).
    LineProbe closed(std::vector<CVector>{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}});
    DxfWriter c;
    closed.ExportDxf(c);
    EXPECT_NE(c.Text().find(" 90\r\n     3\r\n 70\r\n     1\r\n"), std::string::npos);
    EXPECT_NE(c.Text().find("  5\r\n102\r\n"), std::string::npos);

    // Nothing for an empty line or a single point.
    LineProbe empty;
    DxfWriter e;
    empty.ExportDxf(e);
    EXPECT_TRUE(e.Text().empty());
}

TEST_F(CLineDxf, RectangleIsOneClosedPolyline) {
    CRectangle rect(CVector(0, 0, 0), CVector(10, 5, 0));
    DxfWriter dxf;
    rect.ExportDxf(dxf);
    EXPECT_EQ(dxf.Text(),
              "  0\r\nLWPOLYLINE\r\n  5\r\n100\r\n330\r\n\r\n100\r\nAcDbEntity\r\n  8\r\n0\r\n100\r\nAcDbPolyline\r\n"
              " 90\r\n     4\r\n 70\r\n     1\r\n 43\r\n0.0\r\n"
              " 10\r\n0.0\r\n 20\r\n0.0\r\n 10\r\n10.0\r\n 20\r\n0.0\r\n"
              " 10\r\n10.0\r\n 20\r\n5.0\r\n 10\r\n0.0\r\n 20\r\n5.0\r\n");
}

// ---- Painting ------------------------------------------------------------------------

int DarkPixels(const PixelCanvas& canvas) {
    int n = 0;
    for (std::uint32_t w : canvas.Snapshot())
        n += w != 0xFFFFFF;
    return n;
}

TEST_F(CLineTest, RubberBandErasesAndKeepsTheMixMode) {
    LineProbe line;
    line.Rare().endA = AtPixel(20, 20);
    line.Rare().endB = AtPixel(100, 60);
    PixelCanvas canvas(200, 200), expected(200, 200);
    EXPECT_TRUE(line.DrawRubberBand(0, &canvas.dc, CVector()));
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    line.Rare().endB = AtPixel(150, 170);
    EXPECT_TRUE(line.DrawRubberBand(1, &canvas.dc, CVector()));
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
    LineProbe fresh;
    fresh.Rare().endA = line.Rare().endA;
    fresh.Rare().endB = line.Rare().endB;
    fresh.DrawRubberBand(0, &expected.dc, CVector());
    EXPECT_GT(DarkPixels(canvas), 0);
    EXPECT_EQ(canvas.Snapshot(), expected.Snapshot());
    ExpectPoint(line.Rare().bandEnd, line.Rare().endB.x, line.Rare().endB.y);

    // Erase requested with the end unchanged: one band stays.
    line.DrawRubberBand(1, &canvas.dc, CVector());
    EXPECT_EQ(canvas.Snapshot(), expected.Snapshot());

    // Twice without erase at one point: nothing stays.
    PixelCanvas twice(200, 200);
    twice.dc.SetROP2(R2_COPYPEN);
    line.DrawRubberBand(0, &twice.dc, CVector());
    line.DrawRubberBand(0, &twice.dc, CVector());
    EXPECT_EQ(DarkPixels(twice), 0);
}

// A filled shape of two rings: an outer square and a hole, both the same way round.
LineProbe Donut() {
    LineProbe shape;
    auto square = [](double a, double b) {
        return std::vector<CVector>{AtPixel(a, a), AtPixel(b, a), AtPixel(b, b), AtPixel(a, b)};
    };
    BuildMeshFromPolylines(shape, {square(20, 180), square(60, 140)}, 0x000000);
    return shape;
}

TEST_F(CLineTest, TwoRingsFillByTheFillRule) {
    for (std::uint32_t rule : {0u, 1u}) {
        LineProbe shape = Donut();
        shape.m_fillRule = rule;
        PixelCanvas canvas(200, 200);
        shape.Draw(&canvas.dc);
        EXPECT_FALSE(canvas.IsWhite(40, 100)) << rule;          // between the rings
        EXPECT_EQ(canvas.IsWhite(100, 100), rule == 0) << rule; // the hole: even-odd only
        EXPECT_TRUE(canvas.IsWhite(190, 100));
        EXPECT_EQ(canvas.dc.GetPolyFillMode(), ALTERNATE);
    }
    // While the redraw mark is set nothing is filled (and no outline: it has none).
    LineProbe shape = Donut();
    shape.m_redrawMark = 1;
    PixelCanvas canvas(200, 200);
    shape.Draw(&canvas.dc);
    EXPECT_EQ(DarkPixels(canvas), 0);
}

TEST_F(CLineTest, ClipFiguresDrawOnlyTheClippedPart) {
    LineProbe line(AtPixel(10, 50), AtPixel(190, 50));
    CRectangle window(AtPixel(0, 0), AtPixel(100, 100));
    line.AddClipFigure(&window);
    PixelCanvas canvas(200, 200);
    const CPen pen = canvas.dc.GetCurrentPen();
    line.Draw(&canvas.dc);
    EXPECT_FALSE(canvas.IsWhite(50, 50));
    EXPECT_TRUE(canvas.IsWhite(150, 50));
    EXPECT_EQ(line.GetMesh().GetVertexCount(), 2); // the figure itself is not clipped
    EXPECT_EQ(canvas.dc.GetCurrentPen().colour, pen.colour);
    line.RemoveClipFigure(&window);

    PixelCanvas whole(200, 200);
    line.Draw(&whole.dc);
    EXPECT_FALSE(whole.IsWhite(150, 50));
    line.Draw(nullptr);
}

TEST_F(CLineTest, HandleCrossAtTheReferencePoint) {
    LineProbe line(AtPixel(10, 10), AtPixel(20, 10));
    line.m_refPoint = AtPixel(100, 100);
    line.m_handleState = 1;
    PixelCanvas canvas(200, 200);
    line.DrawSelection(&canvas.dc);
    EXPECT_FALSE(canvas.IsWhite(100, 86));
    EXPECT_FALSE(canvas.IsWhite(114, 100));
    EXPECT_TRUE(canvas.IsWhite(100, 120));
}

struct CountingRenderer : vrk::IRenderer {
    int strokes = 0, fills = 0, dots = 0;
    PaintStyle lastStroke;
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D&) override {}
    void PushTransform() override {}
    void PopTransform() override {}
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD&, const FillStyle&, const PaintStyle*) override { ++dots; }
    void DrawDot(const PointD&, const RgbaColor&) override {}
    void FillPath(const PathGeometry&, const FillStyle&) override { ++fills; }
    void StrokePath(const PathGeometry&, const PaintStyle& style) override {
        ++strokes;
        lastStroke = style;
    }
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
};

// A line paints its fill only when filled, so only then does painting make
// its fill path: filling or emptying it is seen by the next paint, with the
// view unchanged, which fills it from a fresh fill path or drops that path.
TEST_F(CLineTest, OnlyAFilledLineMakesAFillPath) {
    struct Probe : LineProbe {
        using CFigure::CachedFillPath;
        using CFigure::CachedStrokePath;
    };
    Probe shape;
    BuildMeshFromPolylines(shape, {{AtPixel(20, 20), AtPixel(180, 20), AtPixel(180, 180), AtPixel(20, 180)}},
                           0x000000);
    shape.m_outlineOn = true;
    for (const std::uint8_t filled : {0, 1, 0, 1}) {
        shape.m_filled = filled;
        CountingRenderer r;
        shape.Render(&r);
        EXPECT_EQ(r.strokes, 1) << int(filled);
        EXPECT_EQ(r.fills, filled) << int(filled);
        const PathGeometry& fill = std::as_const(shape).CachedFillPath();
        EXPECT_EQ(fill.segments.empty(), filled == 0) << int(filled);
        if (filled) {
            EXPECT_TRUE(fill.closed);
            EXPECT_EQ(fill.segments.size(), std::as_const(shape).CachedStrokePath().segments.size());
        }
    }
}

// What painting builds (projected chains and paths) is made by the first
// paint; a copy starts without it and paints the same.
TEST_F(CLineTest, ThePaintCacheIsMadeByTheFirstPaintAndNotCopied) {
    LineProbe line(AtPixel(10, 10), AtPixel(100, 10));
    EXPECT_FALSE(line.HasPaintCache());
    line.Render(nullptr);
    EXPECT_FALSE(line.HasPaintCache());
    CountingRenderer r;
    line.Render(&r);
    EXPECT_TRUE(line.HasPaintCache());
    std::unique_ptr<CFigure> copy = line.Clone();
    EXPECT_FALSE(copy->HasPaintCache());
    copy->Render(&r);
    EXPECT_EQ(r.strokes, 2);
    EXPECT_TRUE(copy->HasPaintCache());
}

TEST_F(CLineTest, RenderDotFillAndStroke) {
    {
        // Under 1.5 pixels: one dot, nothing else.
        LineProbe tiny(AtPixel(10, 10), AtPixel(10.5, 10.5));
        CountingRenderer r;
        tiny.Render(&r);
        EXPECT_EQ(r.dots, 1);
        EXPECT_EQ(r.strokes + r.fills, 0);
    }
    {
        LineProbe shape = Donut();
        CountingRenderer r;
        shape.Render(&r);
        EXPECT_EQ(r.fills, 1);
        EXPECT_EQ(r.strokes, 0); // a filled shape without outline
        shape.m_redrawMark = 1;
        shape.Render(&r);
        EXPECT_EQ(r.fills, 1);
    }
    {
        LineProbe line(AtPixel(10, 10), AtPixel(100, 10));
        line.m_penWidth = 3;
        CountingRenderer r;
        line.Render(&r);
        EXPECT_EQ(r.strokes, 1);
        EXPECT_EQ(r.fills, 0);
        EXPECT_FALSE(r.lastStroke.hairline);
        EXPECT_EQ(r.lastStroke.width, 3.0);
        line.m_penStyle = PS_SOLID;
        line.Render(&r);
        EXPECT_TRUE(r.lastStroke.hairline);
        EXPECT_EQ(r.lastStroke.width, 0.0);
        line.Render(nullptr);
    }
    // Exactly the line classes: a further subclass (the probe) is not.
    EXPECT_TRUE(CLine(CVector(0, 0, 0), CVector(1, 0, 0)).IsSimpleLine());
    EXPECT_TRUE(CRectangle().IsSimpleLine());
    EXPECT_TRUE(CQLine().SupportsD2D());
    EXPECT_FALSE(LineProbe().IsSimpleLine());
}

} // namespace

// ---- The mesh held as its chain of points -------------------------------------------

namespace {

std::vector<std::uint8_t> RecordOf(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

std::vector<std::uint8_t> MeshRecordOf(const CMesh& mesh) {
    ByteWriter w;
    mesh.Save(w);
    return w.Take();
}

// What a mesh holds that its record does not: counters, loaded edges and
// every vertex's link count, in id order.
struct MeshState {
    int vertexCounter, edgeCounter;
    std::vector<int> vertexIds, linkCounts, edgeIds, starts, ends;
    std::vector<bool> loaded;
    bool operator==(const MeshState&) const = default;
};

MeshState StateOf(const CMesh& mesh) {
    MeshState s{mesh.GetVertexCount(), mesh.GetEdgeCount(), {}, {}, {}, {}, {}, {}};
    for (const auto& [id, v] : mesh.VertexMap()) {
        s.vertexIds.push_back(id);
        s.linkCounts.push_back(v->m_linkCount);
    }
    for (const auto& [id, e] : mesh.EdgeMap()) {
        s.edgeIds.push_back(id);
        s.starts.push_back(e->GetStart()->m_id);
        s.ends.push_back(e->GetEnd()->m_id);
        s.loaded.push_back(e->IsLoaded());
    }
    return s;
}

std::vector<std::vector<CVector>> ChainCases() {
    return {{{1, 2, 0}, {4, 6, 0}},
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
            {{0, 0, 0}, {5, 0, 0}, {5, 4, 0}, {0, 4, 0}, {0, 0, 0}}, // closed by a repeated point
            {{-0.0, 3.5, 1e-300, 1}, {2, -7, 0}}};
}

// x, y, z, w of every point of every list.
std::vector<std::vector<double>> Coords(const std::vector<std::vector<CVector>>& lists) {
    std::vector<std::vector<double>> out;
    for (const auto& list : lists) {
        out.emplace_back();
        for (const CVector& p : list)
            out.back().insert(out.back().end(), {p.x, p.y, p.z, p.w});
    }
    return out;
}

// Reads the record into the line and, its mesh read whole, into a probe of
// the class (never held as a chain): the two write the same record again and
// hold the same input points.
testing::AssertionResult ReadsAsAWholeRead(const std::vector<std::uint8_t>& bytes, CLine& read) {
    ByteReader r(bytes);
    if (!read.Open(r)) return testing::AssertionFailure() << r.Error();
    if (!r.AtEnd()) return testing::AssertionFailure() << "bytes left after the record";
    LineProbe whole;
    ByteReader w(bytes);
    if (!whole.Open(w) || whole.IsMeshPending()) return testing::AssertionFailure() << "no whole read";
    if (RecordOf(read) != RecordOf(whole)) return testing::AssertionFailure() << "written again otherwise";
    if (Coords({read.GetFirstInputs(), read.GetSecondInputs()}) !=
        Coords({whole.GetFirstInputs(), whole.GetSecondInputs()}))
        return testing::AssertionFailure() << "other input points";
    return testing::AssertionSuccess();
}

std::unique_ptr<CLine> MakeLine(const std::vector<CVector>& points) {
    return points.size() == 2 ? std::make_unique<CLine>(points[0], points[1]) : std::make_unique<CLine>(points);
}

} // namespace

TEST_F(CLineTest, ALineMadeFromPointsMakesItsMeshOnTheFirstAsk) {
    for (const std::vector<CVector>& points : ChainCases()) {
        const auto waiting = MakeLine(points);
        const auto asked = MakeLine(points);
        asked->GetMesh().VertexMap();
        EXPECT_TRUE(waiting->IsMeshPending());
        EXPECT_FALSE(asked->IsMeshPending());
        EXPECT_EQ(waiting->MeshAsItStands().GetVertexCount(), 0);
        // Painting, exports and cutting read the chain without making it.
        EXPECT_EQ(Coords(waiting->GetOutlinePolylines()), Coords(asked->GetOutlinePolylines()));
        EXPECT_TRUE(waiting->IsMeshPending());
        // The same record, the refreshed outline and box, without a mesh.
        EXPECT_EQ(RecordOf(*waiting), RecordOf(*asked));
        waiting->Refresh();
        asked->Refresh();
        EXPECT_TRUE(waiting->IsMeshPending());
        EXPECT_EQ(RecordOf(*waiting), RecordOf(*asked));
        EXPECT_EQ(waiting->RecordSizeHint(), asked->RecordSizeHint());
        const CAABB waitingBox = waiting->GetBoundingBox(), askedBox = asked->GetBoundingBox();
        EXPECT_EQ(Coords({{waitingBox.min, waitingBox.max}}), Coords({{askedBox.min, askedBox.max}}));
        // The positions are answered from the chain; an element asked for makes the mesh.
        EXPECT_EQ(Coords({waiting->GetVertexPositions()}), Coords({asked->GetVertexPositions()}));
        EXPECT_TRUE(waiting->IsMeshPending());
        waiting->GetMesh().VertexMap();
        EXPECT_FALSE(waiting->IsMeshPending());
        EXPECT_EQ(MeshRecordOf(waiting->GetMesh()), MeshRecordOf(asked->GetMesh()));
        EXPECT_EQ(StateOf(waiting->GetMesh()), StateOf(asked->GetMesh()));
        EXPECT_EQ(Params(waiting->GetMesh()), Params(asked->GetMesh()));
    }
}

TEST_F(CLineTest, AReadChainIsHeldAsItsPointsAndWritesTheSameRecord) {
    // A segment made from numbers, one drawn (texture coordinates), a
    // polyline grown point by point (parameters of its own), a polyline.
    std::vector<std::unique_ptr<CLine>> lines;
    lines.push_back(std::make_unique<CLine>(CVector(1, 2, 0), CVector(4, 6, 0)));
    lines.push_back(CLine::FromTwoPoints(CVector(-3, 1, 0), CVector(8, 2, 0)));
    lines.push_back(std::make_unique<CLine>(CVector(0, 0, 0), CVector(2, 0, 0)));
    lines.back()->AddPoint(CVector(2, 3, 0));
    lines.push_back(std::make_unique<CLine>(ChainCases()[2]));
    for (auto& line : lines) {
        line->Refresh();
        const std::vector<std::uint8_t> bytes = RecordOf(*line);
        CLine read;
        ASSERT_TRUE(ReadsAsAWholeRead(bytes, read));
        EXPECT_TRUE(read.IsMeshPending());
        EXPECT_EQ(Coords(read.GetOutlinePolylines()), Coords(line->GetOutlinePolylines()));
        EXPECT_EQ(RecordOf(read), bytes); // refreshed: list A is the vertices
        // The input points continue from the outline read.
        EXPECT_TRUE(read.HasInputState());
        const std::vector<CVector> listA = line->GetVertexPositions();
        EXPECT_EQ(Coords({read.GetFirstInputs()}), Coords({listA}));
        EXPECT_TRUE(read.IsMeshPending());

        // Asked for, the mesh is the one the record reads into.
        CMesh direct;
        const std::size_t meshAt = bytes.size() - MeshRecordOf(line->GetMesh()).size();
        ByteReader m(bytes.data() + meshAt, bytes.size() - meshAt);
        direct.Open(m);
        ASSERT_TRUE(m.Ok());
        EXPECT_EQ(StateOf(read.GetMesh()), StateOf(direct));
        EXPECT_EQ(Params(read.GetMesh()), Params(direct));
        EXPECT_EQ(MeshRecordOf(read.GetMesh()), MeshRecordOf(direct));
        EXPECT_EQ(RecordOf(read), bytes);
        EXPECT_EQ(Coords({read.GetFirstInputs()}), Coords({listA}));

        // Asked for before the mesh, the input is the same.
        CLine early;
        ASSERT_TRUE(ReadsAsAWholeRead(bytes, early));
        EXPECT_EQ(Coords({early.GetFirstInputs()}), Coords({listA}));
        early.GetMesh();
        EXPECT_EQ(Coords({early.GetFirstInputs()}), Coords({listA}));
    }
}

TEST_F(CLineTest, ASegmentReadBeforeItsRefreshContinuesFromItsFirstPoint) {
    // Made from its two ends and saved unrefreshed: list A is the first end.
    CLine segment(CVector(1, 2, 0), CVector(4, 6, 0));
    const std::vector<std::uint8_t> bytes = RecordOf(segment);
    CLine read;
    ASSERT_TRUE(ReadsAsAWholeRead(bytes, read));
    EXPECT_TRUE(read.IsMeshPending());
    EXPECT_EQ(Coords({read.GetFirstInputs()}), Coords({{CVector(1, 2, 0)}}));
    EXPECT_TRUE(read.GetSecondInputs().empty());
    // Copied, the input goes with the line.
    CLine copy;
    copy = read;
    EXPECT_EQ(Coords({copy.GetFirstInputs()}), Coords({{CVector(1, 2, 0)}}));
}

TEST_F(CLineTest, AMeshRecordOtherThanAChainIsReadWhole) {
    const auto base = std::make_unique<CLine>(CVector(1, 2, 0), CVector(4, 6, 0));
    base->GetMesh();
    // A vertex normal, a second parameter, a link count and a closing edge
    // that no chain's mesh writes.
    const std::vector<void (*)(CMesh&)> changes = {
        [](CMesh& mesh) { mesh.SetVertexNormal(0, CVector(0, 0, 1, 0)); },
        [](CMesh& mesh) { mesh.GetVertex(1)->m_secondParam = 0.5f; },
        [](CMesh& mesh) { mesh.GetVertex(1)->m_linkCount = 7; },
        [](CMesh& mesh) { mesh.AppendEdge(mesh.GetVertex(1), mesh.GetVertex(0)); },
    };
    for (auto change : changes) {
        CLine line(*base);
        change(line.GetMesh());
        CLine read;
        ASSERT_TRUE(ReadsAsAWholeRead(RecordOf(line), read));
        EXPECT_FALSE(read.IsMeshPending());
    }
}
