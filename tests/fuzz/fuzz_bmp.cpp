// The .bmp reader of surface textures (CImagex), taken as the bytes of one
// file.
//
// What must hold: a failed read leaves the bitmap empty; a successful one is
// at most 2^26 pixels with positive sizes and holds exactly stride x height
// bytes of rows and the colour table its form uses.

#include "fuzz/fuzz_check.h"
#include "geometry/images/CImagex.h"
#include "platform/message_box.h"
#include "platform/pictures/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet =
        (SetMessageBoxAnswerer([](const std::string&, int) { return kAnswerOk; }), true);
    (void)quiet;
    ResetImagexReports();
    CImagex image;
    if (!image.ReadBitmapBytes(data, size, "fuzz.bmp")) {
        FUZZ_CHECK(image.GetBits() == nullptr && image.GetBitsSize() == 0);
        FUZZ_CHECK(image.GetWidth() == 0 && image.GetHeight() == 0 && image.GetColourCount() == 0);
        return 0;
    }
    const BITMAPINFOHEADER& h = image.GetInfoHeader();
    FUZZ_CHECK(image.GetWidth() > 0 && image.GetHeight() > 0);
    FUZZ_CHECK(static_cast<std::int64_t>(image.GetWidth()) * image.GetHeight() <= kMaxPicturePixels);
    const std::int64_t bytes = DibStride(image.GetWidth(), h.biBitCount) * image.GetHeight();
    FUZZ_CHECK(image.GetBitsSize() == static_cast<std::size_t>(bytes));
    FUZZ_CHECK(image.GetBits() != nullptr);
    FUZZ_CHECK(image.GetColourCount() == DibColourCount(h.biBitCount, h.biCompression, h.biClrUsed));
    FUZZ_CHECK(image.GetColourTable().size() == static_cast<std::size_t>(image.GetColourCount()));
    return 0;
}
