#pragma once
// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer and the replay test both treat an abort as a finding), and the
// input read as a small stream of choices followed by the record itself.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Takes leading bytes as choices; what is left is the record.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() {
        if (m_pos >= m_size) return 0;
        return m_data[m_pos++];
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    std::uint64_t U64() { return U32() | static_cast<std::uint64_t>(U32()) << 32; }

    const std::uint8_t* Rest() const { return m_pos < m_size ? m_data + m_pos : nullptr; }
    std::size_t RestSize() const { return m_pos < m_size ? m_size - m_pos : 0; }
    std::vector<std::uint8_t> RestBytes() const {
        return m_pos < m_size ? std::vector<std::uint8_t>(m_data + m_pos, m_data + m_size) : std::vector<std::uint8_t>{};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
