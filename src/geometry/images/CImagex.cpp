/*
 * Reads Windows bitmaps through a byte source, so that files and memory blocks share one parser,
 * Read. It checks the headers, the colour table and the size, loads the rows, turns top-down ones
 * over and hands the result to CreateFromInfo, which stores it in the object. A step that fails
 * returns through Fail, which empties the object and reports the message. The set of reports
 * already shown is shared by all objects.
 */
#include "geometry/images/CImagex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "platform/format.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/text.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

// Which file and message pairs have had their box in this session.
std::set<std::pair<std::string, std::string>>& ShownReports() {
    // Never deleted, so the set can still be used while static objects are destroyed at exit.
    static auto* shown = new std::set<std::pair<std::string, std::string>>();
    return *shown;
}

// Puts the value together byte by byte, as Le32 does, so neither the alignment of p nor the
// machine's byte order matters.
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Takes each field from its fixed offset, so the result does not depend on how the structure is
// laid out in memory. p must have 40 readable bytes.
BITMAPINFOHEADER ParseInfoHeader(const std::uint8_t* p) {
    BITMAPINFOHEADER h;
    h.biSize = Le32(p);
    h.biWidth = static_cast<std::int32_t>(Le32(p + 4));
    h.biHeight = static_cast<std::int32_t>(Le32(p + 8));
    h.biPlanes = Le16(p + 12);
    h.biBitCount = Le16(p + 14);
    h.biCompression = Le32(p + 16);
    h.biSizeImage = Le32(p + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(Le32(p + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(Le32(p + 28));
    h.biClrUsed = Le32(p + 32);
    h.biClrImportant = Le32(p + 36);
    return h;
}

} // namespace

int DibColourCount(int bitCount, std::uint32_t compression, std::uint32_t used) {
    int count;
    switch (bitCount) {
    case 1:
        count = 2;
        break;
    case 4:
        count = 16;
        break;
    case 8:
        count = 256;
        break;
    case 16:
    case 32:
        count = compression == kBiBitfields ? 3 : 0;
        break;
    case 24:
        count = 0;
        break;
    default:
        return -1;
    }
    // A used count can only shorten the table: for 8 bits, 16 gives 16 entries and 300 leaves 256.
    // When count is 0 the test cannot hold.
    if (used != 0 && used <= static_cast<std::uint32_t>(count)) count = static_cast<int>(used);
    return count;
}

std::int64_t DibStride(std::int64_t width, int bitCount) {
    // Five 24-bit pixels take 120 bits: (120 + 31) >> 5 = 4 words, or 16 bytes, the last of them
    // padding.
    return ((width * bitCount + 31) >> 5) * 4;
}

std::string ImagexFailureText(const char* message, int error) {
    return Format("%s failed: GetLastError returned %u\n", message, static_cast<unsigned>(error));
}

void ResetImagexReports() {
    ShownReports().clear();
}

CImagex::CImagex() = default;

// A constructor has no result to return, so a failed read shows in the object being empty, with
// GetBits giving null.
CImagex::CImagex(CDC*, const std::string& fileName, int first, int second)
    : m_first(first), m_second(second) {
    ReadBitmapFile(fileName);
}

CImagex::~CImagex() = default;

// Leaves m_first and m_second alone, because the constructor sets them before its read comes
// through here.
void CImagex::Reset() {
    m_header = BITMAPINFOHEADER();
    m_header.biSize = 0;
    m_header.biPlanes = 0;
    m_header.biBitCount = 0;
    m_colours.clear();
    m_bits.clear();
    // clear keeps the capacity; this asks for the pixel memory to be given back too.
    m_bits.shrink_to_fit();
    m_colourCount = 0;
}

// Gives false in every case, so a step can report and return in one statement. The insertion
// succeeds only for a new pair of name and message, and that decides between the box and standard
// error.
bool CImagex::Fail(const std::string& name, const char* message, int error) {
    Reset();
    const std::string text = ImagexFailureText(message, error);
    if (ShownReports().insert({name, message}).second)
        ShowMessageBox(text, kMessageBoxOk, "ERROR");
    else
        std::fprintf(stderr, "%s: %s", Cp1252ToUtf8(name).c_str(), Cp1252ToUtf8(text).c_str());
    return false;
}

bool CImagex::ReadBitmapFile(const std::string& fileName) {
    Reset();
    InputFile file;
    if (!file.Open(Cp1252ToUtf16(fileName))) return Fail(fileName, "Could not open file.", errno);
    // The source borrows file by reference, which holds because Read uses it only during the call.
    // The result is kept so that the file is closed on both outcomes.
    const bool ok = Read([&file](std::int64_t offset, void* out,
                                 std::int64_t count) { return file.ReadAt(offset, out, count); },
                         fileName);
    file.Close();
    return ok;
}

bool CImagex::ReadBitmapBytes(const std::uint8_t* data, std::size_t size, const std::string& name) {
    Reset();
    const auto total = static_cast<std::int64_t>(size);
    return Read(
        [data, total](std::int64_t offset, void* out, std::int64_t count) -> std::int64_t {
            // A request past the end gives 0 and one that overlaps it gives a short count. Read
            // compares counts, so it takes both as a failure.
            if (data == nullptr || offset < 0 || offset >= total || count <= 0) return 0;
            const std::int64_t n = std::min(count, total - offset);
            std::memcpy(out, data + offset, static_cast<std::size_t>(n));
            return n;
        },
        name);
}

bool CImagex::Read(const ByteSource& source, const std::string& name) {
    // Format errors set no errno of their own; without this they would report a number left over
    // from earlier work.
    errno = 0;
    std::uint8_t fileHeader[kFileHeaderBytes];
    if (source(0, fileHeader, kFileHeaderBytes) != kFileHeaderBytes)
        return Fail(name, "Failed to read file header\n", errno);
    if (Le16(fileHeader) != 0x4D42) return Fail(name, "Not a bitmap file\n", errno);
    const std::uint32_t fileSize = Le32(fileHeader + 2);
    const std::uint32_t bitsOffset = Le32(fileHeader + 10);

    std::uint8_t info[kInfoHeaderBytes];
    if (source(kFileHeaderBytes, info, kInfoHeaderBytes) != kInfoHeaderBytes)
        return Fail(name, "Failed to read BITMAPINFOHEADER\n", errno);
    BITMAPINFOHEADER header = ParseInfoHeader(info);
    // Only the 40-byte header form passes, which is why the colour table can be read at the fixed
    // offset 14 + 40 = 54.
    if (header.biSize != kInfoHeaderBytes) return Fail(name, " File is not a Windows DIB\n", errno);

    const int colours = DibColourCount(header.biBitCount, header.biCompression, header.biClrUsed);
    if (colours < 0) return Fail(name, "Error", errno);
    // For BI_BITFIELDS the three entries are the channel masks, carried as raw bytes in the same
    // table.
    std::vector<RGBQUAD> table(static_cast<std::size_t>(colours));
    if (colours > 0) {
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(colours) * 4);
        if (source(kFileHeaderBytes + kInfoHeaderBytes, raw.data(), static_cast<std::int64_t>(raw.size())) !=
            static_cast<std::int64_t>(raw.size()))
            return Fail(name, "Failed to read color table\n", errno);
        for (int i = 0; i < colours; ++i) {
            table[i].rgbBlue = raw[i * 4];
            table[i].rgbGreen = raw[i * 4 + 1];
            table[i].rgbRed = raw[i * 4 + 2];
            table[i].rgbReserved = raw[i * 4 + 3];
        }
    }

    // The rows, always stride x |height| bytes: a file that says it holds
    // fewer leaves the rest zero, one that says more is read no further.
    const std::int64_t width = header.biWidth;
    const bool topDown = header.biHeight < 0;
    // Widened before the sign is changed, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const std::int64_t rows = topDown ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    if (width < 0 || width * rows > kMaxPicturePixels)
        return Fail(name, "Out of memory for DIB bits\n", ENOMEM);
    const std::int64_t stride = DibStride(width, header.biBitCount);
    const std::int64_t size = stride * rows;
    // The rows the file says it holds are read and the rest left zero, but
    // the file must have the bytes of every row but the last (of at most
    // 4 KB): a header of a few bytes must not promise a quarter gigabyte.
    const std::int64_t needed = size - std::min<std::int64_t>(stride, 4096);
    // Reading one byte tests the length before the large allocation. With a stride of 16 and 10
    // rows, size is 160 and needed 144, so the byte at bitsOffset + 143 must exist. A single row
    // of up to 4096 bytes is not tested here.
    if (needed > 0) {
        std::uint8_t last = 0;
        if (source(static_cast<std::int64_t>(bitsOffset) + needed - 1, &last, 1) != 1)
            return Fail(name, "Failed to read bits\n", errno);
    }
    std::vector<std::uint8_t> bits;
    try {
        bits.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return Fail(name, "Out of memory for DIB bits\n", ENOMEM);
    }
    // Negative when the pixel offset lies beyond the stated file size; the clamp then makes it 0
    // and the rows stay zero. A stated size of 100 with an offset of 54 asks for 46 bytes, if the
    // rows need that many.
    const std::int64_t stated = static_cast<std::int64_t>(fileSize) - bitsOffset;
    const std::int64_t wanted = std::clamp<std::int64_t>(stated, 0, size);
    if (wanted > 0 && source(bitsOffset, bits.data(), wanted) != wanted)
        return Fail(name, "Failed to read bits\n", errno);
    if (topDown && size > 0) { // no rows (a width of 0): nothing to turn
        // Kept as every other file is: rows from the bottom, positive height.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
        // Swaps rows from both ends inward; with an odd number of rows the middle one stays where
        // it is.
        for (std::int64_t a = 0, b = rows - 1; a < b; ++a, --b) {
            std::uint8_t* ra = bits.data() + a * stride;
            std::uint8_t* rb = bits.data() + b * stride;
            std::memcpy(row.data(), ra, static_cast<std::size_t>(stride));
            std::memcpy(ra, rb, static_cast<std::size_t>(stride));
            std::memcpy(rb, row.data(), static_cast<std::size_t>(stride));
        }
        header.biHeight = static_cast<std::int32_t>(rows);
    }
    // Replaces the file's own figure, so that the header agrees with the rows held in memory.
    header.biSizeImage = static_cast<std::uint32_t>(size);
    // A refusal has already been reported inside CreateFromInfo, so this adds a second report with
    // its own message.
    if (!CreateFromInfo(header, std::move(table), std::move(bits), name))
        return Fail(name, "Failed to set bitmap info\n", errno);
    return true;
}

// The header passed in must not be m_header, since Reset clears that before it is copied. The two
// vectors are taken by value so that the caller can move them in.
bool CImagex::CreateFromInfo(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colours,
                             std::vector<std::uint8_t> bits, const std::string& name) {
    Reset();
    // What the platform's section creation refuses: no pixels, or a
    // compressed form.
    if (header.biWidth <= 0 || header.biHeight <= 0 ||
        (header.biCompression != BI_RGB && header.biCompression != kBiBitfields) || bits.empty())
        return Fail(name, "CreateDIBSection failed\n", EINVAL);
    m_header = header;
    // Counted before the move, which takes the entries out of colours.
    m_colourCount = static_cast<int>(colours.size());
    m_colours = std::move(colours);
    m_bits = std::move(bits);
    return true;
}
