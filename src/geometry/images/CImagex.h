#pragma once
// A Windows bitmap (.bmp) read field by field: the curve surfaces' texture
// files. It keeps the header, the colour table and the pixel rows exactly as
// the file stores them (rows from the bottom, each padded to whole 32-bit
// words; 24-bit pixels as blue, green, red), ready to be taken row by row.
//
// A file that cannot be read leaves the object empty and reports why in the
// box captioned "ERROR", "<step> failed: GetLastError returned <errno>". Each
// file and message gets the box once in a session and goes to standard error
// after that, since surfaces read their textures while painting.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CDC;

constexpr std::uint32_t kBiBitfields = 3; // BI_BITFIELDS

class CImagex {
public:
    // An empty bitmap.
    CImagex();
    // Reads the file (a Windows-1252 name); the two values are kept and not
    // used. The object stays empty when the file cannot be read.
    CImagex(CDC* dc, const std::string& fileName, int first, int second);
    virtual ~CImagex();
    CImagex(const CImagex&) = default;
    CImagex& operator=(const CImagex&) = default;

    // Reads a .bmp file; false, the object empty and the failure reported,
    // when it cannot. The file is closed again in every case.
    bool ReadBitmapFile(const std::string& fileName);
    // The same from bytes in memory; the name is the one reports carry.
    bool ReadBitmapBytes(const std::uint8_t* data, std::size_t size, const std::string& name);

    // The pixel rows (null when empty), GetBitsSize bytes: stride x height.
    const std::uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    std::size_t GetBitsSize() const { return m_bits.size(); }
    std::int32_t GetWidth() const { return m_header.biWidth; }
    std::int32_t GetHeight() const { return m_header.biHeight; }
    const BITMAPINFOHEADER& GetInfoHeader() const { return m_header; }
    // The colour-table entries the bitmap uses (or its three masks).
    const std::vector<RGBQUAD>& GetColourTable() const { return m_colours; }
    int GetColourCount() const { return m_colourCount; }
    int GetFirstValue() const { return m_first; }
    int GetSecondValue() const { return m_second; }

private:
    // Reads count bytes at an offset into out; gives the bytes read.
    using ByteSource = std::function<std::int64_t(std::int64_t offset, void* out, std::int64_t count)>;

    bool Read(const ByteSource& source, const std::string& name);
    // Takes the header and the rows as the bitmap; false (reported) for a form
    // that makes no bitmap.
    bool CreateFromInfo(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colours,
                        std::vector<std::uint8_t> bits, const std::string& name);
    bool Fail(const std::string& name, const char* message, int error);
    void Reset();

    int m_first = 0;
    int m_second = 0;
    BITMAPINFOHEADER m_header;
    std::vector<RGBQUAD> m_colours;
    std::vector<std::uint8_t> m_bits;
    int m_colourCount = 0;
};

// The colour-table entries of a form: 2, 16 or 256 for 1, 4 and 8 bits; 3
// masks for 16 and 32 bits with BI_BITFIELDS, else 0, and 0 for 24 bits; a
// used count that is not 0 and not larger takes the place of the count. -1
// for any other bit count.
int DibColourCount(int bitCount, std::uint32_t compression, std::uint32_t used);
// Bytes per row: rows are padded to whole 32-bit words.
std::int64_t DibStride(std::int64_t width, int bitCount);

// The failure reports: the box text of a step's message and error number.
std::string ImagexFailureText(const char* message, int error);
// Forgets which reports were shown (tests).
void ResetImagexReports();
