#include "mesh/EdgeLinks.h"

#include <algorithm>
#include <cstring>

EdgeLinks::EdgeLinks(const EdgeLinks& other) {
    *this = other;
}

EdgeLinks& EdgeLinks::operator=(const EdgeLinks& other) {
    if (&other == this) return *this;
    Release();
    if (other.m_size > kInline) {
        m_heap = new Entry[other.m_size];
        m_capacity = other.m_size;
    }
    std::copy(other.begin(), other.end(), Data());
    m_size = other.m_size;
    return *this;
}

void EdgeLinks::Release() {
    if (m_capacity > kInline) delete[] m_heap;
    m_capacity = kInline;
    m_size = 0;
}

const EdgeLinks::Entry* EdgeLinks::lower_bound(int id) const {
    const Entry* it = begin();
    const Entry* last = end();
    while (it != last && it->first < id)
        ++it;
    return it;
}

const EdgeLinks::Entry* EdgeLinks::find(int id) const {
    const Entry* it = lower_bound(id);
    return it != end() && it->first == id ? it : end();
}

bool EdgeLinks::emplace(int id, CEdge* edge) {
    const Entry* at = lower_bound(id);
    if (at != end() && at->first == id) return false;
    const std::uint32_t index = static_cast<std::uint32_t>(at - begin());
    if (m_size == m_capacity) {
        const std::uint32_t capacity = m_capacity * 2;
        auto* grown = new Entry[capacity];
        std::copy(begin(), end(), grown);
        if (m_capacity > kInline) delete[] m_heap;
        m_heap = grown;
        m_capacity = capacity;
    }
    Entry* data = Data();
    std::copy_backward(data + index, data + m_size, data + m_size + 1);
    data[index] = Entry{id, edge};
    ++m_size;
    return true;
}

void EdgeLinks::erase(const Entry* entry) {
    Entry* data = Data();
    const std::uint32_t index = static_cast<std::uint32_t>(entry - data);
    std::copy(data + index + 1, data + m_size, data + index);
    --m_size;
}

std::uint32_t EdgeLinks::erase(int id) {
    const Entry* it = find(id);
    if (it == end()) return 0;
    erase(it);
    return 1;
}
