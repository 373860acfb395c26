// The deformer lattice: its construction over the target, subdivision, knot
// vectors, lattice mesh and local coordinates, and its editing slots (picks,
// drags, moves and rotations of lattice vertices) and drawing.

#include "figures/deformer/CFFD.h"

#include <algorithm>
#include <cmath>

#include "geometry/finite.h"
#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr COLORREF kLatticeGreen = 0x00FF00;

bool FinitePoint(const CVector& p) {
    return IsFinitePoint(p) && std::isfinite(p.w);
}

// a (1 - t) + b t with t and 1 - t in single precision, widened.
CVector Between(const CVector& a, const CVector& b, int step, int last) {
    // last is at least 1, since MakeLatticePoints refuses counts below 2. Step 0 gives a and step
    // last gives b without rounding, so the box corners survive the subdivision.
    const float t = static_cast<float>(step) / static_cast<float>(last);
    const float s = 1.0f - t;
    const double dt = t, ds = s;
    return CVector(a.x * ds + b.x * dt, a.y * ds + b.y * dt, a.z * ds + b.z * dt, 1.0);
}

} // namespace

// Leaves the eight corners of the target's box as lattice points and builds no mesh; kind takes
// effect in BuildLattice. A null owner stops once the knot lists are sized, which CopyFor relies
// on.
CFFD::CFFD(CBezier* owner, std::string kindName) : kind(std::move(kindName)), target(owner) {
    m_className = "CFFD";
    knotsX.assign(20, 0.0);
    knotsY.assign(20, 0.0);
    knotsZ.assign(20, 0.0);
    if (target == nullptr) return;
    // A curve has one entry more than its sample count because its sample array repeats the last
    // point: 150 samples need 151 entries. ApplyDeformer refills the list later.
    if (!target->isSurface) localCoords.resize(static_cast<std::size_t>(std::max(target->uSampleCount, 0)) + 1);
    else localCoords.resize(static_cast<std::size_t>(std::max(target->MeshAsItStands().GetVertexCount(), 0)));
    target->Refresh();
    if (!BoxCorners()) return;
    OutlineList() = latticePoints;
    m_outline2 = latticePoints;
    MakeClampedKnots(1, 1, knotsX, 0.0, 1.0);
    MakeClampedKnots(1, 1, knotsY, 0.0, 1.0);
    MakeClampedKnots(1, 1, knotsZ, 0.0, 1.0);
    m_fillRgb = kLatticeGreen;
}

CFFD::~CFFD() = default;

// Starts from a null owner so that the constructor neither refreshes nor measures a target, then
// takes over the lattice as it stands, edits included, and binds it to the new owner.
std::unique_ptr<CFFD> CFFD::CopyFor(CBezier* owner) const {
    auto copy = std::unique_ptr<CFFD>(new CFFD(nullptr, kind));
    copy->CFigure::CopyFrom(*this);
    copy->m_box = m_box;
    copy->latticePoints = latticePoints;
    copy->localCoords = localCoords;
    copy->knotsX = knotsX;
    copy->knotsY = knotsY;
    copy->knotsZ = knotsZ;
    copy->degreeX = degreeX, copy->degreeY = degreeY, copy->degreeZ = degreeZ;
    copy->lastX = lastX, copy->lastY = lastY, copy->lastZ = lastZ;
    copy->target = owner;
    // Assign copies vertices and edges; the picks and the drag scope follow.
    copy->latticeMesh.Assign(latticeMesh);
    // Each pick is looked up by id in the copy, because the source's pointers lead to the source
    // mesh's own vertices.
    for (auto it = latticeMesh.PickedVerticesBegin(); it != latticeMesh.PickedVerticesEnd(); ++it)
        if (CVertex* vertex = copy->latticeMesh.GetVertex(it->first))
            copy->latticeMesh.PickedVertices().emplace(it->first, vertex);
    copy->latticeMesh.SetSelectionMode(latticeMesh.GetSelectionMode());
    return copy;
}

// Each axis has last + 1 points, so last indices 3, 3 and 3 give 64. Zero means no usable lattice,
// and both MakeLatticeMesh and DeformByLattice stop on it.
int CFFD::PointCount() const {
    const std::int64_t n = (std::int64_t{lastX} + 1) * (std::int64_t{lastY} + 1) * (std::int64_t{lastZ} + 1);
    return n > 0 && n <= kMaxLatticePoints ? static_cast<int>(n) : 0;
}

// A surface is measured by its mesh vertices, a curve by its sample array. With nothing to measure
// the box stays reset and the result is false.
bool CFFD::TargetBox(CAABB& box) const {
    box.Reset();
    if (target == nullptr) return false;
    bool any = false;
    if (target->isSurface) {
        for (const auto& [id, vertex] : target->MeshAsItStands().VertexMap())
            if (vertex) {
                box.Update(vertex->GetPosition());
                any = true;
            }
        return any;
    }
    const std::size_t count =
        std::min(target->evalPoints.size(), static_cast<std::size_t>(std::max(target->uSampleCount, 0)) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        box.Update(target->evalPoints[i]);
        any = true;
    }
    return any;
}

// On failure m_box and latticePoints keep their values. MakeLatticePoints depends on the corner
// order: bit 0 of c picks the x end, bit 1 the y end and bit 2 the z end, so corner 5 is far in x
// and z and near in y.
bool CFFD::BoxCorners() {
    CAABB box;
    if (!TargetBox(box)) return false;
    m_box = box;
    latticePoints.clear();
    for (int c = 0; c < 8; ++c)
        latticePoints.push_back(box.Corner(c));
    return true;
}

void CFFD::SizeLocalCoordinates() {
    if (target == nullptr) return;
    // Negative counts are taken as 0, so counts 10, 4 and 0 give 11 * 5 * 1 = 55 entries, before
    // the cap.
    const std::int64_t n = (std::int64_t{std::max(target->uSampleCount, 0)} + 1) *
                           (std::int64_t{std::max(target->vSampleCount, 0)} + 1) *
                           (std::int64_t{std::max(target->wSampleCount, 0)} + 1);
    localCoords.resize(static_cast<std::size_t>(std::min<std::int64_t>(n, CBezier::kMaxSampleCount)));
}

// Maps the box to 0..1 on each axis: 15 between 10 and 30 gives 0.25. A point outside gets -1,
// which DeformByLattice skips, so it stays put. A flat axis gives 1e15 instead of a division by
// zero; a curve flat in z can still bend, as only x and y are tested for curves.
CVector CFFD::LocalCoordinate(const CAABB& box, const CVector& p) {
    if (!box.Contains(p)) return CVector(-1.0, -1.0, -1.0, 1.0);
    auto axis = [](double v, double lo, double hi) { return hi == lo ? 1e15 : (v - lo) / (hi - lo); };
    return CVector(axis(p.x, box.min.x, box.max.x), axis(p.y, box.min.y, box.max.y), axis(p.z, box.min.z, box.max.z),
                   1.0);
}

bool CFFD::LatticeIsFinite() const {
    return std::all_of(latticePoints.begin(), latticePoints.end(), FinitePoint);
}

// The second outline is the first shifted by one place, with the first point at the end: A B C
// becomes B C A. The empty case returns early because begin() + 1 and front() need an element.
void CFFD::SetOutlinesToLattice() {
    OutlineList() = latticePoints;
    m_outline2.clear();
    if (latticePoints.empty()) return;
    m_outline2.assign(latticePoints.begin() + 1, latticePoints.end());
    m_outline2.push_back(latticePoints.front());
}

// Starts afresh from the target's present shape, so edits made to the lattice are dropped. If the
// target has no points, the box and outlines end up empty, which keeps Draw from drawing, while
// the old points and mesh remain.
void CFFD::BuildLattice() {
    m_box.Reset();
    OutlineList().clear();
    m_outline2.clear();
    lastX = lastY = lastZ = 1;
    degreeX = degreeY = degreeZ = 1;
    if (!BoxCorners()) return;
    latticeMesh.Clear();
    // Any other kind keeps the eight corners and last index 1 on each axis, the same counts as
    // "2x2x2".
    if (kind == "2x2x2")
        MakeLatticePoints(2, 2, 2);
    else if (kind == "3x3x3")
        MakeLatticePoints(3, 3, 3);
    else if (kind == "4x4x4")
        MakeLatticePoints(4, 4, 4);
    // The knots follow the subdivision because MakeLatticePoints changes the last indices. The
    // degrees stay 1 for every kind, so a moved lattice point affects only the cells that touch
    // it.
    MakeClampedKnots(lastX, static_cast<int>(degreeX), knotsX, 0.0, 1.0);
    MakeClampedKnots(lastY, static_cast<int>(degreeY), knotsY, 0.0, 1.0);
    MakeClampedKnots(lastZ, static_cast<int>(degreeZ), knotsZ, 0.0, 1.0);
    MakeLatticeMesh(true);
    SetOutlinesToLattice();
    m_fillRgb = kLatticeGreen;
}

// Subdivides the eight corners one axis at a time, x running fastest, then y, then z. For 3x3x3
// the passes make 12, 18 and 27 points. Anything but eight corners is refused, so this cannot run
// twice on one lattice of more points.
void CFFD::MakeLatticePoints(int bx, int by, int bz) {
    if (bx < 2 || by < 2 || bz < 2 || latticePoints.size() != 8) return;
    // x pass: the four x rows (z, then y outer), bx points each.
    std::vector<CVector> rows;
    rows.reserve(static_cast<std::size_t>(bx) * 4);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j) {
            const CVector& a = latticePoints[static_cast<std::size_t>(4 * k + 2 * j)];
            const CVector& b = latticePoints[static_cast<std::size_t>(4 * k + 2 * j + 1)];
            for (int s = 0; s < bx; ++s)
                rows.push_back(Between(a, b, s, bx - 1));
        }
    const std::size_t row = static_cast<std::size_t>(bx);
    // y pass: by rows between the old rows 0 and 1 of each z layer.
    std::vector<CVector> layers;
    layers.reserve(row * static_cast<std::size_t>(by) * 2);
    for (int k = 0; k < 2; ++k) {
        // Each z layer owns two consecutive rows: with bx = 3, layer 1 blends the rows starting at
        // 6 and 9.
        const std::size_t r0 = (2 * static_cast<std::size_t>(k)) * row, r1 = r0 + row;
        for (int s = 0; s < by; ++s)
            for (std::size_t i = 0; i < row; ++i)
                layers.push_back(Between(rows[r0 + i], rows[r1 + i], s, by - 1));
    }
    // z pass: bz layers between the two old ones.
    const std::size_t layer = row * static_cast<std::size_t>(by);
    std::vector<CVector> grid;
    grid.reserve(layer * static_cast<std::size_t>(bz));
    for (int s = 0; s < bz; ++s)
        for (std::size_t i = 0; i < layer; ++i)
            grid.push_back(Between(layers[i], layers[layer + i], s, bz - 1));
    latticePoints = std::move(grid);
    // The last indices change together with the points, since PointCount and the index formula
    // must describe the same grid.
    lastX = bx - 1, lastY = by - 1, lastZ = bz - 1;
}

// Each vertex id equals the point's index in latticePoints, and UpdateLatticePoints needs that to
// copy positions back. An unusable lattice leaves the mesh empty.
void CFFD::MakeLatticeMesh(bool withParameters) {
    latticeMesh.Clear();
    const int n = PointCount();
    if (n == 0 || latticePoints.size() < static_cast<std::size_t>(n)) return;
    const int nx = lastX, ny = lastY, nz = lastZ;
    // In a 3x3x3 lattice the point (1, 2, 0) has index 1 + 3 * (2 + 3 * 0) = 7.
    auto index = [nx, ny](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const int id = index(i, j, k);
                // The parameters pick slices: the x fraction, then the y fraction.
                const float u = withParameters ? static_cast<float>(i) / static_cast<float>(nx) : 0.0f;
                const float v = withParameters ? static_cast<float>(j) / static_cast<float>(ny) : 0.0f;
                latticeMesh.SetVertex(id, new CVertex(latticePoints[static_cast<std::size_t>(id)], u, v, id));
            }
    auto edge = [this, &index](int i0, int j0, int k0, int i1, int j1, int k1) {
        latticeMesh.AppendEdge(latticeMesh.GetVertex(index(i0, j0, k0)), latticeMesh.GetVertex(index(i1, j1, k1)));
    };
    // i stops before nx, so the edges in y and z are also added at i + 1; otherwise the last x
    // column would have none.
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i < nx; ++i) {
                edge(i, j, k, i + 1, j, k);
                if (j + 1 <= ny) {
                    edge(i, j, k, i, j + 1, k);
                    edge(i + 1, j, k, i + 1, j + 1, k);
                }
                if (k + 1 <= nz) {
                    edge(i, j, k, i, j, k + 1);
                    edge(i + 1, j, k, i + 1, j, k + 1);
                }
            }
}

void CFFD::BuildLatticeMesh() {
    MakeLatticeMesh(true);
}

// Edits land on the mesh vertices, so their positions must be copied here before the lattice is
// evaluated. A point without a vertex keeps its old position.
const std::vector<CVector>& CFFD::UpdateLatticePoints() {
    for (const auto& [id, vertex] : latticeMesh.VertexMap())
        if (vertex && id >= 0 && static_cast<std::size_t>(id) < latticePoints.size())
            latticePoints[static_cast<std::size_t>(id)] = vertex->GetPosition();
    SetOutlinesToLattice();
    return latticePoints;
}

// Points and mesh are transformed together; otherwise the next UpdateLatticePoints would write the
// untransformed vertex positions back over the points.
void CFFD::TransformLattice() {
    for (CVector& p : latticePoints)
        p.MulTransformProjective(p);
    latticeMesh.TransformVertices();
    m_box.Reset();
    for (const CVector& p : latticePoints)
        m_box.Update(p);
    SetOutlinesToLattice();
}

// ---- Editing ----------------------------------------------------------------------

void CFFD::MoveControls(const CVector& /*delta*/) {
    // The parameter is not used: MulTransformProjective gives each picked vertex its new place.
    // latticePoints catch up at the next UpdateLatticePoints.
    for (auto it = latticeMesh.PickedVerticesBegin(); it != latticeMesh.PickedVerticesEnd(); ++it)
        if (CVertex* vertex = it->second) {
            CVector p = vertex->GetPosition();
            p.MulTransformProjective(p);
            vertex->SetPosition(p);
        }
}

// Modes other than 0, 1 and 2 pick nothing. A miss sets state 3, in which Draw shows the lattice
// only while its target is selected.
bool CFFD::HitTestVertex(CVector point, unsigned mode) {
    bool found = false;
    if (mode == 0) {
        int id = -1;
        found = latticeMesh.PickVertex(point, id);
    } else if (mode == 1) {
        found = latticeMesh.PickVertexParamGroup(point);
    } else if (mode == 2) {
        found = latticeMesh.PickVertexGroup(point);
    }
    if (!found) m_selectState = 3;
    return found;
}

// A hit on the figure sets selection mode 0, which makes RotateToward turn the whole lattice
// instead of the picked vertices.
bool CFFD::HitTest(CVector point) {
    const bool hit = CFigure::HitTest(point);
    if (hit)
        latticeMesh.SetSelectionMode(0);
    else
        m_selectState = 3;
    return hit;
}

void CFFD::DragPreview(int /*unused*/, CDC* /*dc*/, CVector from, CVector to) {
    latticeMesh.DragVertices(from, to);
}

void CFFD::RotateToward(int mode, CVector from, CVector to) {
    if (latticeMesh.GetSelectionMode() != 0) {
        if (target != nullptr) latticeMesh.RotateSelection(mode, from, to, target->GetReferencePoint());
        return;
    }
    // The whole lattice about its centre.
    if (latticeMesh.VertexMap().size() != latticePoints.size()) return;
    latticeMesh.RotateSelection(mode, from, to, m_box.Center());
    UpdateLatticePoints();
}

// ---- Drawing ----------------------------------------------------------------------

void CFFD::Draw(CDC* dc) {
    if (dc == nullptr) return;
    const bool shown = m_selectState == 0 || m_selectState == 1 || (target != nullptr && target->IsSelected());
    // The two outlines must pair up point for point, as SetOutlinesToLattice leaves them.
    if (!shown || OutlineList().empty() || OutlineList().size() != m_outline2.size()) return;
    CBrush brush;
    brush.CreateSolidBrush(m_fillRgb);
    // The previous pen and brush are kept and selected again at the end, so the device context
    // does not go on using the local ones after they are gone.
    const CPen previousPen = dc->SelectObject(MakeStrokePen());
    const CBrush previousBrush = dc->SelectObject(brush);
    latticeMesh.Draw(dc);
    if (!IsEmbedded() && IsFigureHighlighted(this)) DrawHighlight(dc);
    if (HandlesActive()) {
        // The reference point is marked by a cross reaching 15 units to each side.
        const CPoint c = m_refPoint.ToScreenPoint();
        dc->MoveTo(c.x, c.y - 15);
        dc->LineTo(c.x, c.y + 15);
        dc->MoveTo(c.x - 15, c.y);
        dc->LineTo(c.x + 15, c.y);
    }
    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}
