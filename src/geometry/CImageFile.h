#pragma once
// The pixels of a picture file: images, the image figure and fill textures.

#include <cstdint>
#include <string>
#include <vector>

struct CImageFile {
    // Reads the file's first picture; false, with the record empty (0 x 0, no
    // path), when it cannot (see platform/picture_decoder.h for what is refused).
    bool Load(const std::u16string& file);
    // A copy of the first w x h values of data (a negative size counts as 0; no
    // data gives an empty record); the path is cleared.
    void SetPixels(std::int32_t w, std::int32_t h, const std::uint32_t* data);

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
