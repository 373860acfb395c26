#pragma once
// A vertex's incident edges keyed by edge id, in ascending id order. Most
// vertices have one or two edges (chains and outlines), so the list keeps two
// entries inside the vertex and moves to a heap array only beyond that; a
// lookup is a short search of a sorted array. Ids and edges sit in two
// parallel arrays, which keeps the list at 32 bytes. It reads like the
// ordered map it replaces: iteration yields (id, edge) pairs with first and
// second.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

class CEdge;

class EdgeLinks {
public:
    struct Entry {
        int first;
        CEdge* second;
    };
    using value_type = Entry;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = Entry;
        struct pointer {
            Entry entry;
            const Entry* operator->() const { return &entry; }
        };

        const_iterator() = default;
        Entry operator*() const { return Entry{*m_id, *m_edge}; }
        pointer operator->() const { return pointer{**this}; }
        Entry operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n) {
            m_id += n;
            m_edge += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_id - b.m_id; }
        bool operator==(const const_iterator& other) const { return m_id == other.m_id; }
        auto operator<=>(const const_iterator& other) const { return m_id <=> other.m_id; }

    private:
        friend class EdgeLinks;
        const_iterator(const int* id, CEdge* const* edge) : m_id(id), m_edge(edge) {}
        const int* m_id = nullptr;
        CEdge* const* m_edge = nullptr;
    };
    using iterator = const_iterator;

    EdgeLinks() = default;
    EdgeLinks(const EdgeLinks& other);
    EdgeLinks& operator=(const EdgeLinks& other);
    // Frees without writing, so destroying a large mesh does not dirty every vertex.
    ~EdgeLinks() {
        if (OnHeap()) FreeBlock(m_heap.edges, m_capacity);
    }

    // The room a surface builder reserves for a vertex inside a grid (ten
    // edges): blocks of this capacity come from a pool (see ElementPool).
    static constexpr std::uint32_t kGridCapacity = 10;
    // The bytes of a heap block of the given capacity.
    static constexpr std::size_t BlockBytes(std::uint32_t capacity) {
        return std::size_t{capacity} * (sizeof(CEdge*) + sizeof(int));
    }

    const_iterator begin() const { return const_iterator(Ids(), Edges()); }
    const_iterator end() const { return begin() + m_size; }
    std::uint32_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator find(int id) const;
    std::uint32_t count(int id) const { return find(id) != end() ? 1 : 0; }
    // The first entry whose id is not below the given one.
    const_iterator lower_bound(int id) const;
    // The edge listed under the id, or null.
    CEdge* Get(int id) const;

    // Inserts (id, edge) unless the id is listed; true when inserted. New
    // edges take the mesh's next id, so most go to the end of a list with
    // room: that case is done here, the others out of line.
    bool emplace(int id, CEdge* edge) {
        if (m_size < m_capacity && (m_size == 0 || Ids()[m_size - 1] < id)) {
            Ids()[m_size] = id;
            Edges()[m_size] = edge;
            ++m_size;
            return true;
        }
        return EmplaceAnywhere(id, edge);
    }
    // Room for the given number of entries, so that a list known to grow
    // long grows in one step.
    void reserve(std::uint32_t capacity);
    // Erases the entry under the id; the number erased.
    std::uint32_t erase(int id);
    void erase(const_iterator entry);
    // Erases the entry under the id only when it is that edge; true when erased.
    bool EraseIf(int id, const CEdge* edge);
    void clear() { Release(); }

private:
    static constexpr std::uint32_t kInline = 2;
    bool OnHeap() const { return m_capacity > kInline; }
    // On the heap, one block holds capacity ids and then capacity edges.
    int* Ids() { return OnHeap() ? m_heap.ids : m_inline.ids; }
    const int* Ids() const { return OnHeap() ? m_heap.ids : m_inline.ids; }
    CEdge** Edges() { return OnHeap() ? m_heap.edges : m_inline.edges; }
    CEdge* const* Edges() const { return OnHeap() ? m_heap.edges : m_inline.edges; }
    std::uint32_t Index(int id) const;
    bool EmplaceAnywhere(int id, CEdge* edge);
    void EraseAt(std::uint32_t index);
    void Grow(std::uint32_t capacity);
    void Release();
    static void FreeBlock(CEdge** edges, std::uint32_t capacity);

    struct Inline {
        int ids[kInline];
        CEdge* edges[kInline];
    };
    struct Heap {
        int* ids;
        CEdge** edges;
    };
    union {
        Inline m_inline;
        Heap m_heap;
    };
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInline;
};
