// The byte reader's operations in any order over any buffer. The input is a
// program: byte 0 is the number of operations (up to 64), then each operation
// takes a byte (which one) and 8 bytes (its argument); what is left is the
// buffer read.
//
// What must hold: the position never leaves the buffer; a read that succeeds
// gives the buffer's bytes at the position and moves past them; a failed
// reader stays failed, moves no more and reads zeros; the first error is kept.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

namespace {

struct Op {
    std::uint8_t kind;
    std::uint64_t arg;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int count = in.Byte() % 65;
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t kind = in.Byte();
        ops.push_back(Op{kind, in.U64()});
    }
    const std::vector<std::uint8_t> buffer = in.RestBytes();
    // An empty buffer is read through a null pointer, as a default reader holds.
    ByteReader r = buffer.empty() ? ByteReader() : ByteReader(buffer);
    std::string firstError;

    for (const Op& op : ops) {
        const std::size_t at = r.Position();
        const bool wasOk = r.Ok();
        const std::size_t left = r.Remaining();
        std::size_t want = 0; // bytes a successful read takes
        bool read = false;
        std::uint64_t got = 0;
        switch (op.kind % 14) {
        case 0: got = r.ReadU8(); want = 1; read = true; break;
        case 1: got = r.ReadU16(); want = 2; read = true; break;
        case 2: got = r.ReadU32(); want = 4; read = true; break;
        case 3: got = r.ReadU64(); want = 8; read = true; break;
        case 4: {
            const double d = r.ReadF64();
            std::memcpy(&got, &d, 8);
            want = 8;
            read = true;
            break;
        }
        case 5: {
            const std::string s = r.ReadString();
            if (r.Ok()) FUZZ_CHECK(r.Position() == at + 4 + s.size());
            if (r.Ok()) FUZZ_CHECK(std::memcmp(buffer.data() + at + 4, s.data(), s.size()) == 0);
            if (r.Failed()) FUZZ_CHECK(s.empty());
            break;
        }
        case 6: {
            const std::size_t n = op.arg % 64;
            std::vector<std::uint8_t> out(n, 0xAA);
            const bool ok = r.ReadBytes(n ? out.data() : nullptr, n);
            FUZZ_CHECK(ok == r.Ok());
            if (ok && n) FUZZ_CHECK(std::memcmp(out.data(), buffer.data() + at, n) == 0);
            if (!ok) FUZZ_CHECK(out == std::vector<std::uint8_t>(n, 0));
            want = n;
            break;
        }
        case 7: {
            const char tag[4] = {static_cast<char>(op.arg), static_cast<char>(op.arg >> 8),
                                 static_cast<char>(op.arg >> 16), static_cast<char>(op.arg >> 24)};
            const bool matched = r.MatchTag(tag);
            FUZZ_CHECK(r.Position() == at + (matched ? 4 : 0));
            if (matched) FUZZ_CHECK(std::memcmp(buffer.data() + at, tag, 4) == 0);
            break;
        }
        case 8: r.Skip(static_cast<std::size_t>(op.arg)); break;
        case 9: r.Skip(static_cast<std::size_t>(op.arg % 16)); break;
        case 10: r.SeekRelative(static_cast<std::ptrdiff_t>(op.arg)); break;
        case 11: r.SeekRelative(static_cast<std::ptrdiff_t>(static_cast<std::int8_t>(op.arg))); break;
        case 12: r.Seek(static_cast<std::size_t>(op.arg % (buffer.size() + 2))); break;
        default: {
            const auto n = static_cast<std::int64_t>(op.arg);
            const std::size_t itemSize = static_cast<std::size_t>(op.arg >> 56);
            const bool fits = r.CanHold(n, itemSize);
            if (n < 0) FUZZ_CHECK(!fits);
            else if (itemSize == 0) FUZZ_CHECK(fits);
            else FUZZ_CHECK(fits == (static_cast<unsigned __int128>(n) * itemSize <= left));
            break;
        }
        }

        FUZZ_CHECK(r.Position() <= r.Size());
        FUZZ_CHECK(r.Remaining() == r.Size() - r.Position());
        if (!wasOk) {
            FUZZ_CHECK(r.Failed() && r.Position() == at && r.Error() == firstError);
            if (read) FUZZ_CHECK(got == 0);
        } else if (r.Failed()) {
            FUZZ_CHECK(!r.Error().empty());
            firstError = r.Error();
        }
        if (read && wasOk) {
            FUZZ_CHECK(r.Ok() == (want <= left));
            if (r.Ok()) {
                FUZZ_CHECK(r.Position() == at + want);
                std::uint64_t expected = 0;
                std::memcpy(&expected, buffer.data() + at, want);
                FUZZ_CHECK(got == expected);
            } else {
                FUZZ_CHECK(got == 0 && r.Position() == at);
            }
        }
    }
    r.ClearError();
    FUZZ_CHECK(r.Ok());
    return 0;
}
