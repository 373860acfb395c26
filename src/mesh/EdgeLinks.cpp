/*
 * Keeps a vertex's edges sorted by id in two parallel arrays, which sit inside the object for up
 * to two entries and in one pool block beyond that. Capacity alone tells which union member is
 * live, so it has to change together with the block pointers. Lookups, inserts and erasures share
 * one linear search, and both arrays shift in step. Any insert, erase or growth can invalidate
 * iterators.
 */
#include "mesh/EdgeLinks.h"

#include <algorithm>

#include "mesh/ElementPool.h"

namespace {
// One block for capacity ids followed by capacity edge pointers.
void Allocate(std::uint32_t capacity, int*& ids, CEdge**& edges) {
    auto* block = static_cast<CEdge**>(AllocateElement(EdgeLinksPool(), EdgeLinks::BlockBytes(capacity)));
    // Pointers come first, so the ids behind them are aligned too; with 8-byte pointers and
    // capacity 10, ids start at byte 80 of 120.
    edges = block;
    ids = reinterpret_cast<int*>(block + capacity);
}
} // namespace

void EdgeLinks::FreeBlock(CEdge** edges, std::uint32_t capacity) {
    FreeElement(EdgeLinksPool(), edges, BlockBytes(capacity));
}

// The member defaults already describe an empty inline list, so the assignment's release frees
// nothing here.
EdgeLinks::EdgeLinks(const EdgeLinks& other) {
    *this = other;
}

EdgeLinks& EdgeLinks::operator=(const EdgeLinks& other) {
    if (&other == this) return *this;
    Release();
    if (other.m_size > kInline) {
        Allocate(other.m_size, m_heap.ids, m_heap.edges);
        // Set before the copies below, because Ids() and Edges() choose the heap arrays by
        // capacity.
        m_capacity = other.m_size;
    }
    std::copy(other.Ids(), other.Ids() + other.m_size, Ids());
    std::copy(other.Edges(), other.Edges() + other.m_size, Edges());
    m_size = other.m_size;
    return *this;
}

void EdgeLinks::Release() {
    if (OnHeap()) FreeBlock(m_heap.edges, m_capacity);
    m_capacity = kInline;
    m_size = 0;
}

// Returns m_size when every id is smaller, so callers check the bound before reading the slot.
std::uint32_t EdgeLinks::Index(int id) const {
    const int* ids = Ids();
    std::uint32_t i = 0;
    while (i < m_size && ids[i] < id)
        ++i;
    return i;
}

EdgeLinks::const_iterator EdgeLinks::lower_bound(int id) const {
    return begin() + Index(id);
}

EdgeLinks::const_iterator EdgeLinks::find(int id) const {
    const std::uint32_t i = Index(id);
    return i < m_size && Ids()[i] == id ? begin() + i : end();
}

CEdge* EdgeLinks::Get(int id) const {
    const std::uint32_t i = Index(id);
    return i < m_size && Ids()[i] == id ? Edges()[i] : nullptr;
}

bool EdgeLinks::EmplaceAnywhere(int id, CEdge* edge) {
    const std::uint32_t index = m_size == 0 || Ids()[m_size - 1] < id ? m_size : Index(id);
    // A duplicate is turned down before any growth. Otherwise, adding 5 to a full inline list 3, 7
    // gives index 1, grows to 4, moves 7 to slot 2 and stores 5 in slot 1.
    if (index < m_size && Ids()[index] == id) return false;
    if (m_size == m_capacity) Grow(m_capacity * 2);
    // Plain loops: the lists are short, too short for a call to memmove.
    int* ids = Ids();
    CEdge** edges = Edges();
    for (std::uint32_t i = m_size; i > index; --i) {
        ids[i] = ids[i - 1];
        edges[i] = edges[i - 1];
    }
    ids[index] = id;
    edges[index] = edge;
    ++m_size;
    return true;
}

void EdgeLinks::reserve(std::uint32_t capacity) {
    if (capacity > m_capacity) Grow(capacity);
}

void EdgeLinks::Grow(std::uint32_t capacity) {
    int* ids;
    CEdge** edges;
    Allocate(capacity, ids, edges);
    for (std::uint32_t i = 0; i < m_size; ++i) {
        ids[i] = Ids()[i];
        edges[i] = Edges()[i];
    }
    // The heap pointers overlay the inline entries, so they are written only after the old entries
    // are copied and any old block is freed.
    if (OnHeap()) FreeBlock(m_heap.edges, m_capacity);
    m_heap.ids = ids;
    m_heap.edges = edges;
    m_capacity = capacity;
}

// Needs index below m_size. Capacity stays, so a heap list remains on the heap even with two or
// fewer entries.
void EdgeLinks::EraseAt(std::uint32_t index) {
    int* ids = Ids();
    CEdge** edges = Edges();
    for (std::uint32_t i = index + 1; i < m_size; ++i) {
        ids[i - 1] = ids[i];
        edges[i - 1] = edges[i];
    }
    --m_size;
}

void EdgeLinks::erase(const_iterator entry) {
    EraseAt(static_cast<std::uint32_t>(entry - begin()));
}

std::uint32_t EdgeLinks::erase(int id) {
    const std::uint32_t i = Index(id);
    if (i == m_size || Ids()[i] != id) return 0;
    EraseAt(i);
    return 1;
}

bool EdgeLinks::EraseIf(int id, const CEdge* edge) {
    const std::uint32_t i = Index(id);
    if (i == m_size || Ids()[i] != id || Edges()[i] != edge) return false;
    EraseAt(i);
    return true;
}
