// Outline geometry of the drawing's figures: inside tests, picks, clipper
// paths, stroke paths and stroke outlines.

#include "drawing/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/CDraw.h"
#include "drawing/OutlineClipper.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/outlines/ChainGridPaths.h"
#include "figures/outlines/FigureOutlines.h"
#include "mesh/CVertex.h"
#include "geometry/ClipperGrid.h"
#include "geometry/ClipperSimplify.h"
#include "geometry/RayCrossing.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/StrokeRecipeData.h"

namespace {

// Flips inside for each edge of the n points that a ray from the point to +x
// crosses (the edge (k, j), k the point before j, starting at the last); at(i)
// gives point i.
template <typename At>
void CrossPoints(std::size_t n, At&& at, const CVector& p, bool& inside) {
    // k trails j by one and starts at the last point, which closes the loop: four points give the
    // edges (3,0), (0,1), (1,2) and (2,3). For n = 0 the start value of k wraps around but is
    // never used, as the loop does not run.
    for (std::size_t j = 0, k = n - 1; j < n; k = j++)
        if (CrossesRayRight(at(j), at(k), p)) inside = !inside;
}

// Toggles the caller's flag instead of setting it, so calls for several polylines add up to one
// even-odd test over them all.
void CrossPolyline(const OutlinePoints& points, const CVector& p, bool& inside) {
    CrossPoints(points.size(), [&points](std::size_t i) -> const CVector& { return points[i]; }, p, inside);
}

bool OnHiddenLayer(const CFigure* figure) {
    return figure->GetLayerRef().hidden;
}

// Brings a caller's count into the range from 0 to the list's size, so that the loops below can
// index without further checks. The size is capped at the largest int before the cast, and a
// negative count becomes 0.
int Bounded(const std::vector<CFigure*>& figures, int count) {
    return std::clamp(count, 0,
                      static_cast<int>(std::min<std::size_t>(
                          figures.size(), static_cast<std::size_t>(std::numeric_limits<int>::max()))));
}

} // namespace

bool PointInOutline(const OutlinePolylines& outline, const CVector& point) {
    bool inside = false;
    // A closed polyline repeats its first point, so a triangle has four points and anything
    // shorter encloses no area. A point in a hole crosses both the outer loop and the hole's loop,
    // and ends up outside.
    for (const OutlinePoints& polyline : outline)
        if (polyline.size() > 3) CrossPolyline(polyline, point, inside);
    return inside;
}

bool PointInFigureOutline(CFigure* figure, const CVector& point) {
    if (figure == nullptr) return false;
    return PointInMeshEdgeChains(figure->GetMesh(), point);
}

namespace {
// The figure's closed grid paths and the rule the clipper reads them under.
ClipperLib::Paths ClosedClipperPaths(CFigure* figure, ClipperLib::PolyFillType& rule) {
    ClipperLib::Paths paths;
    // Open chains, and chains for which no grid path could be given, are left out, so the result
    // can be empty for a figure that has a mesh.
    VisitMeshChainGridPaths(figure->GetMesh(), [&paths](std::optional<GridPath>&& path, bool closed) {
        if (path && closed) paths.push_back(ToClipper(*path));
    });
    // A fill rule of 1 means non-zero and any other value even-odd. The rule is handed back with
    // the paths because simplifying them under the other one could fill or empty the overlaps.
    rule = figure->GetSectionAttributes().fillRule == 1 ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    return paths;
}
} // namespace

// Gives no paths for a null figure, for one without closed chains and when the clipper throws;
// callers can't tell these cases apart.
ClipperLib::Paths FigureClipperPaths(CFigure* figure) {
    if (figure == nullptr) return {};
    ClipperLib::PolyFillType rule = ClipperLib::pftNonZero;
    const ClipperLib::Paths paths = ClosedClipperPaths(figure, rule);
    if (paths.empty()) return {};
    ClipperLib::Paths simple;
    try {
        SimplifyClipperShape(paths, simple, rule);
    } catch (...) {
        return {}; // coordinates the clipper refuses
    }
    return simple;
}

// Does the work of FigureClipperPaths up to the check, which stays in the shape. The caller asks
// FigureClipperShapeStands before relying on the paths, and calls SettleFigureClipperShape when
// the answer is no.
FigureClipperShape ReadFigureClipperShape(CFigure* figure) {
    FigureClipperShape shape;
    if (figure == nullptr) return shape;
    ClipperLib::PolyFillType rule = ClipperLib::pftNonZero;
    ClipperLib::Paths paths = ClosedClipperPaths(figure, rule);
    if (paths.empty()) return shape;
    try {
        StartClipperShape(std::move(paths), shape.paths, rule, shape.check);
    } catch (...) {
        // A new empty shape is returned, not the one at hand, which may be half filled when the
        // exception arrives.
        return {}; // coordinates the clipper refuses
    }
    return shape;
}

void SettleFigureClipperShape(FigureClipperShape& shape) {
    try {
        SettleClipperShape(shape.check, shape.paths);
    } catch (...) {
        shape.paths.clear(); // coordinates the clipper refuses
    }
}

// Copies the clipper's integer points one by one into grid points, keeping the order of paths and
// points.
GridPaths FigureToClipperPaths(CFigure* figure) {
    const ClipperLib::Paths simple = FigureClipperPaths(figure);
    GridPaths out;
    out.reserve(simple.size());
    for (const ClipperLib::Path& path : simple) {
        GridPath& p = out.emplace_back();
        p.reserve(path.size());
        for (const ClipperLib::IntPoint& q : path)
            p.push_back({q.X, q.Y});
    }
    return out;
}

CFigure* FindPortFigure(const std::vector<CFigure*>& figures, int count, const CVector& point,
                        double tolerance, float* parameter) {
    // Runs from the end of the list because later figures are drawn over earlier ones, so the
    // topmost match wins.
    for (int i = Bounded(figures, count) - 1; i >= 0; --i) {
        CFigure* figure = figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || OnHiddenLayer(figure)) continue;
        // Every port lies in the figure's box: a point beyond it grown by the
        // tolerance spares building the ports.
        const CAABB box = figure->GetBoundingBox();
        // An empty box says nothing about where the figure is, so such a figure goes on to the
        // full test.
        if (!box.IsEmpty() && (point.x < box.min.x - tolerance || point.x > box.max.x + tolerance ||
                               point.y < box.min.y - tolerance || point.y > box.max.y + tolerance))
            continue;
        float t = 0.0f;
        // Ports are tried first; a connector line can also be hit anywhere along its outline, and
        // t then holds the place on it. The caller's parameter is written only on a hit.
        if (figure->PickPort(point, tolerance, t) ||
            (figure->IsConnectorLine() && figure->PickOutlineFraction(point, tolerance, t))) {
            if (parameter != nullptr) *parameter = t;
            return figure;
        }
    }
    return nullptr;
}

CFigure* FindShapeAt(const std::vector<CFigure*>& figures, int count, const CVector& point,
                     double tolerance) {
    // Topmost first, as in FindPortFigure, but connector lines are passed over so that the shape
    // beneath one can be found.
    for (int i = Bounded(figures, count) - 1; i >= 0; --i) {
        CFigure* figure = figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || OnHiddenLayer(figure) || figure->IsConnectorLine()) continue;
        const CAABB box = figure->GetBoundingBox();
        if (!box.IsEmpty() && (point.x < box.min.x - tolerance || point.x > box.max.x + tolerance ||
                               point.y < box.min.y - tolerance || point.y > box.max.y + tolerance))
            continue;
        const OutlinePolylines outline = figure->GetOutlinePolylines();
        // Larger than any real distance, so a figure without edges fails the tolerance test.
        double nearest = 1e300;
        bool inside = false;
        for (const OutlinePoints& polyline : outline) {
            if (polyline.empty()) continue;
            for (std::size_t j = 0; j + 1 < polyline.size(); ++j) {
                const CVector& a = polyline[j];
                const CVector& b = polyline[j + 1];
                const double ex = b.x - a.x, ey = b.y - a.y;
                const double len2 = ex * ex + ey * ey;
                // Projects the point onto the edge and clamps to its ends. For an edge from (0,0)
                // to (10,0) and the point (13,4), t is 1.3, clamped to 1, and the distance is 5.
                // An edge without length takes t = 0, which avoids a division by zero.
                double t = len2 > 0 ? ((point.x - a.x) * ex + (point.y - a.y) * ey) / len2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double d = std::hypot(point.x - (a.x + t * ex), point.y - (a.y + t * ey));
                if (d < nearest) nearest = d;
            }
            CrossPolyline(polyline, point, inside);
        }
        // The crossing test closes each polyline by itself, so a point in the bend of an open
        // curve counts as inside. Being inside therefore matters only when the first polyline is
        // really closed; otherwise the point has to be near an edge.
        if ((inside && !outline.empty() && IsClosedPolyline(outline.front())) || nearest <= tolerance)
            return figure;
    }
    return nullptr;
}

// Finds what a connector is attached to: ends[0] and parameters[0] belong to its start, index 1 to
// its end. A free end keeps null and -1. Style must not be null, since it is written before the
// arguments are checked.
void FindConnectorEnds(CDraw* drawing, CFigure* connector, CFigure* ends[2], float parameters[2],
                       int* style) {
    ends[0] = ends[1] = nullptr;
    parameters[0] = parameters[1] = -1.0f;
    *style = -1;
    if (drawing == nullptr || connector == nullptr) return;
    // Only constraints in which this connector is figure B count; figure A is then the shape it is
    // attached to. If two of them name the same end, the later one wins.
    for (const auto& [owner, constraint] : drawing->ConstraintsOf(connector)) {
        if (constraint == nullptr || !constraint->IsConnector() || constraint->GetFigureB() != connector)
            continue;
        ConstraintSnapshot state;
        constraint->Snapshot(state);
        // The parameter on the connector's side picks the end: below 0.5 is the start, the rest
        // the end.
        const int slot = state.m_paramB < 0.5f ? 0 : 1;
        ends[slot] = constraint->GetFigureA();
        parameters[slot] = state.m_paramA;
        *style = state.m_value > 0.5f ? 1 : 0;
    }
    // Without an attachment the outline decides: more than two points in its first polyline give
    // style 1, a straight line or no outline gives 0.
    if (*style == -1) {
        const OutlinePolylines outline = connector->GetOutlinePolylines();
        *style = !outline.empty() && outline.front().size() > 2 ? 1 : 0;
    }
}

// Takes one of three ways: a Bezier chain gives its control points unchanged, a figure that is no
// CBezier has its first polyline turned into Bezier form, and any other CBezier goes through
// NibStrokeOutline.
std::vector<PointD> StrokePathPoints(CFigure* figure) {
    if (figure == nullptr) return {};
    auto* curve = dynamic_cast<CBezier*>(figure);
    if (curve != nullptr && curve->IsBezierChain()) {
        std::vector<PointD> out;
        out.reserve(curve->controlPoints.size());
        for (const CVector& p : curve->controlPoints)
            out.push_back({p.x, p.y});
        return out;
    }
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2) return {};
    const std::vector<PointD> points = PolylinePoints2D(outline.front());
    if (curve == nullptr) return PolylineToBezier(points);
    // A thousandth of the outline's span, but at least 0.001: a span of 500 allows 0.5, and a tiny
    // figure still gets a tolerance above zero.
    const double tolerance = std::max(0.001, 0.001 * BoxSpan2D(points));
    return NibStrokeOutline(points, tolerance);
}

// Turns a stroke recipe into a filled line figure whose area is the stroke. The caller owns the
// result, which is null when the recipe gives no loop of more than three points. With a source the
// colour argument is ignored.
std::unique_ptr<CLine> BuildStrokeOutline(const StrokeRecipeData& recipe, CFigure* source,
                                          std::uint32_t colour) {
    OutlinePolylines kept;
    for (OutlinePoints& polyline : PathsToPolylines(recipe.BuildOutline()))
        if (polyline.size() > 3) kept.push_back(std::move(polyline));
    if (kept.empty()) return nullptr;
    auto line = std::make_unique<CLine>();
    // Comes first because the settings below replace parts of the copied style: fill rule,
    // colours, pen width and filling.
    if (source != nullptr) line->CopyStyle(*source);
    line->SetMeshFromPolylines(kept);
    FigureSectionAttributes attributes = line->GetSectionAttributes();
    // Non-zero filling keeps places solid where loops of the same direction overlap; even-odd
    // would leave holes there.
    attributes.fillRule = 1;
    line->SetSectionAttributes(attributes);
    if (source != nullptr) {
        const COLORREF stroke = source->GetColourSet().stroke;
        line->SetStrokeColor(stroke);
        // The outline stands for the stroke, so its fill takes the source's stroke colour, without
        // the top byte.
        line->SetFillColor(nullptr, stroke & 0xFFFFFF);
        if (source->GetByLayerFlags() & 1) line->SetColorByLayer(3);
    } else if (colour == 0xFFFFFFFFu) {
        // 0xFFFFFFFF without a source means that no colour was chosen: none is set and the line is
        // marked to take its colours by layer.
        line->SetNameFlag(1);
        line->SetColorByLayer(3);
    } else {
        line->SetStrokeColor(colour);
        line->SetFillColor(nullptr, colour & 0xFFFFFF);
    }
    // The loops already span the stroke's full width, and a pen of its own width would thicken it.
    line->SetPenWidth(0);
    line->SetFilled(1);
    StrokeRecipe record;
    record.recipe = std::make_unique<StrokeRecipeData>(recipe);
    record.trusted = false;
    // Read from the finished line, so the mesh must be set before this.
    record.anchor = OutlinePoints2D(*line);
    line->SetStrokeRecipe(record);
    return line;
}

bool CanCarryStroke(CFigure* figure) {
    // The cast also catches classes derived from CLibS, while the names below must match in full.
    if (figure == nullptr || dynamic_cast<CLibS*>(figure) != nullptr) return false;
    static const char* const kNoStroke[] = {"CTextCad", "CDimText", "CDim", "CDimA", "CDimL", "CDimArrow"};
    const std::string& name = figure->GetClassNameRef();
    return std::none_of(std::begin(kNoStroke), std::end(kNoStroke), [&](const char* n) { return name == n; });
}

double FigureDiagonal(CFigure* figure) {
    if (figure == nullptr) return 0.0;
    // Refreshed before the box is read, so that the diagonal belongs to the figure's current
    // shape. A box of 30 by 40 gives 50.
    figure->Refresh();
    const CAABB box = figure->GetBoundingBox();
    if (box.IsEmpty()) return 0.0;
    return std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
}

// One flag for the whole program, returned by reference so that callers can raise it as well as
// read it.
bool& PickedMarksFlag() {
    static bool flag = false;
    return flag;
}

void ClearPickedMarks(const std::vector<CFigure*>& figures, int count, const FigureSet& keep) {
    // Spares the walk over the list when no marks were announced; code that marks figures has to
    // raise the flag for this function to clear them.
    if (!PickedMarksFlag()) return;
    for (int i = 0, n = Bounded(figures, count); i < n; ++i) {
        CFigure* figure = figures[static_cast<std::size_t>(i)];
        if (figure != nullptr && keep.count(figure) == 0) figure->SetPicked(0);
    }
    PickedMarksFlag() = false;
}

void ClearSelectedUnlessIn(CFigure* figure, const FigureSet& keep) {
    if (figure != nullptr && keep.count(figure) == 0) figure->SetSelected(0);
}
