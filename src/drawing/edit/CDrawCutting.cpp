// The Modify tools that cut one figure against the selected ones: trim,
// extend, clip shape and flood fill, and the fillet and chamfer tools and
// calls. Each change is one undo step; a press that finds no target or no
// selection, or a point that is not finite, changes nothing and records
// nothing.

#include "drawing/CDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "drawing/OutlineGeometry.h"
#include "drawing/undo/CMemento.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/text/dimensions/CDimA.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "geometry/finite.h"
#include "platform/fault_ahead.h"
#include "platform/message_box.h"

namespace {

constexpr char kParameterMessage[] = "The two parameter values should be in the Interval [0,1]";
constexpr char kFilletLineMessage[] = "You can Fillet only line";
constexpr char kChamferLineMessage[] = "You can chamfer only line";

// The line, rectangle and quick line: the figures a corner is made of.
bool IsCornerLine(const CFigure* figure) {
    if (figure == nullptr) return false;
    const std::string& name = figure->GetClassNameRef();
    return name == "CLine" || name == "CRectangle" || name == "CQLine";
}

// The hit record at the point, the figure's pick marks as they were. The
// hit point is put on its segment: a click carries the view's depth, which
// the corner construction would otherwise measure with the lengths.
std::vector<CVector> RecordAt(CFigure* figure, const CVector& point) {
    const CFigure::PickMarks marks = figure->GetPickMarks();
    std::vector<CVector> record = figure->HitInfoAt(point);
    figure->RestorePickMarks(marks);
    if (record.size() >= 3) {
        const CVector& a = record[0];
        const CVector& b = record[2];
        const double dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
        const double s = dd > 0.0 ? std::clamp(((record[1].x - a.x) * dx + (record[1].y - a.y) * dy) / dd, 0.0, 1.0)
                                  : 0.0;
        record[1] = CVector(a.x + s * dx, a.y + s * dy, a.z + s * (b.z - a.z), 1.0);
    }
    return record;
}

// Whether the outline segment nearest the point crosses the cutter's
// outline: the cut of a plain mesh removes the segment under the point
// however it lies, so without a crossing there is nothing to trim.
bool SegmentUnderPointCrosses(const OutlinePolylines& outline, const CVector& point, const OutlinePolylines& cutter) {
    const CVector* a = nullptr;
    const CVector* b = nullptr;
    double nearest = 1e300;
    for (const OutlinePoints& p : outline)
        for (std::size_t i = 1; i < p.size(); ++i) {
            const double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y, dd = dx * dx + dy * dy;
            const double s =
                dd > 0 ? std::clamp(((point.x - p[i - 1].x) * dx + (point.y - p[i - 1].y) * dy) / dd, 0.0, 1.0) : 0.0;
            const double d = std::hypot(p[i - 1].x + s * dx - point.x, p[i - 1].y + s * dy - point.y);
            if (d < nearest) {
                nearest = d;
                a = &p[i - 1];
                b = &p[i];
            }
        }
    if (a == nullptr) return false;
    const double dx = b->x - a->x, dy = b->y - a->y;
    for (const OutlinePoints& q : cutter)
        for (std::size_t k = 1; k < q.size(); ++k) {
            const double ex = q[k].x - q[k - 1].x, ey = q[k].y - q[k - 1].y;
            const double den = dx * ey - dy * ex;
            if (!(std::fabs(den) >= 1e-12)) continue;
            const double wx = q[k - 1].x - a->x, wy = q[k - 1].y - a->y;
            const double s = (wx * ey - wy * ex) / den, r = (wx * dy - wy * dx) / den;
            if (s >= 0.0 && s <= 1.0 && r >= 0.0 && r <= 1.0) return true;
        }
    return false;
}

// Whether the outline passes the point as the Select tool's click finds it
// (a curve tests its curve, not its mesh), the pick marks as they were.
bool OutlineHits(CFigure* figure, const CVector& point) {
    const CFigure::PickMarks marks = figure->GetPickMarks();
    bool hit;
    {
        HandleSuppressionScope suppress(true);
        hit = figure->HitTest(point);
    }
    figure->RestorePickMarks(marks);
    return hit;
}

// A record whose segment has two distinct, finite ends.
bool IsSegmentRecord(const std::vector<CVector>& record) {
    return record.size() >= 4 && IsFinitePoint(record[0]) && IsFinitePoint(record[2]) &&
           record[0].Differs(record[2]) != 0;
}

// The two records' segments run parallel (the corner construction's own test).
bool ParallelRecords(const std::vector<CVector>& a, const std::vector<CVector>& b) {
    const double ax = a[2].x - a[0].x, ay = a[2].y - a[0].y;
    const double bx = b[2].x - b[0].x, by = b[2].y - b[0].y;
    const double cross = ax * by - ay * bx;
    return !(cross * cross >= 1e-10);
}

// The point at fraction t of the arc length of the figure's first outline
// polyline; false without a polyline of length.
bool PointAtFraction(CFigure* figure, double t, CVector& point) {
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2) return false;
    const OutlinePoints& P = outline.front();
    double total = 0.0;
    for (std::size_t i = 1; i < P.size(); ++i)
        total += std::hypot(P[i].x - P[i - 1].x, P[i].y - P[i - 1].y);
    if (!(total > 0.0) || !std::isfinite(total)) return false;
    double left = t * total;
    for (std::size_t i = 1; i < P.size(); ++i) {
        const double length = std::hypot(P[i].x - P[i - 1].x, P[i].y - P[i - 1].y);
        if (left <= length || i + 1 == P.size()) {
            const double s = length > 0.0 ? std::clamp(left / length, 0.0, 1.0) : 0.0;
            point = CVector(P[i - 1].x + s * (P[i].x - P[i - 1].x), P[i - 1].y + s * (P[i].y - P[i - 1].y),
                            P[i - 1].z + s * (P[i].z - P[i - 1].z), 1.0);
            return true;
        }
        left -= length;
    }
    return false;
}

bool HasClosedLoop(const OutlinePolylines& outline) {
    return std::any_of(outline.begin(), outline.end(), [](const OutlinePoints& p) { return IsClosedPolyline(p); });
}

bool SameOutline(const OutlinePolylines& a, const OutlinePolylines& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t k = 0; k < a[i].size(); ++k)
            if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y) return false;
    }
    return true;
}

// The parameter along the ray from p in direction d (|d| 1 not needed) of
// its crossing with the segment a-b; negative when they do not meet.
double RayMeetsSegment(const CVector& p, double dx, double dy, const CVector& a, const CVector& b) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double den = dx * ey - dy * ex;
    if (!(std::fabs(den) >= 1e-12)) return -1.0;
    const double wx = a.x - p.x, wy = a.y - p.y;
    const double s = (wx * ey - wy * ex) / den; // along the ray
    const double r = (wx * dy - wy * dx) / den; // along the segment
    if (r < 0.0 || r > 1.0) return -1.0;
    return s;
}

} // namespace

// ---- Fillet and chamfer ----------------------------------------------------------

void CDraw::SetFilletRadius(double radius) {
    CDimA::SetFilletRadius(radius);
}

void CDraw::SetChamferDistance(double distance) {
    CDimA::SetChamferDistance(distance);
}

double CDraw::FilletRadius() {
    return CDimA::FilletRadius();
}

double CDraw::ChamferDistance() {
    return CDimA::ChamferDistance();
}

bool CDraw::MakeCorner(bool fillet, CFigure* a, const std::vector<CVector>& recordA, CFigure* b,
                       const std::vector<CVector>& recordB) {
    const double value = fillet ? CDimA::FilletRadius() : CDimA::ChamferDistance();
    if (!(value > 0.0) || !std::isfinite(value) || ParallelRecords(recordA, recordB)) return false;
    if (!FigureListContains(m_figures.Items(), m_figureCount, a) ||
        !FigureListContains(m_figures.Items(), m_figureCount, b))
        return false;
    EndMove();
    const std::size_t undoCount = m_undoNames.size();
    // The construction may lengthen the two lines: their snapshots come first.
    PushMementosOf({a, b});
    EndMementoRecording();
    std::unique_ptr<CFigure> made;
    {
        CDimA work;
        work.AddPickedLine(recordA, a);
        work.AddPickedLine(recordB, b);
        if (fillet) {
            auto arc = std::make_unique<CCercle>();
            if (work.MakeFillet(arc.get())) made = std::move(arc);
        } else {
            made = work.MakeChamfer();
        }
    }
    if (!made) {
        TakeBackEntriesSince(undoCount);
        return false;
    }
    a->Refresh();
    if (b != a) b->Refresh();
    made->Refresh();
    if (AddOwnedFigure(std::move(made)) == nullptr) {
        TakeBackEntriesSince(undoCount);
        return false;
    }
    BindEntriesSince(undoCount);
    ClearRedo();
    m_dirty = true;
    return true;
}

void CDraw::TakeBackEntriesSince(std::size_t undoCount) {
    while (m_undoNames.size() > undoCount && !m_undoMementos.empty()) {
        if (m_undoMementos.back()) m_undoMementos.back()->Restore();
        m_undoMementos.pop_back();
        m_undoNames.pop_back();
    }
}

std::string CDraw::FilletOrChamferCall(bool fillet, CFigure* a, float t1, CFigure* b, float t2, float value) {
    if (a == nullptr || b == nullptr) return {};
    const auto show = [](const char* message) {
        ShowMessageBox(message);
        return std::string(message);
    };
    if (!(t1 >= 0.0f && t1 <= 1.0f) || !(t2 >= 0.0f && t2 <= 1.0f)) return show(kParameterMessage);
    if (!IsCornerLine(a)) return show(fillet ? kFilletLineMessage : kChamferLineMessage);
    if (!FigureListContains(m_figures.Items(), m_figureCount, a) ||
        !FigureListContains(m_figures.Items(), m_figureCount, b))
        return {};
    CVector p1, p2;
    std::vector<CVector> recordA, recordB;
    if (IsCornerLine(b) && PointAtFraction(a, t1, p1) && PointAtFraction(b, t2, p2)) {
        recordA = RecordAt(a, p1);
        recordB = RecordAt(b, p2);
    }
    if (!IsSegmentRecord(recordA) || !IsSegmentRecord(recordB)) return show(kChamferLineMessage);
    if (!(value > 0.0f) || !std::isfinite(value)) return {};
    if (fillet)
        SetFilletRadius(value);
    else
        SetChamferDistance(value);
    MakeCorner(fillet, a, recordA, b, recordB);
    return {};
}

std::string CDraw::Fillet(CFigure* a, float t1, CFigure* b, float t2, float r) {
    return FilletOrChamferCall(true, a, t1, b, t2, r);
}

std::string CDraw::Chamfer(CFigure* a, float t1, CFigure* b, float t2, float d) {
    return FilletOrChamferCall(false, a, t1, b, t2, d);
}

bool CDraw::FilletOrChamferAt(bool fillet, CVector point) {
    if (!IsFinitePoint(point)) return false;
    CFigure* line = nullptr;
    std::vector<CVector> record;
    for (int i = m_figureCount - 1; i >= 0 && line == nullptr; --i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (!IsCornerLine(figure) || !IsSelectable(figure) || !OutlineHits(figure, point)) continue;
        std::vector<CVector> hit = RecordAt(figure, point);
        if (!IsSegmentRecord(hit)) continue;
        line = figure;
        record = std::move(hit);
    }
    if (line == nullptr) return false;
    if (m_cornerPick == nullptr || !CFigure::IsLive(m_cornerPick, m_cornerPickSerial) ||
        !FigureListContains(m_figures.Items(), m_figureCount, m_cornerPick)) {
        m_cornerPick = line;
        m_cornerPickSerial = line->GetSerial();
        m_cornerPickRecord = std::move(record);
        return false;
    }
    CFigure* first = m_cornerPick;
    const std::vector<CVector> firstRecord = std::move(m_cornerPickRecord);
    m_cornerPick = nullptr;
    m_cornerPickRecord.clear();
    return MakeCorner(fillet, first, firstRecord, line, record);
}

// ---- Trim, extend, clip and fill ------------------------------------------------------

CFigure* CDraw::CutTargetAt(const CVector& point, bool insideFilled) {
    for (int i = m_figureCount - 1; i >= 0; --i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure == nullptr || !IsSelectable(figure) ||
            std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end())
            continue;
        if (OutlineHits(figure, point)) return figure;
        if (insideFilled && figure->IsFilled() && PointInFigureOutline(figure, point)) return figure;
    }
    return nullptr;
}

bool CDraw::SelectCutterAt(CVector point, CDC* dc, bool insideFilled) {
    if (!IsFinitePoint(point) || !ListedSelection().empty()) return false;
    CFigure* cutter = CutTargetAt(point, insideFilled);
    if (cutter == nullptr) return false;
    SelectFigures({cutter}, dc);
    return true;
}

bool CDraw::Trim(CVector point, CDC* /*dc*/) {
    if (!IsFinitePoint(point)) return false;
    const std::vector<CFigure*> cutters = ListedSelection();
    if (cutters.empty()) return false;
    return TrimFigure(CutTargetAt(point, false), cutters, point);
}

bool CDraw::TrimFigure(CFigure* target, const std::vector<CFigure*>& cutters, CVector point) {
    if (target == nullptr || !IsFinitePoint(point) || !IsSelectable(target) ||
        !FigureListContains(m_figures.Items(), m_figureCount, target))
        return false;
    std::unique_ptr<CFigure> before = target->Clone();
    if (!before) return false;
    const OutlinePolylines was = target->GetOutlinePolylines();
    const bool curve = dynamic_cast<CBezier*>(target) != nullptr;
    for (CFigure* cutter : ListedFigures(cutters)) {
        if (cutter == target) continue;
        if (!curve && !SegmentUnderPointCrosses(was, point, cutter->GetOutlinePolylines())) continue;
        // The cut splits the cutter's mesh too: a copy of it takes that.
        std::unique_ptr<CFigure> knife = cutter->Clone();
        if (!knife) continue;
        std::vector<std::unique_ptr<CFigure>> pieces = target->TrimWith({point}, knife.get());
        std::erase_if(pieces, [](const std::unique_ptr<CFigure>& piece) { return piece == nullptr; });
        if (!pieces.empty()) {
            const int index = m_figures.IndexOf(target);
            if (index < 0) return false;
            EndMove();
            const std::size_t undoCount = m_undoNames.size();
            PushDeleteEntry(target, std::move(before));
            TakeFigure(index); // the "delete" entry keeps a clone
            for (std::unique_ptr<CFigure>& piece : pieces) {
                piece->SetSelected(0);
                piece->Refresh();
                AddOwnedFigure(std::move(piece));
            }
            BindEntriesSince(undoCount);
            ClearRedo();
            m_dirty = true;
            return true;
        }
        if (!SameOutline(was, target->GetOutlinePolylines())) {
            EndMove();
            PushUndoEntry(std::make_unique<CMemento>(target, std::move(before)), "Memento");
            ClearRedo();
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool CDraw::ExtendAt(CVector point, CDC* /*dc*/) {
    if (!IsFinitePoint(point)) return false;
    const std::vector<CFigure*> boundaries = ListedSelection();
    if (boundaries.empty()) return false;
    CFigure* target = CutTargetAt(point, false);
    if (target == nullptr) return false;
    const OutlinePolylines outline = target->GetOutlinePolylines();
    // The open polyline nearest the point.
    const OutlinePoints* line = nullptr;
    double nearest = 1e300;
    for (const OutlinePoints& p : outline) {
        if (p.size() < 2 || IsClosedPolyline(p)) continue;
        for (std::size_t i = 1; i < p.size(); ++i) {
            const double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
            const double l2 = dx * dx + dy * dy;
            const double s = l2 > 0 ? std::clamp(((point.x - p[i - 1].x) * dx + (point.y - p[i - 1].y) * dy) / l2, 0.0, 1.0)
                                    : 0.0;
            const double d = std::hypot(p[i - 1].x + s * dx - point.x, p[i - 1].y + s * dy - point.y);
            if (d < nearest) {
                nearest = d;
                line = &p;
            }
        }
    }
    if (line == nullptr) return false;
    const OutlinePoints& P = *line;
    const bool atEnd = std::hypot(P.back().x - point.x, P.back().y - point.y) <
                       std::hypot(P.front().x - point.x, P.front().y - point.y);
    const CVector end = atEnd ? P.back() : P.front();
    const CVector inner = atEnd ? P[P.size() - 2] : P[1];
    const double dx = end.x - inner.x, dy = end.y - inner.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    // The nearest crossing beyond the end, along the end segment's direction.
    double best = -1.0;
    for (CFigure* boundary : boundaries) {
        if (boundary == target) continue;
        for (const OutlinePoints& Q : boundary->GetOutlinePolylines())
            for (std::size_t k = 1; k < Q.size(); ++k) {
                const double s = RayMeetsSegment(end, dx / length, dy / length, Q[k - 1], Q[k]);
                if (s > 1e-9 && std::isfinite(s) && (best < 0.0 || s < best)) best = s;
            }
    }
    if (!(best > 0.0)) return false;
    const CVector reached(end.x + best * dx / length, end.y + best * dy / length, end.z, 1.0);
    if (!IsFinitePoint(reached)) return false;
    // The mesh vertex at that end moves.
    int moved = -1;
    for (const auto& [id, vertex] : target->GetMesh().VertexMap()) {
        const CVector at = vertex->GetPosition();
        if (std::fabs(at.x - end.x) <= 1e-6 && std::fabs(at.y - end.y) <= 1e-6) moved = id;
    }
    if (moved < 0) return false;
    EndMove();
    PushMemento(target);
    EndMementoRecording();
    target->SetMeshVertexPosition(reached, moved);
    target->Refresh();
    m_dirty = true;
    return true;
}

namespace {
// From this many points of the cut figure and its clip, the memory of the
// cut is made room for ahead (see HeapRoom); the bytes a cut takes per point,
// about (the clipper's edges and output, the undo copy's mesh), and the most
// room made (the heap serves blocks up to that size from its own memory).
constexpr std::size_t kClipRoomPoints = 4096;
constexpr std::size_t kClipBytesPerPoint = 320;
constexpr std::size_t kMostClipRoomBytes = std::size_t{16} << 20;
} // namespace

bool CDraw::ClipShape(CVector point, CDC* /*dc*/) {
    if (!IsFinitePoint(point)) return false;
    CFigure* clip = GetFirstSelected();
    if (clip == nullptr || !FigureListContains(m_figures.Items(), m_figureCount, clip)) return false;
    if (!HasClosedLoop(clip->GetOutlinePolylines())) return false;
    CFigure* target = CutTargetAt(point, true);
    if (target == nullptr || target == clip) return false;
    const int index = m_figures.IndexOf(target);
    if (index < 0) return false;
    // A large cut's clipper and copies take fresh memory: room for them is
    // made present on the helper threads while the outline is read.
    std::unique_ptr<HeapRoom> room;
    if (const std::size_t points = target->GetMesh().VertexMap().size() + clip->GetMesh().VertexMap().size();
        points >= kClipRoomPoints)
        room = std::make_unique<HeapRoom>(std::min(points * kClipBytesPerPoint, kMostClipRoomBytes));

    // A curve rebuilds its mesh from its control points: its cut is kept by a
    // line of the cut outline in its place instead.
    const bool curve = dynamic_cast<CBezier*>(target) != nullptr;
    std::unique_ptr<CFigure> before;
    std::unique_ptr<CLine> line;
    CFigure* cut = target;
    if (curve) {
        line = std::make_unique<CLine>();
        line->CopyStyle(*target);
        line->SetMeshFromPolylines(target->GetOutlinePolylines());
        cut = line.get();
    }
    // A plain line's copy is a line with the figure part (Clone): the clip
    // makes it, handing it the replaced mesh's elements.
    const bool keepsBefore = !curve && typeid(*target) == typeid(CLine) && !target->IsBuildPending();
    if (!curve && !keepsBefore) {
        before = target->Clone();
        if (!before) return false;
    }
    const OutlinePolylines was = cut->GetOutlinePolylines();
    if (room) room->GiveBack();
    if (keepsBefore) {
        before = std::make_unique<CLine>();
        cut->ClipByKeepingBefore(clip, *before);
    } else {
        cut->ClipBy(clip, false);
    }
    cut->RemoveClipFigure(clip); // the cut stays when the clip moves or goes
    cut->Refresh();
    const OutlinePolylines now = cut->GetOutlinePolylines();
    const bool empty = std::none_of(now.begin(), now.end(), [](const OutlinePoints& p) { return p.size() >= 2; });
    if (!empty && SameOutline(was, now)) return false; // a clip the clipper refused, or nothing cut off
    EndMove();
    if (empty) {
        // Nothing is left inside the clip: the figure goes, as it was.
        if (before) target->AssignFrom(*before);
        PushDeleteEntry(target);
        DestroyFigureAt(index);
    } else if (curve) {
        PushUndoEntry(std::make_unique<CMemento>(target, true), "replace");
        line->SetSelected(0);
        ReplaceFigure(index, std::move(line));
    } else {
        PushUndoEntry(std::make_unique<CMemento>(target, std::move(before)), "Memento");
    }
    ClearRedo();
    m_dirty = true;
    return true;
}

namespace {
// Whether giving the figure a plain fill colour changes only its fill mark
// and colour: no texture or fill pixels, a plain colour kind stretched, and
// a fill neither by layer nor in CMYK.
bool FillsPlainly(const CFigure& figure) {
    constexpr std::uint32_t kFillBit = 2;
    const CFigure::ExportStyle style = figure.GetExportStyle();
    return !figure.HasTexture() && figure.GetFillPixels() == nullptr && style.fillKind == 0 &&
           !figure.IsTextureTiled() && (figure.GetByLayerFlags() & kFillBit) == 0 && (style.cmykFlags & kFillBit) == 0;
}
} // namespace

bool CDraw::FloodFillAt(CVector point, CDC* dc, std::optional<COLORREF> colour) {
    if (!IsFinitePoint(point)) return false;
    for (CFigure* figure : ListedSelection()) {
        if (!IsSelectable(figure) || !PointInFigureOutline(figure, point)) continue;
        const bool plain = FillsPlainly(*figure);
        // Filled already with that colour (its own without one): nothing to do.
        if (figure->IsFilled() && (!colour || (plain && figure->GetColourSet().fill == *colour))) return false;
        EndMove();
        if (!colour) {
            PushUndoEntry(CMemento::OfPlainFill(figure), "Memento");
            figure->SetFilled(1);
        } else if (plain && figure->ChildCount() == 0) {
            // Only the fill mark and colour change (no outline, box or handle
            // to rebuild), so the entry keeps them and not a copy of the outline.
            // A block recolours its children too: its entry keeps the whole block.
            PushUndoEntry(CMemento::OfPlainFill(figure), "Memento");
            figure->SetFillColor(nullptr, *colour);
        } else {
            // A texture, by-layer or CMYK fill gives way to the plain colour:
            // the entry keeps the whole figure.
            PushUndoEntry(std::make_unique<CMemento>(figure, true), "Memento");
            figure->SetFillColor(dc, *colour);
        }
        ClearRedo();
        m_dirty = true;
        return true;
    }
    return false;
}
