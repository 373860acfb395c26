#pragma once
// Decodes picture files (whatever Qt's image plug-ins read) into 32-bit
// pixels: the first frame, 0xAARRGGBB with straight alpha, top row first. The
// bytes come from outside the program, so the decoder opens regular files only,
// refuses a picture of more than kMaxPicturePixels before decoding it where
// the format states its size, and never lets a plug-in allocate more than such
// a picture needs. No Qt in this header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 2^26 pixels: the largest picture the program takes.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

struct DecodedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels; // width x height
};

// The picture in the file; false (out empty) for a path that is not a regular
// file, bytes that are no picture, an empty picture or one above the limit.
bool DecodePictureFile(const std::u16string& path, DecodedPicture& out);
// The same from bytes in memory.
bool DecodePictureBytes(const std::uint8_t* data, std::size_t size, DecodedPicture& out);
