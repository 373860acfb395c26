// The page-setup block "1SGP" (PrintSettings::ReadBlock) where the native
// file reader meets it: after other data. The first byte says how many bytes
// of the input (0 to 15) come before the block; the rest is the file.
//
// What must hold: the file reader never fails; a block that is not there
// (too short, foreign tag, length below 4 or past the end) leaves the
// position where it was, any other ends after the block; a read that answers
// false changes nothing; one that answers true gives settings inside every
// repaired range, which write back as the 136-byte block and read back to the
// same bytes, and place a drawing on a page without overflowing.

#include <cmath>
#include <cstring>
#include <vector>

#include "drawing/page/PrintSettings.h"
#include "drawing/print/PageTiling.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

namespace {
std::vector<std::uint8_t> Written(const PrintSettings& s) {
    ByteWriter w;
    s.WriteBlock(w);
    return w.Take();
}

bool InRanges(const PrintSettings& s) {
    auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    bool ok = s.paperWidth > 1 && s.paperWidth <= 5000 && s.paperHeight > 1 && s.paperHeight <= 5000;
    ok = ok && s.orientation >= 0 && s.orientation <= 2;
    for (double margin : s.margins)
        ok = ok && within(margin, 0, 500);
    ok = ok && std::isfinite(s.scalePaper) && s.scalePaper > 0 && std::isfinite(s.scaleDrawing) && s.scaleDrawing > 0;
    ok = ok && s.printRange >= 0 && s.printRange <= 1 && s.colourMode >= 0 && s.colourMode <= 2;
    ok = ok && within(s.overlap, 0, 100);
    return ok && std::fabs(s.pageCenterX) < 1e12 && std::fabs(s.pageCenterY) < 1e12;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::size_t lead = in.Byte() & 15;
    const std::vector<std::uint8_t> file = in.RestBytes();
    const std::size_t start = lead < file.size() ? lead : file.size();

    PrintSettings settings;
    settings.paperCode = 1234; // a value no read block gives back unless it says so
    settings.showPage = true;
    const std::vector<std::uint8_t> before = Written(settings);

    ByteReader r(file);
    FUZZ_CHECK(r.Seek(start));
    const bool ok = PrintSettings::ReadBlock(settings, r);
    FUZZ_CHECK(r.Ok());

    const std::size_t remaining = file.size() - start;
    std::uint32_t tag = 0, length = 0;
    if (remaining >= 8) {
        std::memcpy(&tag, file.data() + start, 4);
        std::memcpy(&length, file.data() + start + 4, 4);
    }
    const bool present = remaining >= 8 && tag == 0x50475331 && length >= 4 && length <= remaining - 8;
    FUZZ_CHECK(r.Position() == (present ? start + 8 + length : start));
    FUZZ_CHECK(!ok || present);
    if (!ok) {
        FUZZ_CHECK(Written(settings) == before);
        return 0;
    }

    FUZZ_CHECK(InRanges(settings));
    const std::vector<std::uint8_t> written = Written(settings);
    FUZZ_CHECK(written.size() == PrintSettings::kBlockSize);
    PrintSettings again;
    ByteReader back(written);
    FUZZ_CHECK(PrintSettings::ReadBlock(again, back));
    FUZZ_CHECK(again == settings);
    FUZZ_CHECK(Written(again) == written);

    // The print job of these settings places a drawing on a page without
    // overflowing (a scale of 10^6 : 1 reaches far past any device).
    DeviceMetrics a4;
    a4.dpiX = a4.dpiY = 254;
    a4.paper = CSize(2100, 2970);
    a4.printable = CSize(2100, 2970);
    PrintJobSettings job = MakePrintSettings(settings, 1.0);
    PrintPlacement placement;
    FUZZ_CHECK(ComputePageTiling(nullptr, CRect{0, 0, 5000, 4000}, 1.0, job, placement, &a4));
    FUZZ_CHECK(placement.target.right > placement.target.left && placement.target.bottom > placement.target.top);
    FUZZ_CHECK(placement.PageCount() >= 1 && placement.PageCount() <= 2500);
    return 0;
}
