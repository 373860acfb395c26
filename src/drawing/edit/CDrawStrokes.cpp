// The stroke commands (Stroke to Outline, Edit Stroke Path, Sweep Along Path,
// adding a pen stroke) and the transparency fades of the selection. Each
// command is one undo step: the replaced figures' "delete" entries and the
// new figures' "create" entries bound together, or the selected figures'
// snapshots bound together.

#include "drawing/CDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/OutlineGeometry.h"
#include "figures/base/CFigure.h"
#include "figures/curves/CBezier.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/PointPath.h"
#include "geometry/strokes/StrokeRecipeData.h"

namespace {

// The number of points SweepAlongPath asks for when it samples the tip's outline.
constexpr int kTipPoints = 64;

bool Finite(const CVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// An empty path passes this check, so callers that need points test the size as well.
bool FinitePath(const std::vector<PointD>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const PointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Judges by the first polyline alone; a figure with no outline counts as open.
bool FirstPolylineClosed(CFigure* figure) {
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    return !outline.empty() && IsClosedPolyline(outline.front());
}

// The recipe a plain figure's stroke is: its path at its pen width.
StrokeRecipeData PlainStrokeRecipe(CFigure* figure) {
    // The points are taken as they come; StrokeToOutline checks their number and that they are
    // finite before it builds from them.
    StrokeRecipeData recipe;
    recipe.kind = StrokeRecipeData::kConstantWidth;
    recipe.path = StrokePathPoints(figure);
    recipe.constantWidth = figure->GetPenWidth();
    recipe.smoothing = 0;
    return recipe;
}

// The control points of a recipe's path as a curve's, z 0.
std::vector<CVector> PathAsControlPoints(const std::vector<PointD>& path) {
    std::vector<CVector> points;
    points.reserve(path.size());
    for (const PointD& p : path)
        points.emplace_back(p.x, p.y, 0.0, 1.0);
    return points;
}

} // namespace

// ---- Strokes ----------------------------------------------------------------------

bool CDraw::GetFigureStroke(CFigure* figure, StrokeRecipeData& recipe) {
    // On false the caller's recipe is left as it was. The dereference below relies on
    // HasStrokePath being true only for a figure that holds a recipe. The caller gets a copy, so
    // changing it does not alter the figure.
    if (figure == nullptr || !figure->HasStrokePath()) return false;
    recipe = *figure->GetStrokeRecipe().recipe;
    return true;
}

// Builds the outline before it ends a running move, so a path with a NaN or an outline that cannot
// be built returns null and leaves that move alone. The drawing takes ownership of the figure; the
// returned pointer is for looking at it.
CFigure* CDraw::AddStrokeFigure(const StrokeRecipeData& recipe, std::uint32_t colour) {
    if (!FinitePath(recipe.path)) return nullptr;
    std::unique_ptr<CLine> stroke = BuildStrokeOutline(recipe, nullptr, colour);
    if (!stroke) return nullptr;
    EndMove();
    CFigure* added = AddOwnedFigure(std::move(stroke));
    if (added != nullptr) m_dirty = true;
    return added;
}

// Works in two passes: the first builds all replacements while the drawing stays as it is, the
// second swaps them in. A figure whose stroke cannot be built is left out and stays in the
// drawing. False means that nothing was replaced, though a running move has been ended even then.
bool CDraw::StrokeToOutline() {
    EndMove();
    // One figure to replace, still owned by the drawing, and its new figures, owned here until
    // they are added. They are added in list order, so the fill has to come before the ring.
    struct Replacement {
        CFigure* figure;
        std::vector<std::unique_ptr<CFigure>> made;
    };
    std::vector<Replacement> work;
    for (CFigure* figure : m_selection) {
        // Being listed is tested first, so that a selected pointer is asked about its stroke only
        // once it is known to be in the drawing.
        if (!FigureListContains(m_figures.Items(), m_figureCount, figure) || !CanCarryStroke(figure)) continue;
        // A figure that stands twice in the selection gets one replacement.
        if (std::any_of(work.begin(), work.end(), [&](const Replacement& r) { return r.figure == figure; })) continue;
        Replacement r{figure, {}};
        // A path made from a stroke makes that stroke again, along the path as
        // it is now.
        const StrokeRecipe& kept = figure->GetStrokeRecipe();
        // The trusted flag is what EditStrokePath sets on the path it makes. A figure that has a
        // recipe without the flag is treated like a plain one, by its pen width.
        if (kept.recipe && kept.trusted) {
            // A copy, because the path is replaced below and the figure's own recipe has to stay
            // as it is for undo.
            StrokeRecipeData recipe = *kept.recipe;
            const std::vector<PointD> path = StrokePathPoints(figure);
            // A chain of n cubic pieces has 3n + 1 control points, so 4, 7 or 10 points replace
            // the path. With 5 or 6 the recipe keeps the path it was stored with.
            if (path.size() >= 4 && (path.size() - 1) % 3 == 0) recipe.path = path;
            std::unique_ptr<CLine> outline = BuildStrokeOutline(recipe, figure, figure->GetColourSet().stroke);
            if (!outline) continue;
            r.made.push_back(std::move(outline));
        } else {
            // Written as a negated comparison so that a NaN width is skipped along with zero and
            // negative ones.
            if (!(figure->GetPenWidth() > 0)) continue;
            const StrokeRecipeData recipe = PlainStrokeRecipe(figure);
            // One cubic piece needs four control points.
            if (recipe.path.size() < 4 || !FinitePath(recipe.path)) continue;
            std::unique_ptr<CLine> ring = BuildStrokeOutline(recipe, figure, figure->GetColourSet().stroke);
            if (!ring) continue;
            // An open or unfilled figure becomes the ring alone.
            if (figure->IsFilled() && FirstPolylineClosed(figure)) {
                // The fill stays as a figure of its own, under the ring.
                std::unique_ptr<CFigure> fill = figure->Clone();
                // Without its fill the figure is not converted at all, rather than losing the
                // fill.
                if (!fill) continue;
                // With its pen at 0 and an empty recipe the copy is a fill only; the ring now
                // stands for the stroke.
                fill->SetPenWidth(0);
                fill->SetStrokeRecipe(StrokeRecipe());
                r.made.push_back(std::move(fill));
            }
            r.made.push_back(std::move(ring));
        }
        work.push_back(std::move(r));
    }
    // Leaves before the selection is cleared, so a command that finds nothing to do keeps it.
    if (work.empty()) return false;
    // Emptied before the figures are deleted, so that it holds no pointer to a removed figure.
    m_selection.clear();
    int entries = 0;
    for (Replacement& r : work) {
        // Looked up anew each time, since every deletion and addition in this loop can shift the
        // positions.
        const int index = m_figures.IndexOf(r.figure);
        if (index < 0) continue;
        r.figure->SetSelected(0);
        // The entry is pushed while the figure is still in its place in the list; only then is it
        // deleted.
        PushDeleteEntry(r.figure);
        ++entries;
        DeleteFigureAt(index);
        for (std::unique_ptr<CFigure>& made : r.made) {
            made->SetSelected(0);
            if (AddOwnedFigure(std::move(made)) != nullptr) ++entries;
        }
    }
    // The tag is the number of entries that go with the last one. A filled closed figure pushes
    // one delete and two creates, 3 entries, so the tag is 2.
    TagLastEntry(entries - 1);
    ClearRedo();
    m_dirty = true;
    return true;
}

// Looks at the first selected figure only, while EditStrokePath goes through the whole selection.
// A trusted recipe means that the figure is already an editable path.
bool CDraw::CanEditStrokePath() {
    CFigure* first = GetFirstSelected();
    if (first == nullptr || first->GetStrokeRecipe().trusted) return false;
    return first->HasStrokePath();
}

// The counterpart of StrokeToOutline: each outline that remembers its recipe is replaced by the
// path it was made from, and that path carries the recipe so the stroke can be made again. All
// paths are built before the first figure is replaced.
bool CDraw::EditStrokePath() {
    EndMove();
    std::vector<std::pair<CFigure*, std::unique_ptr<CFigure>>> work;
    for (CFigure* figure : m_selection) {
        if (!FigureListContains(m_figures.Items(), m_figureCount, figure)) continue;
        if (figure->GetStrokeRecipe().trusted || !figure->HasStrokePath()) continue;
        // A reference into the figure, so it must not be used after the figure is deleted; the
        // path gets its own copy below, still in this pass.
        const StrokeRecipeData& recipe = *figure->GetStrokeRecipe().recipe;
        // The curve is built as cubic pieces, so the count has to be 3n + 1: 7 points make two
        // pieces, while 8 are refused.
        if (recipe.path.size() < 4 || (recipe.path.size() - 1) % 3 != 0 || !FinitePath(recipe.path)) continue;
        const std::vector<CVector> points = PathAsControlPoints(recipe.path);
        std::vector<double> knots;
        CBezier::MakePenKnots(static_cast<int>(points.size()), 3, knots);
        std::unique_ptr<CBezier> path = CBezier::FromPoints(3, points, knots, false, nullptr);
        if (!path) continue;
        path->CopyStyle(*figure);
        // The copied style is that of the outline; the path itself shows as an unfilled line of
        // width 1 in the outline's stroke colour.
        path->SetFilled(0);
        path->SetPenWidth(1);
        path->SetStrokeColor(figure->GetColourSet().stroke);
        path->SetStrokeRecipe(StrokeRecipe());
        path->Refresh();
        // The recipe is attached last, after the refresh. Its trusted flag makes StrokeToOutline
        // rebuild the stroke from it, along the path as edited by then, instead of using the pen
        // width of 1.
        StrokeRecipe kept;
        kept.recipe = std::make_unique<StrokeRecipeData>(recipe);
        kept.trusted = true;
        path->SetStrokeRecipe(kept);
        work.emplace_back(figure, std::move(path));
    }
    if (work.empty()) return false;
    m_selection.clear();
    int entries = 0;
    for (auto& [figure, path] : work) {
        const int index = m_figures.IndexOf(figure);
        // A figure selected twice has two items here; the second finds it gone and is passed over.
        if (index < 0) continue;
        figure->SetSelected(0);
        PushDeleteEntry(figure);
        ++entries;
        DeleteFigureAt(index);
        if (AddOwnedFigure(std::move(path)) != nullptr) ++entries;
    }
    // Each replaced figure gives a delete and a create, so two figures make 4 entries and a tag of
    // 3.
    TagLastEntry(entries - 1);
    ClearRedo();
    m_dirty = true;
    return true;
}

// Draws one figure's outline as a tip along the other figure. The path is replaced by the band,
// while the tip stays in the drawing, no longer selected.
bool CDraw::SweepAlongPath(bool tipTurns) {
    if (m_selection.size() != 2) return false;
    CFigure* a = m_selection[0];
    CFigure* b = m_selection[1];
    // The same figure selected twice also counts as two, so it is ruled out here.
    if (a == b || !FigureListContains(m_figures.Items(), m_figureCount, a) ||
        !FigureListContains(m_figures.Items(), m_figureCount, b) || !CanCarryStroke(a) || !CanCarryStroke(b))
        return false;
    const bool closedA = FirstPolylineClosed(a), closedB = FirstPolylineClosed(b);
    if (!closedA && !closedB) return false;
    // The tip is the closed one; of two closed ones the smaller.
    CFigure* tip = closedA && (!closedB || FigureDiagonal(a) <= FigureDiagonal(b)) ? a : b;
    // With closed figures of diagonals 10 and 30 the first is the tip and the second the path.
    // With equal diagonals the one selected first is the tip.
    CFigure* path = tip == a ? b : a;
    const OutlinePolylines tipOutline = tip->GetOutlinePolylines();
    if (tipOutline.empty()) return false;
    std::vector<PointD> tipPoints;
    for (const CVector& p : tipOutline.front())
        tipPoints.push_back(PointD{p.x, p.y});
    StrokeRecipeData recipe;
    recipe.kind = StrokeRecipeData::kTip;
    recipe.tip = SamplePathAroundCentre(tipPoints, kTipPoints);
    recipe.turn = tipTurns;
    recipe.tipTaper = 0.0;
    recipe.smoothing = 0;
    recipe.path = StrokePathPoints(path);
    if (recipe.tip.size() < 2 || recipe.path.size() < 4 || !FinitePath(recipe.path) || !FinitePath(recipe.tip))
        return false;
    // The band takes its colour from the tip's stroke, not from the path's.
    std::unique_ptr<CLine> band = BuildStrokeOutline(recipe, tip, tip->GetColourSet().stroke);
    if (!band) return false;
    // Everything that can refuse the sweep lies above, so a refused one leaves the running move,
    // the selection and the undo list untouched.
    EndMove();
    m_selection.clear();
    path->SetSelected(0);
    tip->SetSelected(0);
    PushDeleteEntry(path);
    DeleteFigureAt(m_figures.IndexOf(path));
    // Only the path has a delete entry, the tip being kept; with the band's create entry that
    // makes 2, tagged as 1.
    int entries = 1;
    if (AddOwnedFigure(std::move(band)) != nullptr) ++entries;
    TagLastEntry(entries - 1);
    ClearRedo();
    m_dirty = true;
    return true;
}

// ---- Fades ------------------------------------------------------------------------

namespace {
// A new fade ends clear unless the figure had one, whose end value stays.
float FadeEndOpacity(const CFigure* figure) {
    return figure->HasFade() ? figure->GetFadeOpacity() : 0.0f;
}
} // namespace

// Keeps the order of selection, each figure once, so that the fades snapshot and change a figure a
// single time.
std::vector<CFigure*> CDraw::ListedSelection() const {
    std::vector<CFigure*> listed;
    for (CFigure* figure : m_selection)
        if (FigureListContains(m_figures.Items(), m_figureCount, figure) &&
            std::find(listed.begin(), listed.end(), figure) == listed.end())
            listed.push_back(figure);
    return listed;
}

// The snapshots have to be taken before the change runs, as they hold the state that undo brings
// back. An empty list returns first, so a command with nothing to change adds no undo step.
bool CDraw::ChangeWithSnapshots(const std::vector<CFigure*>& figures, const std::function<void(CFigure*)>& change) {
    if (figures.empty()) return false;
    EndMove();
    PushMementosOf(figures);
    EndMementoRecording();
    for (CFigure* figure : figures) change(figure);
    m_dirty = true;
    return true;
}

bool CDraw::RemoveFade() {
    std::vector<CFigure*> faded = ListedSelection();
    // Figures without a fade are dropped, so that they get no snapshot and a selection without
    // fades makes no undo step.
    std::erase_if(faded, [](const CFigure* figure) { return !figure->HasFade(); });
    return ChangeWithSnapshots(faded, [](CFigure* figure) { figure->ClearFade(); });
}

bool CDraw::FadeAlongOutline() {
    std::vector<CFigure*> figures = ListedSelection();
    // An outline of fewer than two points has no length to fade along.
    std::erase_if(figures, [](CFigure* figure) {
        const OutlinePolylines outline = figure->GetOutlinePolylines();
        return outline.empty() || outline.front().size() < 2;
    });
    return ChangeWithSnapshots(figures,
                               [](CFigure* figure) { figure->SetOutlineFade(FadeEndOpacity(figure)); });
}

bool CDraw::ApplyFadePath(const std::vector<CVector>& logicalPoints) {
    std::vector<CVector> guide;
    for (const CVector& p : logicalPoints) {
        // The points are rounded to whole screen positions before they are converted, so x values
        // of 10.2 and 10.4 at the same height end up as one point.
        const CVector w = CVector::FromScreenPoint(CPoint{static_cast<int>(std::lround(p.x)),
                                                          static_cast<int>(std::lround(p.y))});
        if (!Finite(w)) continue;
        // Drops a point that repeats the one just before it; a guide that comes back to an earlier
        // place keeps both points.
        if (!guide.empty() && std::fabs(guide.back().x - w.x) < 1e-9 && std::fabs(guide.back().y - w.y) < 1e-9)
            continue;
        guide.push_back(w);
    }
    if (guide.size() < 2) return false;
    return ChangeWithSnapshots(ListedSelection(), [&](CFigure* figure) {
        figure->SetGuideFade(guide, FadeEndOpacity(figure));
    });
}

bool CDraw::ApplyTwoPointFade(bool radial, const CVector& start, const CVector& end) {
    // Points this close together give the fade no direction or radius.
    if (!Finite(start) || !Finite(end) || std::hypot(end.x - start.x, end.y - start.y) < 1e-9) return false;
    return ChangeWithSnapshots(ListedSelection(), [&](CFigure* figure) {
        figure->SetTwoPointFade(radial, start, end, FadeEndOpacity(figure));
    });
}
