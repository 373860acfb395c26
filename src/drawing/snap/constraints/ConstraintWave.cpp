#include "drawing/snap/constraints/ConstraintWave.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "figures/CConstraint.h"
#include "figures/CFigure.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace ConstraintWave {
namespace {

struct Item {
    CConstraint* constraint;
    CFigure* mover;
};

// Vertex to the constraints that read it, each vertex's in the order they
// were added. A figure with few readers keeps its pairs and scans them; a
// larger one groups them by vertex in one array found through a small
// open-address table, so that a long chain in one figure is indexed in
// linear time with a few allocations, however many vertices it has.
class ReaderIndex {
public:
    using Pairs = std::vector<std::pair<const CVertex*, CConstraint*>>;
    void Build(Pairs pairs) {
        if (pairs.size() <= kScanned) {
            m_pairs = std::move(pairs);
            return;
        }
        std::size_t capacity = 16;
        while (capacity < pairs.size() * 2) capacity <<= 1;
        m_mask = capacity - 1;
        m_keys.assign(capacity, nullptr);
        m_ranges.assign(capacity, 0);
        m_starts.assign(1, 0);
        std::vector<std::uint32_t> rangeOf(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::size_t at = Probe(pairs[i].first);
            if (m_keys[at] == nullptr) {
                m_keys[at] = pairs[i].first;
                m_ranges[at] = static_cast<std::uint32_t>(m_starts.size() - 1);
                m_starts.push_back(0);
            }
            rangeOf[i] = m_ranges[at];
            ++m_starts[m_ranges[at] + 1];
        }
        for (std::size_t r = 1; r < m_starts.size(); ++r) m_starts[r] += m_starts[r - 1];
        std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
        m_readers.resize(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) m_readers[next[rangeOf[i]]++] = pairs[i].second;
    }
    template <typename Visit> void ForEach(const CVertex* vertex, Visit visit) const {
        for (const auto& [read, c] : m_pairs)
            if (read == vertex) visit(c);
        if (m_keys.empty() || vertex == nullptr) return;
        const std::size_t at = Probe(vertex);
        if (m_keys[at] == nullptr) return;
        const std::uint32_t r = m_ranges[at];
        for (std::uint32_t i = m_starts[r]; i < m_starts[r + 1]; ++i) visit(m_readers[i]);
    }
    void Clear() { *this = ReaderIndex(); }

private:
    static constexpr std::size_t kScanned = 16;
    std::size_t Probe(const CVertex* vertex) const {
        std::size_t at = (reinterpret_cast<std::uintptr_t>(vertex) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & m_mask;
        while (m_keys[at] != nullptr && m_keys[at] != vertex) at = (at + 1) & m_mask;
        return at;
    }
    std::size_t m_mask = 0;
    std::vector<const CVertex*> m_keys;  // the table; null marks a free slot
    std::vector<std::uint32_t> m_ranges; // the table: the key's range
    std::vector<std::uint32_t> m_starts; // range r is [m_starts[r], m_starts[r + 1]) of m_readers
    std::vector<CConstraint*> m_readers;
    Pairs m_pairs; // the few of a small figure, scanned
};

// What one wave knows of a figure it touched.
struct FigureState {
    bool indexed = false;
    // The constraints that read each vertex and those that read the whole
    // figure (connectors, dimensions); built on the first vertex move in the
    // wave.
    ReaderIndex readers;
    std::vector<CConstraint*> wholeReaders;
    bool dirty = false;
    int routings = 0;
    bool lineMarked = false;
    CConstraint* router = nullptr;
};

struct WaveState {
    bool running = false;
    std::deque<Item> queue;
    std::unordered_map<CFigure*, FigureState> figures;
    std::vector<CConstraint*> acted;
    std::vector<CFigure*> dirty;
    std::vector<CFigure*> lines;
    CFigure* announcingLine = nullptr;
};

WaveState& State() {
    static WaveState state;
    return state;
}

constexpr int kMaxRoutings = 3;

int CheckedId(float value) {
    return ParamToInt(static_cast<double>(value));
}

// Calls visit on every constraint of the figure's list and of its linked
// figures' lists (each figure once) that involves the figure.
template <typename Visit> void ForEachInvolving(CFigure* figure, Visit visit) {
    std::unordered_set<const CFigure*> seen{figure};
    auto walk = [&](const CFigure* owner) {
        for (CConstraint* c : owner->GetConstraints())
            if (c != nullptr && c->Involves(figure)) visit(c);
    };
    walk(figure);
    for (CObserver* observer : figure->observers) {
        auto* other = dynamic_cast<CFigure*>(observer);
        if (other != nullptr && seen.insert(other).second) walk(other);
    }
}

void BuildIndex(CFigure* figure, FigureState& state) {
    state.indexed = true;
    const CMesh& mesh = figure->GetMesh();
    std::unordered_map<float, CVertex*> byParam;
    bool paramsRead = false;
    auto vertexAtParam = [&](float t) -> CVertex* {
        if (!paramsRead) {
            paramsRead = true;
            for (const auto& [id, vertex] : mesh.VertexMap())
                if (vertex) byParam.try_emplace(vertex->m_curveParam, vertex);
        }
        auto it = byParam.find(t);
        return it != byParam.end() ? it->second : nullptr;
    };
    ReaderIndex::Pairs pairs;
    auto add = [&](const CVertex* vertex, CConstraint* c) {
        if (vertex != nullptr) pairs.emplace_back(vertex, c);
    };
    auto addEdge = [&](float id, CConstraint* c) {
        if (const CEdge* edge = mesh.GetEdge(CheckedId(id))) {
            add(edge->GetStart(), c);
            add(edge->GetEnd(), c);
        }
    };
    ForEachInvolving(figure, [&](CConstraint* c) {
        const bool sideA = c->m_figureA == figure;
        const bool sideB = c->m_figureB == figure;
        switch (c->m_kind) {
        case kHorizontal:
        case kVertical:
            if (sideA) addEdge(c->m_paramA, c);
            break;
        case kVector:
        case kAngle:
        case kColinear:
        case kEqual:
            if (sideA) addEdge(c->m_paramA, c);
            if (sideB) addEdge(c->m_paramB, c);
            break;
        case kPerpendicular:
            if (c->m_figureA == c->m_figureB) {
                addEdge(c->m_paramA, c);
                addEdge(c->m_paramB, c);
                break;
            }
            [[fallthrough]];
        case kPoint:
            if (sideA) add(vertexAtParam(c->m_paramA), c);
            if (sideB) add(vertexAtParam(c->m_paramB), c);
            break;
        case kDistance:
            if (sideA) add(mesh.GetVertex(CheckedId(c->m_paramA)), c);
            if (sideB) add(mesh.GetVertex(CheckedId(c->m_paramB)), c);
            break;
        case kConnector:
        case kDimensionPoint:
        case kDimensionCircle:
        case kDimensionAngle: state.wholeReaders.push_back(c); break;
        default: break;
        }
    });
    state.readers.Build(std::move(pairs));
}

void Drain() {
    WaveState& s = State();
    for (;;) {
        while (!s.queue.empty()) {
            const Item item = s.queue.front();
            s.queue.pop_front();
            item.constraint->m_queued = false;
            Act(item.constraint, item.mover);
        }
        if (s.lines.empty()) break;
        std::vector<CFigure*> lines;
        lines.swap(s.lines);
        for (CFigure* line : lines) {
            FigureState& f = s.figures[line];
            CConstraint* router = f.router;
            f.lineMarked = false;
            f.router = nullptr;
            if (router == nullptr || f.routings >= kMaxRoutings) continue;
            ++f.routings;
            router->RouteConnector(); // may add figures to the map: f is not used after this
        }
    }
}

void End() {
    WaveState& s = State();
    for (;;) {
        Drain();
        std::vector<CFigure*> dirty;
        dirty.swap(s.dirty);
        for (CFigure* figure : dirty) figure->Refresh();
        if (s.queue.empty() && s.lines.empty()) break;
    }
    for (CConstraint* c : s.acted) c->m_busy = false;
    s.acted.clear();
    s.figures.clear();
    s.announcingLine = nullptr;
    s.running = false;
}

} // namespace

Scope::Scope() {
    WaveState& s = State();
    if (!s.running) {
        s.running = true;
        m_outermost = true;
    }
}

Scope::~Scope() {
    Finish();
}

void Scope::Finish() {
    if (!m_outermost) return;
    m_outermost = false;
    End();
}

bool Running() {
    return State().running;
}

void Queue(CConstraint* constraint, CFigure* mover) {
    if (constraint == nullptr || constraint->m_busy || constraint->m_queued) return;
    WaveState& s = State();
    if (s.announcingLine != nullptr && constraint->m_kind == kConnector &&
        constraint->m_figureB == s.announcingLine)
        return;
    constraint->m_queued = true;
    s.queue.push_back({constraint, mover});
}

void QueueOwnList(CFigure* owner, CFigure* mover) {
    if (owner == nullptr) return;
    for (CConstraint* c : owner->GetConstraints())
        if (c != nullptr && (mover == nullptr || c->Involves(mover))) Queue(c, mover != nullptr ? mover : owner);
}

void VerticesMoved(CFigure* figure, CVertex* const* vertices, int count) {
    WaveState& s = State();
    if (!s.running || figure == nullptr) return;
    FigureState& state = s.figures[figure];
    if (!state.dirty) {
        state.dirty = true;
        s.dirty.push_back(figure);
    }
    if (!state.indexed) BuildIndex(figure, state);
    for (int i = 0; i < count; ++i)
        state.readers.ForEach(vertices[i], [figure](CConstraint* c) { Queue(c, figure); });
    for (CConstraint* c : state.wholeReaders) Queue(c, figure);
}

void MeshReplaced(CFigure* figure) {
    WaveState& s = State();
    auto it = s.figures.find(figure);
    if (it == s.figures.end()) return;
    it->second.indexed = false;
    it->second.readers.Clear();
    it->second.wholeReaders.clear();
}

void MarkLine(CFigure* line, CConstraint* router) {
    WaveState& s = State();
    if (line == nullptr || router == nullptr) return;
    FigureState& f = s.figures[line];
    if (f.lineMarked || f.routings >= kMaxRoutings) return;
    f.lineMarked = true;
    f.router = router;
    s.lines.push_back(line);
}

void SetAnnouncingLine(CFigure* line) {
    State().announcingLine = line;
}

bool Act(CConstraint* constraint, CFigure* mover) {
    if (constraint == nullptr || constraint->m_busy) return false;
    BeforeMove(constraint->m_figureA);
    BeforeMove(constraint->m_figureB);
    const bool acted = constraint->ApplyKind(mover);
    // A connector only marks its line; the routing count bounds it instead.
    if (acted && constraint->m_kind != kConnector) MarkActed(constraint);
    return acted;
}

void MarkActed(CConstraint* constraint) {
    WaveState& s = State();
    if (!s.running || constraint == nullptr || constraint->m_busy) return;
    constraint->m_busy = true;
    s.acted.push_back(constraint);
}

namespace {
std::vector<MoveWatcher*>& Watchers() {
    static std::vector<MoveWatcher*> watchers;
    return watchers;
}
} // namespace

void Watch(MoveWatcher* watcher) {
    if (watcher != nullptr) Watchers().push_back(watcher);
}

void Unwatch(MoveWatcher* watcher) {
    std::erase(Watchers(), watcher);
}

void BeforeMove(CFigure* figure) {
    if (figure == nullptr) return;
    for (MoveWatcher* watcher : Watchers()) watcher->BeforeMove(figure);
}

void Reset() {
    // The constraints a broken-off wave named may be gone: they are not touched.
    State() = WaveState();
}

} // namespace ConstraintWave
