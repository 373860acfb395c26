// Outline editing: splitting the edge under a point and the trim, break,
// node deletion, merge and clip operations built on it, the inside tests, and
// the intersection of two outlines through the polygon clipper.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/CRay.h"
#include "geometry/finite.h"
#include "geometry/ViewState.h"
#include "geometry/strokes/OutlineToolkit.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/PickTolerance.h"
#include "platform/message_box.h"

namespace {
// A split closer than this to an end of the edge is refused (drawing units).
constexpr double kSplitEndDistance = 0.5;
// Crossings closer than this to a listed one are the same crossing.
constexpr float kSameCrossing = 1.0f;

bool HasEnds(const CEdge* edge) {
    return edge && edge->HasEnds();
}

// One candidate of the nearest crossing: the segment from a to b against the
// line of the edge running from start to finish. False when they do not
// meet, or meet behind a; otherwise the meeting, the edge's end nearer to it
// (0 start, 1 finish) and its distance from that end.
bool SegmentCrossing(const CEdge& edge, const CVector& start, const CVector& finish, const CVector& a,
                     const CVector& b, CVector& x, int& nearEnd, float& distance) {
    if (!edge.CrossLine(a, b, &x)) return false;
    const CVector along = CVector::Sub(b, a);
    if (!(along.Dot(CVector::Sub(x, a)) > -1e-5)) return false;
    const float toStart = static_cast<float>(CVector::Length(CVector::Sub(x, start), false));
    const float toEnd = static_cast<float>(CVector::Length(CVector::Sub(x, finish), false));
    nearEnd = toEnd > toStart ? 0 : 1;
    distance = nearEnd == 0 ? toStart : toEnd;
    return true;
}

// Appends the crossing unless a listed point lies closer than 1. Edges with
// an end that is not a number seem to cross everything at a point that is not
// a number either; that is no crossing.
void AddCrossing(std::vector<CVector>& points, const CVector& crossing) {
    if (!IsFinitePoint(crossing)) return;
    for (const CVector& p : points)
        if (static_cast<float>(CVector::Length(CVector::Sub(p, crossing), false)) < kSameCrossing) return;
    points.push_back(crossing);
}

// True when the work-plane map keeps lengths (its columns are orthonormal):
// work-plane distances are then plain distances, which boxes can bound. The
// fast searches below rely on it and step aside for any other map.
bool WorkPlaneKeepsLengths() {
    const CVector axes[3] = {WorkPlaneMap(1, 0, 0), WorkPlaneMap(0, 1, 0), WorkPlaneMap(0, 0, 1)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot = axes[i].x * axes[j].x + axes[i].y * axes[j].y + axes[i].z * axes[j].z;
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-12) return false;
        }
    return true;
}

// The crossing list as AddCrossing builds it, with the listed points in unit
// cells of the work plane so that a new crossing is compared with its
// neighbours only (a point closer than 1 lies in one of the 3 x 3 cells
// around it).
class CrossingList {
public:
    explicit CrossingList(std::vector<CVector>& points) : m_points(points) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (IsFinitePoint(points[i])) m_cells[CellOf(points[i])].push_back(i);
    }
    void Add(const CVector& crossing) {
        if (!IsFinitePoint(crossing)) return;
        // Crossings come in clusters (an edge meets the few edges around one
        // point), so the last listed point is tried before the cells: which
        // listed point is found first does not change the answer.
        if (!m_points.empty() && IsSame(m_points.back(), crossing)) return;
        const Cell c = CellOf(crossing);
        for (double dx = -1; dx <= 1; ++dx)
            for (double dy = -1; dy <= 1; ++dy) {
                auto it = m_cells.find(Cell{c.x + dx, c.y + dy});
                if (it == m_cells.end()) continue;
                for (std::size_t i : it->second)
                    if (IsSame(m_points[i], crossing)) return;
            }
        m_cells[c].push_back(m_points.size());
        m_points.push_back(crossing);
    }

private:
    static bool IsSame(const CVector& listed, const CVector& crossing) {
        return static_cast<float>(CVector::Length(CVector::Sub(listed, crossing), false)) < kSameCrossing;
    }
    struct Cell {
        double x, y;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            return std::hash<double>()(c.x) * 31 + std::hash<double>()(c.y);
        }
    };
    static Cell CellOf(const CVector& p) { return Cell{std::floor(p.x), std::floor(p.y)}; }

    std::vector<CVector>& m_points;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_cells;
};

// A box around the points where an edge can meet another: CEdge::Crosses
// accepts a meeting point within half the edge's length plus the segment
// slack of its middle (with a margin for the single-precision comparison).
// It keeps the edge's ends for the pre-test below, so that a pair of
// candidates is tested without fetching the edges and their vertices.
struct CrossingBox {
    double lo[3];
    double hi[3];
    double mid[3];
    double reach;
    double start[3];
    double end[3];
    const CEdge* edge;
    int id;
    bool finite;
};

// The two meeting discs overlap (a tighter test than the boxes).
bool DiscsMeet(const CrossingBox& a, const CrossingBox& b) {
    const double dx = a.mid[0] - b.mid[0], dy = a.mid[1] - b.mid[1], dz = a.mid[2] - b.mid[2];
    const double r = a.reach + b.reach;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

// A necessary condition for edge.Crosses(cut), in plain doubles: the lines
// are not parallel, and the point of the edge's line nearest the cut's line
// lies within the segment slack of both segments, measured along each line
// (the full test measures the whole distance, which is no shorter). The
// margin covers the full test's rounding: its lengths are mapped onto the
// work plane (which keeps lengths where this is used) and rounded to single
// precision, and a meeting point of nearly parallel lines moves with every
// rounding of the parameter. A pair it refuses cannot cross; near parallel
// lines and values that are not numbers go to the full test. Most pairs of
// neighbouring edges of two nearby outlines meet far beyond their ends.
bool MayCross(const CrossingBox& edge, const CrossingBox& cut) {
    const double* a0 = edge.start;
    const double* a1 = edge.end;
    const double* b0 = cut.start;
    const double* b1 = cut.end;
    const double d1[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const double d2[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const double s[3] = {b0[0] - a0[0], b0[1] - a0[1], b0[2] - a0[2]};
    auto cross = [](const double u[3], const double v[3], double out[3]) {
        out[0] = u[1] * v[2] - u[2] * v[1];
        out[1] = u[2] * v[0] - u[0] * v[2];
        out[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto dot = [](const double u[3], const double v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    double c12[3], s2[3];
    cross(d1, d2, c12);
    const double l2 = dot(c12, c12);
    // The full test calls directions parallel below 1e-10.
    if (!(l2 > 4e-10)) return true;
    cross(s, d2, s2);
    const double t = dot(s2, c12) / l2;
    const double len1 = std::sqrt(dot(d1, d1));
    const double len2 = std::sqrt(dot(d2, d2));
    const double reach = std::sqrt(dot(s, s)) + len1 + len2;
    const double margin = 1e-3 + 1e-6 * (reach + std::fabs(t) * len1) + 1e-9 * reach * len1 * len1 * len2 * len2 / l2;
    if (std::fabs(t - 0.5) * len1 > len1 / 2 + CRay::kSegmentSlack + margin) return false;
    // The meeting point, along the cut's line from the cut's middle.
    const double m[3] = {a0[0] + d1[0] * t - (b0[0] + b1[0]) / 2, a0[1] + d1[1] * t - (b0[1] + b1[1]) / 2,
                         a0[2] + d1[2] * t - (b0[2] + b1[2]) / 2};
    if (std::fabs(dot(m, d2)) / len2 > len2 / 2 + CRay::kSegmentSlack + margin) return false;
    return true;
}

CrossingBox CrossingBoxOf(const CEdge& edge, int id) {
    const CVector4& s = edge.GetStart()->m_position;
    const CVector4& e = edge.GetEnd()->m_position;
    const double mid[3] = {(s.x + e.x) / 2, (s.y + e.y) / 2, (s.z + e.z) / 2};
    const double half = CVector::Length3(CVector::Sub(e, s)) / 2;
    const double size = std::max({std::fabs(mid[0]), std::fabs(mid[1]), std::fabs(mid[2]), half});
    const double reach = half + CRay::kSegmentSlack + 1e-5 * (1 + size);
    CrossingBox box{{},   {},    {mid[0], mid[1], mid[2]}, reach, {s.x, s.y, s.z}, {e.x, e.y, e.z},
                    &edge, id, std::isfinite(reach)};
    for (int i = 0; i < 3; ++i) {
        box.lo[i] = mid[i] - reach;
        box.hi[i] = mid[i] + reach;
        box.finite = box.finite && std::isfinite(box.lo[i]) && std::isfinite(box.hi[i]);
    }
    return box;
}

bool BoxesMeet(const CrossingBox& a, const CrossingBox& b) {
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] < b.lo[i] || b.hi[i] < a.lo[i]) return false;
    return DiscsMeet(a, b);
}

// Hands the boxes of each pair (cutting edge, edge) whose crossing boxes
// meet to visit, in the order of the plain double loop: cutting edges by id,
// and for each its edges by id (the pairs are not gathered: there can be
// many). This mesh's edge boxes sit in square cells of the x-y plane about as
// large as a box, so each cutting edge is compared with its neighbours only;
// boxes that span many cells are compared with everything. Edges without a
// finite box pair with everything.
template <typename Visit> void ForEachCrossingCandidate(const CMesh& mesh, const CMesh& cutting, Visit visit) {
    std::vector<CrossingBox> edges;
    std::vector<CrossingBox> looseEdges;
    for (auto [id, edge] : mesh.EdgeMap()) {
        if (!HasEnds(edge)) continue;
        const CrossingBox box = CrossingBoxOf(*edge, id);
        (box.finite ? edges : looseEdges).push_back(box);
    }
    double origin[2] = {0, 0};
    double extent = 0;
    if (!edges.empty()) {
        origin[0] = edges[0].lo[0];
        origin[1] = edges[0].lo[1];
    }
    for (const CrossingBox& box : edges) {
        origin[0] = std::min(origin[0], box.lo[0]);
        origin[1] = std::min(origin[1], box.lo[1]);
        extent += 2 * box.reach;
    }
    const double cell = edges.empty() ? 0 : extent / static_cast<double>(edges.size());
    const bool gridded = cell > 0 && std::isfinite(cell);
    // The cells a box covers, or false when it spans too many (or the cells
    // cannot be numbered).
    auto cellsOf = [&](const CrossingBox& box, std::int64_t lo[2], std::int64_t hi[2]) {
        if (!gridded) return false;
        for (int i = 0; i < 2; ++i) {
            const double l = std::floor((box.lo[i] - origin[i]) / cell);
            const double h = std::floor((box.hi[i] - origin[i]) / cell);
            if (!(h - l < 64) || !(std::fabs(l) < 1e9) || !(std::fabs(h) < 1e9)) return false;
            lo[i] = static_cast<std::int64_t>(l);
            hi[i] = static_cast<std::int64_t>(h);
        }
        return true;
    };
    // The cells hold the boxes in one array, cell after cell, when the boxes'
    // cells form a grid not much larger than their number (outlines and
    // drawings), else in a map of the cells in use.
    std::int64_t columns = 0, rows = 0;
    if (gridded) {
        double top[2] = {origin[0], origin[1]};
        for (const CrossingBox& box : edges)
            for (int i = 0; i < 2; ++i)
                top[i] = std::max(top[i], box.hi[i]);
        const double nx = std::floor((top[0] - origin[0]) / cell) + 1;
        const double ny = std::floor((top[1] - origin[1]) / cell) + 1;
        if (nx * ny <= 4.0 * static_cast<double>(edges.size()) + 64) {
            columns = static_cast<std::int64_t>(nx);
            rows = static_cast<std::int64_t>(ny);
        }
    }
    const bool dense = columns > 0;
    auto key = [](std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xffffffff);
    };
    std::unordered_map<std::uint64_t, std::vector<const CrossingBox*>> cells;
    std::vector<std::size_t> cellStart(dense ? static_cast<std::size_t>(columns * rows) + 1 : 0, 0);
    std::vector<const CrossingBox*> cellBoxes;
    std::vector<const CrossingBox*> wide;
    auto denseCell = [&](std::int64_t cx, std::int64_t cy) { return static_cast<std::size_t>(cx * rows + cy); };
    // Dense cells: counted first, then filled.
    for (int pass = dense ? 0 : 1; pass < 2; ++pass) {
        for (const CrossingBox& box : edges) {
            std::int64_t lo[2], hi[2];
            if (!cellsOf(box, lo, hi)) {
                if (pass == 1) wide.push_back(&box);
                continue;
            }
            for (std::int64_t cx = lo[0]; cx <= hi[0]; ++cx)
                for (std::int64_t cy = lo[1]; cy <= hi[1]; ++cy) {
                    if (!dense)
                        cells[key(cx, cy)].push_back(&box);
                    else if (pass == 0)
                        ++cellStart[denseCell(cx, cy) + 1];
                    else
                        cellBoxes[cellStart[denseCell(cx, cy)]++] = &box;
                }
        }
        if (dense && pass == 0) {
            for (std::size_t i = 1; i < cellStart.size(); ++i)
                cellStart[i] += cellStart[i - 1];
            cellBoxes.resize(cellStart.back());
        }
    }
    // The fill moved each cell's start to its end: shift them back.
    if (dense) {
        for (std::size_t i = cellStart.size() - 1; i > 0; --i)
            cellStart[i] = cellStart[i - 1];
        cellStart[0] = 0;
    }
    // The boxes listed in a cell (none outside the grid).
    auto cellList = [&](std::int64_t cx, std::int64_t cy) -> std::pair<const CrossingBox* const*, std::size_t> {
        if (dense) {
            if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) return {nullptr, 0};
            const std::size_t c = denseCell(cx, cy);
            return {cellBoxes.data() + cellStart[c], cellStart[c + 1] - cellStart[c]};
        }
        auto it = cells.find(key(cx, cy));
        if (it == cells.end()) return {nullptr, 0};
        return {it->second.data(), it->second.size()};
    };

    // The cutting edges in id order, each with its edges sorted by id. A box
    // met in several cells is taken once: it is stamped with the rank of the
    // cutting edge that took it.
    std::vector<const CrossingBox*> found;
    std::vector<int> stamps(edges.size(), -1);
    int rank = 0;
    for (auto [cutId, cut] : cutting.EdgeMap()) {
        if (!HasEnds(cut)) continue;
        found.clear();
        for (const CrossingBox& edge : looseEdges)
            found.push_back(&edge);
        const CrossingBox box = CrossingBoxOf(*cut, cutId);
        std::int64_t lo[2], hi[2];
        if (!box.finite) {
            for (const CrossingBox& edge : edges)
                found.push_back(&edge);
        } else if (!cellsOf(box, lo, hi)) {
            for (const CrossingBox& edge : edges)
                if (BoxesMeet(edge, box)) found.push_back(&edge);
        } else {
            for (const CrossingBox* edge : wide)
                if (BoxesMeet(*edge, box)) found.push_back(edge);
            for (std::int64_t cx = lo[0]; cx <= hi[0]; ++cx)
                for (std::int64_t cy = lo[1]; cy <= hi[1]; ++cy) {
                    const auto [list, count] = cellList(cx, cy);
                    for (std::size_t k = 0; k < count; ++k) {
                        const CrossingBox* edge = list[k];
                        int& stamp = stamps[static_cast<std::size_t>(edge - edges.data())];
                        if (stamp == rank) continue;
                        stamp = rank;
                        if (BoxesMeet(*edge, box)) found.push_back(edge);
                    }
                }
        }
        ++rank;
        std::sort(found.begin(), found.end(),
                  [](const CrossingBox* a, const CrossingBox* b) { return a->id < b->id; });
        for (const CrossingBox* edge : found)
            visit(box, *edge);
    }
}

// What SplitAt makes of one edge: the point is not on it, the split is
// refused (too near an end), or the edge was split at the returned vertex.
enum class SplitOutcome { NotOnEdge, Refused, Split };

SplitOutcome SplitEdgeAt(CMesh& mesh, int id, CEdge* edge, const CVector& point, CVertex*& vertex) {
    CVector foot;
    const float t = edge->ParamAtPointChecked(point, &foot);
    if (t == -1.0f) return SplitOutcome::NotOnEdge;
    if (CVector::Length(CVector::Sub(foot, edge->GetPoint(0)), false) < kSplitEndDistance ||
        CVector::Length(CVector::Sub(foot, edge->GetPoint(1)), false) < kSplitEndDistance)
        return SplitOutcome::Refused;
    vertex = edge->SplitAt(t);
    mesh.RemoveEdge(id);
    return SplitOutcome::Split;
}

// CMesh::SplitAt for many points: the edges sit in cells of the screen by
// their boxes, widened by the pick tolerance and the half unit that
// CEdge::ParamAtPoint accepts past the ends, so a point is tried only on the
// edges whose box holds it, still in ascending id order. New edges of a split
// join the cells; entries of removed edges are told apart by their id.
class SplitIndex {
public:
    explicit SplitIndex(CMesh& mesh)
        : m_mesh(mesh),
          m_usable(WorkPlaneKeepsLengths() && std::isfinite(PickTolerance()) && PickTolerance() < 1e6) {
        if (!m_usable) return;
        // Cells about as large as the edges' boxes.
        double extent = 0;
        for (auto [id, edge] : mesh.EdgeMap())
            if (HasEnds(edge)) {
                const Box b = BoxOf(*edge);
                extent += static_cast<double>(b.hi[0] - b.lo[0]) + static_cast<double>(b.hi[1] - b.lo[1]);
            }
        const double edges = std::max<double>(1, static_cast<double>(mesh.EdgeMap().size()));
        m_cell = std::clamp(extent / (2 * edges), 8.0, 1e6);
        for (auto [id, edge] : mesh.EdgeMap())
            if (HasEnds(edge)) Add(id, edge);
    }

    CVertex* SplitAt(const CVector& point) {
        if (!m_usable) return m_mesh.SplitAt(point);
        // A point that is not a number lies on no edge.
        if (!IsFinitePoint(point)) return nullptr;
        const CPoint q = point.ToScreenPoint();
        std::vector<Entry>& candidates = m_candidates;
        candidates.clear();
        auto take = [&](const std::vector<Entry>& entries) {
            for (const Entry& entry : entries)
                if (entry.box.lo[0] <= q.x && q.x <= entry.box.hi[0] && entry.box.lo[1] <= q.y &&
                    q.y <= entry.box.hi[1] && MayHold(entry, q) && m_mesh.GetEdge(entry.id) == entry.edge &&
                    HasEnds(entry.edge))
                    candidates.push_back(entry);
        };
        take(m_wide);
        if (auto it = m_cells.find(Key(CellOf(q.x), CellOf(q.y))); it != m_cells.end()) take(it->second);
        std::sort(candidates.begin(), candidates.end(),
                  [](const Entry& a, const Entry& b) { return a.id < b.id; });
        int last = -1;
        for (const Entry& entry : candidates) {
            if (entry.id == last && last != -1) continue;
            last = entry.id;
            CVertex* vertex = nullptr;
            const SplitOutcome outcome = SplitEdgeAt(m_mesh, entry.id, entry.edge, point, vertex);
            if (outcome == SplitOutcome::NotOnEdge) continue;
            if (vertex)
                for (const auto& [id, edge] : vertex->EdgeMap())
                    if (HasEnds(edge)) Add(id, edge);
            return vertex;
        }
        return nullptr;
    }

private:
    struct Box {
        std::int64_t lo[2];
        std::int64_t hi[2];
    };
    struct Entry {
        int id;
        CEdge* edge;
        Box box;
        // The ends on the screen, as CEdge::ParamAtPoint rounds them.
        double a[2];
        double b[2];
    };

    // False only where CEdge::ParamAtPoint refuses the point: it accepts a
    // point within the pick tolerance of the edge's line and at most half a
    // unit past either end, on the rounded screen points. This test allows a
    // whole unit more each way for the rounding of the full test; ends on one
    // screen point are left to the full test.
    static bool MayHold(const Entry& entry, const CPoint& q) {
        const double d[2] = {entry.b[0] - entry.a[0], entry.b[1] - entry.a[1]};
        const double r[2] = {static_cast<double>(q.x) - entry.a[0], static_cast<double>(q.y) - entry.a[1]};
        const double l2 = d[0] * d[0] + d[1] * d[1];
        if (!(l2 > 0)) return true;
        const double length = std::sqrt(l2);
        const double along = r[0] * d[0] + r[1] * d[1];
        if (along < -1.5 * length || along > l2 + 1.5 * length) return false;
        const double tolerance = PickTolerance();
        return std::fabs(r[0] * d[1] - r[1] * d[0]) <= (tolerance + 1 + 1e-6 * tolerance) * length;
    }

    static Box BoxOf(const CEdge& edge) {
        return BoxOf(edge.GetPoint(0).ToScreenPoint(), edge.GetPoint(1).ToScreenPoint());
    }
    static Box BoxOf(const CPoint& a, const CPoint& b) {
        const auto margin = static_cast<std::int64_t>(std::ceil(std::max(PickTolerance(), 0.0))) + 2;
        return Box{{std::int64_t{std::min(a.x, b.x)} - margin, std::int64_t{std::min(a.y, b.y)} - margin},
                   {std::int64_t{std::max(a.x, b.x)} + margin, std::int64_t{std::max(a.y, b.y)} + margin}};
    }
    std::int64_t CellOf(std::int64_t v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy & 0xffffffff);
    }
    void Add(int id, CEdge* edge) {
        const CPoint a = edge->GetPoint(0).ToScreenPoint();
        const CPoint b = edge->GetPoint(1).ToScreenPoint();
        const Entry entry{id,
                          edge,
                          BoxOf(a, b),
                          {static_cast<double>(a.x), static_cast<double>(a.y)},
                          {static_cast<double>(b.x), static_cast<double>(b.y)}};
        const std::int64_t x0 = CellOf(entry.box.lo[0]), x1 = CellOf(entry.box.hi[0]);
        const std::int64_t y0 = CellOf(entry.box.lo[1]), y1 = CellOf(entry.box.hi[1]);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            m_wide.push_back(entry);
            return;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy)
                m_cells[Key(cx, cy)].push_back(entry);
    }

    CMesh& m_mesh;
    bool m_usable;
    double m_cell = 8;
    std::unordered_map<std::uint64_t, std::vector<Entry>> m_cells;
    // Edges whose boxes span many cells, tried for every point.
    std::vector<Entry> m_wide;
    std::vector<Entry> m_candidates;
};

CVector Midpoint(const CEdge& edge) {
    return CVector::Add(edge.GetPoint(0), edge.GetPoint(1)).Divide(2);
}

// The vertices in id order on the clipper's grid (rounded as every outline
// handed to the clipper is). A coordinate beyond the grid lands just outside
// the clipper's range, so that the clipper refuses it.
ClipperLib::Path ToClipperPath(const CMesh& mesh) {
    ClipperLib::Path path;
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        if (!vertex) continue;
        const GridPoint p = ToClipperPoint(vertex->m_position.x, vertex->m_position.y);
        path.emplace_back(p.x, p.y);
    }
    return path;
}
} // namespace

float CEdge::ParamAtPointChecked(const CVector& point, CVector* foot) const {
    return ParamAtPointCheckedBetween(GetPoint(0), GetPoint(1), m_start->CurveParam(), m_end->CurveParam(), point,
                                      foot);
}

float CEdge::ParamAtPointCheckedBetween(const CVector& s, const CVector& e, float t0, float t1, const CVector& point,
                                        CVector* foot) {
    // A point or an end that is not a number has no screen point (only the
    // off-screen marker), so nothing lies under it.
    if (!IsFinitePoint(point) || !IsFinitePoint(s) || !IsFinitePoint(e)) return -1.0f;
    CVector f;
    const float t = ParamAtPointBetween(s, e, t0, t1, point, &f);
    if (!std::isfinite(t)) return -1.0f;
    if (foot && t != -1.0f) *foot = f;
    return t;
}

CVertex* CMesh::SplitAt(const CVector& point) {
    Settle();
    for (const auto& [id, edge] : m_edges) {
        if (!HasEnds(edge)) continue;
        CVertex* vertex = nullptr;
        if (SplitEdgeAt(*this, id, edge, point, vertex) != SplitOutcome::NotOnEdge) return vertex;
    }
    return nullptr;
}

void CMesh::CutAtIntersections(std::vector<CVector>& points, CMesh& cutting, bool keepInside,
                               bool intersect) {
    Settle();
    cutting.Settle();
    if (&cutting == this) return;
    // Every pair of edges whose segments may meet, in the order of the plain
    // double loop (cutting edges outside, this mesh's edges inside, both by id).
    if (WorkPlaneKeepsLengths()) {
        CrossingList crossings(points);
        ForEachCrossingCandidate(*this, cutting, [&](const CrossingBox& cut, const CrossingBox& edge) {
            CVector crossing;
            if (MayCross(edge, cut) && edge.edge->Crosses(*cut.edge, &crossing)) crossings.Add(crossing);
        });
    } else {
        for (const auto& [cutId, cut] : cutting.m_edges) {
            if (!HasEnds(cut)) continue;
            for (const auto& [id, edge] : m_edges) {
                CVector crossing;
                if (HasEnds(edge) && edge->Crosses(*cut, &crossing)) AddCrossing(points, crossing);
            }
        }
    }
    SplitIndex mine(*this);
    SplitIndex theirs(cutting);
    for (const CVector& p : points) {
        mine.SplitAt(p);
        theirs.SplitAt(p);
    }
    // Each edge's fate depends only on its own ends and the cutting outline,
    // so the edges to remove are chosen first and removed after.
    std::vector<int> removed;
    for (const auto& [id, edge] : m_edges) {
        if (!HasEnds(edge)) continue;
        const bool remove = keepInside ? !cutting.EdgeMidpointInside(*edge)
                                       : cutting.EdgeMidpointInsideConvex(*edge, intersect);
        if (remove) removed.push_back(id);
    }
    for (int id : removed)
        RemoveEdge(id);
}

void CMesh::TrimAt(const CVector& pick, CMesh& cutting) {
    Settle();
    cutting.Settle();
    const CVector p = pick;
    CEdge* picked = nullptr;
    for (const auto& [id, edge] : m_edges)
        if (HasEnds(edge) && edge->ParamAtPointChecked(p, nullptr) != -1.0f) picked = edge;
    if (!picked) return;
    std::vector<CVector> points;
    for (const auto& [cutId, cut] : cutting.m_edges) {
        CVector crossing;
        if (HasEnds(cut) && picked->Crosses(*cut, &crossing)) AddCrossing(points, crossing);
    }
    for (const CVector& point : points) {
        SplitAt(point);
        cutting.SplitAt(point);
    }
    for (const auto& [id, edge] : m_edges) {
        if (HasEnds(edge) && edge->ParamAtPointChecked(p, nullptr) != -1.0f) {
            RemoveEdge(id);
            return;
        }
    }
    ShowMessageBox("Trim Delete Egde Problem", kMessageBoxOk);
}

void CMesh::BreakBetween(const CVector& first, const CVector& second) {
    Settle();
    CVertex* a = SplitAt(first);
    CVertex* b = SplitAt(second);
    if (!a || !b) return;
    if (b->CurveParam() > a->CurveParam())
        a->DeleteChain(b);
    else
        b->DeleteChain(a);
}

void CMesh::MoveEdgeToId(CEdge* edge, int id) {
    CVertex* start = edge->GetStart();
    CVertex* end = edge->GetEnd();
    start->UnlinkEdge(edge);
    end->UnlinkEdge(edge);
    m_edges.Erase(edge->GetId());
    edge->SetId(id);
    m_edges.Insert(id, edge);
    start->LinkEdge(edge, edge->GetId());
    end->LinkEdge(edge, edge->GetId());
}

void CMesh::DeletePickedVertices() {
    Settle();
    if (m_selectionMode != 1) return;
    std::vector<int> ids;
    for (const auto& [id, vertex] : ExtrasOrDefault().picked)
        ids.push_back(id);
    for (int id : ids) {
        CVertex* vertex = GetVertex(id);
        if (!vertex) continue;
        if (m_vertexCount <= 2) break;
        const std::vector<CVertex*> predecessors = vertex->Predecessors();
        const std::vector<CVertex*> successors = vertex->Successors();
        const CEdge* incoming = nullptr;
        for (const CEdge* edge : vertex->IncidentEdges())
            if (edge && edge->GetEnd() == vertex) incoming = edge;
        if (predecessors.size() == 1 && successors.size() == 1 && predecessors[0] != successors[0] &&
            incoming) {
            const int incomingId = incoming->GetId();
            auto* joined = new CEdge(predecessors[0], successors[0]);
            RemoveVertex(id);
            // The joining edge takes the id of the edge that led into the node.
            if (!GetEdge(incomingId)) MoveEdgeToId(joined, incomingId);
        } else {
            RemoveVertex(id);
        }
    }
    if (m_extras) m_extras->picked.clear();
}

void CMesh::MergeOutline(CMesh& other) {
    Settle();
    other.Settle();
    CMesh before(*this);
    CMesh otherCopy(other);
    std::vector<CVector> points;
    CutAtIntersections(points, other, false, false);
    std::vector<CVector> copyPoints;
    otherCopy.CutAtIntersections(copyPoints, before, false, false);
    // The other outline's remaining edges join this mesh between copies of
    // their ends, so nothing here points into the working copies.
    std::map<const CVertex*, CVertex*> copied;
    auto copyOf = [&](const CVertex* vertex) {
        auto [it, inserted] = copied.emplace(vertex, nullptr);
        if (inserted) {
            auto* fresh = new CVertex(CVertex::ForMesh(this));
            fresh->CopyFrom(*vertex);
            fresh->CopySelection(*vertex);
            it->second = AddVertex(fresh, false);
        }
        return it->second;
    };
    for (const auto& [id, edge] : otherCopy.m_edges) {
        if (!HasEnds(edge)) continue;
        CVertex* start = copyOf(edge->GetStart());
        CVertex* end = copyOf(edge->GetEnd());
        new CEdge(start, end);
    }
}

void CMesh::ClipOutline(CMesh& other, bool keepInside) {
    Settle();
    std::vector<CVector> points;
    CutAtIntersections(points, other, keepInside, false);
}

bool CMesh::EdgeMidpointInside(const CEdge& edge) const {
    Settle();
    const CVector m = Midpoint(edge);
    int winding = 0;
    for (const auto& [id, side] : m_edges) {
        if (!HasEnds(side)) continue;
        const CVector& s = side->GetStart()->m_position;
        const CVector& e = side->GetEnd()->m_position;
        if (s.y <= m.y) {
            if (m.y <= e.y && CVector::SideOf(s, e, m) == -1) ++winding;
        } else if (e.y <= m.y && CVector::SideOf(s, e, m) == 1) {
            --winding;
        }
    }
    return winding != 0;
}

bool CMesh::EdgeMidpointInsideEvenOdd(const CEdge& edge) const {
    Settle();
    if (m_vertexCount <= 2) return false;
    const CVector m = Midpoint(edge);
    bool inside = false;
    for (const auto& [id, side] : m_edges) {
        if (!HasEnds(side)) continue;
        const CVector& s = side->GetStart()->m_position;
        const CVector& e = side->GetEnd()->m_position;
        if (((m.y >= s.y && e.y > m.y) || (m.y >= e.y && m.y < s.y)) &&
            (e.x - s.x) * (m.y - s.y) / (e.y - s.y) > m.x - s.x)
            inside = !inside;
    }
    return inside;
}

void CMesh::NearestIntersection(int edgeId, int& end, const CMesh& other, CVector& point, int& key) const {
    Settle();
    other.Settle();
    key = -1;
    const CEdge* edge = GetEdge(edgeId);
    if (!HasEnds(edge)) return;
    const CVector start = edge->GetPoint(0);
    const CVector finish = edge->GetPoint(1);
    float best = 0;
    // Every edge of the other mesh, in id order; among equal distances the lowest id wins.
    for (const auto& [k, crossed] : other.m_edges) {
        CVector x;
        int nearEnd = 0;
        float distance = 0;
        if (!HasEnds(crossed) || !SegmentCrossing(*edge, start, finish, crossed->GetStart()->m_position,
                                                  crossed->GetEnd()->m_position, x, nearEnd, distance))
            continue;
        if (key == -1 || distance < best) {
            best = distance;
            key = k;
            end = nearEnd;
            point = x;
        }
    }
}

void CMesh::NearestIntersectionWithSegment(int edgeId, int& end, const CVector& a, const CVector& b,
                                           CVector& point, int& key) const {
    Settle();
    key = -1;
    const CEdge* edge = GetEdge(edgeId);
    if (!HasEnds(edge)) return;
    CVector x;
    int nearEnd = 0;
    float distance = 0;
    if (!SegmentCrossing(*edge, edge->GetPoint(0), edge->GetPoint(1), a, b, x, nearEnd, distance)) return;
    key = 0;
    end = nearEnd;
    point = x;
}

std::unique_ptr<CMesh> CMesh::IntersectOutline(const CMesh& other) {
    Settle();
    other.Settle();
    auto result = std::make_unique<CMesh>();
    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(ToClipperPath(*this), ClipperLib::ptSubject, true);
        clipper.AddPath(ToClipperPath(other), ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const ClipperLib::clipperException&) {
        return result;
    }
    // Every result path becomes a chain of its own, vertices in path order;
    // no edge closes a path.
    for (const ClipperLib::Path& path : solution) {
        CVertex* previous = nullptr;
        for (const ClipperLib::IntPoint& p : path) {
            const CVector position(static_cast<double>(p.X) / kGridUnitsPerMm,
                                   static_cast<double>(p.Y) / kGridUnitsPerMm, 0.0, 1.0);
            CVertex* vertex = result->AppendVertex(new CVertex(CVertex::FromPoint(position)));
            Bounds().Update(position);
            if (previous) result->AppendEdge(previous, vertex);
            previous = vertex;
        }
    }
    return result;
}

bool CMesh::AreNeighbours(int firstId, int secondId) const {
    const CVertex* first = GetVertex(firstId);
    const CVertex* second = GetVertex(secondId);
    return first && second && first->IsNeighbour(second);
}
