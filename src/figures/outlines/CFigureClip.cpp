// Clipping a figure by other figures' closed outlines (through the polygon
// clipper, on its integer grid of 1000 units per drawing unit), trimming it
// against a cutting figure, its distance to a point and its offset copies.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/outlines/ChainGridPaths.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/ClipperGrid.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/fault_ahead.h"

namespace {
// From this many outline points the clipper's memory is made room for ahead
// (see HeapRoom): below it, handing the faults over costs more than it saves.
constexpr std::size_t kClipRoomPoints = 4096;
// The heap the clipper takes per point of its paths, about, and the most
// room made (the heap serves blocks up to that size from its own memory
// once it has seen one).
constexpr std::size_t kClipperBytesPerPoint = 160;
constexpr std::size_t kMostRoomBytes = std::size_t{16} << 20;

ClipperLib::PolyFillType FillTypeOf(std::uint32_t fillRule) {
    return fillRule == 1 ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
}

// Appends one chain of new vertices at the path's points, curve parameter 0;
// a closed path gets the edge back to its first vertex too.
void AddPathToMesh(CMesh& mesh, const ClipperLib::Path& path, bool closed) {
    CVertex* first = nullptr;
    CVertex* previous = nullptr;
    for (const ClipperLib::IntPoint& p : path) {
        const CVector position(static_cast<double>(p.X) / kGridUnitsPerMm,
                               static_cast<double>(p.Y) / kGridUnitsPerMm, 0.0, 1.0);
        CVertex* v = mesh.AppendVertex(new CVertex(position, 0, 0, -1));
        if (previous)
            mesh.AppendEdge(previous, v);
        else
            first = v;
        previous = v;
    }
    if (closed && first && previous != first) mesh.AppendEdge(previous, first);
}
} // namespace

int CFigure::ClipBy(CFigure* clipper, bool /*unused*/) {
    ClipKeeping(clipper, nullptr);
    return 0;
}

void CFigure::ClipByKeepingBefore(CFigure* clipper, CFigure& before) {
    if (&before == this) return;
    // As CopyFrom, in its order (asking for the mesh builds a pending
    // figure); the mesh's elements come last, from the clip.
    before.CopyAllButGeometry(*this);
    before.OutlineList() = OutlineList();
    before.m_outline2 = m_outline2;
    before.GetMesh().Clear();
    GetMesh();
    if (!ClipKeeping(clipper, &before)) before.GetMesh().Assign(GetMesh());
}

bool CFigure::ClipKeeping(CFigure* clipper, CFigure* before) {
    if (!clipper) return false;
    CFigure::AddClipFigure(clipper);
    if (!m_groupSelected && !m_embedded) Refresh();

    ClipperLib::Paths clips;
    for (const OutlinePoints& list : clipper->GetOutlinePolylines()) {
        bool closed = false;
        const auto path = ToClipperPath(list, closed);
        if (!path) return false; // a coordinate the clipper cannot take: nothing changes
        if (closed && path->size() > 2) clips.push_back(ToClipper(*path));
    }
    if (clips.empty()) return false;

    // A large outline's clipper takes fresh memory: room for it is made
    // present on the helper threads while the chains are read.
    std::unique_ptr<HeapRoom> room;
    if (const std::size_t points = GetMesh().VertexMap().size(); points >= kClipRoomPoints)
        room = std::make_unique<HeapRoom>(std::min(points * kClipperBytesPerPoint, kMostRoomBytes));
    // The outline's chains read straight onto the grid (what ToClipperPath
    // makes of GetOutlinePolylines), without the point lists between.
    ClipperLib::Paths closedSubjects;
    ClipperLib::Paths openSubjects;
    bool refused = false;
    VisitMeshChainGridPaths(GetMesh(), [&](std::optional<GridPath>&& path, bool closed) {
        if (!path) {
            refused = true;
        } else if (closed && path->size() >= 3) {
            closedSubjects.push_back(ToClipper(*path));
        } else if (!closed && path->size() >= 2) {
            openSubjects.push_back(ToClipper(*path));
        }
    });
    if (refused) return false;

    ClipperLib::Paths closedResult;
    ClipperLib::Paths openResult;
    if (room) room->GiveBack();
    try {
        ClipperLib::Clipper engine;
        engine.AddPaths(closedSubjects, ClipperLib::ptSubject, true);
        engine.AddPaths(openSubjects, ClipperLib::ptSubject, false);
        engine.AddPaths(clips, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        engine.Execute(ClipperLib::ctIntersection, tree, FillTypeOf(m_fillRule), FillTypeOf(clipper->m_fillRule));
        ClipperLib::ClosedPathsFromPolyTree(tree, closedResult);
        ClipperLib::OpenPathsFromPolyTree(tree, openResult);
    } catch (const ClipperLib::clipperException&) {
        return false; // the figure stays as it was
    }

    if (before) before->GetMesh().AssignTaking(GetMesh());
    GetMesh().Clear();
    bool any = false;
    for (const ClipperLib::Path& path : closedResult) {
        if (path.size() < 3) continue;
        AddPathToMesh(GetMesh(), path, true);
        any = true;
    }
    for (const ClipperLib::Path& path : openResult) {
        if (path.size() < 2) continue;
        AddPathToMesh(GetMesh(), path, false);
        any = true;
    }
    if (!any) {
        // Nothing is left inside the clipper: the outline goes with the mesh.
        OutlineList().clear();
        m_outline2.clear();
    }
    return true;
}

std::vector<std::unique_ptr<CFigure>> CFigure::TrimWith(std::vector<CVector> points, CFigure* cutter) {
    if (points.empty() || !cutter || cutter == this) return {};
    GetMesh().TrimAt(points.front(), cutter->GetMesh());
    Refresh();
    return {};
}

float CFigure::DistanceTo(CVector point) {
    return GetMesh().SignedDistanceTo(point);
}

void CFigure::OffsetInto(float distance, CFigure* target) {
    if (!target || target == this) return;
    GetMesh().OffsetInto(distance, target->GetMesh());
}

std::unique_ptr<CFigure> CFigure::OffsetCopy(float distance) {
    std::unique_ptr<CFigure> copy = Clone();
    copy->m_groupSelected = 0;
    OffsetInto(distance, copy.get());
    Refresh();
    return copy;
}

void CFigure::CopyFromOffset(CFigure* other, float distance) {
    if (!other) return;
    std::unique_ptr<CFigure> copy = other->OffsetCopy(distance);
    CopyFrom(*copy);
}
