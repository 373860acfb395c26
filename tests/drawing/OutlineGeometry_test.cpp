/*
 * Checks the outline helpers: inside tests, picking, grid paths, connector ends, stroke outlines
 * and selection marks. Most tests build a figure from polylines through FigureOf and ask the
 * helpers about it. The inside tests take their expected answers from a slower route, walking the
 * mesh into chains with MeshOutlinePolylines and giving those to PointInOutline, so a mesh has to
 * be walked again after an edit. Long outlines are also asked repeatedly, because their answers
 * may come from points kept since an earlier call.
 */
#include "drawing/OutlineGeometry.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "figures/blocks/CLibS.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Five points, the last equal to the first, which is what makes the polyline count as closed. With
// a positive side the corners run counterclockwise when y points up.
OutlinePoints Square(double x, double y, double side) {
    return {CVector(x, y, 0), CVector(x + side, y, 0), CVector(x + side, y + side, 0),
            CVector(x, y + side, 0), CVector(x, y, 0)};
}

std::unique_ptr<CFigure> FigureOf(const OutlinePolylines& outline) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines(outline);
    return figure;
}

// A figure whose stored box is empty whatever its outline.
struct EmptyBoxFigure : CFigure {
    // The pick has to treat an empty box as telling it nothing and go on to the outline, instead
    // of rejecting the figure by its box.
    CAABB GetBoundingBox() override { return CAABB(); }
};

void SetConnectorMark(CFigure& figure) {
    // The attributes are set as a whole, so they are read first and written back with one field
    // changed; a fresh struct would reset the others. SetFillRule works the same way.
    FigureSectionAttributes a = figure.GetSectionAttributes();
    a.connector = 1;
    figure.SetSectionAttributes(a);
}

void SetFillRule(CFigure& figure, std::uint32_t rule) {
    FigureSectionAttributes a = figure.GetSectionAttributes();
    a.fillRule = rule;
    figure.SetSectionAttributes(a);
}

// A stroke of constant width 2 along the x axis from 0 to 10.
StrokeRecipeData StraightStroke() {
    StrokeRecipeData recipe;
    recipe.kind = StrokeRecipeData::kConstantWidth;
    recipe.constantWidth = 2.0;
    // Inner control points at one and two thirds make the cubic a straight line that is run
    // through at even speed.
    recipe.path = {{0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}};
    return recipe;
}
} // namespace

TEST(OutlineGeometryTest, InsideTestRunsOneEvenOddRuleOverEveryLoop) {
    auto ring = FigureOf({Square(0, 0, 10), Square(3, 3, 4)});
    // The small square spans 3 to 7, so (5, 5) is inside both loops and even-odd puts it outside,
    // while (8.5, 5) is inside the large one alone. A NaN coordinate answers false.
    const struct {
        double x, y;
        bool inside;
    } cases[] = {{1, 1, true},    {5, 5, false},    {8.5, 5, true},  {11, 5, false},
                 {-1, -1, false}, {kNaN, 5, false}, {5, kNaN, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PointInFigureOutline(ring.get(), CVector(c.x, c.y, 0)), c.inside) << c.x << " " << c.y;

    // Three points (an open triangle) never hold a point.
    auto triangle = FigureOf({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0)}});
    // (1, 1) does lie within the triangle, so the false comes from the number of points and not
    // from the position.
    EXPECT_FALSE(PointInFigureOutline(triangle.get(), CVector(1, 1, 0)));
    EXPECT_FALSE(
        PointInOutline({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0)}}, CVector(1, 1, 0)));
    EXPECT_FALSE(PointInFigureOutline(nullptr, CVector(1, 1, 0)));
    EXPECT_FALSE(PointInFigureOutline(std::make_unique<CFigure>().get(), CVector(0, 0, 0)));
}

// Meshes whose edges (given as vertex index pairs, in list order) follow one
// another or not: the inside test answers as the even-odd rule over the
// walked chains, whether the chains come in list order or need the walk.
TEST(OutlineGeometryTest, InsideTestAnswersTheWalkedChainsInAnyEdgeOrder) {
    // Indices 0 to 3 are the corners of the large square, 4 to 7 those of the small one within it,
    // and 8 is a point off to the right.
    const std::vector<CVector> points = {CVector(0, 0, 0),  CVector(10, 0, 0), CVector(10, 10, 0),
                                         CVector(0, 10, 0), CVector(3, 3, 0),  CVector(7, 3, 0),
                                         CVector(7, 7, 0),  CVector(3, 7, 0),  CVector(20, 5, 0)};
    using Edges = std::vector<std::pair<int, int>>;
    // A chain counts from four points on, with a repeated start included. So 0, 1, 2, 0 counts as
    // a triangle, while 0, 8, 0 does not. In the last case the walk stops on returning to 0, and
    // the rest, 0, 3, 2, is a chain of three that adds nothing.
    const Edges cases[] = {
        {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}, // two loops in order
        {{5, 6}, {0, 1}, {2, 3}, {7, 4}, {1, 2}, {4, 5}, {3, 0}, {6, 7}}, // the same shuffled
        {{0, 1}, {1, 2}, {2, 3}},                                         // open: closed by its ends
        {{0, 1}, {1, 2}, {4, 5}, {2, 3}, {5, 6}, {6, 7}, {7, 4}},         // an open chain goes on later
        {{0, 8}, {8, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}},                 // two edges never count
        {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 2}},                         // a chain ends at its start
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        CFigure figure;
        CMesh& mesh = figure.GetMesh();
        std::vector<CVertex*> vertices;
        for (const CVector& p : points)
            vertices.push_back(mesh.AddVertex(new CVertex(p, 0, 0, -1)));
        // The new edges are not stored here: building one on two vertices is what links it into
        // their mesh. They are created in the order of the case, which is the list order under
        // test.
        int id = 0;
        for (const auto& [a, b] : cases[c])
            new CEdge(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)], id++);
        const OutlinePolylines walked = MeshOutlinePolylines(mesh);
        // Samples fall on halves and the vertices on whole numbers, so none hits a vertex or an
        // upright or level side.
        for (double x = -1.5; x < 12; x += 1)
            for (double y = -1.5; y < 12; y += 1)
                EXPECT_EQ(PointInFigureOutline(&figure, CVector(x, y, 0)), PointInOutline(walked, CVector(x, y, 0)))
                    << "case " << c << " at " << x << " " << y;
    }
}

// Outlines of hundreds of points, where the walk reads its vertices far
// ahead of the edge it is at: a wavy ring with a wavy hole, the same with an
// open wavy chain after them, and the same built with its first two edges
// swapped (so that the chains need the walk). Each gives the even-odd answer
// of its walked chains.
TEST(OutlineGeometryTest, InsideTestOfLongOutlinesAnswersTheWalkedChains) {
    // A circle with nine waves. The ring runs between radius 88 and 112, the hole between 42 and
    // 58 and the later chain between 70 and 80, so the three never cross. The open chain still
    // counts as a loop, closed from its last point to its first.
    const auto wavy = [](int n, double radius, double wave, bool closed) {
        OutlinePoints points;
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            const double r = radius + wave * std::sin(9 * a);
            points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
        }
        if (closed) points.push_back(points.front());
        return points;
    };
    const OutlinePolylines ring = {wavy(500, 100, 12, true), wavy(300, 50, 8, true)};
    OutlinePolylines withChain = ring;
    withChain.push_back(wavy(200, 75, 5, false));
    for (int c = 0; c < 3; ++c) {
        const OutlinePolylines& outline = c == 0 ? ring : withChain;
        CFigure figure;
        CMesh& mesh = figure.GetMesh();
        std::vector<std::pair<CVertex*, CVertex*>> edges;
        for (const OutlinePoints& polyline : outline) {
            // A closed polyline repeats its first point, which must not become a second vertex:
            // the 501 points of the ring give 500 vertices, and the 500th edge leads from the last
            // back to the first. The open chain has 200 vertices and 199 edges.
            const std::size_t n = IsClosedPolyline(polyline) ? polyline.size() - 1 : polyline.size();
            std::vector<CVertex*> vertices;
            for (std::size_t i = 0; i < n; ++i)
                vertices.push_back(mesh.AddVertex(new CVertex(polyline[i], 0, 0, -1)));
            for (std::size_t i = 0; i + 1 < n; ++i)
                edges.emplace_back(vertices[i], vertices[i + 1]);
            if (n < polyline.size()) edges.emplace_back(vertices.back(), vertices.front());
        }
        // The list now starts with the edge from vertex 1 to 2, followed by the one from 0 to 1,
        // so an edge no longer starts where the one before it ended.
        if (c == 2) std::swap(edges[0], edges[1]);
        int id = 0;
        for (const auto& [a, b] : edges)
            new CEdge(a, b, id++);
        const OutlinePolylines walked = MeshOutlinePolylines(mesh);
        for (double x = -120; x <= 120; x += 7.5)
            for (double y = -118; y <= 118; y += 11)
                EXPECT_EQ(PointInFigureOutline(&figure, CVector(x, y, 0)), PointInOutline(walked, CVector(x, y, 0)))
                    << "case " << c << " at " << x << " " << y;
    }
}

// Many short chains in one long mesh, listed and not: a grid of squares,
// nested pairs among them, with two-edge chains between them that never
// count. Tested three times (in place, then from the copy made and kept).
TEST(OutlineGeometryTest, InsideTestOfManyShortChainsAnswersTheWalkedChains) {
    for (const bool reversed : {false, true}) {
        OutlinePolylines outline;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                // Squares of side 8 at a spacing of 10 leave gaps of 2. The nested square, 2 to 6
                // within its cell, cuts a hole, and the there-and-back chain at 9 stands in the
                // gap, where it would show if it were counted.
                outline.push_back(Square(i * 10.0, j * 10.0, 8));
                if ((i + j) % 3 == 0) outline.push_back(Square(i * 10.0 + 2, j * 10.0 + 2, 4));
                if ((i * j) % 5 == 0)
                    outline.push_back({CVector(i * 10.0 + 9, j * 10.0, 0), CVector(i * 10.0 + 9, j * 10.0 + 9, 0),
                                       CVector(i * 10.0 + 9, j * 10.0, 0)});
            }
        // A square has four edges. The first cell has i + j = 0 and so gets a nested square: edges
        // 0 to 3 are the outer one, 4 to 7 the nested one, and edge 5 belongs to the latter.
        auto figure = FigureOf(outline);
        // An edge of the second square turned round: the chains no longer
        // come in list order.
        if (reversed) figure->GetMesh().GetEdge(5)->Reverse();
        const OutlinePolylines walked = MeshOutlinePolylines(figure->GetMesh());
        for (int round = 0; round < 3; ++round)
            for (double x = -1.5; x < 121; x += 1.75)
                for (double y = -1.5; y < 121; y += 4.5)
                    ASSERT_EQ(PointInFigureOutline(figure.get(), CVector(x, y, 0)), PointInOutline(walked, CVector(x, y, 0)))
                        << reversed << " round " << round << " at " << x << " " << y;
    }
}

// A long outline answers from a copy of its points kept with its mesh: each
// kind of edit made after a first round of tests changes some answers (a
// dent at the ring's vertex on the x axis, a smaller ring, or the square
// hole's chain cut to pieces too short to count), and every answer after it
// is the walked chains' of the edited mesh.
TEST(OutlineGeometryTest, InsideTestOfALongOutlineFollowsEveryEditAfterIt) {
    constexpr int kPoints = 400;
    // Scales about the origin. The last diagonal entry stays 1, so w is left alone.
    const auto scale = [](CMesh& mesh, double k) {
        const double m[4][4] = {{k, 0, 0, 0}, {0, k, 0, 0}, {0, 0, k, 0}, {0, 0, 0, 1}};
        mesh.TransformVertices(m);
    };
    using Edit = std::function<void(CFigure&, CVertex* onAxis, CEdge* holeSide)>;
    // The edits reach the mesh by different routes, from a bare write to a coordinate up to
    // replacing the whole mesh, and the kept points must go stale by all of them. Removing the
    // hole's side leaves one chain of two points and one of three; reversing it leaves two of two
    // and one of three. All are under four points, so the hole fills in.
    const struct {
        const char* name;
        Edit edit;
    } edits[] = {
        {"a coordinate written", [](CFigure&, CVertex* v, CEdge*) { v->m_position.x = 80; }},
        {"a coordinate moved", [](CFigure&, CVertex* v, CEdge*) { v->m_position.x -= 20; }},
        {"the position assigned", [](CFigure&, CVertex* v, CEdge*) { v->m_position = CVector(80, 0, 0); }},
        {"the position set", [](CFigure&, CVertex* v, CEdge*) { v->SetPosition(CVector(80, 0, 0)); }},
        {"the vertices transformed", [&](CFigure& f, CVertex*, CEdge*) { scale(f.GetMesh(), 0.5); }},
        {"an edge reversed", [](CFigure&, CVertex*, CEdge* side) { side->Reverse(); }},
        {"an edge removed", [](CFigure& f, CVertex*, CEdge* side) { f.GetMesh().RemoveEdge(side->GetId()); }},
        {"the mesh assigned",
         [&](CFigure& f, CVertex*, CEdge*) {
             CMesh smaller(f.GetMesh());
             scale(smaller, 0.5);
             f.GetMesh() = smaller;
         }},
    };
    // The offsets keep the probes off the x axis and the hole's sides. They also matter for the
    // dent: with the vertex moved from 100 to 80, the ring's edge crosses y = 0.5 at about x =
    // 86.4, so the probe at (92.5, 0.5) turns from inside to outside. No other probe sees that
    // edit.
    std::vector<CVector> probes;
    for (double x = -110; x <= 110; x += 10)
        for (double y = -110; y <= 110; y += 10)
            probes.emplace_back(x + 2.5, y + 0.5, 0);
    const auto answers = [&probes](CFigure& figure) {
        std::vector<bool> inside;
        for (const CVector& p : probes)
            inside.push_back(PointInFigureOutline(&figure, p));
        return inside;
    };
    OutlinePoints ring;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 6.283185307179586 * i / kPoints;
        ring.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0.0);
    }
    ring.push_back(ring.front());
    for (const auto& e : edits) {
        auto figure = FigureOf({ring, Square(-20, -20, 40)});
        // This round must come before the edit: it gives the figure the chance to keep a copy of
        // its points, which the edit then has to outdate.
        const std::vector<bool> before = answers(*figure);
        CVertex* onAxis = nullptr;
        // Exact comparison works here: cos(0) and sin(0) give exactly (100, 0), and -20 + 40 is
        // exactly 20.
        for (CVertex* v : figure->GetMesh().GetVertices())
            if (v->m_position.x == 100 && v->m_position.y == 0) onAxis = v;
        CEdge* holeSide = nullptr; // from (20, -20) to (20, 20)
        for (CEdge* edge : figure->GetMesh().GetEdges())
            if (edge->GetStart()->m_position.x == 20 && edge->GetStart()->m_position.y == -20) holeSide = edge;
        ASSERT_NE(onAxis, nullptr);
        ASSERT_NE(holeSide, nullptr);
        e.edit(*figure, onAxis, holeSide);
        const std::vector<bool> after = answers(*figure);
        // Guards the test itself. If an edit changed no answer, a stale copy would pass the
        // comparison below.
        EXPECT_NE(after, before) << e.name;
        const OutlinePolylines walked = MeshOutlinePolylines(figure->GetMesh());
        for (std::size_t k = 0; k < probes.size(); ++k)
            EXPECT_EQ(after[k], PointInOutline(walked, probes[k])) << e.name << " at " << probes[k].x << " " << probes[k].y;
    }
}

TEST(OutlineGeometryTest, ShapePickTakesTheTopmostShownShapeNearOrAroundThePoint) {
    auto open = FigureOf({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0)}});
    auto closed = FigureOf({Square(20, 0, 10)});
    auto under = FigureOf({Square(20, 0, 10)});
    auto connector = FigureOf({Square(40, 0, 10)});
    SetConnectorMark(*connector);
    auto hidden = FigureOf({Square(60, 0, 10)});
    hidden->SetLayerHiddenFlag(1);
    auto emptyBox = std::make_unique<EmptyBoxFigure>();
    emptyBox->SetMeshFromPolylines({Square(80, 0, 10)});
    // Later entries lie on top: under and closed have the same outline, and closed comes later, so
    // it is the one found.
    const std::vector<CFigure*> list = {under.get(),     open.get(),   closed.get(),
                                        connector.get(), hidden.get(), emptyBox.get()};
    const int n = static_cast<int>(list.size());
    // The tolerance is 1.5. The closed square ends at x = 30, so 31 is 1 away and hits while 33 is
    // 3 away and misses. (5, 3) is 3 from the nearest segment of the open polyline, which has no
    // inside to fall back on.
    const struct {
        double x, y;
        CFigure* found;
    } cases[] = {
        {5, 0.5, open.get()},    // near a segment of the open polyline
        {5, 3, nullptr},         // inside its bend, but it is open
        {25, 5, closed.get()},   // inside the closed square: the topmost of the two
        {31, 5, closed.get()},   // within the tolerance outside it
        {33, 5, nullptr},        // beyond the tolerance
        {45, 5, nullptr},        // a connector line is no shape
        {65, 5, nullptr},        // on a hidden layer
        {85, 5, emptyBox.get()}, // an empty box does not reject
        {500, 500, nullptr},     // nothing there
        {kNaN, 5, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindShapeAt(list, n, CVector(c.x, c.y, 0), 1.5), c.found) << c.x << " " << c.y;
    // Only the first count figures are walked; a count beyond the list is clamped.
    EXPECT_EQ(FindShapeAt(list, 2, CVector(25, 5, 0), 1.5), under.get());
    EXPECT_EQ(FindShapeAt(list, 1000, CVector(25, 5, 0), 1.5), closed.get());
    EXPECT_EQ(FindShapeAt(list, -1, CVector(25, 5, 0), 1.5), nullptr);
}

TEST(OutlineGeometryTest, PortPickGivesAShapesPortOrAConnectorLinesFraction) {
    auto shape = FigureOf({Square(0, 0, 10)});
    auto line = FigureOf({{CVector(20, 0, 0), CVector(30, 0, 0)}});
    SetConnectorMark(*line);
    auto plain = FigureOf({{CVector(40, 0, 0), CVector(50, 0, 0)}});
    const std::vector<CFigure*> list = {shape.get(), line.get(), plain.get()};
    // -5 can be neither a port nor a fraction, so a value of 0 or more shows that the call wrote
    // t. It is set again before the next pick for the same reason.
    float t = -5;
    EXPECT_EQ(FindPortFigure(list, 3, CVector(10.2, 0, 0), 0.5, &t), shape.get());
    EXPECT_GE(t, 0.0f);
    t = -5;
    // The connector runs from x = 20 to 30, so 23 is 0.3 of the way along. The 0.1 sideways is
    // within the tolerance of 0.5.
    EXPECT_EQ(FindPortFigure(list, 3, CVector(23, 0.1, 0), 0.5, &t), line.get());
    EXPECT_NEAR(t, 0.3, 1e-6);
    // An open line without the connector mark offers neither a port nor a fraction.
    EXPECT_EQ(FindPortFigure(list, 3, CVector(43, 0, 0), 0.5, &t), nullptr);
    shape->SetLayerHiddenFlag(1);
    EXPECT_EQ(FindPortFigure(list, 3, CVector(10.2, 0, 0), 0.5, &t), nullptr);
}

TEST(OutlineGeometryTest, ClipperPathsRoundHalfUpAndFollowTheFillRule) {
    // Rounded half up on the grid: 0.0005 mm is 1 unit, -0.0005 mm is 0.
    auto tiny = FigureOf({{CVector(-0.0005, -0.0005, 0), CVector(10.0005, -0.0005, 0),
                           CVector(10.0005, 10, 0), CVector(-0.0005, 10, 0), CVector(-0.0005, -0.0005, 0)}});
    // The grid has 1000 units to the millimetre: 10.0005 is 10000.5 units and goes up to 10001,
    // and -0.5 goes up to 0, where rounding away from zero would give -1. Five points go in and
    // four come out, as the repeated start is dropped.
    const GridPaths one = FigureToClipperPaths(tiny.get());
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 4u);
    for (const GridPoint& p : one[0]) {
        EXPECT_TRUE(p.x == 0 || p.x == 10001) << p.x;
        EXPECT_TRUE(p.y == 0 || p.y == 10000) << p.y;
    }
    // Two overlapping squares: even-odd leaves their overlap out, non-zero keeps it.
    auto pair = FigureOf({Square(0, 0, 10), Square(5, 5, 10)});
    // Path areas are signed by direction, hence fabs. Dividing by 1e6 turns square units into
    // square millimetres. The squares of 100 overlap in 25: even-odd gives 200 - 50 = 150,
    // non-zero 200 - 25 = 175.
    const auto area = [](const GridPaths& paths) {
        double sum = 0;
        for (const GridPath& p : paths)
            sum += std::fabs(GridPathArea(p));
        return sum / 1e6;
    };
    SetFillRule(*pair, 0);
    EXPECT_NEAR(area(FigureToClipperPaths(pair.get())), 150.0, 1e-6);
    SetFillRule(*pair, 1);
    EXPECT_NEAR(area(FigureToClipperPaths(pair.get())), 175.0, 1e-6);
    // Open polylines, points the grid cannot hold and no figure give nothing.
    EXPECT_TRUE(FigureToClipperPaths(FigureOf({{CVector(0, 0, 0), CVector(5, 0, 0), CVector(5, 5, 0)}}).get())
                    .empty());
    EXPECT_TRUE(
        FigureToClipperPaths(
            FigureOf({{CVector(0, 0, 0), CVector(1e30, 0, 0), CVector(5, 5, 0), CVector(0, 0, 0)}}).get())
            .empty());
    EXPECT_TRUE(FigureToClipperPaths(nullptr).empty());
}

TEST(OutlineGeometryTest, ConnectorEndsComeFromItsConstraintsElseFromItsShape) {
    CDraw drawing;
    CFigure* a = drawing.AddOwnedFigure(FigureOf({Square(0, 0, 10)}));
    CFigure* b = drawing.AddOwnedFigure(FigureOf({Square(50, 0, 10)}));
    CFigure* line =
        drawing.AddOwnedFigure(FigureOf({{CVector(10, 5, 0), CVector(30, 5, 0), CVector(50, 5, 0)}}));
    CFigure* ends[2];
    float params[2];
    // A value outside the expected results, so the check below shows that style was written.
    // Without constraints the ends come back null and the parameters -1.
    int style = 7;
    FindConnectorEnds(&drawing, line, ends, params, &style);
    EXPECT_EQ(ends[0], nullptr);
    EXPECT_EQ(ends[1], nullptr);
    EXPECT_EQ(params[0], -1.0f);
    EXPECT_EQ(style, 1); // three points: an elbow
    CFigure* straight = drawing.AddOwnedFigure(FigureOf({{CVector(0, 0, 0), CVector(5, 0, 0)}}));
    FindConnectorEnds(&drawing, straight, ends, params, &style);
    EXPECT_EQ(style, 0);
    CFigure* bare = drawing.AddOwnedFigure(std::make_unique<CFigure>());
    FindConnectorEnds(&drawing, bare, ends, params, &style);
    EXPECT_EQ(style, 0);

    // Any style here other than 0 reads back as 1. The row with 0 shows that the constraints
    // outrank the shape, since the line's three points alone would give 1.
    const struct {
        int style;
        int expected;
    } styles[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const auto& s : styles) {
        // Constraints of the previous round have to go first, or the ends could be read from them.
        // front() is fetched anew on each pass because the list shrinks.
        for (CFigure* f : {a, b})
            while (!f->GetConstraints().empty())
                f->TakeConstraint(f->GetConstraints().front());
        // The constraints hang on the shapes, not on the line. The 0 or 1 after the line says
        // which of its ends is meant, and so which slot of ends and params is filled. 0.25 and
        // 0.75 are exact in float, so plain equality holds.
        auto* start = new CConstraint(nullptr, nullptr);
        a->AppendConstraint(start);
        start->MakeConnector(a, 0.25f, line, 0, s.style);
        auto* end = new CConstraint(nullptr, nullptr);
        b->AppendConstraint(end);
        end->MakeConnector(b, 0.75f, line, 1, s.style);
        FindConnectorEnds(&drawing, line, ends, params, &style);
        EXPECT_EQ(ends[0], a);
        EXPECT_EQ(ends[1], b);
        EXPECT_EQ(params[0], 0.25f);
        EXPECT_EQ(params[1], 0.75f);
        EXPECT_EQ(style, s.expected) << s.style;
    }
    FindConnectorEnds(&drawing, nullptr, ends, params, &style);
    EXPECT_EQ(style, -1);
}

TEST(OutlineGeometryTest, StrokePathsOfLinesCurvesAndNothing) {
    CLine line(CVector(0, 0, 0), CVector(9, 3, 0));
    // A line is given as a cubic, its inner points at one and two thirds: (9, 3) yields (3, 1) and
    // (6, 2).
    const std::vector<PointD> straight = StrokePathPoints(&line);
    ASSERT_EQ(straight.size(), 4u);
    const double expected[4][2] = {{0, 0}, {3, 1}, {6, 2}, {9, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(straight[i].x, expected[i][0], 1e-12);
        EXPECT_NEAR(straight[i].y, expected[i][1], 1e-12);
    }
    const std::vector<CVector> chain = {CVector(0, 0, 0), CVector(1, 2, 0), CVector(3, 2, 0),
                                        CVector(4, 0, 0)};
    std::unique_ptr<CBezier> curve = CBezier::FromControlPoints(3, chain, false, nullptr);
    // If the curve were no Bezier chain, the control points compared below would mean nothing, so
    // the test stops here.
    ASSERT_TRUE(curve->IsBezierChain());
    const std::vector<PointD> controls = StrokePathPoints(curve.get());
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1].x, 1);
    EXPECT_EQ(controls[1].y, 2);
    EXPECT_TRUE(StrokePathPoints(nullptr).empty());
    CFigure empty;
    EXPECT_TRUE(StrokePathPoints(&empty).empty());
}

TEST(OutlineGeometryTest, StrokeOutlinesTakeTheirColoursFromTheSourceOrTheCall) {
    StrokeRecipeData none;
    none.kind = StrokeRecipeData::kConstantWidth;
    // The recipe has a kind but no path, so there is nothing to outline.
    EXPECT_EQ(BuildStrokeOutline(none, nullptr, 0x123456), nullptr);

    CLine source(CVector(0, 0, 0), CVector(10, 0, 0));
    source.SetStrokeColor(0x0000FF);
    source.SetPenWidth(3);
    // The source's colour wins over the one in the call. The outline is a filled area, so the
    // source's stroke colour becomes its fill too, and the pen width drops from 3 to 0 because the
    // width is now in the shape.
    std::unique_ptr<CLine> made = BuildStrokeOutline(StraightStroke(), &source, 0x123456);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetColourSet().stroke & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(made->GetColourSet().fill, 0x0000FFu);
    EXPECT_EQ(made->GetSectionAttributes().fillRule, 1u);
    EXPECT_EQ(made->GetPenWidth(), 0);
    ASSERT_NE(made->GetStrokeRecipe().recipe, nullptr);
    EXPECT_FALSE(made->GetStrokeRecipe().trusted);
    // The anchor holds one point per outline point, so the two can be matched by index.
    EXPECT_EQ(made->GetStrokeRecipe().anchor.size(), OutlinePoints2D(*made).size());

    source.SetColorByLayer(1);
    made = BuildStrokeOutline(StraightStroke(), &source, 0x123456);
    EXPECT_EQ(made->GetByLayerFlags(), 3u);

    // Without a source, a colour of all ones asks for the layer's colour: both by-layer bits and
    // the name flag are set. An ordinary colour such as 0x00FF00 sets none of them.
    made = BuildStrokeOutline(StraightStroke(), nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(made->GetByLayerFlags(), 3u);
    EXPECT_EQ(made->GetNameFlag(), 1);

    made = BuildStrokeOutline(StraightStroke(), nullptr, 0x00FF00);
    EXPECT_EQ(made->GetByLayerFlags(), 0u);
    EXPECT_EQ(made->GetNameFlag(), 0);
    EXPECT_EQ(made->GetColourSet().fill, 0x00FF00u);
}

TEST(OutlineGeometryTest, AStrokeOutlineKeepsItsRecipeWhenMovedAndLosesItWhenEdited) {
    std::unique_ptr<CLine> stroke = BuildStrokeOutline(StraightStroke(), nullptr, 0);
    ASSERT_NE(stroke, nullptr);
    EXPECT_TRUE(stroke->HasStrokePath());
    stroke->Move(CVector(5, 2, 0));
    EXPECT_TRUE(stroke->HasStrokePath());
    // The recipe has followed the move by (5, 2): its path now starts at x = 5 and ends at y = 2.
    ASSERT_NE(stroke->GetStrokeRecipe().recipe, nullptr);
    EXPECT_NEAR(stroke->GetStrokeRecipe().recipe->path.front().x, 5.0, 1e-9);
    EXPECT_NEAR(stroke->GetStrokeRecipe().recipe->path.back().y, 2.0, 1e-9);

    // One node moved on its own: no map takes the stored points there.
    const std::vector<CVector> points = stroke->GetVertexPositions();
    stroke->MoveNearestVertexTo(CVector(points[0].x + 3, points[0].y + 4, 0));
    stroke->Refresh();
    // Asked again after the recipe is gone, to check that the answer stays false.
    EXPECT_FALSE(stroke->HasStrokePath());
    EXPECT_EQ(stroke->GetStrokeRecipe().recipe, nullptr);
    EXPECT_FALSE(stroke->HasStrokePath());
}

TEST(OutlineGeometryTest, SmallQuestionsOfFiguresAndMarks) {
    auto square = FigureOf({Square(0, 0, 3)});
    EXPECT_NEAR(FigureDiagonal(square.get()), std::sqrt(18.0), 1e-12);
    EXPECT_EQ(FigureDiagonal(nullptr), 0.0);
    EXPECT_TRUE(CanCarryStroke(square.get()));
    CLibS block;
    EXPECT_FALSE(CanCarryStroke(&block));
    EXPECT_FALSE(CanCarryStroke(nullptr));

    EXPECT_TRUE(IsClosedPolyline(Square(0, 0, 1)));
    // The ends meet, but a line out and back has only three points and encloses nothing, so it is
    // not closed.
    EXPECT_FALSE(IsClosedPolyline({CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 0, 0)}));
    const OutlinePolylines back = PathsToPolylines({{{1, 2}, {3, 4}}});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0][1].x, 3);
    EXPECT_EQ(back[0][1].z, 0);
    EXPECT_EQ(back[0][1].w, 1);

    auto kept = FigureOf({Square(0, 0, 1)});
    kept->SetPicked(1);
    square->SetPicked(1);
    const std::vector<CFigure*> list = {kept.get(), square.get()};
    ClearPickedMarks(list, 2, {kept.get()}); // the flag is off: nothing changes
    EXPECT_TRUE(square->IsPicked());
    // The accessor returns a reference to state shared by all figures. While it is off, clearing
    // returns without touching a mark; a clearing that does run switches it off again, so this
    // test leaves it as it began.
    PickedMarksFlag() = true;
    ClearPickedMarks(list, 2, {kept.get()});
    EXPECT_TRUE(kept->IsPicked());
    EXPECT_FALSE(square->IsPicked());
    EXPECT_FALSE(PickedMarksFlag());

    kept->SetSelected(1);
    square->SetSelected(1);
    // Takes a single figure per call and needs no flag: a figure in the list keeps its selection,
    // one outside it loses it.
    ClearSelectedUnlessIn(kept.get(), {kept.get()});
    ClearSelectedUnlessIn(square.get(), {kept.get()});
    EXPECT_TRUE(kept->IsSelected());
    EXPECT_FALSE(square->IsSelected());
}
