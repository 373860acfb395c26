// The 321-byte view-state record of the older drawing layout
// (CTVector::ReadViewState and SkipViewState). The first byte picks the
// reader; the rest is the record.
//
// What must hold: a short record fails the reader and changes nothing; a
// whole one is written back byte for byte (the perspective flag as 0 or 1).

#include <vector>

#include "fuzz/fuzz_check.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/bytes.h"

namespace {
constexpr std::size_t kRecordSize = 321;
constexpr std::size_t kPerspectiveOffset = 64;

std::vector<std::uint8_t> Written() {
    ByteWriter w;
    CTVector().WriteViewState(w);
    return w.Take();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool skip = in.Byte() & 1;
    const std::vector<std::uint8_t> record = in.RestBytes();
    ResetViewState();
    ByteReader file(record);

    if (skip) {
        const bool ok = CTVector::SkipViewState(file);
        FUZZ_CHECK(ok == (record.size() >= kRecordSize));
        FUZZ_CHECK(file.Position() == (ok ? kRecordSize : 0));
        return 0;
    }

    const std::vector<std::uint8_t> before = Written();
    CTVector builder;
    const bool ok = builder.ReadViewState(file);
    FUZZ_CHECK(ok == file.Ok());
    FUZZ_CHECK(ok == (record.size() >= kRecordSize));
    const std::vector<std::uint8_t> after = Written();
    if (!ok) {
        FUZZ_CHECK(after == before);
        FUZZ_CHECK(file.Position() == 0);
    } else {
        FUZZ_CHECK(file.Position() == kRecordSize);
        std::vector<std::uint8_t> expected(record.begin(), record.begin() + kRecordSize);
        expected[kPerspectiveOffset] = expected[kPerspectiveOffset] != 0;
        FUZZ_CHECK(after == expected);
    }
    ResetViewState();
    return 0;
}
