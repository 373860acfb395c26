#pragma once
// Little-endian records: the program's file objects. ByteWriter grows a buffer
// (and can seek back to patch a count); a writer that refuses a record (one
// that could not be read back) fails the writer with a message, which the
// caller checks before the bytes go anywhere. ByteReader walks a byte span and never
// reads past its end: a short read sets a sticky error that the caller checks,
// and every later read then yields zeros.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Where a writer that streams puts the bytes it has finished with: appended
// in order, and bytes already handed over rewritten in place (a header whose
// fields are known only at the end). False once the bytes could not go.
class ByteSink {
public:
    virtual bool Append(const void* data, std::size_t size) = 0;
    virtual bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

class ByteWriter {
public:
    void WriteU8(std::uint8_t v) { Put(&v, 1); }
    void WriteI8(std::int8_t v) { Put(&v, 1); }
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU64(std::uint64_t v);
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteF32(float v);
    void WriteF64(double v);
    // An int32 length followed by the bytes (Windows-1252 text, no terminator).
    void WriteString(std::string_view s);
    void WriteBytes(const void* data, std::size_t n) { Put(data, n); }
    void WriteTag(const char tag[4]) { Put(tag, 4); }
    void WriteZeros(std::size_t n);

    // Position of the next write; writes before the end overwrite.
    std::size_t Position() const { return m_pos; }
    void Seek(std::size_t pos);
    void SeekRelative(std::ptrdiff_t delta);
    std::size_t Size() const { return m_data.size(); }
    // Drops what lies beyond size (a record given up); the position moves back
    // with it when it lay beyond.
    void Truncate(std::size_t size);
    // Room for n more bytes, for writers that know their record sizes. The
    // buffer still grows geometrically, so writers that reserve record by
    // record do not copy the whole buffer each time.
    void Reserve(std::size_t n) {
        if (n > m_data.capacity() - m_data.size()) Grow(m_data.size() + n);
    }
    // n bytes at the write position for the caller to fill (see ByteSpanWriter);
    // the position moves past them. Valid until the next write.
    std::uint8_t* Extend(std::size_t n);

    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::vector<std::uint8_t> Take() { m_pos = 0; return std::move(m_data); }

    bool Ok() const { return m_error.empty(); }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Records a refused record; the first error is kept. Writing goes on, but
    // what was written must not be stored.
    void Fail(std::string message);

private:
    void Put(const void* data, std::size_t n);
    // Moves the bytes into a buffer of at least `need` bytes' capacity.
    void Grow(std::size_t need);
    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::string m_error;
};

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& data) : ByteReader(data.data(), data.size()) {}

    std::uint8_t ReadU8();
    std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
    std::uint16_t ReadU16();
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    std::uint64_t ReadU64();
    std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
    float ReadF32();
    double ReadF64();
    // An int32 length and that many bytes; a negative length or one longer
    // than what remains is an error and gives an empty string.
    std::string ReadString();
    // Copies n bytes; on a short read copies nothing, zero-fills and fails.
    // Reading 0 bytes touches nothing (out may be null) and answers Ok().
    bool ReadBytes(void* out, std::size_t n);
    // The next n bytes (see ByteSpanReader), consumed; null, and the reader
    // fails, when fewer remain.
    const std::uint8_t* TakeSpan(std::size_t n);
    // True when the next four bytes are the tag; consumes them only then.
    bool MatchTag(const char tag[4]);

    // Relative and absolute seeks; a seek outside [0, size] fails the reader.
    bool Skip(std::size_t n);
    bool SeekRelative(std::ptrdiff_t delta);
    bool Seek(std::size_t pos);

    std::size_t Position() const { return m_pos; }
    std::size_t Size() const { return m_size; }
    std::size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }
    // True when a count of items of itemSize bytes each fits in what remains.
    bool CanHold(std::int64_t count, std::size_t itemSize) const;

    bool Ok() const { return m_error.empty(); }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Records a failure found by the caller (a bad count, a bad tag); the first error is kept.
    void Fail(std::string message);
    // Forgets an error so a caller can go on after a section it skipped.
    void ClearError() { m_error.clear(); }

private:
    bool Take(void* out, std::size_t n);
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::string m_error;
};

// Fields written into bytes that ByteWriter::Extend handed out, or read from
// bytes that ByteReader::TakeSpan handed out: fixed-size records without a
// check per field.
struct ByteSpanWriter {
    std::uint8_t* at;
    void Bytes(const void* data, std::size_t n) {
        std::memcpy(at, data, n);
        at += n;
    }
    void F64(double v) { Bytes(&v, 8); }
    void F32(float v) { Bytes(&v, 4); }
    void I32(std::int32_t v) { Bytes(&v, 4); }
    void U32(std::uint32_t v) { Bytes(&v, 4); }
    void U8(std::uint8_t v) { *at++ = v; }
    // As ByteWriter::WriteString: 4 + s.size() bytes.
    void String(std::string_view s) {
        I32(static_cast<std::int32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
};

struct ByteSpanReader {
    const std::uint8_t* at;
    void Bytes(void* out, std::size_t n) {
        std::memcpy(out, at, n);
        at += n;
    }
    double F64() {
        double v;
        Bytes(&v, 8);
        return v;
    }
    float F32() {
        float v;
        Bytes(&v, 4);
        return v;
    }
    std::int32_t I32() {
        std::int32_t v;
        Bytes(&v, 4);
        return v;
    }
    std::uint32_t U32() {
        std::uint32_t v;
        Bytes(&v, 4);
        return v;
    }
    std::uint8_t U8() { return *at++; }
};

// The same field reads as ByteSpanReader, through a checking ByteReader: for
// parsers written once for both, which take the span when the reader holds
// enough bytes and this otherwise, so a cut record fails as field reads do.
struct ByteFieldReader {
    ByteReader& file;
    double F64() { return file.ReadF64(); }
    float F32() { return file.ReadF32(); }
    std::int32_t I32() { return file.ReadI32(); }
    std::uint32_t U32() { return file.ReadU32(); }
    std::uint8_t U8() { return file.ReadU8(); }
};
