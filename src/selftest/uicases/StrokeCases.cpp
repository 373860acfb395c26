// The UI command cases of strokes: the outline geometry called directly,
// Modify > Shape > Stroke to Outline, Edit Stroke Path and Sweep Along Path,
// the Calligraphic Pen tool, the MCP tools add_stroke and run_menu_command
// through the server's request handler, and the recipe a stroke figure keeps
// through save and open, a move, a stretch and a node edit.

#include "selftest/uicases/StrokeCases.h"

#include "selftest/uicases/Loops.h"
#include "selftest/uicases/UiCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/CalligraphyOutline.h"
#include "geometry/strokes/CalligraphyPen.h"
#include "geometry/strokes/OutlineToolkit.h"
#include "geometry/strokes/PointPath.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "scripting/JsonValue.h"
#include "scripting/McpServer.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "view/CCadView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// n must be at least 1, as it is the divisor. The product is formed in double before the division,
// so nothing is cut to a whole number: from -100 to 100 with n = 20 gives 21 points, 10 apart.
std::vector<PointD> LinePoints(double x1, double y1, double x2, double y2, int n) {
    std::vector<PointD> points;
    for (int k = 0; k <= n; ++k)
        points.push_back({x1 + (x2 - x1) * k / n, y1 + (y2 - y1) * k / n});
    return points;
}

McpToolReply ReadMcpToolReply(const std::string& reply) {
    McpToolReply out;
    JsonValue value;
    // An unreadable reply leaves ok at true, so callers can't rely on ok alone; AiAddStroke also
    // counts the figures after each call.
    if (!JsonValue::Parse(reply, value)) return out;
    const JsonValue* result = value.Find("result");
    if (!result) return out;
    if (const JsonValue* error = result->Find("isError"); error && error->type == JsonValue::kBool)
        out.ok = !error->boolValue;
    // Only the first content element is read. A missing, empty or non-array content leaves the
    // text empty without changing ok.
    const JsonValue* content = result->Find("content");
    if (content && content->type == JsonValue::kArray && !content->items.empty())
        out.text = content->items.front().GetString("text", "");
    return out;
}

McpToolReply CallMcpTool(const std::string& tool, const std::string& arguments) {
    // The name goes through JsonValue so that quotes and backslashes in it are escaped. The
    // arguments get no such treatment and must already be a complete JSON value.
    JsonValue name = JsonValue::FromString(tool);
    const std::string request = R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":)" +
                                name.Serialize() + R"(,"arguments":)" + arguments + "}}";
    return ReadMcpToolReply(McpServer::Instance().HandleRequest(request));
}

namespace {
constexpr double kPi = 3.14159265358979;
constexpr std::uint32_t kLayerColour = 0xFFFFFFFFu; // stroke and fill follow the layer

double Distance(const PointD& a, const PointD& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The largest distance between points of equal index; 1e9 when the counts differ.
double LargestOffset(const std::vector<PointD>& a, const std::vector<PointD>& b) {
    if (a.size() != b.size()) return 1e9;
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, Distance(a[i], b[i]));
    return most;
}

// The tolerance is absolute, in square units, so each caller picks one to suit the size of its
// area; a difference equal to it still passes.
void ExpectArea(Ctx& ctx, const char* label, double area, double want, double tolerance) {
    if (std::abs(area - want) > tolerance) ctx.fail(Format("%s: area %.1f, want %.1f", label, area, want));
}

// The closed circle of radius 100 in 360 steps, its last point the first.
std::vector<PointD> CirclePath() {
    std::vector<PointD> points;
    for (int i = 0; i <= 360; ++i)
        points.push_back({100 * std::cos(i * kPi / 180), 100 * std::sin(i * kPi / 180)});
    // Rounding keeps cos and sin at 360 degrees from giving exactly the starting values, so the
    // first point is copied to close the path exactly.
    points.back() = points.front();
    return points;
}

// Taper and smoothing are off so that the areas StrokeGeometry wants can be worked out by hand.
// The hairline is a share of the width: 0.1 of 20 is a nib 2 thick.
CalligraphyPen NibPen() {
    CalligraphyPen pen;
    pen.width = 20;
    pen.angle = 0;
    pen.hairline = 0.1;
    pen.taper = 0;
    pen.smoothing = 0;
    return pen;
}

void StrokeGeometry(Ctx& ctx, const Shape&) {
    // 300 x 20 = 6000 holds only for flat ends. Round ends would add pi x 10 x 10, about 314, far
    // beyond the tolerance of 1.
    ExpectArea(ctx, "straight line", PathsArea(ConstantWidthOutline({LinePoints(-150, 0, 150, 0, 1)}, 20, false)),
               6000, 1.0);
    const std::vector<PointD> circle = CirclePath();
    const OutlineSet ring = ConstantWidthOutline({circle}, 10, false);
    if (ring.size() != 2) ctx.fail(Format("ring: %d loops, want 2", int(ring.size())));
    ExpectArea(ctx, "ring", PathsArea(ring), 6283.1853, 30);
    const CalligraphyPen pen = NibPen();
    ExpectArea(ctx, "nib across", PathsArea(StrokeOutline(LinePoints(0, -100, 0, 100, 20), pen)), 4000, 60);
    // 439.14159 is 200 x 2 + 18 x 2 + pi: the area a nib 20 long and 2 thick with round ends
    // covers when it slides 200 along its own length. Across its length, above, the same nib
    // covers about 200 x 20.
    ExpectArea(ctx, "nib along", PathsArea(StrokeOutline(LinePoints(-100, 0, 100, 0, 20), pen)), 439.14159, 10);
    const std::vector<PointD> profilePath = LinePoints(0, 0, 100, 0, 10);
    // The width grows evenly from 10 to 30, so the mean is 20 and the area over a length of 100 is
    // 2000.
    ExpectArea(ctx, "profile",
               PathsArea(VariableWidthOutline(profilePath, WidthsAlongPath(profilePath, {10, 30}))), 2000, 5);
    CalligraphyPen loopPen = pen;
    loopPen.width = 10;
    loopPen.angle = 45;
    const OutlineSet loop = StrokeOutline(circle, loopPen);
    if (loop.size() < 2) ctx.fail(Format("pen loop: %d loops, want an outer and a hole", int(loop.size())));
    // The bound is the area of a full 10-wide ring, 6283.18, plus 200. A filled disc of radius 100
    // would come to about 31416, so a lost hole can't pass.
    if (PathsArea(loop) > 6483.18) ctx.fail("pen loop: the hole was filled");
}

void StrokeToOutline(Ctx& ctx, const Shape&) {
    auto* line = new CLine(std::vector<CVector>{MakeVector(-150, 0), MakeVector(150, 0)});
    line->Refresh();
    ctx.add(line, false);
    line->SetPenWidth(20);
    ctx.redraw();
    if (!ctx.clickSelect(0, 0, 1)) return;
    if (!ctx.command(kIdShapeStrokeToOutline, "Modify > Shape > Stroke to Outline")) return;
    ctx.deselect();
    if (ctx.count() != 1) {
        ctx.fail(Format("%d figures, want 1", ctx.count()));
        return;
    }
    // From here the figure is fetched by index and the line pointer is left alone, since the
    // command puts a new shape in the line's place.
    if (!ctx.figure(0)->IsFilled()) ctx.fail("the outline is not filled");
    const double area = FigureArea(ctx.figure(0));
    if (std::abs(area - 6000) > 60) ctx.fail(Format("area %.0f, want 6000", area));
    ctx.expectPixels({{-100, 6, 2, "inside the old stroke"}, {-100, 25, 1, "outside it"}}, Box{-160, -30, 160, 30});
    ctx.command(kIdEditUndo, "Edit > Undo");
    // There is one figure both before and after Undo, so the count alone proves nothing. Not being
    // filled and the pen width of 20 tell the line from its outline.
    if (ctx.count() != 1 || ctx.figure(0)->IsFilled() || ctx.figure(0)->GetPenWidth() != 20)
        ctx.fail(Format("after Undo: %d figures (want the 20-wide line back)", ctx.count()));
}

void StrokeToOutlineFilled(Ctx& ctx, const Shape&) {
    auto* rectangle = new CRectangle();
    rectangle->SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    ctx.add(rectangle, true);
    rectangle->SetPenWidth(10);
    ctx.redraw();
    // Clicks the middle of the left edge, on the stroke itself.
    if (!ctx.clickSelect(-150, 0, 1) ||
        !ctx.command(kIdShapeStrokeToOutline, "Modify > Shape > Stroke to Outline"))
        return;
    ctx.deselect();
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures, want 2 (the fill and the ring)", ctx.count()));
        return;
    }
    // The ring is expected at index 1, after the fill. The allowance of 150 covers either corner
    // style: rounding the outer corners takes off only about 21.
    const OutlinePolylines ring = ctx.figure(1)->GetOutlinePolylines();
    if (ring.size() != 2 || std::abs(LoopsArea(ring) - 10000) > 150)
        ctx.fail("ring: " + LoopsText(ring) + ", want 2 loops, area 10000");
    // The left edge is at x = -150 and the stroke reaches 5 to each side, from -155 to -145. The
    // sample at -147 lies over the rectangle's fill as well, so it also shows that the ring is
    // drawn on top.
    ctx.expectPixels({{-100, 40, 0, "the fill"},
                      {-153, 40, 2, "the ring, outside the edge"},
                      {-147, 40, 2, "the ring, inside the edge"},
                      {-170, 40, 1, "outside"}},
                     Box{-170, -120, 170, 120});
}

void Calligraphy(Ctx& ctx, const Shape&) {
    CalligraphyPen pen;
    pen.width = 30;
    pen.angle = 45;
    pen.hairline = 0.1;
    pen.taper = 0;
    // The pen is put in the view before the tool starts, because the thicknesses wanted below are
    // worked out for this width and angle.
    ctx.view->m_pen = pen;
    ctx.view->SetPenLoaded(true);
    if (!ctx.command(kIdDrawCalligraphicPen, "Draw > Calligraphic Pen")) return;
    std::vector<CVector> across;
    for (int i = 0; i <= 30; ++i)
        across.push_back(MakeVector(10 * i - 150, 0));
    ctx.dragPath(across);
    if (ctx.count() != 1) {
        ctx.fail(Format("after a stroke: %d figures, want 1", ctx.count()));
        return;
    }
    // Mean thickness is the area over the drag's length of 300. A nib of 30 at 45 degrees gives 30
    // x 0.707 = 21.2; the range 19 to 25 leaves room for the nib's own thickness and the stroke's
    // ends.
    const double thick = FigureArea(ctx.figure(0)) / 300;
    const bool filled = ctx.figure(0)->IsFilled() != 0;
    if (!filled || thick < 19 || thick > 25)
        ctx.fail(Format("horizontal stroke: %s, %.1f thick, want filled, about 21", filled ? "filled" : "not filled",
                        thick));
    // The tool is still active, so this second drag needs no new command. It climbs at 45 degrees,
    // in line with the nib, from (-100,50) to (0,150).
    std::vector<CVector> along;
    for (int j = 0; j <= 20; ++j)
        along.push_back(MakeVector(5 * j - 100, 5 * j + 50));
    ctx.dragPath(along);
    if (ctx.count() != 2) {
        ctx.fail(Format("after the second stroke: %d figures, want 2", ctx.count()));
        return;
    }
    // 141.42 is the length of the second drag, 100 x the square root of 2. The hairline is 0.1 x
    // 30 = 3 thick, and the limit of 5 allows for what the nib adds at the ends.
    const double hair = FigureArea(ctx.figure(1)) / 141.42;
    if (hair > 5) ctx.fail(Format("stroke along the nib: %.1f thick, want a hairline (about 3)", hair));
    ctx.expectPixels({{-100, 5, 2, "in the thick stroke"}, {-100, 25, 1, "above it"}}, Box{-170, -40, 170, 160});
    ctx.selectTool();
}

void AiAddStroke(Ctx& ctx, const Shape&) {
    // In process: the server gets its target (unless it has one) and no
    // listener is opened; one the user or the run started stays as it is.
    McpServer::Instance().EnsureTargetWindow(ctx.frame);
    McpToolReply reply = CallMcpTool("add_stroke", R"({"points":[-150,0,0,60,150,0],"width":20,"angle":30,"color":"#000000"})");
    // The count is tested beside ok because a reply that can't be read also comes back as ok. The
    // count goes up by one per call, so each step relies on the one before.
    if (!reply.ok || ctx.count() != 1) {
        ctx.fail("add_stroke (nib) made no shape: " + reply.text);
        return;
    }
    reply = CallMcpTool("add_stroke", R"({"points":[-150,-80,0,-60,150,-80],"widths":[1,12,1]})");
    if (!reply.ok || ctx.count() != 2) {
        ctx.fail("add_stroke (widths) made no shape: " + reply.text);
        return;
    }
    if (!ctx.figure(0)->IsFilled() || !ctx.figure(1)->IsFilled()) ctx.fail("a stroke is not filled");
    // The widths 1, 12, 1 average 6.5 along a path about 303 long, roughly 1970. The wide range
    // lets the width be blended in a straight or a smoother way between the three values.
    const double swash = FigureArea(ctx.figure(1));
    if (swash < 1500 || swash > 2700) ctx.fail(Format("profile swash area %.0f, want about 300 x 6.5", swash));
    ctx.redraw();
    // Runs the pen as a menu command with its stroke given as text, so this shape passes through
    // the tool rather than add_stroke.
    reply = CallMcpTool("run_menu_command", R"({"command":"calligraphic_pen","steps":"stroke -100 100 0 120 100 100"})");
    if (!reply.ok || ctx.count() != 3)
        ctx.fail(Format("calligraphic_pen: %d figures, want 3: ", ctx.count()) + reply.text);
    ctx.selectTool();
}

void StrokeCurves(Ctx& ctx, const Shape&) {
    std::vector<PointD> hand;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0 * 3.14159265;
        // One full sine wave 60 high, plus a jitter that is the same on each run: the remainder
        // less 2 runs from -2 to 2, so y is off by at most 0.3. For i = 0 it is -0.3, for i = 1 it
        // is +0.3.
        hand.push_back({200 * t, 60 * std::sin(2 * t) + 0.3 * (((7919 * i) % 5) - 2) / 2});
    }
    const std::vector<PointD> fit = NibStrokeOutline(hand, 1);
    const int n = int(fit.size());
    // Cubic pieces share their end points, so p pieces have 3p + 1 points: 7 points are 2 pieces.
    // Fewer than 4 points make no piece at all.
    const int pieces = n >= 4 ? (n - 1) / 3 : 0;
    // The upper limit of 20 pieces for 201 hand points makes sure the curve is really fitted and
    // not just threaded through each point.
    if (pieces < 1 || pieces > 20 || (n - 1) % 3 != 0) {
        ctx.fail(Format("fit: %d points, want a few cubic pieces", n));
    } else {
        const std::vector<PointD> sampled = BezierToPolyline(fit, 400);
        double worst = 0;
        // For each hand point the nearest curve sample is found, and the worst of these distances
        // counts. This measures from the hand to the curve only; a stray bulge of the curve away
        // from the hand's points would not show.
        for (const PointD& p : hand) {
            double nearest = 1e30;
            for (const PointD& q : sampled)
                nearest = std::min(nearest, Distance(p, q));
            worst = std::max(worst, nearest);
        }
        // The allowance is above the 1 passed to the fit, because the distance is taken to samples
        // of the curve and not to the curve itself.
        if (worst > 1.6) ctx.fail(Format("fit: %.2f off the hand's points, want within ~1", worst));
    }
    const std::vector<PointD> points = {{0, 0}, {50, 40}, {100, 0}, {150, 30}};
    // Both curves are sampled with 16 and compared index by index, so they must agree in the
    // number of points too: LargestOffset gives 1e9 when they don't.
    const double off = LargestOffset(SmoothPoints(points, 16), BezierToPolyline(CatmullRomToBezier(points), 16));
    if (off > 1e-6) ctx.fail(Format("Catmull-Rom as Beziers: %.6f off", off));
    std::vector<PointD> images;
    // The map to be found again is x' = 2x - y + 5, y' = 0.5y + 7; it takes (50,40) to (65,27).
    for (const PointD& p : points)
        images.push_back({2 * p.x - p.y + 5, 0.5 * p.y + 7});
    Matrix2D map;
    // The map's entries in the order a, b, c, d, tx, ty of x' = a x + b y + tx,
    // y' = c x + d y + ty.
    const bool found = FitPointMap2D(points, images, 1e-6, map);
    // In Matrix2D m21 is the share of y in x', here -1, and m12 the share of x in y', here 0.
    // Swapping the two would give an error of 2. The six differences are added up, so each must be
    // tiny.
    const double error = std::abs(map.m11 - 2) + std::abs(map.m21 + 1) + std::abs(map.m12 - 0) +
                         std::abs(map.m22 - 0.5) + std::abs(map.dx - 5) + std::abs(map.dy - 7);
    if (!found || error > 1e-9) ctx.fail("affine map not found");
    // Three points not on one line already fix an affine map, so the fourth is what makes a
    // disagreement visible. Moving one image by 3 must make the fit fail at a tolerance of 0.001.
    images[2].x += 3;
    Matrix2D moved;
    if (FitPointMap2D(points, images, 0.001, moved)) ctx.fail("a point moved on its own still fits an affine map");
}

// Sets only the kind, path, width and angle; the rest, such as the taper, keeps the defaults of
// StrokeRecipeData unless the caller changes it.
StrokeRecipeData NibRecipe(std::vector<PointD> path, double width, double angle) {
    StrokeRecipeData recipe;
    recipe.kind = StrokeRecipeData::kBroadNib;
    recipe.path = std::move(path);
    recipe.width = width;
    recipe.angle = angle;
    return recipe;
}

// Shared by StrokeSaved and EditStroke. StrokeSaved compares against the literal values 20 and 30,
// so a change here must be made there too.
StrokeRecipeData SavedRecipe() {
    return NibRecipe(CatmullRomToBezier({{-150, 0}, {0, 60}, {150, 0}}), 20, 30);
}

void StrokeSaved(Ctx& ctx, const Shape&) {
    const StrokeRecipeData recipe = SavedRecipe();
    if (!ctx.drawing->AddStrokeFigure(recipe, kLayerColour)) {
        ctx.fail("no stroke made");
        return;
    }
    ctx.redraw();
    ctx.saveAndOpen(0);
    StrokeRecipeData read;
    // The figure is fetched afresh after opening, and the recipe is compared with the local one,
    // which never went through the file.
    if (ctx.count() != 1 || !ctx.drawing->GetFigureStroke(ctx.figure(0), read)) {
        ctx.fail("no recipe after opening");
        return;
    }
    // A path with more or fewer points comes out as 1e9 and fails as well. The limit of 1e-9 means
    // the file must keep the coordinates at close to full double precision.
    const double off = LargestOffset(read.path, recipe.path);
    if (off > 1e-9 || read.kind != recipe.kind || std::abs(read.width - 20) > 1e-9 || std::abs(read.angle - 30) > 1e-9)
        ctx.fail(Format("recipe changed: kind %d, width %.3f, angle %.3f, path off by %.6f", int(read.kind), read.width,
                        read.angle, off));
}

void StrokeFollows(Ctx& ctx, const Shape&) {
    // The nib stands upright at 90 degrees, so a stretch along x lengthens the path but leaves the
    // nib's width at 20. A slanted nib would change both its width and its angle.
    StrokeRecipeData recipe = NibRecipe(PolylineToBezier({{-100, 0}, {100, 0}}), 20, 90);
    recipe.taper = 0;
    CFigure* stroke = ctx.drawing->AddStrokeFigure(recipe, kLayerColour);
    if (!stroke) {
        ctx.fail("no stroke made");
        return;
    }
    ctx.redraw();
    ctx.drawing->SelectFigures({stroke}, nullptr);
    // The path starts at (-100,0), so a move by (30,20) has to bring its start to (-70,20).
    ctx.drawing->MoveSelection(30, 20);
    StrokeRecipeData read;
    if (!ctx.drawing->GetFigureStroke(ctx.figure(0), read) || read.path.empty()) {
        ctx.fail("recipe dropped by a move");
        return;
    }
    if (std::abs(read.path.front().x + 70) > 1e-6 || std::abs(read.path.front().y - 20) > 1e-6)
        ctx.fail(Format("after the move the path starts at (%.3f, %.3f), want (-70, 20)", read.path.front().x,
                        read.path.front().y));
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Works on the selection made before the move, so nothing may deselect in between. If no
    // bounds are given the stretch is skipped, and the length check below then finds 200 instead
    // of 400.
    if (ctx.drawing->SelectionBounds(minX, minY, maxX, maxY))
        ctx.drawing->ResizeSelection(2 * (maxX - minX), maxY - minY);
    if (!ctx.drawing->GetFigureStroke(ctx.figure(0), read) || read.path.empty()) {
        ctx.fail("recipe dropped by a scale");
        return;
    }
    // Only the distance between the path's ends is tested, so it does not matter which side the
    // stretch holds in place.
    const double length = Distance(read.path.front(), read.path.back());
    if (std::abs(length - 400) > 1 || std::abs(read.width - 20) > 0.5)
        ctx.fail(Format("after the stretch: path %.1f long (want 400), nib %.2f (want 20, upright)", length,
                        read.width));
    OutlinePolylines loops = ctx.figure(0)->GetOutlinePolylines();
    if (!loops.empty() && loops.front().size() > 3) {
        // Moves a node other than the first, then copies the first onto the last so that the loop
        // stays closed. The outline is now no affine image of the old one, and no recipe could
        // describe it.
        loops.front()[1].x += 7;
        loops.front().back() = loops.front().front();
        ctx.figure(0)->SetMeshFromPolylines(loops);
    }
    // Here getting a recipe is the failure: a kept one would describe an outline the figure no
    // longer has.
    if (ctx.drawing->GetFigureStroke(ctx.figure(0), read))
        ctx.fail("one node moved on its own: the recipe should be dropped");
}

void EditStroke(Ctx& ctx, const Shape&) {
    const StrokeRecipeData recipe = SavedRecipe();
    CFigure* stroke = ctx.drawing->AddStrokeFigure(recipe, kLayerColour);
    if (!stroke) {
        ctx.fail("no stroke made");
        return;
    }
    // Measured before the command replaces the stroke by its path; the stroke pointer is not used
    // after that.
    const double area = FigureArea(stroke);
    ctx.redraw();
    ctx.drawing->SelectFigures({stroke}, nullptr);
    if (!ctx.command(kIdShapeEditStrokePath, "Modify > Shape > Edit Stroke Path")) return;
    if (ctx.count() != 1) {
        ctx.fail(Format("%d figures, want the path alone", ctx.count()));
        return;
    }
    auto* path = dynamic_cast<CBezier*>(ctx.figure(0));
    const int controls = path ? path->ControlPointCount() : 0;
    // The path must come back with as many control points as the recipe had. A figure that is no
    // CBezier counts as 0.
    if (!path || controls != int(recipe.path.size()) || path->IsFilled()) {
        ctx.fail(Format("the path: %s, %d control points (want a curve of %d)", path ? "curve" : "not a curve",
                        controls, int(recipe.path.size())));
        return;
    }
    // Only the bare path is selected now, so a nib recipe after Stroke to Outline shows that the
    // path kept its nib while it was being edited.
    ctx.drawing->SelectFigures({ctx.figure(0)}, nullptr);
    if (!ctx.command(kIdShapeStrokeToOutline, "Modify > Shape > Stroke to Outline")) return;
    StrokeRecipeData again;
    if (ctx.count() != 1 || !ctx.drawing->GetFigureStroke(ctx.figure(0), again) ||
        again.kind != StrokeRecipeData::kBroadNib) {
        ctx.fail("not a nib stroke again");
        return;
    }
    const double now = FigureArea(ctx.figure(0));
    // The outline is built anew, so its area may differ by 2 percent.
    if (std::abs(now - area) > 0.02 * area) ctx.fail(Format("area %.0f, was %.0f", now, area));
    // One Undo takes back only Stroke to Outline. The figure left must be the path, not the stroke
    // the case began with.
    ctx.command(kIdEditUndo, "Edit > Undo");
    if (ctx.count() != 1 || !dynamic_cast<CBezier*>(ctx.figure(0))) ctx.fail("Undo did not give the path back");
}

void Sweep(Ctx& ctx, const Shape&) {
    auto* line = new CLine(std::vector<CVector>{MakeVector(-150, 0), MakeVector(150, 0)});
    line->Refresh();
    ctx.add(line, false);
    CFigure* circle = ctx.add(CCercle::FromCentreRadius(MakeVector(-150, 100), 10).release(), true);
    ctx.redraw();
    ctx.drawing->SelectFigures({line, circle}, nullptr);
    if (!ctx.command(kIdShapeSweepAlongPath, "Modify > Shape > Sweep Along Path")) return;
    // The line is used up and the circle stays, so two figures remain: the circle now at index 0
    // and the band at index 1.
    if (ctx.count() != 2) {
        ctx.fail(Format("%d figures, want the circle and the band", ctx.count()));
        return;
    }
    // The straight part is 300 x 20 = 6000, and the two half-circle ends add pi x 10 x 10 = 314.
    // The tolerance of 1 percent is about 63, so missing round ends would be caught.
    constexpr double kBand = 300 * 20 + kPi * 100;
    const double area = FigureArea(ctx.figure(1));
    if (std::abs(area - kBand) > 0.01 * kBand) ctx.fail(Format("band area %.0f, want %.0f", area, kBand));
    StrokeRecipeData recipe;
    // A swept shape is kept as a tip, not as a broad nib, so this tells the two kinds of recipe
    // apart.
    if (!ctx.drawing->GetFigureStroke(ctx.figure(1), recipe) || recipe.kind != StrokeRecipeData::kTip)
        ctx.fail("the band keeps no tip recipe");
    // The circle reaches down only to y = 90, well clear of both samples. The band's edge is at y
    // = 10, between them.
    ctx.expectPixels({{-100, 6, 2, "in the band"}, {-100, 16, 1, "above it"}}, Box{-170, -30, 170, 120});
}
} // namespace

void StrokeCases(std::vector<Case>& cases) {
    struct Row {
        const char* key;
        const char* menu;
        const char* command;
        const char* expected;
        void (*body)(Ctx&, const Shape&);
    };
    static const Row rows[] = {
        {"strokegeom", "Modify", "Stroke outline geometry",
         "the outline maths alone: a 300 x 20 line (area 6000), a ring line round a 100-radius circle (area "
         "2*pi*100*10), a nib along and across its stroke (thin and wide), a width profile, a loop keeps its hole",
         StrokeGeometry},
        {"stroketooutline", "Modify", "Shape > Stroke to Outline",
         "a 300-long line 20 wide becomes one closed shape filled with the line's colour (area 6000); one Undo brings "
         "the line back",
         StrokeToOutline},
        {"stroketooutlinefilled", "Modify", "Shape > Stroke to Outline on a filled rectangle",
         "a filled 300 x 200 rectangle drawn 10 wide: it keeps its fill, its stroke becomes a ring (area 310*210 - "
         "290*190 = 10000) over it",
         StrokeToOutlineFilled},
        {"calligraphy", "Draw", "Calligraphic Pen",
         "nib 30 wide at 45 degrees: a horizontal drag makes one filled shape about 21 thick (30 sin 45); a drag "
         "along the nib only a hairline",
         Calligraphy},
        {"aiaddstroke", "Panel", "AI add_stroke",
         "MCP add_stroke: a nib stroke and a width-profile swash each make one filled shape; stroke_to_outline and "
         "calligraphic_pen run as menu commands",
         AiAddStroke},
        {"strokecurves", "Modify", "Stroke curve maths",
         "a hand's points fitted with a few Bezier curves within the tolerance; the smooth curve through points as "
         "Beziers matches the Catmull-Rom; an affine map found from moved points",
         StrokeCurves},
        {"strokesaved", "Modify", "Stroke recipe saved",
         "a nib stroke saved and opened again keeps its recipe: the path's Bezier points and the nib, exactly",
         StrokeSaved},
        {"strokefollows", "Modify", "Stroke recipe follows a move and a scale",
         "a stroke moved by (30, 20) then stretched to twice its width: its path's points and nib follow; edited node "
         "by node, the recipe is dropped",
         StrokeFollows},
        {"editstroke", "Modify", "Shape > Edit Stroke Path",
         "a nib stroke becomes its path (a curve, its Bezier points); Stroke to Outline makes the same stroke again "
         "(same area); Undo gives the path back",
         EditStroke},
        {"sweep", "Modify", "Shape > Sweep Along Path",
         "a circle of radius 10 swept along a 300-long line: a 20-wide band with round ends (area 300*20 + pi*100); "
         "the circle stays",
         Sweep},
    };
    // No test shape is passed, because each body makes the figures it needs and leaves its Shape
    // argument unnamed.
    for (const Row& row : rows)
        Add(cases, row.menu, row.command, nullptr, row.expected, row.body, row.key);
}
