#pragma once
// The pixels of a picture file: images, the image figure and fill textures.
// Copies and assignment copy all four fields (the pixels deeply).

#include <cstdint>
#include <string>
#include <vector>

struct CImageFile {
    // Reads the file's first picture; false, with the record empty (0 x 0, no
    // path), when it cannot (see platform/pictures/picture_decoder.h for what is refused).
    bool Load(const std::u16string& file);
    // Writes the picture in the format the path's extension names (PNG for
    // any other; see platform/pictures/picture_encoder.h), replacing the file only once
    // the new one is whole. False for an empty record or a failed write, which
    // leaves an existing file as it was.
    bool Save(const std::u16string& file) const;
    // Scales the pixels smoothly to w x h; the path stays. False, the record
    // unchanged, when it is empty, a size is not above 0 or the result would
    // exceed 2^26 pixels.
    bool Resize(std::int32_t w, std::int32_t h);
    // A copy of the first w x h values of data (a negative size counts as 0; no
    // data gives an empty record); the path is cleared.
    void SetPixels(std::int32_t w, std::int32_t h, const std::uint32_t* data);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Whether some pixel's alpha is below 255.
    bool HasTransparency() const;
    std::int32_t GetWidth() const { return width; }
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
