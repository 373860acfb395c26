#include "drawing/snap/constraints/ConstraintWave.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// What one wave knows of a figure it touched.
struct FigureState {
    bool indexed = false;
    // (vertex, constraint that reads it), sorted by vertex with each vertex's
    // readers in list order, and the constraints that read the whole figure
    // (connectors, dimensions); built on the first vertex move in the wave.
    // One flat array: a long chain in one figure costs no allocation a vertex.
    std::vector<std::pair<const CVertex*, CConstraint*>> readers;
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

bool ByVertex(const std::pair<const CVertex*, CConstraint*>& x, const std::pair<const CVertex*, CConstraint*>& y) {
    return std::less<const CVertex*>()(x.first, y.first);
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
    auto add = [&](const CVertex* vertex, CConstraint* c) {
        if (vertex != nullptr) state.readers.emplace_back(vertex, c);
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
    std::stable_sort(state.readers.begin(), state.readers.end(), ByVertex);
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
    for (int i = 0; i < count; ++i) {
        const std::pair<const CVertex*, CConstraint*> key(vertices[i], nullptr);
        const auto [first, last] = std::equal_range(state.readers.begin(), state.readers.end(), key, ByVertex);
        for (auto it = first; it != last; ++it) Queue(it->second, figure);
    }
    for (CConstraint* c : state.wholeReaders) Queue(c, figure);
}

void MeshReplaced(CFigure* figure) {
    WaveState& s = State();
    auto it = s.figures.find(figure);
    if (it == s.figures.end()) return;
    it->second.indexed = false;
    it->second.readers.clear();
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

void Reset() {
    // The constraints a broken-off wave named may be gone: they are not touched.
    State() = WaveState();
}

} // namespace ConstraintWave
