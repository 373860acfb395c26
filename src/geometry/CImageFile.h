#pragma once
// The pixels of a picture file: images, the image figure and fill textures.

#include <cstdint>
#include <string>
#include <vector>

struct CImageFile {
    std::int32_t GetHeight() const { return height; }
    // The first pixel, or null when the record holds none.
    const std::uint32_t* GetPixels() const { return pixels.empty() ? nullptr : pixels.data(); }
    std::uint32_t* GetPixels() { return pixels.empty() ? nullptr : pixels.data(); }

    std::int32_t width = 0;
    std::int32_t height = 0;
    // width x height pixels row by row, 0xAARRGGBB, not premultiplied.
    std::vector<std::uint32_t> pixels;
    // The file the pixels came from (UTF-16, as the program keeps file names).
    std::u16string path;
};
