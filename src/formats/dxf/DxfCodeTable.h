#pragma once
// A table of values by group code, the way the DXF scanner fills its three
// tables for each token: a handful of codes set, looked up by the steps, then
// emptied. It answers as a map from code to value does (find, count,
// operator[], emplace, clear), without a node per value: codes below 1100
// (all the scanner's patterns accept) are found through a slot array, any
// other by a search. Iteration runs in the order the codes came.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T> class DxfCodeTable {
public:
    using key_type = int;
    using mapped_type = T;
    using value_type = std::pair<int, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    DxfCodeTable() = default;
    DxfCodeTable(const DxfCodeTable&) = default;
    DxfCodeTable& operator=(const DxfCodeTable&) = default;
    // The source is left empty.
    DxfCodeTable(DxfCodeTable&& other) noexcept : m_slots(other.m_slots), m_items(std::move(other.m_items)) {
        other.m_items.clear();
        other.m_slots.fill(0);
    }
    DxfCodeTable& operator=(DxfCodeTable&& other) noexcept {
        if (this != &other) {
            m_slots = other.m_slots;
            m_items = std::move(other.m_items);
            other.m_items.clear();
            other.m_slots.fill(0);
        }
        return *this;
    }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }

    iterator find(int code) {
        const std::size_t i = Index(code);
        return i == kNone ? m_items.end() : m_items.begin() + static_cast<std::ptrdiff_t>(i);
    }
    const_iterator find(int code) const {
        const std::size_t i = Index(code);
        return i == kNone ? m_items.end() : m_items.begin() + static_cast<std::ptrdiff_t>(i);
    }
    std::size_t count(int code) const { return Index(code) == kNone ? 0 : 1; }
    T& operator[](int code) {
        std::size_t i = Index(code);
        if (i == kNone) i = Add(code, T());
        return m_items[i].second;
    }
    // Adds the value unless the code is there (the value there stays).
    std::pair<iterator, bool> emplace(int code, T value) {
        std::size_t i = Index(code);
        const bool added = i == kNone;
        if (added) i = Add(code, std::move(value));
        return {m_items.begin() + static_cast<std::ptrdiff_t>(i), added};
    }
    void clear() {
        for (const value_type& item : m_items)
            if (Direct(item.first)) m_slots[static_cast<std::size_t>(item.first)] = 0;
        m_items.clear();
    }

private:
    static constexpr int kDirectCodes = 1100;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static bool Direct(int code) { return code >= 0 && code < kDirectCodes; }
    std::size_t Index(int code) const {
        if (Direct(code)) return static_cast<std::size_t>(m_slots[static_cast<std::size_t>(code)]) - 1;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].first == code) return i;
        return kNone;
    }
    std::size_t Add(int code, T value) {
        m_items.emplace_back(code, std::move(value));
        if (Direct(code)) m_slots[static_cast<std::size_t>(code)] = static_cast<std::uint32_t>(m_items.size());
        return m_items.size() - 1;
    }

    // Per direct code, its item's index + 1; 0 when the code is not set.
    std::array<std::uint32_t, kDirectCodes> m_slots{};
    std::vector<value_type> m_items;
};
