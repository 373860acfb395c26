// The vector records: a CVector in its 32-byte and 176-byte forms and the
// 24-byte colour triple (CCVector), read and skipped. The first byte picks
// the reader; the rest is the record.
//
// What must hold: a short record fails the reader and leaves the value as it
// was; a whole one is written back with the same bytes where the form stores
// values (the 176-byte form stores the camera coordinates at 8 and the
// coordinates at 112, and zeros elsewhere).

#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "geometry/CVector.h"
#include "mesh/CCVector.h"
#include "platform/bytes.h"

namespace {
constexpr std::size_t kWideSize = 176;

bool SameBits(const CVector& a, const CVector& b) {
    const double av[8] = {a.x, a.y, a.z, a.w, a.sx, a.sy, a.sz, a.spare};
    const double bv[8] = {b.x, b.y, b.z, b.w, b.sx, b.sy, b.sz, b.spare};
    return std::memcmp(av, bv, sizeof av) == 0;
}

bool Same(const std::vector<std::uint8_t>& a, std::size_t aAt, const std::vector<std::uint8_t>& b,
          std::size_t bAt, std::size_t n) {
    return std::memcmp(a.data() + aAt, b.data() + bAt, n) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int reader = in.Byte() % 4;
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);

    const CVector start(1, 2, 3, 4);
    switch (reader) {
    case 0: {
        CVector v = start;
        const bool ok = v.Read(file);
        FUZZ_CHECK(ok == (record.size() >= 32) && ok == file.Ok());
        if (!ok) {
            FUZZ_CHECK(SameBits(v, start) && file.Position() == 0);
            break;
        }
        ByteWriter w;
        v.Write(w);
        FUZZ_CHECK(w.Size() == 32 && Same(w.Data(), 0, record, 0, 32));
        break;
    }
    case 1: {
        CVector v = start;
        const bool ok = v.ReadWide(file);
        FUZZ_CHECK(ok == (record.size() >= kWideSize) && ok == file.Ok());
        if (!ok) {
            FUZZ_CHECK(SameBits(v, start) && file.Position() == 0);
            break;
        }
        ByteWriter w;
        v.WriteWide(w);
        const std::vector<std::uint8_t>& out = w.Data();
        FUZZ_CHECK(out.size() == kWideSize);
        FUZZ_CHECK(Same(out, 8, record, 8, 24) && Same(out, 112, record, 112, 40));
        CVector again;
        ByteReader back(out);
        FUZZ_CHECK(again.ReadWide(back) && SameBits(again, v));
        break;
    }
    case 2: {
        CCVector c(1, 2, 3);
        c.Read(file);
        FUZZ_CHECK(file.Ok() == (record.size() >= 24));
        if (file.Failed()) break;
        ByteWriter w;
        c.Write(w);
        FUZZ_CHECK(w.Size() == 24 && Same(w.Data(), 0, record, 0, 24));
        break;
    }
    default: {
        // Skipping as the readers of older layouts do, until the record ends.
        while (file.Ok() && !file.AtEnd()) {
            const std::size_t at = file.Position();
            const bool vector = record[at] & 1;
            if (vector) {
                FUZZ_CHECK(CVector::Skip(file) == (record.size() - at >= 32));
            } else {
                CCVector::Skip(file);
            }
            FUZZ_CHECK(file.Position() <= file.Size());
            if (file.Ok()) FUZZ_CHECK(file.Position() == at + (vector ? 32 : 24));
        }
        break;
    }
    }
    return 0;
}
