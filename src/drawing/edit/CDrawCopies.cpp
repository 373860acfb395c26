// Copies of the selection: rectangular, angular and polar arrays, parallel
// (offset) copies, curve copies of outlines, and the click tools that copy,
// mirror or slide the selection against an axis line picked in the drawing.
// The copies of one command are one undo step.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/OutlineGeometry.h"
#include "figures/base/CFigure.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/CVector.h"
#include "geometry/finite.h"

namespace {
constexpr double kPi = 3.14159265358979;
// Break, axis pick and axis copies turn down a line no longer than about this, as it gives no
// dependable direction.
constexpr double kShortestAxis = 1e-9;

// Whether the figure is a curve already, by class, as the curve tools make them.
bool IsCurveFigure(const CFigure* figure) {
    const std::string& name = figure->GetClassNameRef();
    return name == "CBezier" || name == "CCercle";
}

// Classes that carry no outline worth a curve: texts, pictures, dimensions
// and the camera.
bool HasConvertibleOutline(const CFigure* figure) {
    const std::string& name = figure->GetClassNameRef();
    return name != "CTextCad" && name != "CDimText" && name != "CImage" && name != "CDim" && name != "CDimA" &&
           name != "CDimL" && name != "CCAM";
}

// A cubic Bezier chain along the polyline: every segment one straight cubic
// with its handles at the thirds, so the node tool can edit it.
std::unique_ptr<CBezier> CubicChainAlong(const std::vector<CVector>& polyline, CDC* dc) {
    std::vector<CVector> anchors;
    // Non-finite points are dropped, and so is a point equal to the last one kept, since it would
    // make a segment with no direction and all four control points in one place.
    for (const CVector& p : polyline)
        if (IsFinitePoint(p) && (anchors.empty() || !anchors.back().Equals(p))) anchors.push_back(CVector(p.x, p.y, p.z, 1));
    // A single anchor spans no segment. ConvertToSpline takes the null as a figure to skip.
    if (anchors.size() < 2) return nullptr;
    std::vector<CVector> points;
    points.reserve(anchors.size() * 3);
    points.push_back(anchors.front());
    // Neighbouring segments share their anchor, so n anchors give 3(n - 1) + 1 points: 4 anchors
    // make 3 cubics and 10 points, which need 14 knots at degree 3.
    for (std::size_t i = 1; i < anchors.size(); ++i) {
        const CVector d = CVector::Sub(anchors[i], anchors[i - 1]);
        // From (0,0) to (9,0) the handles land on (3,0) and (6,0), which keeps the cubic straight
        // and evenly paced.
        CVector a = CVector::Add(anchors[i - 1], CVector::Scale(d, 1.0 / 3.0));
        CVector b = CVector::Add(anchors[i - 1], CVector::Scale(d, 2.0 / 3.0));
        // The handles get the same weight as the anchors, whatever the vector arithmetic left in
        // w.
        a.w = b.w = 1;
        points.push_back(a);
        points.push_back(b);
        points.push_back(anchors[i]);
    }
    std::vector<double> knots = BezierChainKnots(static_cast<int>(anchors.size()) - 1, 3);
    knots.pop_back(); // the spare entry: exactly points + degree + 1 knots
    return CBezier::FromPoints(3, points, knots, false, dc);
}
} // namespace

bool CDraw::ArrayCopy(CDC* /*dc*/, int /*mode*/, int rows, int columns, double columnSpacing, double rowSpacing,
                      int levels, double levelSpacing) {
    // Levels alone do not make an array: one row by one column is refused whatever the level
    // count.
    if (rows <= 1 && columns <= 1) return false;
    if (!std::isfinite(columnSpacing) || !std::isfinite(rowSpacing) || !std::isfinite(levelSpacing)) return false;
    // The first test lets through a pair such as 0 rows by 5 columns; it stops here, before the
    // counts are multiplied.
    if (rows < 1 || columns < 1) return false;
    levels = std::max(levels, 1);
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    // The figure itself fills one cell, so 3 rows by 4 columns on 2 levels make 23 copies, not 24.
    const long long perFigure = static_cast<long long>(rows) * columns * levels - 1;
    // The limit holds for the whole command, so it is shared out among the figures. The empty test
    // has to stay first, as it keeps the division from dividing by zero.
    if (figures.empty() || perFigure > kMaxArrayCopies / static_cast<long long>(figures.size())) return false;
    EndMove();
    int made = 0;
    for (CFigure* figure : figures) {
        figure->SetGroupSelected(0);
        for (std::unique_ptr<CFigure>& copy :
             figure->LinearArrayCopies(0, rows, columns, columnSpacing, rowSpacing, levels, levelSpacing))
            if (copy != nullptr && AddFigure(copy.get())) {
                // The drawing owns the copy once AddFigure has accepted it. A refused copy stays
                // with the unique_ptr and is deleted with the vector.
                copy.release();
                ++made;
            }
    }
    // The count passed leaves out the last entry itself: five copies pass 4, so that one undo
    // takes back all five.
    TagLastEntry(made - 1);
    m_dirty = true;
    return made > 0;
}

bool CDraw::AngularArray(CDC* dc, double angle, int copies, int levels, double levelDistance, bool polar) {
    if (!std::isfinite(angle) || !std::isfinite(levelDistance) || copies <= 0 || levels <= 0) return false;
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    if (figures.empty() ||
        static_cast<long long>(copies) * levels > kMaxArrayCopies / static_cast<long long>(figures.size()))
        return false;
    EndMove();
    // The angle comes in degrees and is the turn handed on as the step, not a total shared among
    // the copies: 90 becomes about 1.5708 whatever the count.
    const double step = angle * kPi / 180.0;
    int made = 0;
    for (CFigure* figure : figures) {
        // The box the polar copies turn back about is the figure's own.
        if (!figure->IsGroupSelected()) figure->Refresh();
        // The ring is made afresh for every level, because the copies of the level before have
        // been given to the drawing. The figure is therefore asked for one level at distance 0,
        // and the height is added here.
        for (int level = 0; level < levels; ++level) {
            // Each level is the first ring moved along the plane's normal.
            for (std::unique_ptr<CFigure>& copy : figure->AngularArrayCopies(dc, step, copies, 1, 0, polar ? 1 : 0)) {
                if (copy == nullptr) continue;
                if (level > 0) {
                    // Level 0 stays in the figure's plane; with a level distance of 10, level 2 is
                    // lifted by 20.
                    copy->Move(CVector(0, 0, levelDistance * level, 0));
                    copy->Refresh();
                }
                if (AddFigure(copy.get())) {
                    copy.release();
                    ++made;
                }
            }
        }
    }
    TagLastEntry(made - 1);
    m_dirty = true;
    return made > 0;
}

bool CDraw::PolarCopy(CDC* dc, double angle, int count, int layers, int layerStep, bool polar, CVector centre) {
    if (layers <= 0 || count <= 0 || !IsFinitePoint(centre)) return false;
    // AngularArray takes no centre, so it travels as the reference point of each selected figure.
    // The finite test above must come before this, or a bad centre would be stored in the figures.
    for (CFigure* figure : ListedFigures(m_selection)) figure->SetReferencePoint(centre);
    return AngularArray(dc, angle, count, layers, layerStep, polar);
}

bool CDraw::SelectionPivotsOnOwnCentres() {
    const std::vector<CFigure*> figures = ListedFigures(m_selection);
    if (figures.empty()) return false;
    for (CFigure* figure : figures) {
        const CAABB box = figure->GetBoundingBox();
        if (box.IsEmpty()) return false;
        const CVector offset = CVector::Sub(box.Center(), figure->GetReferencePoint());
        const double size = std::sqrt(std::max(box.DiagonalSquared(), 0.0));
        // The tolerance grows with the figure: a box diagonal of 1000 allows an offset of 1e-6,
        // while one of 1 or less allows 1e-9. The negated comparison makes a NaN offset count as
        // off centre.
        if (!(CVector::Length3(offset) <= 1e-9 * std::max(size, 1.0))) return false;
    }
    return true;
}

bool CDraw::OffsetSelection(float distance) {
    if (!std::isfinite(distance)) return false;
    EndMove();
    int made = 0;
    for (CFigure* figure : ListedFigures(m_selection)) {
        std::unique_ptr<CFigure> copy;
        if (auto* circle = dynamic_cast<CCercle*>(figure); circle != nullptr && !circle->IsSurface()) {
            // A concentric copy scaled about the centre, its nodes on the new
            // radius, on the side the circle's own offset takes (inward for a
            // positive distance).
            const double radius = circle->GetRadius();
            // Radius 10 and distance 2 give 0.8, a circle of radius 8; distance -5 gives 1.5,
            // radius 15. A radius of 0 gives factor 0, which the next test skips.
            const double factor = radius > 0 ? (radius - distance) / radius : 0.0;
            // A distance that reaches or passes the centre, such as 10 on radius 10, leaves no
            // circle, so this figure is passed over and the others go on.
            if (!(factor > 1e-9) || !std::isfinite(factor)) continue;
            copy = circle->Clone();
            copy->SetGroupSelected(0);
            // The reference point is set on the clone, so the scaling keeps the centre and the
            // source circle's own reference point is untouched.
            copy->SetReferencePoint(circle->GetCentre());
            copy->Scale(static_cast<float>(factor), 0);
            copy->Refresh();
        } else {
            copy = figure->OffsetCopy(distance);
        }
        if (copy != nullptr && AddFigure(copy.get())) {
            copy.release();
            ++made;
        }
    }
    TagLastEntry(made - 1);
    m_dirty = true;
    return made > 0;
}

void CDraw::BreakSelectedCurve(float d1, float d2) {
    CFigure* figure = GetFirstSelected();
    if (figure == nullptr || !std::isfinite(d1) || !std::isfinite(d2)) return;
    // The record comes from an earlier pick: entries 0 and 2 are the ends of the segment that was
    // hit. Without such a pick there is nothing to measure from.
    const std::vector<CVector> hit = figure->GetHitInfo();
    if (hit.size() < 3) return;
    const CVector a = hit[0];
    const CVector b = hit[2];
    const CVector ab = CVector::Sub(b, a);
    const double length = CVector::Length(ab, false);
    // Both distances run from the first end and must lie on the segment, in either order. Between
    // (0,0) and (10,0), distances 2 and 5 break at (2,0) and (5,0).
    if (!(length > kShortestAxis) || d1 < 0 || d2 < 0 || d1 > length || d2 > length) return;
    const double direction = ab.Angle(false);
    // The snapshot has to be taken before BreakBetween changes the figure, or undo would bring
    // back the broken shape.
    PushMemento(figure);
    figure->BreakBetween(CVector::Add(a, CVector::FromPolar(d1, direction, false)),
                         CVector::Add(a, CVector::FromPolar(d2, direction, false)));
    figure->Refresh();
    EndMementoRecording();
    m_dirty = true;
}

int CDraw::ConvertToSpline(CDC* dc) {
    // The sources are gathered before any curve is added, so the walk does not run over a list
    // that is growing.
    std::vector<CFigure*> sources;
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || figure->GetLayerRef().hidden || figure->IsHidden()) continue;
        const bool chosen = figure->IsHighlighted() || figure->IsSelected() ||
                            std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end();
        if (chosen && !IsCurveFigure(figure) && HasConvertibleOutline(figure)) sources.push_back(figure);
    }
    EndMove();
    int made = 0;
    for (CFigure* figure : sources) {
        figure->Refresh();
        const OutlinePolylines outline = figure->GetOutlinePolylines();
        if (outline.empty()) continue;
        // The curve follows the first polyline of the outline; further ones, such as inner loops,
        // are not converted. The source figure stays in the drawing beside its curve.
        std::unique_ptr<CBezier> curve = CubicChainAlong(outline.front(), dc);
        if (curve == nullptr) continue;
        curve->CopyStyle(*figure);
        curve->Refresh();
        if (AddFigure(curve.get())) {
            curve.release();
            ++made;
        }
    }
    TagLastEntry(made - 1);
    if (made > 0) m_dirty = true;
    return made;
}

// ---- The click tools on an axis line ---------------------------------------------------

CFigure* CDraw::PickAxisFigure(CVector point) {
    if (!IsFinitePoint(point)) return nullptr;
    // The walk runs from the end of the list, so the figure added last wins where several lie
    // under the point. Selected figures are passed over, being the ones to copy.
    for (int i = m_figureCount - 1; i >= 0; --i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (!IsSelectable(figure) ||
            std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end())
            continue;
        // The pick only asks: the axis line keeps its marks.
        const CFigure::PickMarks marks = figure->GetPickMarks();
        const bool hit = figure->HitTestOutline(point);
        figure->RestorePickMarks(marks);
        if (!hit) continue;
        const std::vector<CVector> axis = figure->GetHitInfo();
        // The first figure hit decides: if its segment is too short for an axis the pick fails,
        // and nothing beneath it is tried.
        if (axis.size() < 3 || CVector::Length3(CVector::Sub(axis[2], axis[0])) < kShortestAxis) return nullptr;
        return figure;
    }
    return nullptr;
}

bool CDraw::CopyAcrossPoints(CVector a, CVector b, AxisCopy kind, CDC* dc) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b) || CVector::Length3(CVector::Sub(b, a)) < kShortestAxis)
        return false;
    // A line of no figure carries the axis, hit at its middle as a pick would.
    CLine axis(a, b);
    axis.Refresh();
    // The hit leaves the ends and the point between them in the line's record, where
    // CopyAcrossAxisLine reads the axis. From (0,0) to (10,4) it is taken at (5,2).
    axis.HitInfoAt(CVector((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2));
    // This skips CopyAcrossAxis, whose test for a listed figure would refuse the temporary line.
    return CopyAcrossAxisLine(&axis, kind, dc);
}

bool CDraw::CopyAcrossAxis(CFigure* axis, AxisCopy kind, CDC* dc) {
    // The list is searched for the pointer before anything is read through it.
    if (axis == nullptr || m_figures.IndexOf(axis) < 0) return false;
    return CopyAcrossAxisLine(axis, kind, dc);
}

bool CDraw::CopyAcrossAxisLine(CFigure* axis, AxisCopy kind, CDC* dc) {
    const std::vector<CVector> hit = axis->GetHitInfo();
    if (hit.size() < 3) return false;
    const CVector a = hit[0], b = hit[2];
    if (!IsFinitePoint(a) || !IsFinitePoint(b) || CVector::Length3(CVector::Sub(b, a)) < kShortestAxis) return false;
    std::vector<CFigure*> figures;
    // The axis may be part of the selection itself; it is left out so that it is not mirrored
    // against itself.
    for (CFigure* figure : ListedFigures(m_selection))
        if (figure != axis) figures.push_back(figure);
    if (figures.empty()) return false;
    EndMove();

    // Sliding makes no copies and records no undo entry here: the figures get the axis as their
    // drag vector and are marked as picked.
    if (kind == AxisCopy::Slide) {
        for (CFigure* figure : figures) {
            figure->SetDragVector(a, b);
            figure->SetPicked(1);
        }
        PickedMarksFlag() = true;
        m_dirty = true;
        return true;
    }

    // The copies read the axis from the line's last hit, which each copy
    // empties: the line is given its hit points again for every figure.
    const CFigure::PickMarks marks = axis->GetPickMarks();
    // The middle entry is the point hit on the axis. It is kept aside because the record it comes
    // from is emptied by the first copy.
    const CVector onAxis = hit[1];
    auto copyOf = [&](CFigure* figure) {
        if (axis->GetHitInfo().size() < 3) axis->HitInfoAt(onAxis);
        std::unique_ptr<CFigure> copy = kind == AxisCopy::Symmetric ? axis->MirrorPositionCopy(figure)
                                                                     : axis->MirrorCopyOf(dc, figure);
        axis->RestorePickMarks(marks);
        return copy;
    };

    int changed = 0;
    // All mirrored shapes are made before any figure is touched, so if none can be made the
    // command ends with no undo entry and no change.
    if (kind == AxisCopy::MirrorInPlace) {
        std::vector<std::unique_ptr<CFigure>> mirrored;
        std::vector<CFigure*> targets;
        for (CFigure* figure : figures)
            if (std::unique_ptr<CFigure> copy = copyOf(figure)) {
                // Both lists grow together, so index i pairs a figure with its own mirrored shape
                // even when a figure between them gave none.
                targets.push_back(figure);
                mirrored.push_back(std::move(copy));
            }
        if (targets.empty()) return false;
        // The snapshots must precede AssignFrom, which overwrites the geometry they are there to
        // bring back.
        PushMementosOf(targets);
        ClearRedo();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // The mirrored clone carries the figure's id, names, layer and
            // style: only its geometry is new. Its serial and ties stay.
            targets[i]->AssignFrom(*mirrored[i]);
            targets[i]->Refresh();
            targets[i]->NotifyMoved();
        }
        EndMementoRecording();
        changed = static_cast<int>(targets.size());
        m_modified = true;
    } else {
        for (CFigure* figure : figures) {
            std::unique_ptr<CFigure> copy = copyOf(figure);
            if (copy == nullptr) continue;
            // The copy may carry its source's marks; they are cleared so that the selection
            // remains the source figures.
            copy->SetGroupSelected(0);
            copy->SetSelected(0);
            if (AddFigure(copy.get())) {
                copy.release();
                ++changed;
            }
        }
        TagLastEntry(changed - 1);
    }
    m_dirty = true;
    return changed > 0;
}
