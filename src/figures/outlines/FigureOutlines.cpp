#include "figures/outlines/FigureOutlines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/outlines/ChainGridPaths.h"
#include "geometry/CAABB.h"
#include "geometry/RayCrossing.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/MeshFlatChains.h"
#include "mesh/CVertex.h"

namespace {
// 2^62: one past the clipper's largest coordinate, exact in a double.
constexpr double kGridEdge = 4611686018427387904.0;

// The grid coordinate of v, or nothing when it is not finite or lies beyond
// the clipper's range.
std::optional<std::int64_t> GridCoordinate(double v) {
    const double g = std::floor(v * kGridUnitsPerMm + 0.5);
    if (!(g > -kGridEdge && g < kGridEdge)) return std::nullopt;
    return static_cast<std::int64_t>(g);
}
} // namespace

namespace {

// The general walk. Chains usually come in list order: while every edge
// before the next one in the list is used and that edge leaves where the
// chain ends, it is the one. Otherwise the edges, grouped by start vertex
// (sorted once, when first needed), give the next one in logarithmic time.
// An edge's two ends, read once: the walk then looks at a compact array
// instead of the edges themselves.
struct EdgeEnds {
    CVertex* start;
    CVertex* end;
};

template <typename Emit>
void WalkManyEdgeChains(const std::vector<EdgeEnds>& edges, Emit&& emit) {
    // Positions of the edges grouped by start vertex, each group in list order,
    // with a cursor per group past the entries already used.
    using Entry = std::pair<const CVertex*, std::size_t>;
    std::vector<Entry> byStart;
    std::vector<std::size_t> groupOf;
    std::vector<std::size_t> cursor; // per group: next entry of byStart to look at
    std::vector<std::size_t> groupEnd;
    auto before = [](const Entry& a, const Entry& b) {
        if (a.first != b.first) return std::less<const CVertex*>()(a.first, b.first);
        return a.second < b.second;
    };
    auto group = [&]() {
        byStart.reserve(edges.size());
        for (std::size_t k = 0; k < edges.size(); ++k)
            byStart.emplace_back(edges[k].start, k);
        std::sort(byStart.begin(), byStart.end(), before);
        groupOf.resize(edges.size());
        for (std::size_t i = 0; i < byStart.size(); ++i) {
            if (i == 0 || byStart[i].first != byStart[i - 1].first) {
                cursor.push_back(i);
                groupEnd.push_back(i);
            }
            groupEnd.back() = i + 1;
            groupOf[byStart[i].second] = cursor.size() - 1;
        }
    };
    // The group of the edges leaving a vertex, or npos.
    auto groupLeaving = [&](const CVertex* v) -> std::size_t {
        auto it = std::lower_bound(byStart.begin(), byStart.end(), Entry(v, 0), before);
        if (it == byStart.end() || it->first != v) return static_cast<std::size_t>(-1);
        return groupOf[it->second];
    };

    std::vector<char> visited(edges.size(), 0);
    std::size_t lowest = 0; // every edge before it is used
    auto use = [&](std::size_t k) {
        visited[k] = 1;
        while (lowest < edges.size() && visited[lowest]) ++lowest;
    };
    auto nextUnvisited = [&](std::size_t g) -> std::size_t {
        std::size_t& c = cursor[g];
        while (c < groupEnd[g] && visited[byStart[c].second]) ++c;
        return c < groupEnd[g] ? byStart[c].second : static_cast<std::size_t>(-1);
    };

    std::vector<CVertex*> chain;
    chain.reserve(edges.size() + 1);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (visited[k]) continue;
        use(k);
        CVertex* first = edges[k].start;
        chain.assign({first, edges[k].end});
        std::size_t current = k;
        for (;;) {
            CVertex* v = edges[current].end;
            if (v == first) break;
            if (lowest == edges.size()) break; // every edge is used
            std::size_t next = static_cast<std::size_t>(-1);
            if (lowest == current + 1 && edges[lowest].start == v) {
                next = lowest;
            } else {
                if (byStart.empty()) group();
                const std::size_t g = groupLeaving(v);
                if (g == static_cast<std::size_t>(-1)) break;
                next = nextUnvisited(g);
                if (next == static_cast<std::size_t>(-1)) break;
            }
            use(next);
            chain.push_back(edges[next].end);
            current = next;
        }
        emit(chain.data(), chain.size());
    }
}

// Meshes of a few edges (most figures): the same walk by looking through the
// edges in order, without building the groups.
constexpr std::size_t kFewEdges = 16;

template <typename Emit>
void WalkFewEdgeChains(CEdge* const* edges, std::size_t n, Emit&& emit) {
    bool visited[kFewEdges] = {};
    CVertex* chain[kFewEdges + 1];
    for (std::size_t k = 0; k < n; ++k) {
        if (visited[k]) continue;
        visited[k] = true;
        CVertex* first = edges[k]->GetStart();
        chain[0] = first;
        chain[1] = edges[k]->GetEnd();
        std::size_t length = 2;
        for (std::size_t current = k;;) {
            CVertex* v = edges[current]->GetEnd();
            if (v == first) break;
            // The first unvisited edge leaving v, in list order.
            std::size_t next = n;
            for (std::size_t j = 0; j < n; ++j) {
                if (!visited[j] && edges[j]->GetStart() == v) {
                    next = j;
                    break;
                }
            }
            if (next == n) break;
            visited[next] = true;
            chain[length++] = edges[next]->GetEnd();
            current = next;
        }
        emit(static_cast<CVertex* const*>(chain), length);
    }
}

// Calls emit (vertices, count) for each chain of edges that follow one another
// end to start, in the order of the mesh's edge list: a chain starts at the
// first unused edge and goes on with the first unused edge leaving its end,
// until none is left or it has come back to its start.
template <typename Emit>
void WalkEdgeChains(const CMesh& mesh, Emit&& emit) {
    CEdge* few[kFewEdges];
    std::size_t n = 0;
    std::vector<EdgeEnds> edges;
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        if (!edge || !edge->HasEnds()) continue;
        if (n < kFewEdges) {
            few[n++] = edge;
            continue;
        }
        if (edges.empty()) {
            edges.reserve(mesh.EdgeMap().size());
            for (CEdge* e : few) edges.push_back({e->GetStart(), e->GetEnd()});
        }
        edges.push_back({edge->GetStart(), edge->GetEnd()});
    }
    if (edges.empty()) WalkFewEdgeChains(few, n, emit);
    else WalkManyEdgeChains(edges, emit);
}

} // namespace

std::vector<std::vector<CVertex*>> MeshEdgeChains(const CMesh& mesh) {
    std::vector<std::vector<CVertex*>> chains;
    WalkEdgeChains(mesh, [&chains](CVertex* const* chain, std::size_t n) { chains.emplace_back(chain, chain + n); });
    return chains;
}

void VisitMeshEdgeChains(const CMesh& mesh, const std::function<void(CVertex* const*, std::size_t)>& visit) {
    WalkEdgeChains(mesh, visit);
}

namespace {
// The inside test over chains that come in list order, every edge going on
// from where the one before it ended until a chain comes back to its start
// (as meshes built from point lists are): one pass over the edges, reading
// each edge and its end once, without the walk's arrays. visit(start, end)
// is called for each edge, open(first) when an edge starts a chain and
// close(first, last, closed, edges) when a chain ends (the last open). Nothing when an
// edge does not go on from the one before it in an open chain, as then the
// walk would search for the chain's next edge.
template <typename Open, typename Visit, typename Close>
bool WalkListedChains(const CMesh& mesh, Open&& open, Visit&& visit, Close&& close) {
    bool broken = false;
    const CVertex* first = nullptr; // the open chain's first vertex, null between chains
    const CVertex* last = nullptr;  // and its end so far
    std::size_t edges = 0;
    // The walk does little per edge, so the reads of the end vertices (one
    // per edge, each in a record of its own) are asked for far ahead.
    constexpr int kVerticesAhead = 64;
    mesh.EdgeMap().ForEachAhead<kVerticesAhead>(
        [&](int, const CEdge* edge) {
            if (broken || !edge->HasEnds()) return;
            const CVertex* start = edge->GetStart();
            const CVertex* end = edge->GetEnd();
            if (first == nullptr) {
                first = start;
                edges = 0;
                open(start);
            } else if (start != last) {
                broken = true;
                return;
            }
            visit(start, end);
            ++edges;
            last = end;
            if (end == first) {
                close(first, last, true, edges);
                first = nullptr;
            }
        },
        [](const CEdge* edge) {
            if (const CVertex* end = edge->GetEnd()) __builtin_prefetch(&end->m_position.y); // x and y: one line mostly
        },
        [](const CEdge* edge) { PrefetchRange(edge, edge + 1); });
    if (broken) return false;
    if (first != nullptr) close(first, last, false, edges);
    return true;
}

std::optional<bool> PointInListedChains(const CMesh& mesh, const CVector& p) {
    bool inside = false;
    bool inChain = false; // crossings of the chain so far, odd or even
    const bool listed = WalkListedChains(
        mesh, [&](const CVertex*) { inChain = false; },
        [&](const CVertex* start, const CVertex* end) {
            if (CrossesRayRight(end->m_position, start->m_position, p)) inChain = !inChain;
        },
        [&](const CVertex* first, const CVertex* last, bool closed, std::size_t edges) {
            if (edges < 3) return; // two vertices and the repeated first at most
            if (!closed && CrossesRayRight(first->m_position, last->m_position, p)) inChain = !inChain;
            if (inChain) inside = !inside;
        });
    if (!listed) return std::nullopt;
    return inside;
}

// Meshes of this many edges or more keep a flat copy of their chains for
// the inside test (16 bytes a vertex), which then reads about what a loop
// over a point list reads; smaller ones are read in place.
constexpr std::size_t kFlatChainEdges = 256;

using FlatPoint = MeshFlatChains::Point;

// The chains the inside test counts (more than two edges), as the listed
// walk or, failing it, the general walk finds them: each as its vertices'
// points in order, a closed one's first repeated at its end.
void FillFlatChains(const CMesh& mesh, MeshFlatChains& flat) {
    // A point for each listed edge and one for each chain's first: room for
    // one chain is made at the start, and for more when a chain starts
    // without room for its first point and every edge left.
    const std::size_t edgeCount = mesh.EdgeMap().size();
    flat.Reserve(edgeCount + 1);
    FlatPoint* points = flat.points.get();
    std::size_t used = 0;
    std::size_t chainStart = 0;
    std::size_t seen = 0; // edges written
    const bool listed = WalkListedChains(
        mesh,
        [&](const CVertex* first) {
            const std::size_t room = used + 1 + (edgeCount - seen);
            if (room > flat.capacity) {
                flat.count = used;
                flat.Reserve(std::max(room, 2 * flat.capacity));
                points = flat.points.get();
            }
            chainStart = used;
            points[used++] = {first->m_position.x, first->m_position.y};
        },
        [&](const CVertex*, const CVertex* end) {
            points[used++] = {end->m_position.x, end->m_position.y};
            ++seen;
        },
        [&](const CVertex*, const CVertex*, bool, std::size_t edges) {
            if (edges < 3) used = chainStart; // not counted
            else flat.ends.push_back(used);
        });
    flat.count = used;
    if (!listed) {
        flat.count = 0;
        flat.ends.clear();
        WalkEdgeChains(mesh, [&](CVertex* const* chain, std::size_t n) {
            if (n <= 3) return;
            if (flat.count + n > flat.capacity) flat.Reserve(std::max(flat.count + n, 2 * flat.capacity));
            FlatPoint* at = flat.points.get() + flat.count;
            for (std::size_t i = 0; i < n; ++i)
                at[i] = {chain[i]->m_position.x, chain[i]->m_position.y};
            flat.count += n;
            flat.ends.push_back(flat.count);
        });
    }
    flat.filled = true;
}

// Each chain's edges from each point to the next and the closing one from
// its last point to its first (which crosses nothing when the chain is
// closed, as its last point is its first): the same crossings, in a
// different order, as the walks count.
bool PointInFlatChains(const MeshFlatChains& flat, const CVector& p) {
    bool inside = false;
    const FlatPoint* q = flat.points.get();
    std::size_t begin = 0;
    for (const std::size_t end : flat.ends) {
        for (std::size_t i = begin + 1; i < end; ++i)
            if (CrossesRayRight(q[i], q[i - 1], p)) inside = !inside;
        if (CrossesRayRight(q[begin], q[end - 1], p)) inside = !inside;
        begin = end;
    }
    return inside;
}
} // namespace

bool PointInMeshEdgeChains(const CMesh& mesh, const CVector& point) {
    if (mesh.EdgeMap().size() >= kFlatChainEdges) {
        // The first test of the mesh as it is reads it in place (a single
        // test after each edit costs no more than that); the second makes
        // the copy.
        MeshFlatChains& flat = mesh.FlatChains();
        if (flat.tested) {
            if (!flat.filled) FillFlatChains(mesh, flat);
            return PointInFlatChains(flat, point);
        }
        flat.tested = true;
    }
    if (const std::optional<bool> inside = PointInListedChains(mesh, point)) return *inside;
    bool inside = false;
    WalkEdgeChains(mesh, [&](CVertex* const* chain, std::size_t n) {
        if (n <= 3) return;
        for (std::size_t j = 0, k = n - 1; j < n; k = j++)
            if (CrossesRayRight(chain[j]->m_position, chain[k]->m_position, point)) inside = !inside;
    });
    return inside;
}

OutlinePolylines MeshOutlinePolylines(const CMesh& mesh) {
    OutlinePolylines lists;
    WalkEdgeChains(mesh, [&lists](CVertex* const* chain, std::size_t n) {
        OutlinePoints& points = lists.emplace_back();
        points.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            points.push_back(chain[i]->m_position);
    });
    return lists;
}

namespace {
// ToClipperPath of n points, at(i) the point i.
template <typename At> std::optional<GridPath> GridPathOf(std::size_t n, At at, bool& closed) {
    closed = false;
    bool isClosed = false;
    if (n > 3) {
        const auto& a = at(0);
        const auto& b = at(n - 1);
        isClosed = std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
    }
    const std::size_t m = isClosed ? n - 1 : n;
    GridPath path;
    path.reserve(m);
    for (std::size_t i = 0; i < m; ++i) {
        const auto x = GridCoordinate(at(i).x);
        const auto y = GridCoordinate(at(i).y);
        if (!x || !y) return std::nullopt;
        const GridPoint p{*x, *y};
        if (path.empty() || !(path.back() == p)) path.push_back(p);
    }
    closed = isClosed;
    return path;
}
} // namespace

std::optional<GridPath> ToClipperPath(const OutlinePoints& points, bool& closed) {
    return GridPathOf(points.size(), [&points](std::size_t i) -> const CVector& { return points[i]; }, closed);
}

namespace {
// GridPathOf fed one point at a time, the chain's end told when it comes.
class GridPathBuilder {
public:
    void Start(const CVector4& first, std::size_t reserve) {
        m_path.emplace();
        m_path->reserve(reserve);
        m_first = first;
        m_held = first;
        m_count = 1;
        m_failed = false;
    }
    // The next point: the one before it is not the last, so it is taken.
    void Add(const CVector4& p) {
        Take(m_held);
        m_held = p;
        ++m_count;
    }
    // The path (nothing where a coordinate is refused) and whether it is
    // closed; the last point is left out of a closed one.
    std::optional<GridPath> Finish(bool& closed) {
        closed = m_count > 3 && std::fabs(m_first.x - m_held.x) <= 1e-6 && std::fabs(m_first.y - m_held.y) <= 1e-6;
        if (!closed) Take(m_held);
        if (m_failed) {
            closed = false;
            return std::nullopt;
        }
        return std::move(m_path);
    }

private:
    void Take(const CVector4& p) {
        if (m_failed) return;
        const auto x = GridCoordinate(p.x);
        const auto y = GridCoordinate(p.y);
        if (!x || !y) {
            m_failed = true;
            return;
        }
        const GridPoint q{*x, *y};
        if (m_path->empty() || !(m_path->back() == q)) m_path->push_back(q);
    }

    std::optional<GridPath> m_path;
    CVector4 m_first, m_held;
    std::size_t m_count = 0;
    bool m_failed = false;
};

// The grid paths of the walk's chains when the chains come in list order
// (as PointInListedChains reads them): one pass over the edges, the points
// taken as they come. False, with nothing in paths, when an open chain does
// not go on with the next edge in the list, where the walk would search.
bool ListedChainGridPaths(const CMesh& mesh, std::vector<std::pair<std::optional<GridPath>, bool>>& paths) {
    bool broken = false;
    const CVertex* first = nullptr; // the open chain's first vertex, null between chains
    const CVertex* last = nullptr;  // and its end so far
    GridPathBuilder builder;
    const auto finish = [&] {
        bool closed = false;
        std::optional<GridPath> path = builder.Finish(closed);
        paths.emplace_back(std::move(path), closed);
    };
    // The first chain is sized for every edge (a single loop, mostly); the
    // others grow as they go.
    std::size_t reserve = mesh.EdgeMap().size() + 1;
    constexpr int kVerticesAhead = 64;
    mesh.EdgeMap().ForEachAhead<kVerticesAhead>(
        [&](int, const CEdge* edge) {
            if (broken || edge == nullptr || !edge->HasEnds()) return;
            const CVertex* start = edge->GetStart();
            const CVertex* end = edge->GetEnd();
            if (first == nullptr) {
                first = start;
                builder.Start(start->m_position, std::exchange(reserve, 0));
            } else if (start != last) {
                broken = true;
                return;
            }
            builder.Add(end->m_position);
            last = end;
            if (end == first) {
                finish();
                first = nullptr;
            }
        },
        [](const CEdge* edge) {
            if (const CVertex* end = edge->GetEnd()) __builtin_prefetch(&end->m_position.y);
        },
        [](const CEdge* edge) { PrefetchRange(edge, edge + 1); });
    if (broken) {
        paths.clear();
        return false;
    }
    if (first != nullptr) finish();
    return true;
}
} // namespace

void VisitMeshChainGridPaths(const CMesh& mesh, const std::function<void(std::optional<GridPath>&&, bool)>& visit) {
    std::vector<std::pair<std::optional<GridPath>, bool>> listed;
    if (ListedChainGridPaths(mesh, listed)) {
        for (auto& [path, closed] : listed) visit(std::move(path), closed);
        return;
    }
    WalkEdgeChains(mesh, [&visit](CVertex* const* chain, std::size_t n) {
        bool closed = false;
        std::optional<GridPath> path =
            GridPathOf(n, [chain](std::size_t i) -> const NotedPosition& { return chain[i]->m_position; }, closed);
        visit(std::move(path), closed);
    });
}

bool IsClosedPolyline(const OutlinePoints& points) {
    return points.size() >= 4 && std::fabs(points.front().x - points.back().x) < 1e-6 &&
           std::fabs(points.front().y - points.back().y) < 1e-6;
}

std::vector<PointD> PolylinePoints2D(const OutlinePoints& points) {
    std::vector<PointD> out;
    out.reserve(points.size());
    for (const CVector& p : points)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<PointD> OutlinePoints2D(const CFigure& figure) {
    std::vector<PointD> out;
    for (const OutlinePoints& polyline : figure.GetOutlinePolylines())
        for (const CVector& p : polyline)
            out.push_back({p.x, p.y});
    return out;
}

double BoxSpan2D(const std::vector<PointD>& points) {
    if (points.empty()) return 0.0;
    double lo[2] = {points[0].x, points[0].y}, hi[2] = {points[0].x, points[0].y};
    for (const PointD& p : points) {
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
    }
    return (hi[0] - lo[0]) + (hi[1] - lo[1]);
}

OutlinePolylines PathsToPolylines(const std::vector<std::vector<PointD>>& paths) {
    OutlinePolylines out;
    out.reserve(paths.size());
    for (const std::vector<PointD>& path : paths) {
        OutlinePoints& polyline = out.emplace_back();
        polyline.reserve(path.size());
        for (const PointD& p : path)
            polyline.emplace_back(p.x, p.y, 0.0, 1.0);
    }
    return out;
}

void BoxScreenExtent(const CAABB& box, double& x, double& y, double& width, double& height) {
    double x0, y0, x1, y1;
    box.min.ToScreenXY(x0, y0);
    box.max.ToScreenXY(x1, y1);
    x = std::min(x0, x1);
    y = std::min(y0, y1);
    width = std::fabs(x1 - x0);
    height = std::fabs(y1 - y0);
    if (!(width > 1e-9)) width = 1;
    if (!(height > 1e-9)) height = 1;
}

int RoundScaled(int n, double s) {
    const double v = std::floor(n * s + 0.5);
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
