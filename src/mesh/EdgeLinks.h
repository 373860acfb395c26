#pragma once
// A vertex's incident edges keyed by edge id, in ascending id order. Most
// vertices have one or two edges (chains and outlines), so the list keeps two
// entries inside the vertex and moves to a heap array only beyond that; a
// lookup is a short search of a sorted array. It reads like the ordered map
// it replaces: iteration yields (id, edge) pairs with first and second.

#include <cstdint>

class CEdge;

class EdgeLinks {
public:
    struct Entry {
        int first;
        CEdge* second;
    };
    using value_type = Entry;
    using const_iterator = const Entry*;
    using iterator = const Entry*;

    EdgeLinks() = default;
    EdgeLinks(const EdgeLinks& other);
    EdgeLinks& operator=(const EdgeLinks& other);
    ~EdgeLinks() { Release(); }

    const Entry* begin() const { return Data(); }
    const Entry* end() const { return Data() + m_size; }
    std::uint32_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Entry* find(int id) const;
    std::uint32_t count(int id) const { return find(id) != end() ? 1 : 0; }
    // The first entry whose id is not below the given one.
    const Entry* lower_bound(int id) const;

    // Inserts (id, edge) unless the id is listed; true when inserted.
    bool emplace(int id, CEdge* edge);
    // Erases the entry under the id; the number erased.
    std::uint32_t erase(int id);
    void erase(const Entry* entry);
    void clear() { Release(); }

private:
    static constexpr std::uint32_t kInline = 2;
    Entry* Data() { return m_capacity > kInline ? m_heap : m_inline; }
    const Entry* Data() const { return m_capacity > kInline ? m_heap : m_inline; }
    void Release();

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInline;
    union {
        Entry m_inline[kInline];
        Entry* m_heap;
    };
};
