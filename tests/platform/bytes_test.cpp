/*
 * Checks the byte writer and readers that records pass through: what is written comes back equal,
 * and a read or seek outside the data fails instead of overrunning. The writer appends at a
 * position that can be moved back to patch earlier bytes. A reader that has failed stays failed,
 * so the seek tests take a fresh reader after a failure.
 */
#include "platform/bytes.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(ByteWriterTest, WritesLittleEndianFields) {
    ByteWriter w;
    w.WriteI32(-2);
    w.WriteU16(0x1234);
    w.WriteF64(1.0);
    w.WriteF32(2.0f);
    w.WriteString("ab");
    // Lowest byte first: -2 is FE FF FF FF and 0x1234 is 34 12. The double 1.0 ends in F0 3F and
    // the float 2.0 in 40. The string is a 32-bit length, 2, and its characters without a
    // terminating zero.
    const std::vector<std::uint8_t> expected = {
        0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0x40,
        2,    0,    0,    0,    'a',  'b'};
    EXPECT_EQ(w.Data(), expected);
}

TEST(ByteWriterTest, SeekBackPatchesACount) {
    ByteWriter w;
    w.WriteI32(0);
    w.WriteI64(7);
    std::size_t end = w.Position();
    w.Seek(0);
    w.WriteI32(1);
    // Without this seek the next byte would land at offset 4 and overwrite the start of the 64-bit
    // value.
    w.Seek(end);
    w.WriteU8(9);
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadI32(), 1);
    EXPECT_EQ(r.ReadI64(), 7);
    EXPECT_EQ(r.ReadU8(), 9);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

// Growth keeps every byte: appends, reserved room, spans and a patch behind
// the end, through buffers large enough to take large pages.
TEST(ByteWriterTest, GrowingBuffersKeepTheirBytes) {
    ByteWriter w;
    constexpr std::uint32_t kCount = 3'000'000;
    w.WriteU32(0);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        if (i % 1000 == 0) w.Reserve(100);
        if (i % 2 == 0) {
            w.WriteU32(i);
        } else {
            // The span is made, filled and dropped within one step, so none outlives a later
            // growth of the buffer. Odd steps take 5 bytes and even ones 4, so a lost byte shifts
            // everything read after it.
            ByteSpanWriter span{w.Extend(5)};
            span.U32(i);
            span.U8(static_cast<std::uint8_t>(i));
        }
    }
    const std::size_t end = w.Position();
    w.Seek(0);
    w.WriteU32(kCount);
    w.Seek(end);
    // 4 + 1,500,000 * 4 + 1,500,000 * 5 = 13,500,004 bytes; the room reserved on the way does not
    // count towards the size.
    ASSERT_EQ(w.Size(), 4 + std::size_t{kCount / 2} * 4 + std::size_t{kCount / 2} * 5);
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadU32(), kCount);
    bool same = true;
    for (std::uint32_t i = 0; i < kCount && same; ++i) {
        same = r.ReadU32() == i;
        if (i % 2 == 1) same = same && r.ReadU8() == static_cast<std::uint8_t>(i);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(r.AtEnd());
}

// Fields read from a span and through the checking reader agree; the
// checking reader fails on a cut record where the span would overrun.
TEST(ByteReaderTest, SpanAndFieldReadersAgree) {
    ByteWriter w;
    {
        // The last 6 bytes are the string: a 4-byte length and two characters.
        ByteSpanWriter out{w.Extend(4 + 4 + 8 + 4 + 1 + 6)};
        out.I32(-5);
        out.U32(0xA0B0C0D0u);
        out.F64(2.5);
        out.F32(0.25f);
        out.U8(7);
        out.String("ab");
    }
    // The reader is passed by value. A field reader still moves the ByteReader it was made from,
    // which is why fieldFile stands at 'a' afterwards.
    auto check = [](auto in) {
        EXPECT_EQ(in.I32(), -5);
        EXPECT_EQ(in.U32(), 0xA0B0C0D0u);
        EXPECT_EQ(in.F64(), 2.5);
        EXPECT_EQ(in.F32(), 0.25f);
        EXPECT_EQ(in.U8(), 7);
        EXPECT_EQ(in.I32(), 2);
    };
    ByteReader spanFile(w.Data());
    // 25 = 4 + 4 + 8 + 4 + 1 + 4: the fields up to and including the string's length, without its
    // characters.
    check(ByteSpanReader{spanFile.TakeSpan(25)});
    ByteReader fieldFile(w.Data());
    check(ByteFieldReader{fieldFile});
    EXPECT_TRUE(fieldFile.Ok());
    EXPECT_EQ(fieldFile.ReadU8(), 'a');
    EXPECT_EQ(fieldFile.ReadU8(), 'b');
    EXPECT_TRUE(fieldFile.AtEnd());

    // Ten bytes hold the two integers and 2 of the 8 bytes of the double, so that read gives 0 and
    // marks the underlying reader as failed.
    ByteReader cut(w.Data().data(), 10);
    ByteFieldReader in{cut};
    EXPECT_EQ(in.I32(), -5);
    EXPECT_EQ(in.U32(), 0xA0B0C0D0u);
    EXPECT_EQ(in.F64(), 0.0);
    EXPECT_TRUE(cut.Failed());
}

TEST(ByteReaderTest, RoundTripsEveryField) {
    ByteWriter w;
    w.WriteU8(200);
    w.WriteI16(-300);
    w.WriteU32(0xDEADBEEF);
    w.WriteI64(-5'000'000'000LL);
    w.WriteF32(-0.5f);
    w.WriteF64(3.25);
    w.WriteString("text\x80");
    w.WriteTag("1KTS");
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadU8(), 200);
    EXPECT_EQ(r.ReadI16(), -300);
    EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadI64(), -5'000'000'000LL);
    EXPECT_EQ(r.ReadF32(), -0.5f);
    EXPECT_EQ(r.ReadF64(), 3.25);
    EXPECT_EQ(r.ReadString(), "text\x80");
    // A tag that doesn't match neither consumes its bytes nor fails the reader, so a caller can
    // try one tag after another.
    EXPECT_FALSE(r.MatchTag("XXXX"));
    EXPECT_TRUE(r.MatchTag("1KTS"));
    EXPECT_TRUE(r.Ok());
}

TEST(ByteReaderTest, ShortReadFailsAndStaysFailed) {
    const std::uint8_t data[] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.ReadU16(), 0x0201);
    EXPECT_EQ(r.ReadU32(), 0u); // only one byte left
    EXPECT_TRUE(r.Failed());
    EXPECT_FALSE(r.Error().empty());
    EXPECT_EQ(r.Position(), 2u); // nothing consumed by the failed read
    // The third byte is still unread, so this zero comes from the failed state and not from a lack
    // of data.
    EXPECT_EQ(r.ReadU8(), 0);    // sticky: later reads give zeros
    EXPECT_EQ(r.Position(), 2u);
}

TEST(ByteReaderTest, RejectsBadStringLengths) {
    // A negative length, one beyond the 3 bytes that follow, and the largest 32-bit value, where
    // adding a position in 32 bits would overflow.
    for (std::int32_t len : {-1, 100, 0x7FFFFFFF}) {
        ByteWriter w;
        w.WriteI32(len);
        w.WriteBytes("abc", 3);
        ByteReader r(w.Data());
        EXPECT_EQ(r.ReadString(), "") << len;
        EXPECT_TRUE(r.Failed()) << len;
    }
}

TEST(ByteReaderTest, SeeksStayInsideTheBuffer) {
    std::vector<std::uint8_t> data(8, 0);
    ByteReader r(data);
    // The end itself is a valid position; one step before the start or past the end is not.
    EXPECT_TRUE(r.Skip(8));
    EXPECT_TRUE(r.SeekRelative(-8));
    EXPECT_FALSE(r.SeekRelative(-1));
    EXPECT_TRUE(r.Failed());

    ByteReader r2(data);
    EXPECT_FALSE(r2.Skip(9));
    ByteReader r3(data);
    EXPECT_FALSE(r3.Seek(9));
    EXPECT_TRUE(r3.Failed());
}

TEST(ByteReaderTest, ExtremeSeeksAndEmptyReadsAreDefined) {
    std::vector<std::uint8_t> data(8, 0);
    ByteReader r(data);
    EXPECT_TRUE(r.Skip(4));
    // PTRDIFF_MIN has no positive counterpart, so a bounds check can't simply negate the offset.
    // The position stays at 4.
    EXPECT_FALSE(r.SeekRelative(PTRDIFF_MIN));
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Position(), 4u);
    ByteReader far(data);
    EXPECT_FALSE(far.SeekRelative(PTRDIFF_MAX));

    // Reading nothing touches nothing, whatever the reader holds.
    ByteReader empty;
    EXPECT_TRUE(empty.ReadBytes(nullptr, 0));
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(empty.ReadU8(), 0);
    EXPECT_TRUE(empty.Failed());
    // Once the reader has failed, even a read of zero bytes reports failure.
    EXPECT_FALSE(empty.ReadBytes(nullptr, 0));
}

TEST(ByteReaderTest, CanHoldGuardsCountsFromFiles) {
    std::vector<std::uint8_t> data(64, 0);
    ByteReader r(data);
    // 2 * 32 fills the 64 bytes exactly, and 3 * 32 = 96 is too much.
    EXPECT_TRUE(r.CanHold(2, 32));
    EXPECT_FALSE(r.CanHold(3, 32));
    EXPECT_FALSE(r.CanHold(-1, 4));
    // Multiplied in 64 bits, this count times 8 would wrap round to -8, so the product can't be
    // used for the comparison.
    EXPECT_FALSE(r.CanHold(INT64_MAX, 8));
}
