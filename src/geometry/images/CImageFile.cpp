/*
 * Holds a picture in memory and passes it between files and callers, leaving decoding, encoding
 * and scaling to the platform's picture functions. Load and Resize let those functions fill a
 * local result and take it over only on success.
 */
#include "geometry/images/CImageFile.h"

#include <algorithm>
#include <utility>

#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_encoder.h"

bool CImageFile::Load(const std::u16string& file) {
    // Emptied first, so a failed load leaves nothing of the previous picture.
    width = 0;
    height = 0;
    pixels.clear();
    path.clear();
    DecodedPicture picture;
    if (!DecodePictureFile(file, picture)) return false;
    width = picture.width;
    height = picture.height;
    pixels = std::move(picture.pixels);
    path = file;
    return true;
}

bool CImageFile::Save(const std::u16string& file) const {
    if (IsEmpty()) return false;
    return EncodePictureFile(file, width, height, pixels);
}

bool CImageFile::Resize(std::int32_t w, std::int32_t h) {
    if (IsEmpty()) return false;
    std::vector<std::uint32_t> scaled;
    if (!ScalePicture(width, height, pixels, w, h, scaled)) return false;
    width = w;
    height = h;
    pixels = std::move(scaled);
    return true;
}

void CImageFile::SetPixels(std::int32_t w, std::int32_t h, const std::uint32_t* data) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    path.clear();
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Null data is let through only when n is 0, where the range given to assign is empty.
    if (data == nullptr && n > 0) {
        width = 0;
        height = 0;
        pixels.clear();
        return;
    }
    pixels.assign(data, data + n);
}

bool CImageFile::HasTransparency() const {
    // Alpha is the top byte, so one comparison tests it: 0xFEFFFFFF counts as transparent,
    // 0xFF000000 does not.
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p < 0xFF000000u; });
}
