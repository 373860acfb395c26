#include "drawing/snap/constraints/ConstraintWave.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/FigureMoves.h"
#include "figures/constraints/CConstraint.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace ConstraintWave {
namespace {

struct Item {
    CConstraint* constraint;
    CFigure* mover;
};

using ReaderPair = std::pair<const CVertex*, CConstraint*>;

// Vertex to the constraints that read it, for a figure with many readers:
// grouped by vertex in one array found through a small open-address table,
// so that a long chain in one figure is indexed in linear time, however many
// vertices it has. Each vertex's readers keep the order they were added.
// Tables are kept from wave to wave and rebuilt in place.
class ReaderTable {
public:
    void Build(const ReaderPair* pairs, std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity <<= 1;
        m_mask = capacity - 1;
        m_keys.assign(capacity, nullptr);
        m_ranges.assign(capacity, 0);
        m_starts.assign(1, 0);
        m_rangeOf.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = Probe(pairs[i].first);
            if (m_keys[at] == nullptr) {
                m_keys[at] = pairs[i].first;
                m_ranges[at] = static_cast<std::uint32_t>(m_starts.size() - 1);
                m_starts.push_back(0);
            }
            m_rangeOf[i] = m_ranges[at];
            ++m_starts[m_ranges[at] + 1];
        }
        for (std::size_t r = 1; r < m_starts.size(); ++r) m_starts[r] += m_starts[r - 1];
        m_next.assign(m_starts.begin(), m_starts.end() - 1);
        m_readers.resize(count);
        for (std::size_t i = 0; i < count; ++i) m_readers[m_next[m_rangeOf[i]]++] = pairs[i].second;
    }
    template <typename Visit> void ForEach(const CVertex* vertex, Visit visit) const {
        if (m_keys.empty() || vertex == nullptr) return;
        const std::size_t at = Probe(vertex);
        if (m_keys[at] == nullptr) return;
        const std::uint32_t r = m_ranges[at];
        for (std::uint32_t i = m_starts[r]; i < m_starts[r + 1]; ++i) visit(m_readers[i]);
    }

private:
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
    std::vector<std::uint32_t> m_rangeOf, m_next; // building only
};

// A figure with at most this many (vertex, reader) pairs keeps them in the
// wave's shared pair list and scans them.
constexpr std::size_t kScannedPairs = 16;

// What one wave knows of a figure it touched. The constraints that read each
// vertex and those that read the whole figure (connectors, dimensions) are
// indexed on the first vertex move in the wave, as ranges of the wave's
// shared lists.
struct FigureState {
    CFigure* figure = nullptr;
    std::uint32_t slot = 0; // its place in the wave's lookup table
    bool indexed = false;
    bool dirty = false;
    bool lineMarked = false;
    int routings = 0;
    int table = -1; // the figure's reader table, or -1 when its pairs are scanned
    std::uint32_t pairsBegin = 0, pairsEnd = 0;
    std::uint32_t wholeBegin = 0, wholeEnd = 0;
    CConstraint* router = nullptr;
};

// Everything a wave keeps. The buffers keep their capacity from wave to wave,
// so a wave over figures it has seen before allocates nothing per link.
struct WaveState {
    bool running = false;
    std::vector<Item> queue; // from queueHead on
    std::size_t queueHead = 0;
    std::vector<FigureState> figures;
    std::vector<std::uint32_t> lookup; // open-address table: figure index + 1, 0 free
    std::vector<ReaderPair> pairs;
    std::vector<CConstraint*> whole;
    std::vector<ReaderTable> tables;
    std::size_t tablesUsed = 0;
    std::vector<CConstraint*> acted;
    std::vector<CFigure*> dirty, refreshing;
    std::vector<CFigure*> lines, routing;
    std::vector<const CFigure*> seen;
    std::unordered_set<const CFigure*> seenMany;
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

std::size_t HashFigure(const CFigure* figure, std::size_t mask) {
    return (reinterpret_cast<std::uintptr_t>(figure) >> 4) * 0x9E3779B97F4A7C15ull >> 24 & mask;
}

// The lookup slot holding the figure, or the free slot where it would go.
std::size_t LookupSlot(const CFigure* figure) {
    const WaveState& s = State();
    const std::size_t mask = s.lookup.size() - 1;
    std::size_t at = HashFigure(figure, mask);
    while (s.lookup[at] != 0 && s.figures[s.lookup[at] - 1].figure != figure) at = (at + 1) & mask;
    return at;
}

// The wave's entry for the figure, made on first use; an index, since the
// entries move as the list grows.
std::size_t FigureIndex(CFigure* figure) {
    WaveState& s = State();
    if (s.lookup.size() < 2 * (s.figures.size() + 1)) {
        std::size_t capacity = s.lookup.empty() ? 64 : s.lookup.size() * 2;
        while (capacity < 2 * (s.figures.size() + 1)) capacity <<= 1;
        s.lookup.assign(capacity, 0);
        for (std::size_t i = 0; i < s.figures.size(); ++i) {
            const std::size_t at = LookupSlot(s.figures[i].figure);
            s.lookup[at] = static_cast<std::uint32_t>(i + 1);
            s.figures[i].slot = static_cast<std::uint32_t>(at);
        }
    }
    const std::size_t at = LookupSlot(figure);
    if (s.lookup[at] != 0) return s.lookup[at] - 1;
    FigureState state;
    state.figure = figure;
    state.slot = static_cast<std::uint32_t>(at);
    s.figures.push_back(state);
    s.lookup[at] = static_cast<std::uint32_t>(s.figures.size());
    return s.figures.size() - 1;
}

// Calls visit on every constraint of the figure's list and of its linked
// figures' lists (each figure once) that involves the figure.
template <typename Visit> void ForEachInvolving(CFigure* figure, Visit visit) {
    WaveState& s = State();
    auto walk = [&](const CFigure* owner) {
        for (CConstraint* c : owner->GetConstraints())
            if (c != nullptr && c->Involves(figure)) visit(c);
    };
    walk(figure);
    // A few linked figures are told apart by a scan, many by a set.
    constexpr std::size_t kScannedFigures = 32;
    const bool many = figure->observers.size() > kScannedFigures;
    s.seen.assign(1, figure);
    if (many) {
        s.seenMany.clear();
        s.seenMany.insert(figure);
    }
    for (CObserver* observer : figure->observers) {
        auto* other = CObserver::FigureOf(observer);
        if (other == nullptr) continue;
        if (many) {
            if (!s.seenMany.insert(other).second) continue;
        } else {
            if (std::find(s.seen.begin(), s.seen.end(), other) != s.seen.end()) continue;
            s.seen.push_back(other);
        }
        walk(other);
    }
    if (many) s.seenMany.clear();
}

void BuildIndex(CFigure* figure, std::size_t index) {
    WaveState& s = State();
    const CMesh& mesh = figure->GetMesh();
    const std::size_t pairsBegin = s.pairs.size();
    const std::size_t wholeBegin = s.whole.size();
    auto add = [&](const CVertex* vertex, CConstraint* c) {
        if (vertex != nullptr) s.pairs.emplace_back(vertex, c);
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
            if (sideA) add(mesh.VertexAtParam(c->m_paramA), c);
            if (sideB) add(mesh.VertexAtParam(c->m_paramB), c);
            break;
        case kDistance:
            if (sideA) add(mesh.GetVertex(CheckedId(c->m_paramA)), c);
            if (sideB) add(mesh.GetVertex(CheckedId(c->m_paramB)), c);
            break;
        case kConnector:
        case kDimensionPoint:
        case kDimensionCircle:
        case kDimensionAngle: s.whole.push_back(c); break;
        default: break;
        }
    });
    FigureState& state = s.figures[index];
    state.indexed = true;
    state.table = -1;
    state.wholeBegin = static_cast<std::uint32_t>(wholeBegin);
    state.wholeEnd = static_cast<std::uint32_t>(s.whole.size());
    const std::size_t count = s.pairs.size() - pairsBegin;
    if (count <= kScannedPairs) {
        state.pairsBegin = static_cast<std::uint32_t>(pairsBegin);
        state.pairsEnd = static_cast<std::uint32_t>(s.pairs.size());
        return;
    }
    if (s.tablesUsed == s.tables.size()) s.tables.emplace_back();
    state.table = static_cast<int>(s.tablesUsed++);
    s.tables[static_cast<std::size_t>(state.table)].Build(s.pairs.data() + pairsBegin, count);
    s.pairs.resize(pairsBegin);
    state.pairsBegin = state.pairsEnd = 0;
}

void Drain() {
    WaveState& s = State();
    for (;;) {
        while (s.queueHead < s.queue.size()) {
            // A queue that never runs empty (a long chain) drops what it has
            // served, so it stays as small as the work waiting in it.
            if (s.queueHead >= 64 && s.queueHead * 2 >= s.queue.size()) {
                s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(s.queueHead));
                s.queueHead = 0;
            }
            const Item item = s.queue[s.queueHead++];
            item.constraint->m_queued = false;
            Act(item.constraint, item.mover);
        }
        s.queue.clear();
        s.queueHead = 0;
        if (s.lines.empty()) break;
        s.routing.clear();
        s.routing.swap(s.lines);
        for (std::size_t i = 0; i < s.routing.size(); ++i) {
            FigureState& f = s.figures[FigureIndex(s.routing[i])];
            CConstraint* router = f.router;
            f.lineMarked = false;
            f.router = nullptr;
            if (router == nullptr || f.routings >= kMaxRoutings) continue;
            ++f.routings;
            router->RouteConnector(); // may add figures to the list: f is not used after this
        }
        s.routing.clear();
    }
}

void End() {
    WaveState& s = State();
    for (;;) {
        Drain();
        s.refreshing.clear();
        s.refreshing.swap(s.dirty);
        // Latest moved first: those are the figures the caches still hold.
        for (auto it = s.refreshing.rbegin(); it != s.refreshing.rend(); ++it) (*it)->Refresh();
        s.refreshing.clear();
        if (s.queueHead == s.queue.size() && s.lines.empty()) break;
    }
    for (auto it = s.acted.rbegin(); it != s.acted.rend(); ++it) (*it)->m_busy = false;
    s.acted.clear();
    for (const FigureState& f : s.figures) s.lookup[f.slot] = 0;
    s.figures.clear();
    s.pairs.clear();
    s.whole.clear();
    s.tablesUsed = 0;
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

void InstallConstraintWave() {
    FigureMoves::Hooks hooks;
    hooks.open = [] {
        WaveState& s = State();
        if (s.running) return false;
        s.running = true;
        return true;
    };
    hooks.close = [] { End(); };
    hooks.ownListMoved = &QueueOwnList;
    hooks.verticesMoved = &VerticesMoved;
    FigureMoves::Install(hooks);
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
    const std::size_t index = FigureIndex(figure);
    if (!s.figures[index].dirty) {
        s.figures[index].dirty = true;
        s.dirty.push_back(figure);
    }
    if (!s.figures[index].indexed) BuildIndex(figure, index);
    const FigureState& state = s.figures[index];
    auto queue = [figure](CConstraint* c) { Queue(c, figure); };
    for (int i = 0; i < count; ++i) {
        for (std::uint32_t p = state.pairsBegin; p < state.pairsEnd; ++p)
            if (s.pairs[p].first == vertices[i]) queue(s.pairs[p].second);
        if (state.table >= 0) s.tables[static_cast<std::size_t>(state.table)].ForEach(vertices[i], queue);
    }
    for (std::uint32_t w = state.wholeBegin; w < state.wholeEnd; ++w) queue(s.whole[w]);
}

void MeshReplaced(CFigure* figure) {
    WaveState& s = State();
    if (figure == nullptr || s.lookup.empty()) return;
    const std::size_t at = LookupSlot(figure);
    if (s.lookup[at] == 0) return;
    FigureState& f = s.figures[s.lookup[at] - 1];
    f.indexed = false;
    f.table = -1;
    f.pairsBegin = f.pairsEnd = 0;
    f.wholeBegin = f.wholeEnd = 0;
}

void MarkLine(CFigure* line, CConstraint* router) {
    WaveState& s = State();
    if (line == nullptr || router == nullptr) return;
    FigureState& f = s.figures[FigureIndex(line)];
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
