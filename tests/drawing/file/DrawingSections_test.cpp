/*
 * Builds constraint sections in memory and reads them back, so the layout of the records is pinned
 * down along with what the reader does with bad ones. Figures are stored as positions in a list,
 * which is why the tests read into a second set of the same shape and compare figures by place,
 * not by address. Some sections come from the writer, others are put together field by field with
 * values a writer would not produce: overlong names, huge serials, parameters no int can hold. The
 * serial counter is shared by the whole process, so the test that expects exact serials resets it
 * first.
 */
#include "drawing/file/DrawingSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

// Three figures with two-edge chains, owned by the test.
struct Figures {
    // The figures live inside the struct and the list holds their addresses. A copied Figures
    // would have a list that still points into the first one.
    FigureProbe f[3];
    std::vector<CFigure*> list{&f[0], &f[1], &f[2]};
    Figures() {
        for (int i = 0; i < 3; ++i)
            GiveChain(f[i], {{0.0 + i, 0}, {4.0 + i, 1}, {4.0 + i, 5}});
    }
};

std::vector<std::uint8_t> WrittenSection(const std::vector<CFigure*>& figures) {
    ByteWriter w;
    WriteConstraintSection(w, figures);
    return w.Take();
}

// Every kind, an unknown kind among them, with every member set.
void GiveEveryKind(Figures& s) {
    // Both figures are members of the list, so none of these constraints is dropped by the writer.
    // Figure 1 is never A or B, though it holds the kinds that 3 does not divide.
    CFigure* a = &s.f[0];
    CFigure* b = &s.f[2];
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 42}) {
        // Kinds 2 and 3 get the same figure on both sides; the others join figure 0 to figure 2.
        auto* c = new CConstraint(a, kind == 2 || kind == 3 ? a : b);
        c->m_kind = kind;
        c->m_paramA = 0.25f * static_cast<float>(kind);
        c->m_paramB = -1.5f;
        c->m_value = 3.75f + static_cast<float>(kind);
        c->m_angle = 1.5707964f;
        const CVector* vectors[] = {&c->m_offset,     &c->m_lastA,   &c->m_lastB,   &c->m_lastStartA,
                                    &c->m_lastEndA,   &c->m_lastStartB, &c->m_lastEndB};
        // The seven vectors of a constraint all differ: kind 2 gets (2.5, -2.5, 0.0025) first and
        // (5.5, -5.5, 0.0055) last. A reader that mixed up two of them would therefore change the
        // bytes of the second writing.
        double n = kind;
        for (const CVector* v : vectors) {
            n += 0.5;
            *const_cast<CVector*>(v) = CVector(n, -n, n * 1e-3);
        }
        // Odd kinds have no name. Even ones carry a byte above 0x7F, so a conversion of the text
        // on the way through would show.
        c->m_name = kind % 2 ? "" : "caf\xE9 " + std::to_string(kind);
        (kind % 3 ? s.f[1] : s.f[2]).AppendConstraint(c);
    }
}

TEST(DrawingSections, EveryConstraintKindRoundTripsByteForByte) {
    Figures source;
    GiveEveryKind(source);
    const std::vector<std::uint8_t> bytes = WrittenSection(source.list);
    // Tag, count, then 208 bytes a record plus its name.
    std::size_t names = 0;
    for (CFigure* f : source.list)
        for (const CConstraint* c : f->GetConstraints())
            names += c->m_name.size();
    // With these names the sum is 8 + 2912 + 51 = 2971: five names of 6 bytes and three of 7.
    ASSERT_EQ(bytes.size(), 8 + 14 * 208 + names);

    Figures target;
    ByteReader r(bytes);
    ReadConstraintSection(r, target.list);
    ASSERT_TRUE(r.Ok()) << r.Error();
    EXPECT_EQ(r.Remaining(), 0u);
    // Serials are part of the record, so equal bytes also mean that the reader restored them over
    // the numbers drawn when the target's constraints were made.
    EXPECT_EQ(WrittenSection(target.list), bytes);
    // The connector marks its line; the unknown kind is kept as read.
    EXPECT_EQ(target.f[2].GetSectionAttributes().connector, 1);
    EXPECT_EQ(target.f[0].GetSectionAttributes().connector, 0);
    bool unknown = false;
    for (CFigure* f : target.list)
        for (const CConstraint* c : f->GetConstraints())
            if (c->m_kind == 42) unknown = c->GetFigureA() == &target.f[0] && c->GetFigureB() == &target.f[2];
    EXPECT_TRUE(unknown);
}

TEST(DrawingSections, WriterFindsTheLastIndexAndDropsForeignFigures) {
    Figures s;
    FigureProbe outside;
    GiveChain(outside, {{0, 0}, {1, 1}});
    auto* kept = new CConstraint(&s.f[0], &s.f[1]);
    kept->MakeDistance(&s.f[0], 0, &s.f[1], 1, 2);
    s.f[1].AppendConstraint(kept);
    auto* dropped = new CConstraint(&s.f[0], &outside);
    dropped->MakeDistance(&s.f[0], 0, &outside, 1, 2);
    s.f[0].AppendConstraint(dropped);
    std::vector<CFigure*> list{&s.f[0], &s.f[1], &s.f[2], &s.f[0]}; // figure 0 listed twice
    // Two constraints are held but one is written, and the count has to say so: the figure outside
    // the list has no index to stand for it.
    const std::vector<std::uint8_t> bytes = WrittenSection(list);
    ByteReader r(bytes);
    ASSERT_TRUE(r.MatchTag(kConstraintsTag));
    EXPECT_EQ(r.ReadI32(), 1);
    EXPECT_EQ(r.ReadI32(), 1); // owner
    EXPECT_EQ(r.ReadI32(), 3); // A: its last index
    EXPECT_EQ(r.ReadI32(), 1); // B
    EXPECT_EQ(bytes.size(), 8 + 208u);
}

// A record written by hand: owner 1, A 0, B 2, the kind and parameters
// given, and a name of the stated length followed by that many bytes (or
// fewer).
void WriteRecord(ByteWriter& w, int kind, float paramA, float paramB, std::int32_t nameLength,
                 const std::string& nameBytes, std::int32_t serial = 77) {
    // Owner, A and B are positions in the Figures list, so a constraint read from this record ends
    // up with figure 1.
    w.WriteI32(1);
    w.WriteI32(0);
    w.WriteI32(2);
    w.WriteI32(kind);
    w.WriteI32(serial);
    w.WriteF32(paramA);
    w.WriteF32(paramB);
    w.WriteF32(5.0f);
    w.WriteF32(0.0f);
    // Vector i is (i, -i, 0), which lets a test tell from the numbers which one landed in a
    // member: m_lastA is the second, (1, -1), and m_lastEndB the seventh, (6, -6).
    for (int i = 0; i < 7; ++i) {
        w.WriteF64(i);
        w.WriteF64(-i);
        w.WriteF64(0);
    }
    // The stated length is independent of the bytes that follow, so a record can claim more than
    // it has.
    w.WriteI32(nameLength);
    w.WriteBytes(nameBytes.data(), nameBytes.size());
}

TEST(DrawingSections, NameLengthsAreBoundedAndTheNextRecordReadFromItsStart) {
    const struct {
        std::int32_t length;
        std::size_t written, kept;
    } cases[] = {{5000, 5000, 4096}, {4096, 4096, 4096}, {-7, 0, 0}, {0, 0, 0}};
    // For 5000 the reader keeps 4096 bytes and must still step over the other 904, or the second
    // record would start in the middle of the n's. A length of -7 counts as no name and moves
    // nothing.
    for (const auto& k : cases) {
        Figures s;
        ByteWriter w;
        w.WriteTag(kConstraintsTag);
        w.WriteI32(2);
        WriteRecord(w, kDistance, 1, 2, k.length, std::string(k.written, 'n'));
        WriteRecord(w, kEqual, 0, 1, 3, "end");
        const std::vector<std::uint8_t> bytes = w.Take();
        ByteReader r(bytes);
        ReadConstraintSection(r, s.list);
        ASSERT_TRUE(r.Ok()) << k.length;
        const auto& held = s.f[1].GetConstraints();
        ASSERT_EQ(held.size(), 2u) << k.length;
        EXPECT_EQ(held[0]->m_name, std::string(k.kept, 'n'));
        EXPECT_EQ(held[1]->m_kind, kEqual);
        EXPECT_EQ(held[1]->m_name, "end");
        ExpectPoint(held[1]->m_lastEndB, 6, -6);
    }

    // A length beyond the bytes left fails the read and builds nothing.
    Figures s;
    ByteWriter w;
    w.WriteTag(kConstraintsTag);
    w.WriteI32(1);
    // The cut to 4096 does not rescue this one: five bytes are left where 2147483647 are claimed.
    WriteRecord(w, kDistance, 1, 2, 0x7FFFFFFF, "short");
    const std::vector<std::uint8_t> bytes = w.Take();
    ByteReader r(bytes);
    ReadConstraintSection(r, s.list);
    EXPECT_TRUE(r.Failed());
    EXPECT_TRUE(s.f[1].GetConstraints().empty());
}

// A serial a file sets raises the counter, up to a billion: INT_MAX would
// overflow it at the next constraint made, so such a constraint keeps the
// number it drew.
TEST(DrawingSections, HugeSerialsLeaveTheCounterRoomToCount) {
    for (const std::int32_t serial : {1 << 30, std::numeric_limits<std::int32_t>::max()}) {
        // The first pass leaves the counter beyond 2^30. Without the reset, the number drawn in
        // the second pass would not be the 1 expected below.
        ResetConstraintSerial();
        Figures s;
        ByteWriter w;
        w.WriteTag(kConstraintsTag);
        w.WriteI32(1);
        WriteRecord(w, kDistance, 0, 1, 0, "", serial);
        const std::vector<std::uint8_t> bytes = w.Take();
        ByteReader r(bytes);
        ReadConstraintSection(r, s.list);
        ASSERT_EQ(s.f[1].GetConstraints().size(), 1u);
        const int read = s.f[1].GetConstraints()[0]->m_serial;
        EXPECT_EQ(read, serial == (1 << 30) ? serial : 1);
        // The next number follows whichever serial was settled on: 1073741825 after the accepted
        // one, 2 after INT_MAX was turned down.
        CConstraint next(&s.f[0], &s.f[2]);
        EXPECT_EQ(next.m_serial, read + 1);
    }
}

TEST(DrawingSections, ParametersNoIntHoldsNameNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Figures s;
    ByteWriter w;
    w.WriteTag(kConstraintsTag);
    w.WriteI32(3);
    // An int ends at 2147483647, and converting NaN or 3e9 to one is undefined in C++, so the
    // range has to be tested before the cast. The three records put such values in both parameters
    // and on both sides of zero.
    WriteRecord(w, kDistance, nan, 3e9f, 0, "");
    WriteRecord(w, kAngle, -3e9f, nan, 0, "");
    WriteRecord(w, kDimensionPoint, 3e9f, nan, 0, "");
    const std::vector<std::uint8_t> bytes = w.Take();
    ByteReader r(bytes);
    ReadConstraintSection(r, s.list);
    ASSERT_EQ(s.f[1].GetConstraints().size(), 3u);
    for (CConstraint* c : s.f[1].GetConstraints()) {
        c->RefreshCache(); // reads no vertex or edge
        EXPECT_EQ(c->NodeIndex(0), -1);
        EXPECT_EQ(c->NodeIndex(1), -1);
    }
    ExpectPoint(s.f[1].GetConstraints()[0]->m_lastA, 1, -1); // as stored
    // Figure 0 is A in all three constraints. Nothing is compared afterwards; the call has to get
    // through constraints that name no node.
    s.f[0].NotifyMoved();
}

} // namespace
