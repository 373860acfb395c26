#pragma once
// The mesh's element tables. Ids are dense (the smallest free id is reused
// first), so elements sit in a vector indexed by id, with null slots for free
// ids: lookups are one index, iteration runs in ascending id order through
// contiguous memory. Ids that a dense table cannot hold cheaply (negative
// ones, and ids far beyond the elements stored) go to a small ordered map
// beside it, made with the first such id (most tables never need one);
// iteration merges the two, so callers see one ordered map of (id, element)
// pairs. The table does not own its elements.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Asks for the cache line holding the address ahead of its use.
inline void PrefetchLine(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Every cache line that holds a byte of [first, last); pooled elements are
// not aligned to cache lines.
inline void PrefetchRange(const void* first, const void* last) {
    constexpr std::uintptr_t kLine = 64;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(last);
    for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(first) & ~(kLine - 1); at < end; at += kLine)
        PrefetchLine(reinterpret_cast<const void*>(at));
}

// The slots of an id table: the first two inside the table (the mesh of a
// segment needs no more), more on the heap, grown like a vector.
template <typename T> class IdTableSlots {
public:
    IdTableSlots() = default;
    IdTableSlots(const IdTableSlots&) = delete;
    IdTableSlots& operator=(const IdTableSlots&) = delete;
    ~IdTableSlots() {
        if (m_data != m_inline) delete[] m_data;
    }

    std::size_t size() const { return m_size; }
    T** data() { return m_data; }
    T* const* data() const { return m_data; }
    T*& operator[](std::size_t i) { return m_data[i]; }
    T* operator[](std::size_t i) const { return m_data[i]; }
    void push_back(T* element) {
        if (m_size == m_capacity) MoveTo(2 * m_capacity);
        m_data[m_size++] = element;
    }
    void reserve(std::size_t n) {
        if (n > m_capacity) MoveTo(n);
    }
    void clear() { m_size = 0; }
    void shrink_to_fit() {
        if (m_data != m_inline && m_size < m_capacity) MoveTo(m_size);
    }

private:
    static constexpr std::size_t kInline = 2;
    // Room for n >= m_size slots: inside the table when they fit there.
    void MoveTo(std::size_t n) {
        T** const room = n <= kInline ? m_inline : new T*[n];
        if (room == m_data) return;
        std::copy(m_data, m_data + m_size, room);
        if (m_data != m_inline) delete[] m_data;
        m_data = room;
        m_capacity = n <= kInline ? kInline : n;
    }

    T** m_data = m_inline;
    std::size_t m_size = 0;
    std::size_t m_capacity = kInline;
    T* m_inline[kInline] = {};
};

template <typename T> class IdTable {
    using Outliers = std::map<int, T*>;

public:
    using value_type = std::pair<int, T*>;

    // A forward iterator over (id, element) pairs in ascending id order: the
    // negative outliers, then the slots, then the outliers past the slots.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<int, T*>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type pair;
            const value_type* operator->() const { return &pair; }
        };

        const_iterator() = default;
        value_type operator*() const {
            if (InOutliers()) return *m_outlier;
            return value_type(m_slot, m_table->m_slots[static_cast<std::size_t>(m_slot)]);
        }
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++() {
            if (m_slot != kPastSlots && !(!OutliersDone() && m_outlier->first < 0))
                m_slot = m_table->NextSlot(m_slot + 1);
            else
                ++m_outlier;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        // Past the outliers counts as one place, whether the map was made
        // before or after the iterator.
        bool operator==(const const_iterator& other) const {
            if (m_slot != other.m_slot) return false;
            const bool done = OutliersDone();
            if (done || other.OutliersDone()) return done == other.OutliersDone();
            return m_outlier == other.m_outlier;
        }

    private:
        friend class IdTable;
        static constexpr int kPastSlots = INT_MAX;
        const_iterator(const IdTable* table, int slot, typename Outliers::const_iterator outlier)
            : m_table(table), m_map(&table->OutlierMap()), m_slot(slot), m_outlier(outlier) {}
        bool OutliersDone() const { return m_map == nullptr || m_outlier == m_map->end(); }
        bool InOutliers() const { return m_slot == kPastSlots || (!OutliersDone() && m_outlier->first < 0); }
        const IdTable* m_table = nullptr;
        const Outliers* m_map = nullptr; // the map m_outlier runs through
        int m_slot = kPastSlots;
        typename Outliers::const_iterator m_outlier{};
    };
    using iterator = const_iterator;

    IdTable() = default;
    IdTable(const IdTable&) = delete;
    IdTable& operator=(const IdTable&) = delete;

    const_iterator begin() const { return const_iterator(this, NextSlot(0), OutlierMap().begin()); }
    const_iterator end() const { return const_iterator(this, const_iterator::kPastSlots, OutlierMap().end()); }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::size_t count(int id) const { return Get(id) ? 1 : 0; }
    const_iterator find(int id) const {
        if (InSlots(id)) return Get(id) ? const_iterator(this, id, OutlierMap().lower_bound(0)) : end();
        auto it = OutlierMap().find(id);
        if (it == OutlierMap().end()) return end();
        return id < 0 ? const_iterator(this, NextSlot(0), it) : const_iterator(this, const_iterator::kPastSlots, it);
    }
    // The first entry whose id is greater than the given one.
    const_iterator upper_bound(int id) const {
        if (id < 0) {
            auto it = OutlierMap().upper_bound(id);
            return const_iterator(this, NextSlot(0), it);
        }
        if (id < SlotCount() - 1) return const_iterator(this, NextSlot(id + 1), OutlierMap().lower_bound(0));
        return const_iterator(this, const_iterator::kPastSlots, OutlierMap().upper_bound(id));
    }
    const_iterator lower_bound(int id) const { return id == INT_MIN ? begin() : upper_bound(id - 1); }

    // Calls visit(id, element) for every entry in ascending id order, the same
    // as a loop over the table. Loops that touch every element of a large
    // table are bound by memory latency, so ahead(element) is called for
    // the element kAhead entries further on (to prefetch what visit will
    // read), and early(element) for the one twice as far.
    static constexpr int kAhead = 16;
    template <typename Visit, typename Ahead, typename Early>
    void ForEach(Visit visit, Ahead ahead, Early early) const {
        ForEachAhead<kAhead>(visit, ahead, early);
    }
    // The same with ahead called the given number of entries further on: a
    // loop that does little per element and reads one more record behind it
    // (an edge, then its end vertex) keeps more reads in flight that way.
    template <int distance, typename Visit, typename Ahead, typename Early>
    void ForEachAhead(Visit visit, Ahead ahead, Early early) const {
        static_assert(distance > 0);
        const Outliers& outliers = OutlierMap();
        auto outlier = outliers.begin();
        for (; outlier != outliers.end() && outlier->first < 0; ++outlier)
            visit(outlier->first, outlier->second);
        const std::size_t n = m_slots.size();
        T* const* table = m_slots.data();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 2 * distance < n && table[i + 2 * distance]) early(table[i + 2 * distance]);
            if (i + distance < n && table[i + distance]) ahead(table[i + distance]);
            if (T* element = table[i]) visit(static_cast<int>(i), element);
        }
        for (; outlier != outliers.end(); ++outlier)
            visit(outlier->first, outlier->second);
    }

    // Asks for the memory of the first and last `count` slots (the element
    // pointers) ahead of lookups there; a long table's middle is left alone.
    void PrefetchEndSlots(std::size_t count) const {
        const std::size_t n = m_slots.size();
        if (n <= 2 * count) {
            if (n != 0) PrefetchRange(m_slots.data(), m_slots.data() + n);
            return;
        }
        PrefetchRange(m_slots.data(), m_slots.data() + count);
        PrefetchRange(m_slots.data() + (n - count), m_slots.data() + n);
    }

    // The element stored under the id, or null.
    T* Get(int id) const {
        if (InSlots(id)) return m_slots[static_cast<std::size_t>(id)];
        if (!m_outliers || m_outliers->empty()) return nullptr;
        auto it = m_outliers->find(id);
        return it == m_outliers->end() ? nullptr : it->second;
    }

    // Stores the element under the id; false (nothing stored) when the id is taken.
    bool Insert(int id, T* element) {
        ++m_stamp;
        if (static_cast<std::size_t>(id) == m_slots.size() && NoOutliers()) {
            m_slots.push_back(element);
            ++m_count;
            return true;
        }
        if (InSlots(id)) {
            T*& slot = m_slots[static_cast<std::size_t>(id)];
            if (slot) return false;
            slot = element;
            ++m_count;
            return true;
        }
        if (!NoOutliers() && m_outliers->count(id)) return false;
        if (id >= 0 && static_cast<std::size_t>(id) <= m_slots.size() + std::max<std::size_t>(m_slots.size(), 64)) {
            GrowTo(static_cast<std::size_t>(id));
            m_slots.push_back(element);
            ++m_count;
            TakeOutliersIntoSlots();
            return true;
        }
        if (!m_outliers) m_outliers = std::make_unique<Outliers>();
        m_outliers->emplace(id, element);
        ++m_count;
        return true;
    }

    // Stores the element under the id and returns the element it replaces (or null).
    T* Replace(int id, T* element) {
        ++m_stamp;
        if (InSlots(id)) {
            T*& slot = m_slots[static_cast<std::size_t>(id)];
            if (!slot) ++m_count;
            return std::exchange(slot, element);
        }
        if (m_outliers)
            if (auto it = m_outliers->find(id); it != m_outliers->end()) return std::exchange(it->second, element);
        Insert(id, element);
        return nullptr;
    }

    // Takes the element out of the table and returns it (null when the id is free).
    T* Erase(int id) {
        ++m_stamp;
        if (InSlots(id)) {
            T* element = std::exchange(m_slots[static_cast<std::size_t>(id)], nullptr);
            if (!element) return nullptr;
            --m_count;
            PushFree(id);
            return element;
        }
        if (!m_outliers) return nullptr;
        auto it = m_outliers->find(id);
        if (it == m_outliers->end()) return nullptr;
        T* element = it->second;
        m_outliers->erase(it);
        --m_count;
        return element;
    }

    // True when the ids are exactly 0 to size - 1, so the next free id is the size.
    bool IsDense() const { return m_count == m_slots.size() && NoOutliers(); }
    // Stores the element under the id size(); only when IsDense().
    void PushBack(T* element) {
        ++m_stamp;
        m_slots.push_back(element);
        ++m_count;
        if (!NoOutliers()) TakeOutliersIntoSlots();
    }

    // The smallest id, 0 or greater, under which nothing is stored.
    int SmallestFree() {
        while (m_free && !m_free->empty()) {
            const int top = m_free->front();
            if (!m_slots[static_cast<std::size_t>(top)]) return top;
            std::pop_heap(m_free->begin(), m_free->end(), std::greater<int>());
            m_free->pop_back();
        }
        // Outliers past the slots start above the slot count.
        return SlotCount();
    }

    // Moves on with every change of the elements held or their order.
    std::uint64_t Stamp() const { return m_stamp; }
    void Reserve(std::size_t n) { m_slots.reserve(n); }
    void Clear() {
        ++m_stamp;
        m_slots.clear();
        if (m_outliers) m_outliers->clear();
        if (m_free) m_free->clear();
        m_count = 0;
    }
    // Gives the memory back as well.
    void Release() {
        ++m_stamp;
        Clear();
        m_outliers.reset();
        m_free.reset();
        m_slots.shrink_to_fit();
    }

private:
    // The outliers, or an empty map while the table has made none.
    const Outliers& OutlierMap() const {
        static const Outliers none;
        return m_outliers ? *m_outliers : none;
    }
    bool NoOutliers() const { return !m_outliers || m_outliers->empty(); }
    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    bool InSlots(int id) const { return static_cast<unsigned>(id) < m_slots.size(); }
    int NextSlot(int from) const {
        const int n = SlotCount();
        for (int i = from; i < n; ++i)
            if (m_slots[static_cast<std::size_t>(i)]) return i;
        return const_iterator::kPastSlots;
    }
    void PushFree(int id) {
        // Ids the heap lists that were filled by a kept id are dropped lazily;
        // rebuild when they pile up.
        if (!m_free) m_free = std::make_unique<std::vector<int>>();
        std::vector<int>& heap = *m_free;
        if (heap.size() > m_slots.size() + 64) {
            heap.clear();
            for (int i = 0; i < SlotCount(); ++i)
                if (!m_slots[static_cast<std::size_t>(i)]) heap.push_back(i);
            std::make_heap(heap.begin(), heap.end(), std::greater<int>());
            return;
        }
        heap.push_back(id);
        std::push_heap(heap.begin(), heap.end(), std::greater<int>());
    }
    // Free slots up to (not including) the given id.
    void GrowTo(std::size_t id) {
        while (m_slots.size() < id) {
            m_slots.push_back(nullptr);
            PushFree(SlotCount() - 1);
        }
    }
    // Keeps every outlier id above the slot count, so that the count is free.
    // Slots grown for a larger id can pass outliers stored earlier: each
    // moves into the (free) slot of its own id, never to the end.
    void TakeOutliersIntoSlots() {
        if (!m_outliers) return;
        for (auto it = m_outliers->lower_bound(0); it != m_outliers->end() && it->first <= SlotCount();
             it = m_outliers->lower_bound(0)) {
            const auto [id, element] = *it;
            m_outliers->erase(it);
            if (InSlots(id)) {
                m_slots[static_cast<std::size_t>(id)] = element;
                continue;
            }
            GrowTo(static_cast<std::size_t>(id));
            m_slots.push_back(element);
        }
    }

    IdTableSlots<T> m_slots;
    std::uint64_t m_stamp = 0;
    std::unique_ptr<Outliers> m_outliers;
    // Min-heap of free slot ids (may list slots filled since), made with the
    // first free slot.
    std::unique_ptr<std::vector<int>> m_free;
    std::size_t m_count = 0;
};
