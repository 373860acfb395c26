// The picture decoder behind fill images and image figures: picture files of
// any format Qt reads, taken as the bytes of one file.
//
// What must hold: a decoded picture is never empty, never above 2^26 pixels,
// and holds exactly width x height pixels; a failure leaves nothing behind.

#include "fuzz/fuzz_check.h"
#include "geometry/images/CImageFile.h"
#include "platform/pictures/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedPicture picture;
    if (!DecodePictureBytes(data, size, picture)) {
        FUZZ_CHECK(picture.width == 0 && picture.height == 0 && picture.pixels.empty());
        return 0;
    }
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    const std::int64_t n = static_cast<std::int64_t>(picture.width) * picture.height;
    FUZZ_CHECK(n <= kMaxPicturePixels);
    FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(n));
    CImageFile image;
    image.SetPixels(picture.width, picture.height, picture.pixels.data());
    FUZZ_CHECK(image.pixels == picture.pixels);
    return 0;
}
