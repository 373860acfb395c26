/*
 * Drives curves, and at the end circles and arcs, through drawing, caching and DXF export, and
 * checks what comes out. Two kinds of sink take the output: a recording renderer that keeps the
 * paths it is handed, and pixel canvases compared by snapshot. Protected figure state is reached
 * through member pointers, so the tests can put a plain curve into a pending state without
 * building it. The fixture sets the identity view before each test, and the view transform, the
 * DXF handle registry and the C locale are state shared between tests, so helpers and tests reset
 * or restore them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/pixel_canvas.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/CTVector.h"
#include "mesh/mesh_builders.h"
#include "platform/render/IRenderer.h"
#include "platform/render_types.h"

namespace {

// The using declarations make protected CFigure members nameable from outside. A pointer such as
// &CurveProbe::m_box still has the type CAABB CFigure::*, so it can be applied to a plain CBezier.
// Tests rely on that, because an object of this subclass is not treated as a simple line.
struct CurveProbe : CBezier {
    using CFigure::m_buildPending;
    using CFigure::m_filled;
    using CFigure::CachedStrokePath;
    using CFigure::CachedFillPath;
    using CFigure::m_box;
    using CFigure::m_redrawMark;
};

// The stroke path of any curve (the probe only opens the accessor).
std::int64_t StrokeRevision(const CBezier& c) {
    // The explicit CFigure member-pointer type lets the accessor be called on any CBezier, not
    // just on a probe. The revision it returns is compared before and after a change to tell
    // whether the cached path was rebuilt.
    const PathGeometry& (CFigure::*stroke)() const = &CurveProbe::CachedStrokePath;
    return (c.*stroke)().revision;
}

class BezierDrawTest : public ::testing::Test {
protected:
    // One test applies a pan and leaves it in place, so the view has to be set again here or later
    // pixel and path checks would start from a shifted view.
    void SetUp() override { UseIdentityView(); }
};

// Seven points make two cubic segments that share the fourth point: indices 0 to 3 and 3 to 6.
// With closed set, the last point falls on the first one.
std::vector<CVector> Chain7(bool closed = false) {
    return {{0, 0, 0},    {10, 30, 0},  {20, 30, 0}, {30, 0, 0},
            {40, -30, 0}, {50, -30, 0}, closed ? CVector(0, 0, 0) : CVector(60, 0, 0)};
}

// Counts what a curve asks of the renderer.
struct CountingRenderer : vrk::IRenderer {
    // Paths are stored by value, so a recorded stroke stays as it was even when the figure later
    // rebuilds its cached path. The lists grow over several Render calls until a new renderer is
    // used.
    std::vector<PathGeometry> strokes;
    std::vector<RectD> rectangles;
    int fills = 0;
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D&) override {}
    void PushTransform() override {}
    void PopTransform() override {}
    // Polyline, polygon, ellipse and dot calls are accepted but leave no trace, so an empty
    // strokes list says that no StrokePath came in, not that nothing at all was drawn.
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD& box, const FillStyle&, const PaintStyle*) override { rectangles.push_back(box); }
    void DrawDot(const PointD&, const RgbaColor&) override {}
    std::vector<PathGeometry> fillPaths;
    void FillPath(const PathGeometry& path, const FillStyle&) override {
        ++fills;
        fillPaths.push_back(path);
    }
    void StrokePath(const PathGeometry& path, const PaintStyle&) override { strokes.push_back(path); }
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
};

// Into a 120 x 80 canvas under the identity view (screen x = x + 550,
// screen y = -y - 425).
void OnCanvas(std::vector<CVector>& points) {
    // Traced for the point (30, 0): it becomes (-510, -470), which lands on screen at (40, 45). In
    // general the screen position is (x + 10, y + 45), so the y values of Chain7, -30 to 30, fall
    // on rows 15 to 75 of the 80.
    for (CVector& p : points) {
        p.x -= 540;
        p.y = -p.y - 470;
    }
}

int Count(const PathGeometry& path, int kind) {
    int n = 0;
    for (const PathSegment& s : path.segments)
        n += static_cast<int>(s.kind) == kind;
    return n;
}

// A chain needs degree 3 and 3n + 1 points: 4, 7 and 10 pass, 3 and 5 do not. When the knot count
// equals points + degree + 1, the knots count too and must repeat three times at inner joints.
TEST_F(BezierDrawTest, ChainTruthTable) {
    struct Row {
        int points;
        int degree;
        int knots; // -1: points + degree + 1
        bool chain;
    };
    // 50 knots match points + degree + 1 in none of these rows, so there the answer rests on point
    // count and degree alone.
    const Row rows[] = {
        {3, 3, 50, false}, {4, 3, 50, true},  {5, 3, 50, false}, {7, 3, 50, true},
        {7, 2, -1, false}, {7, 3, -1, true}, {4, 3, -1, true},  {10, 3, 50, true},
    };
    for (const Row& row : rows) {
        CBezier c;
        c.controlPoints.assign(row.points, CVector(1, 2, 0));
        c.uDegree = row.degree;
        c.uKnots.assign(row.knots < 0 ? row.points + row.degree + 1 : row.knots, 0.0);
        if (row.knots < 0) {
            // Clamped uniform knots: chains only with triple inner knots.
            const int k = row.points + row.degree + 1;
            // For 7 points of degree 3, k is 11 and the loop gives four 0.0, three 0.5 and four
            // 1.0: one triple inner knot, hence a chain.
            for (int i = 0; i < k; ++i)
                c.uKnots[i] = i < 4 ? 0.0 : (i >= k - 4 ? 1.0 : 0.5);
        }
        EXPECT_EQ(c.IsBezierChain(), row.chain) << row.points << " " << row.degree << " " << row.knots;
    }
    CBezier triples;
    triples.controlPoints = Chain7();
    triples.uKnots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    EXPECT_TRUE(triples.IsBezierChain());
    // Breaks the triple at 1 while the knot count stays at the exact 11, so the knots alone turn
    // the answer to false.
    triples.uKnots[5] = 1.5;
    EXPECT_FALSE(triples.IsBezierChain());
}

TEST_F(BezierDrawTest, SimpleLineAndNeedsBuild) {
    CurveProbe pending; // a subclass: never the plain-curve paths
    pending.controlPoints = Chain7();
    EXPECT_FALSE(pending.IsSimpleLine());
    CBezier c;
    c.controlPoints = Chain7();
    EXPECT_TRUE(c.IsSimpleLine());
    EXPECT_FALSE(c.NeedsBuild()); // not pending
    // Sets the protected flag on a plain CBezier; a CurveProbe would not do, since it has just
    // been shown to fail IsSimpleLine.
    c.*(&CurveProbe::m_buildPending) = 1;
    EXPECT_TRUE(c.NeedsBuild());
    c.controlPoints.resize(5); // no chain, no exact knots
    EXPECT_FALSE(c.NeedsBuild());
    c.uDegree = 2;
    // Five points of degree 2 need 5 + 2 + 1 = 8 knots, and eight are given, so the curve counts
    // as a B-spline again.
    c.uKnots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    EXPECT_TRUE(c.NeedsBuild()); // a B-spline samples
    c.isSurface = true;
    EXPECT_FALSE(c.IsSimpleLine());
}

TEST_F(BezierDrawTest, PendingCurvesRenderFromControlData) {
    CountingRenderer renderer;
    // A 1 x 1 pixel curve: a one-pixel box.
    CBezier tiny;
    tiny.controlPoints = {{0, 0, 0}, {0.2, 0.5, 0}, {0.5, 0.5, 0}, {1, 1, 0}};
    tiny.*(&CurveProbe::m_buildPending) = 1;
    // The curve is never built here, so the test fills in the bounding box by hand, growing it
    // from the control points after a reset.
    tiny.*(&CurveProbe::m_box) = CAABB();
    (tiny.*(&CurveProbe::m_box)).Reset();
    for (const CVector& p : tiny.controlPoints)
        (tiny.*(&CurveProbe::m_box)).Update(p);
    tiny.Render(&renderer);
    ASSERT_EQ(renderer.rectangles.size(), 1u);
    EXPECT_TRUE(renderer.strokes.empty());

    // Sample counts of a pending B-spline by its projected size.
    struct Row {
        double w, h;
        int samples;
    };
    // The curve has the same shape in each row and just its extent differs. Five points of degree
    // 2 with eight knots keep it an exact B-spline and not a chain, so it has to be sampled.
    for (const Row& row : {Row{30, 15, 30}, Row{6, 6, 12}, Row{400, 300, 150}}) {
        CBezier s;
        s.uDegree = 2;
        s.controlPoints = {{0, 0, 0}, {row.w / 2, row.h, 0}, {row.w, 0, 0}, {row.w, row.h, 0}, {0, row.h, 0}};
        s.uKnots = {0, 0, 0, 0.3, 0.6, 1, 1, 1};
        s.*(&CurveProbe::m_buildPending) = 1;
        CAABB& box = s.*(&CurveProbe::m_box);
        box.Reset();
        box.Update(CVector(0, 0, 0));
        box.Update(CVector(row.w, row.h, 0));
        CountingRenderer r;
        s.Render(&r);
        ASSERT_EQ(r.strokes.size(), 1u) << row.w;
        // The first sample starts the path and adds no line, so n samples give n - 1 line
        // segments: 30 samples for the 30 x 15 curve mean 29.
        EXPECT_EQ(Count(r.strokes[0], kPathLineTo), row.samples - 1) << row.w;
    }
}

TEST_F(BezierDrawTest, ChainPathsAreKeptUntilSomethingChanges) {
    CBezier c;
    c.controlPoints = Chain7(true);
    c.SetFilled(1);
    c.*(&CurveProbe::m_buildPending) = 1;
    CAABB& box = c.*(&CurveProbe::m_box);
    box.Reset();
    for (const CVector& p : c.controlPoints)
        box.Update(p);
    CountingRenderer r;
    c.Render(&r);
    ASSERT_EQ(r.strokes.size(), 1u);
    EXPECT_EQ(Count(r.strokes[0], kPathBezierTo), 2); // two cubic segments
    EXPECT_TRUE(r.strokes[0].closed);
    EXPECT_EQ(r.fills, 1);
    // From here one input changes at a time, followed by a render and a comparison with the
    // revision just before it, so a failure points at the input that did not refresh the path.
    const std::int64_t revision = StrokeRevision(c);
    c.Render(&r);
    EXPECT_EQ(StrokeRevision(c), revision); // kept

    c.controlPoints[2].x += 1; // a moved point
    c.Render(&r);
    const std::int64_t moved = StrokeRevision(c);
    EXPECT_NE(moved, revision);
    c.SetFilled(0); // the fill
    c.Render(&r);
    const std::int64_t unfilled = StrokeRevision(c);
    EXPECT_NE(unfilled, moved);
    CTVector pan; // a pan
    pan.Translate(CVector(5, 0, 0));
    // Changes the shared view, not the curve. The pan stays in force for the rest of this test,
    // where the checks count segments and do not look at coordinates.
    pan.Apply();
    c.Render(&r);
    EXPECT_NE(StrokeRevision(c), unfilled);

    // Built: the chain is still stroked exactly from its control points.
    CDC dc;
    c.Build(&dc);
    CountingRenderer built;
    c.Render(&built);
    ASSERT_EQ(built.strokes.size(), 1u);
    EXPECT_EQ(Count(built.strokes[0], kPathBezierTo), 2);
    CBezier surface;
    surface.isSurface = true;
    CountingRenderer none;
    surface.Render(&none);
    EXPECT_TRUE(none.strokes.empty() && none.rectangles.empty());
}

TEST_F(BezierDrawTest, GdiDrawingAndXorPassesRestoreThePixels) {
    PixelCanvas canvas(120, 80);
    CBezier c;
    c.controlPoints = Chain7();
    OnCanvas(c.controlPoints);
    c.Draw(&canvas.dc);
    const auto drawn = canvas.Snapshot();
    PixelCanvas blank(120, 80);
    EXPECT_NE(drawn, blank.Snapshot());

    // The rubber band and the after-transform pass drawn twice erase themselves.
    PixelCanvas band(120, 80);
    const auto before = band.Snapshot();
    CBezier pen;
    pen.controlPoints = c.controlPoints;
    pen.screenPointCount = -1;
    EXPECT_TRUE(pen.DrawRubberBand(0, &band.dc, CVector()));
    EXPECT_NE(band.Snapshot(), before);
    pen.DrawPenRubberBand(0, &band.dc, CVector()); // erases the last, draws again
    // Drops the remembered screen points so that the next call has no previous curve to erase. Its
    // single pass then falls on the curve still visible and removes it; an erase plus a redraw
    // would leave the curve on the canvas.
    pen.screenPoints.clear();
    pen.screenPointCount = -1;
    pen.*(&CurveProbe::m_redrawMark) = 0;
    pen.DrawPenRubberBand(0, &band.dc, CVector());
    EXPECT_EQ(band.Snapshot(), before);
    CBezier empty;
    EXPECT_FALSE(empty.DrawRubberBand(0, &band.dc, CVector()));

    PixelCanvas after(120, 80);
    const auto clean = after.Snapshot();
    c.SetGroupSelected(1); // keeps the XOR mode between the passes
    c.AfterTransform(&after.dc);
    EXPECT_NE(after.Snapshot(), clean);
    c.AfterTransform(&after.dc);
    EXPECT_EQ(after.Snapshot(), clean);
}

TEST_F(BezierDrawTest, ClippedCurveDrawsAClippedCopyOnly) {
    PixelCanvas canvas(120, 80);
    CBezier c;
    c.controlPoints = Chain7();
    OnCanvas(c.controlPoints);
    CDC dc;
    c.BuildCurve(&dc);
    CBezier clipper;
    // The first and last control points coincide, so this single cubic segment is a closed loop
    // and encloses an area to clip against.
    clipper.controlPoints = {{-10, -10, 0}, {200, -10, 0}, {200, 200, 0}, {-10, -10, 0}};
    OnCanvas(clipper.controlPoints);
    clipper.BuildCurve(&dc);
    c.AddClipFigure(&clipper);
    c.SetTransformHandles(1);
    const std::vector<CVector> before = c.controlPoints;
    c.Draw(&canvas.dc);
    EXPECT_EQ(c.controlPoints.size(), before.size()); // the figure itself is untouched
    // No reference cross at the reference point.
    const CPoint ref = c.controlPoints[3].ToScreenPoint();
    c.SetReferencePoint(c.controlPoints[3]);
    c.Draw(&canvas.dc);
    EXPECT_TRUE(canvas.IsWhite(ref.x, ref.y + 14)); // no reference cross
    EXPECT_FALSE(c.IsSimpleLine());
    // The clipper is declared after c and is therefore destroyed first, so the link is taken off
    // while both figures still exist.
    c.RemoveClipFigure(&clipper);
}

std::string Dxf(CBezier& c) {
    // The registry is shared by all exports. Starting it afresh lets two exports of the same
    // figure give identical text, which the locale comparison depends on.
    DxfHandleRegistry::Instance().Reset();
    DxfWriter w;
    c.ExportDxf(w);
    return w.Text();
}

TEST_F(BezierDrawTest, DxfSplinesAndPolylines) {
    CBezier four;
    four.controlPoints = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, -3e-11, 0}};
    const std::string spline = Dxf(four);
    EXPECT_NE(spline.find("  0\r\nSPLINE\r\n"), std::string::npos);
    // Four points of degree 3 are written with 4 + 3 + 1 = 8 knots: group 71 holds the degree, 72
    // the knot count and 73 the control point count.
    EXPECT_NE(spline.find("100\r\nAcDbSpline\r\n210\r\n0.0\r\n220\r\n0.0\r\n230\r\n1.0\r\n 70\r\n     8\r\n"
                          " 71\r\n     3\r\n 72\r\n     8\r\n 73\r\n     4\r\n 74\r\n     0\r\n"
                          " 42\r\n1e-10\r\n 43\r\n1e-10\r\n 40\r\n0.0\r\n"),
              std::string::npos)
        << spline;
    EXPECT_NE(spline.find(" 40\r\n1.0\r\n 10\r\n0.0\r\n"), std::string::npos);
    EXPECT_NE(spline.find(" 10\r\n3.0\r\n 20\r\n0.0\r\n"), std::string::npos); // -3e-11 is 0

    CBezier seven;
    seven.controlPoints = Chain7();
    seven.uDegree = 2;
    // Degree 2 would need 7 + 2 + 1 = 10 knots and gets 11, so the stored degree and knots are
    // passed over. Seven points still form two cubic segments, so the export has degree 3 and 7 +
    // 3 + 1 = 11 knots, with the inner joint as a triple 1.0.
    seven.uKnots.assign(7 + 2 + 2, 0.0); // one too many: no B-spline
    const std::string chain = Dxf(seven);
    EXPECT_NE(chain.find(" 71\r\n     3\r\n 72\r\n    11\r\n"), std::string::npos);
    EXPECT_NE(chain.find(" 40\r\n1.0\r\n 40\r\n1.0\r\n 40\r\n1.0\r\n 40\r\n2.0\r\n"), std::string::npos);

    CBezier six;
    six.uDegree = 3;
    six.controlPoints.assign(6, CVector(1, 1, 0));
    // Six points are no chain, but 6 + 3 + 1 = 10 knots fit exactly, so the curve's own knot
    // values are written out unchanged, including an end value of 2.
    six.uKnots = {0, 0, 0, 0, 0.3, 0.7, 2, 2, 2, 2};
    const std::string bspline = Dxf(six);
    EXPECT_NE(bspline.find(" 72\r\n    10\r\n"), std::string::npos);
    EXPECT_NE(bspline.find(" 40\r\n0.3\r\n 40\r\n0.7\r\n 40\r\n2.0\r\n"), std::string::npos);

    CBezier five;
    five.controlPoints = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}, {40, 0, 0}};
    five.uDegree = 1;
    five.uKnots = {0, 0, 0.25, 0.5, 0.75, 1, 1};
    CDC dc;
    // The outline has to be built while the seven knots still fit (5 + 1 + 1). The eighth knot
    // added next rules out a spline, and five points are no chain, so the export falls back on
    // this outline as an open polyline.
    five.BuildCurve(&dc);
    five.uKnots.push_back(1); // no longer exact: its outline goes out
    const std::string poly = Dxf(five);
    EXPECT_EQ(poly.find("SPLINE"), std::string::npos);
    EXPECT_NE(poly.find("LWPOLYLINE\r\n"), std::string::npos);
    EXPECT_NE(poly.find(" 70\r\n     0\r\n"), std::string::npos);

    CBezier one;
    one.controlPoints = {{1, 1, 0}};
    EXPECT_EQ(Dxf(one), "");

    // The same text under a comma-decimal locale.
    const std::string before = Dxf(four);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The string returned by setlocale may be overwritten by the next call, so it is copied before
    // the locale changes.
    const std::string saved = old ? old : "C";
    // A null result means that the locale is not installed; the comparison is then skipped and the
    // test still passes. EXPECT rather than ASSERT inside lets the restoring call run even after a
    // mismatch.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(Dxf(four), before);
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

} // namespace

namespace {
// Coordinates are compared exactly, without a tolerance, because both paths should come from the
// same samples. The revision is left out, as it tells when a path was cached and not what it looks
// like.
bool SamePath(const PathGeometry& a, const PathGeometry& b) {
    if (a.closed != b.closed || a.segments.size() != b.segments.size()) return false;
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
        const PathSegment& s = a.segments[i];
        const PathSegment& t = b.segments[i];
        if (s.kind != t.kind || s.p0.x != t.p0.x || s.p0.y != t.p0.y || s.p1.x != t.p1.x || s.p1.y != t.p1.y ||
            s.p2.x != t.p2.x || s.p2.y != t.p2.y)
            return false;
    }
    return true;
}
} // namespace

// A built circle or arc whose mesh waits is painted and outlined from its
// samples exactly as with its mesh made, and painting makes no mesh; moved,
// it is painted where it went.
TEST_F(BezierDrawTest, AWaitingMeshPaintsAsTheMadeOne) {
    auto arc = std::make_unique<CCercle>();
    ASSERT_TRUE(MakeArcCurveDeferred(arc.get(), CVector(30, 20, 0), CVector(70, 20, 0), 2.5));
    std::vector<std::unique_ptr<CCercle>> figures;
    figures.push_back(CCercle::FromCentreRadius(CVector(10, 20, 0), 40.0f));
    figures.push_back(std::move(arc));
    // One filled circle and one unfilled arc, set before cloning so that each clone starts with
    // the same fill. The flip in step 2 then covers both directions, on to off and off to on.
    figures.back()->SetFilled(0);
    figures.front()->SetFilled(1);
    for (std::unique_ptr<CCercle>& waiting : figures) {
        const std::unique_ptr<CFigure> made = waiting->Clone(); // asks for the mesh
        // Deferring has to come before Build, which then leaves the mesh pending. The two
        // assertions make sure that the pair really differs, since otherwise the comparisons below
        // would prove nothing.
        waiting->DeferBuild();
        waiting->Build(nullptr);
        ASSERT_TRUE(waiting->IsMeshPending());
        ASSERT_FALSE(made->IsMeshPending());
        // Step 0 paints the figures as built, step 1 after the move, and step 2 after the fill has
        // been flipped at the new place.
        for (int step = 0; step < 3; ++step) {
            if (step == 2) {
                // The fill turned on or off after a paint.
                waiting->SetFilled(waiting->IsFilled() ? 0 : 1);
                made->SetFilled(made->IsFilled() ? 0 : 1);
            }
            CountingRenderer a, b;
            waiting->Render(&a);
            made->Render(&b);
            EXPECT_TRUE(waiting->IsMeshPending()) << step;
            ASSERT_EQ(a.strokes.size(), 1u) << step;
            ASSERT_EQ(b.strokes.size(), 1u) << step;
            EXPECT_TRUE(SamePath(a.strokes[0], b.strokes[0])) << step;
            // Equal fill counts also mean equally long fillPaths lists, which keeps the index into
            // b.fillPaths within range; hence ASSERT and not EXPECT.
            ASSERT_EQ(a.fills, b.fills) << step;
            for (std::size_t k = 0; k < a.fillPaths.size(); ++k)
                EXPECT_TRUE(SamePath(a.fillPaths[k], b.fillPaths[k])) << step;
            const OutlinePolylines mine = waiting->GetOutlinePolylines(), its = made->GetOutlinePolylines();
            // Checked again because reading the outline, like painting, must not cause the mesh to
            // be made.
            EXPECT_TRUE(waiting->IsMeshPending()) << step;
            ASSERT_EQ(mine.size(), its.size()) << step;
            for (std::size_t k = 0; k < mine.size(); ++k) {
                ASSERT_EQ(mine[k].size(), its[k].size()) << step;
                for (std::size_t i = 0; i < mine[k].size(); ++i)
                    EXPECT_TRUE(mine[k][i].x == its[k][i].x && mine[k][i].y == its[k][i].y) << step << " " << i;
            }
            // Both moved alike, then painted again: the waiting one anew.
            if (step == 0) {
                waiting->Move(CVector(7, -3, 0));
                made->Move(CVector(7, -3, 0));
                // Asks the moved clone for its mesh before the next paint, so that step 1 again
                // compares a waiting figure with one whose mesh exists.
                made->GetMesh();
            }
        }
    }
}
