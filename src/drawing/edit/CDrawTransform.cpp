// Transforms of the selection without the mouse: moves and resizes by value,
// flips, turns and scales about the selection's centre or a given point, node
// moves, and the last point that typed input continues from. Values that are
// not finite change nothing: a figure never takes a NaN.

#include <cmath>
#include <functional>

#include "drawing/CDraw.h"
#include "geometry/finite.h"
#include "figures/base/CFigure.h"
#include "platform/gdi/CDC.h"

namespace {
// Turns degrees into radians: 90 becomes about 1.5708.
constexpr double kDegreesToRadians = 2.0 * 3.14159265358979 / 360.0;

// After a transform: the figure's derived parts are rebuilt (a dimension
// keeps its own: it follows what it measures), its box follows, and what is
// tied to it hears of the move.
void AfterTransform(CFigure* figure, CDC* dc) {
    if (figure->GetClassNameRef() != "CDim") figure->Regenerate(dc);
    figure->Refresh();
}
} // namespace

// One memory device context, compatible with the screen, serves all the figures. Each figure is
// rebuilt and its box refreshed before NotifyMoved, so what follows it sees the new shape.
void CDraw::RegenerateTransformed(const std::vector<CFigure*>& figures) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (CFigure* figure : figures) {
        AfterTransform(figure, &dc);
        figure->NotifyMoved();
    }
}

// One undo step. A move under 1e-9 on both axes, or an empty selection, returns false before any
// snapshot is taken or the redo list cleared.
bool CDraw::MoveSelection(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9) return false;
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    if (figures.empty()) return false;
    EndMove();
    // Taken before the first figure moves, since the snapshots hold the old positions.
    PushMementosOf(figures);
    ClearRedo();
    for (CFigure* figure : figures)
        figure->Move(CVector(dx, dy, 0, 0));
    RegenerateTransformed(figures);
    EndMementoRecording();
    m_dirty = true;
    return true;
}

// Scales the selection as a whole until its box has the given size; the corner with the smallest x
// and y stays where it is.
bool CDraw::ResizeSelection(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0)) return false;
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (figures.empty() || !SelectionBounds(minX, minY, maxX, maxY)) return false;
    const double currentWidth = maxX - minX;
    const double currentHeight = maxY - minY;
    // A box of 40 by 20 resized to 60 by 20 gives fx 1.5 and fy 1, so only x is scaled. A box with
    // no width, such as that of a vertical line, cannot be stretched by a factor and keeps fx at
    // 1.
    const double fx = currentWidth > 1e-9 ? width / currentWidth : 1.0;
    const double fy = currentHeight > 1e-9 ? height / currentHeight : 1.0;
    // A huge size over a tiny extent can overflow: 1e305 / 1e-8 is infinite.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    if (std::fabs(fx - 1.0) <= 1e-9 && std::fabs(fy - 1.0) <= 1e-9) return false;
    EndMove();
    PushMementosOf(figures);
    ClearRedo();
    const CVector corner(minX, minY, 0, 1);
    for (CFigure* figure : figures) {
        // All figures scale about the same corner, so the gaps between them grow with them; about
        // their own corners they would stay in place and overlap.
        figure->SetReferencePoint(corner);
        if (std::fabs(fx - 1.0) > 1e-9) figure->Scale(static_cast<float>(fx), 1);
        if (std::fabs(fy - 1.0) > 1e-9) figure->Scale(static_cast<float>(fy), 2);
    }
    RegenerateTransformed(figures);
    EndMementoRecording();
    m_dirty = true;
    return true;
}

// Mirrors each figure about the centre of its own box, so the figures keep their places. Direction
// 1 passes true to Mirror, any other value false.
void CDraw::FlipSelection(int direction) {
    std::vector<CFigure*> figures;
    std::vector<CVector> centres;
    for (CFigure* figure : ListedFigures(m_selection)) {
        const CAABB box = figure->CalcBoundingBox();
        // An empty box has no centre to mirror about. The two lists are filled together, so
        // centres[i] belongs to figures[i].
        if (box.IsEmpty()) continue;
        figures.push_back(figure);
        centres.push_back(box.Center());
    }
    if (figures.empty()) return;
    EndMove();
    PushMementosOf(figures);
    ClearRedo();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i]->Mirror(direction == 1, centres[i]);
        AfterTransform(figures[i], &dc);
    }
    EndMementoRecording();
    m_modified = true;
    m_dirty = true;
}

// Moves the given figure, or the selection when it is null. It takes no snapshots itself, unlike
// MoveSelection.
void CDraw::MoveSelectionBy(CFigure* figure, CVector vector) {
    if (!IsFinitePoint(vector)) return;
    // The last point moves along even when there is no figure to move, so typed input continues
    // from the shifted place.
    m_lastPoint = CVector(m_lastPoint.x + vector.x, m_lastPoint.y + vector.y, m_lastPoint.z + vector.z, 1);
    std::vector<CFigure*> figures =
        figure != nullptr ? ListedFigures(std::vector<CFigure*>{figure}) : ListedFigures(m_selection);
    for (CFigure* moved : figures)
        moved->Move(CVector(vector.x, vector.y, vector.z, 0));
    RegenerateTransformed(figures);
    m_dirty = true;
}

// Moves one node of the given figure, or of the first selected one when it is null. The last point
// shifts before the target is checked.
void CDraw::MoveNodeBy(CFigure* figure, int node, CVector vector) {
    if (!IsFinitePoint(vector)) return;
    m_lastPoint = CVector(m_lastPoint.x + vector.x, m_lastPoint.y + vector.y, m_lastPoint.z + vector.z, 1);
    CFigure* target = figure != nullptr ? figure : GetFirstSelected();
    if (!FigureListContains(m_figures.Items(), m_figureCount, target)) return;
    target->MoveVertex(CVector(vector.x, vector.y, vector.z, 0), static_cast<float>(node));
    target->Refresh();
    target->NotifyMoved();
    m_dirty = true;
}

// The centre of the box around all selected figures, not the mean of their centres: x ranges 0 to
// 10 and 20 to 100 give 50, not 32.5. On false the centre is not to be used, though it may have
// been written.
bool CDraw::SelectionCentre(CVector& centre) {
    CAABB box;
    for (CFigure* figure : m_selection)
        if (figure != nullptr) box.Merge(figure->GetBoundingBox());
    if (box.IsEmpty()) return false;
    centre = box.Center();
    return IsFinitePoint(centre);
}

// The angle is in degrees; RotateSelection converts it.
void CDraw::RotateSelectionAboutCentre(float angle, short axis) {
    CVector centre;
    if (!std::isfinite(angle) || !SelectionCentre(centre)) return;
    RotateSelection(angle, axis, centre);
}

void CDraw::ScaleSelectionAboutCentre(float factor, short direction) {
    CVector centre;
    if (!std::isfinite(factor) || !SelectionCentre(centre)) return;
    ScaleSelection(factor, direction, centre);
}

void CDraw::MoveShape(CFigure* figure, CDC* /*dc*/) {
    if (!FigureListContains(m_figures.Items(), m_figureCount, figure)) return;
    figure->Move(CVector(0, 0, 0, 1));
}

// ---- Typed transforms and the last point ----------------------------------------

void CDraw::MoveCenterTo(CFigure* figure, CVector point) {
    if (!IsFinitePoint(point)) return;
    SetLastPoint(point);
    const std::vector<CFigure*> figures =
        figure != nullptr ? ListedFigures(std::vector<CFigure*>{figure}) : ListedFigures(m_selection);
    // Each figure is centred on the point by itself, so several figures end up on top of one
    // another. A centre at (3, 4) and a point (10, 10) give a move by (7, 6).
    for (CFigure* moved : figures) {
        const CVector centre = moved->GetBoundingBox().Center();
        if (!IsFinitePoint(centre)) continue;
        moved->Move(CVector(point.x - centre.x, point.y - centre.y, point.z - centre.z, 0));
    }
    RegenerateTransformed(figures);
    m_dirty = true;
}

void CDraw::MoveNodeTo(CFigure* figure, int node, CVector point) {
    if (!IsFinitePoint(point)) return;
    // Set before the target is looked up, so the point counts as the last one even when no node
    // moves.
    SetLastPoint(point);
    CFigure* target = figure != nullptr ? figure : GetFirstSelected();
    if (!FigureListContains(m_figures.Items(), m_figureCount, target)) return;
    // Only the vertex: the figure refreshes when it is next drawn or edited.
    target->SetNodePosition(CVector(point.x, point.y, point.z, 1), node);
    m_dirty = true;
}

// The shared part of turning and scaling. The reference point is set just before each transform
// because Rotate and Scale take no centre of their own. It takes no snapshots, and the callback
// runs before this returns, so it may capture locals by reference.
void CDraw::TransformSelectionAbout(CVector centre, const std::function<void(CFigure*)>& transform) {
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    for (CFigure* figure : figures) {
        figure->SetReferencePoint(centre);
        transform(figure);
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (CFigure* figure : figures)
        AfterTransform(figure, &dc);
    m_dirty = true;
}

void CDraw::RotateSelection(float angle, short axis, CVector centre) {
    if (!std::isfinite(angle) || !IsFinitePoint(centre)) return;
    // Multiplied in double and narrowed once at the end, to lose less precision.
    const float radians = static_cast<float>(static_cast<double>(angle) * kDegreesToRadians);
    TransformSelectionAbout(centre, [&](CFigure* figure) { figure->Rotate(radians, axis); });
}

// Both the factor and the centre have to be finite before any figure's reference point is set.
void CDraw::ScaleSelection(float factor, short direction, CVector centre) {
    if (!std::isfinite(factor) || !IsFinitePoint(centre)) return;
    TransformSelectionAbout(centre, [&](CFigure* figure) { figure->Scale(factor, direction); });
}

void CDraw::SetLastPoint(const CVector& point) {
    if (!IsFinitePoint(point)) return;
    m_lastPoint = point;
}

// Reads the last point as an offset from the one before it: (10, 5) followed by (3, -2) becomes
// (13, 3). A single point has nothing to be relative to and stays as typed. Calling it twice for
// the same point would add the offset twice.
void CDraw::ResolveRelativePoint(std::vector<CVector>& points) {
    if (points.size() < 2) return;
    const CVector& before = points[points.size() - 2];
    CVector& last = points.back();
    last = CVector(before.x + last.x, before.y + last.y, before.z + last.z, 1);
}
