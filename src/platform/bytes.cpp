/*
 * Writes and reads binary records held in memory. Every ByteWriter field goes through Put, which
 * overwrites at the position or appends at the end, with Grow supplying capacity. ByteReader's
 * fields go through Take or TakeSpan, which check the remaining length before they move the
 * position. The first error on either side is kept; in the reader it also stops further reads and
 * seeks until it is cleared.
 */
#include "platform/bytes.h"

#include "platform/format.h"
#include "platform/large_pages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records are written in the machine's byte order");

namespace {
constexpr std::size_t kFirstCapacity = 4096;
} // namespace

void ByteWriter::Grow(std::size_t need) {
    // At least doubles, so appends cost amortised constant time: with 4096 bytes full and one more
    // wanted, max(4097, 8192, 4096) gives 8192.
    const std::size_t capacity = std::max({need, m_data.capacity() * 2, kFirstCapacity});
    std::vector<std::uint8_t> larger;
    larger.reserve(capacity);
    // Advised before anything is copied in, so no page of it is faulted yet.
    if (capacity >= 2 * kLargePageBytes) AdviseLargePages(larger.data(), capacity);
    // Fits the reserved capacity, so the insert does not reallocate and the advised block stays
    // the one in use.
    larger.insert(larger.end(), m_data.begin(), m_data.end());
    m_data.swap(larger);
}

void ByteWriter::Put(const void* data, std::size_t n) {
    if (n == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (m_pos + n > m_data.capacity()) Grow(m_pos + n);
    if (m_pos == m_data.size()) {
        // Appending: no zero-fill before the copy, and geometric growth.
        m_data.insert(m_data.end(), bytes, bytes + n);
    } else {
        // A write may start inside the data and run past its end: with size 10, position 8 and n
        // 4, the buffer becomes 12 bytes and two are overwritten.
        if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
        std::memcpy(m_data.data() + m_pos, bytes, n);
    }
    m_pos += n;
}

// Bytes added past the old end start as zeros, but those inside it keep their old content until
// the caller fills them. A later Grow moves the buffer, which is why the pointer lasts only until
// the next write.
std::uint8_t* ByteWriter::Extend(std::size_t n) {
    if (m_pos + n > m_data.capacity()) Grow(m_pos + n);
    if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
    std::uint8_t* at = m_data.data() + m_pos;
    m_pos += n;
    return at;
}

void ByteWriter::WriteU16(std::uint16_t v) { Put(&v, 2); }
void ByteWriter::WriteU32(std::uint32_t v) { Put(&v, 4); }
void ByteWriter::WriteU64(std::uint64_t v) { Put(&v, 8); }
void ByteWriter::WriteF32(float v) { Put(&v, 4); }
void ByteWriter::WriteF64(double v) { Put(&v, 8); }

void ByteWriter::WriteString(std::string_view s) {
    WriteI32(static_cast<std::int32_t>(s.size()));
    Put(s.data(), s.size());
}

void ByteWriter::WriteZeros(std::size_t n) {
    if (m_pos + n > m_data.capacity()) Grow(m_pos + n);
    if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
    // Needed even after the resize, which zeroes only new bytes: the range may cover data already
    // written.
    std::memset(m_data.data() + m_pos, 0, n);
    m_pos += n;
}

void ByteWriter::Seek(std::size_t pos) {
    // Seeking past the end fills the gap with zeros, so the position never lies beyond the size.
    if (pos > m_data.size()) m_data.resize(pos);
    m_pos = pos;
}

void ByteWriter::SeekRelative(std::ptrdiff_t delta) {
    std::ptrdiff_t target = static_cast<std::ptrdiff_t>(m_pos) + delta;
    // A step back past the start stops at 0, where the reader's SeekRelative fails instead.
    Seek(target < 0 ? 0 : static_cast<std::size_t>(target));
}

void ByteWriter::Truncate(std::size_t size) {
    if (size >= m_data.size()) return;
    m_data.resize(size);
    if (m_pos > size) m_pos = size;
}

void ByteWriter::Fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
}

void ByteReader::Fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
}

namespace {
// A read of n bytes that the reader cannot give: the first error is kept.
// Out of line, so that the field reads stay small.
[[gnu::noinline, gnu::cold]] void FailShort(ByteReader& file, std::size_t n) {
    // Checked first so that the message is not formatted again for each read after the first
    // failure.
    if (file.Ok())
        file.Fail(Format("The file ends too soon: %zu bytes wanted at offset %zu, %zu left.", n, file.Position(),
                         file.Remaining()));
}
} // namespace

bool ByteReader::Take(void* out, std::size_t n) {
    if (n == 0) return Ok();
    // Subtracting cannot wrap, since the position never exceeds the size; m_pos + n could overflow
    // for a huge n.
    if (m_error.empty() && n <= m_size - m_pos) [[likely]] {
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    FailShort(*this, n);
    // The field reads below leave their variable unset and rely on this fill to return zero after
    // a failure.
    std::memset(out, 0, n);
    return false;
}

const std::uint8_t* ByteReader::TakeSpan(std::size_t n) {
    if (m_error.empty() && n <= m_size - m_pos) [[likely]] {
        const std::uint8_t* at = m_data + m_pos;
        m_pos += n;
        return at;
    }
    FailShort(*this, n);
    return nullptr;
}

std::uint8_t ByteReader::ReadU8() {
    std::uint8_t v;
    Take(&v, 1);
    return v;
}
std::uint16_t ByteReader::ReadU16() {
    std::uint16_t v;
    Take(&v, 2);
    return v;
}
std::uint32_t ByteReader::ReadU32() {
    std::uint32_t v;
    Take(&v, 4);
    return v;
}
std::uint64_t ByteReader::ReadU64() {
    std::uint64_t v;
    Take(&v, 8);
    return v;
}
float ByteReader::ReadF32() {
    float v;
    Take(&v, 4);
    return v;
}
double ByteReader::ReadF64() {
    double v;
    Take(&v, 8);
    return v;
}

bool ByteReader::ReadBytes(void* out, std::size_t n) { return Take(out, n); }

std::string ByteReader::ReadString() {
    const std::uint8_t* length = TakeSpan(4);
    if (!length) return {};
    std::int32_t n;
    std::memcpy(&n, length, 4);
    // The sign is tested first, because a negative length cast to size_t would turn into a huge
    // count.
    if (n < 0 || static_cast<std::size_t>(n) > Remaining()) {
        // The position is already past the length field, so 4 is taken off to report where the
        // text record begins.
        Fail(Format("A text of %d bytes at offset %zu runs past the end of the file.", n, m_pos - 4));
        return {};
    }
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), static_cast<std::size_t>(n));
    m_pos += static_cast<std::size_t>(n);
    return s;
}

bool ByteReader::MatchTag(const char tag[4]) {
    // A mismatch is not an error and leaves the position alone, so a caller can try one tag after
    // another.
    if (Failed() || Remaining() < 4 || std::memcmp(m_data + m_pos, tag, 4) != 0) return false;
    m_pos += 4;
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    if (Failed()) return false;
    if (n > Remaining()) {
        Fail(Format("The file ends too soon: %zu bytes to skip at offset %zu, %zu left.", n, m_pos, Remaining()));
        return false;
    }
    m_pos += n;
    return true;
}

bool ByteReader::SeekRelative(std::ptrdiff_t delta) {
    if (delta >= 0) return Skip(static_cast<std::size_t>(delta));
    if (Failed()) return false;
    // Negated in unsigned arithmetic: the smallest delta has no positive counterpart.
    const std::size_t back = std::size_t{0} - static_cast<std::size_t>(delta);
    if (back > m_pos) {
        Fail(Format("A seek of %td bytes at offset %zu goes before the start.", delta, m_pos));
        return false;
    }
    m_pos -= back;
    return true;
}

bool ByteReader::Seek(std::size_t pos) {
    if (Failed()) return false;
    // Seeking to exactly the size is allowed and leaves the reader at its end.
    if (pos > m_size) {
        Fail(Format("A seek to offset %zu goes past the end (%zu bytes).", pos, m_size));
        return false;
    }
    m_pos = pos;
    return true;
}

bool ByteReader::CanHold(std::int64_t count, std::size_t itemSize) const {
    if (count < 0) return false;
    if (itemSize == 0) return true;
    // Divides rather than multiplies, so a large count cannot overflow: with 10 bytes left and
    // items of 4, 2 fit and 3 do not.
    return static_cast<std::uint64_t>(count) <= Remaining() / itemSize;
}
