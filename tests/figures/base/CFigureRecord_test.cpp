/*
 * Saves figures into byte vectors, reads them back through `Open` or `OpenLegacy`, and compares
 * bytes, fields and the reader's position or error text. The usual path is that `SaveOf` builds a
 * record, `PutI32` or an erase alters it at a known offset, and a second figure reads the result.
 * The offsets therefore depend on the field order and widths that the default-record test spells
 * out, and a layout change has to be carried through both. Failed reads are held against one
 * common reset state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/field_probe.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/outlines/FillPixelPool.h"
#include "mesh/CMesh.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Offsets in a record with the full layout.
constexpr std::size_t kFadeKindAt = 51;
// Counted on from the fade kind: 51 + 4 bytes for the kind + 5 doubles of 8 bytes = 95. Both
// offsets hold whatever the figure contains, because the fields before them have fixed widths; the
// dash count at 23 is stored without its lengths.
constexpr std::size_t kGuideCountAt = 95;

// Lets a test choose the drawing format version. `Open` takes no version argument, so the value
// reaches the reader through the view installed with `CMesh::SetView`.
struct VersionView : MeshViewHook {
    int version = 2;
    int DrawingFormatVersion() const override { return version; }
};

// The writer starts empty, so index 0 of the result is the first byte of the record and the
// offsets above index it directly.
Bytes SaveOf(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

// Overwrites four bytes in place and keeps the length, so the fields behind `at` stay where they
// were. `at + 4` must lie within the vector.
void PutI32(Bytes& bytes, std::size_t at, std::int32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// Texels 0, 1, 2, ... in every channel, offset by base.
std::unique_ptr<FillPixelArray> Texels(int count, float base) {
    auto texels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(count));
    // The colour channels climb by 1, 2 and 3 per texel: with base 1, texel 2 is {3, 5, 7, 255}.
    // Swapped channels or texels therefore change the values. The fourth channel stays at 255.
    for (int i = 0; i < count; ++i)
        (*texels)[static_cast<std::size_t>(i)] = {base + i, base + 2 * i, base + 3 * i, 255.0f};
    return texels;
}

// A figure with every stored field set away from its default.
void FillEveryField(FieldProbe& f) {
    f.m_embedded = 1;
    // The default is 1, so 0 is the value that reveals a lost field. The fill mapping is set to 0
    // below for the same reason.
    f.m_recordWord = 0;
    f.m_savedFlag = 7;
    f.m_filled = 1;
    f.m_fillRgb = 0x00112233;
    f.m_strokeBrush = LOGBRUSH{BS_SOLID, 0x02445566, 0x77};
    f.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{4, 2, 1}));
    f.m_penStyle = PS_GEOMETRIC | PS_DASH;
    f.m_penWidth = 3;
    f.m_opacity = 0.625;
    f.m_rotation = 1.25;
    // Kind 4 survives reading if at least two guide points are stored; with fewer it comes back as
    // 2. The three points below keep it valid.
    f.m_fadeKind = 4;
    // The record has two doubles per fade point, x and y. Other values than z = 0 and w = 1 would
    // not come back.
    f.Rare().fadeStart = CVector(0.1, 0.2, 0, 1);
    f.Rare().fadeEnd = CVector(0.3, 0.4, 0, 1);
    f.Rare().fadeValue = 9.5;
    f.Rare().fadeGuide = {CVector(0.5, 0.25, 0, 1), CVector(0.75, 0.5, 0, 1), CVector(1, 1, 0, 1)};
    f.Rare().fadeOpacity = 0.25f;
    f.m_fillParam = 0xABCD;
    f.m_fillKind = 3;
    f.m_fillMapping = 0;
    f.m_suppressHighlight = 1;
    f.ReplaceFillPixels(Texels(6, 1.0f), 2, 3);
    f.Rare().fillImageFile = "wood.png";
    f.SetId("o17");
    // The first run ends on its starting point, which the mesh joins: 3 vertices and 3 edges. The
    // second run adds 2 vertices and 1 edge, giving the 5 and 4 expected after reading.
    f.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 5, 0), CVector(0, 0, 0)},
                            {CVector(20, 0, 0), CVector(30, 1, 0)}});
    f.m_outline2 = {CVector(1, 2, 3, 1)};
    f.m_layer.name = "Walls";
    f.m_layer.order = 4;
    f.m_layer.active = false;
    f.m_layer.hidden = true;
    f.Names().name = "wall";
    f.Names().description = "north side";
    f.Names().author = "kim";
    f.Names().cost = 12.5;
}

// The state of a figure that the failed readers must leave: as ResetForRead leaves it.
void ExpectReset(FieldProbe& f) {
    EXPECT_EQ(f.GetFillPixels(), nullptr);
    EXPECT_EQ(f.GetFillRows(), 0);
    EXPECT_EQ(f.GetFillCols(), 0);
    EXPECT_EQ(f.GetMesh().GetVertexCount(), 0);
    EXPECT_TRUE(f.OutlineList().empty());
    EXPECT_TRUE(f.m_outline2.empty());
    EXPECT_EQ(f.GetId(), "");
    EXPECT_EQ(f.m_layer.name, "");
    EXPECT_EQ(f.m_fillKind, 0);
    // Mapping and opacity reset to 1, so a figure that was merely zeroed does not pass.
    EXPECT_EQ(f.m_fillMapping, 1);
    EXPECT_EQ(f.Rare().fillImageFile, "");
    EXPECT_EQ(f.m_opacity, 1.0);
    EXPECT_EQ(f.m_embedded, 0);
}

// A figure that holds an outline in memory but tells `Save` to leave it out.
struct OmitsOutline : FieldProbe {
    bool OmitsOutlineOnSave() override { return true; }
};
} // namespace

// Builds the expected bytes with a separate writer. A round trip cannot notice a layout change
// made in `Save` and `Open` alike; this comparison does.
TEST(CFigureRecord, DefaultRecordByteForByte) {
    CFigure figure;
    const Bytes bytes = SaveOf(figure);
    ByteWriter e;
    e.WriteU8(0);          // embedded
    e.WriteU32(1);         // stored kind word
    e.WriteU8(0);          // stored flag byte
    e.WriteU8(0);          // filled
    e.WriteU32(0);         // fill colour
    e.WriteU32(BS_SOLID);  // brush style, colour, hatch
    e.WriteU32(0x020F0F0F);
    e.WriteU32(0);
    e.WriteU32(0);         // custom dash count
    e.WriteU32(PS_GEOMETRIC | PS_ENDCAP_FLAT);
    e.WriteI32(1);         // pen width
    e.WriteF64(1.0);       // opacity
    e.WriteF64(0.0);       // rotation
    e.WriteI32(2);         // fade kind
    // Two doubles for the fade start, two for the fade end, one for the fade value.
    for (int i = 0; i < 5; ++i)
        e.WriteF64(0.0);
    e.WriteI32(0);         // guide count
    e.WriteF32(0.0f);      // fade end opacity
    e.WriteU32(0);         // stored value word
    e.WriteI32(0);         // fill kind
    e.WriteI32(1);         // fill mapping
    e.WriteU8(0);          // highlight-suppression mark
    e.WriteString("");     // object id
    // One count for `OutlineList()` and one for `m_outline2`; stored points take 32 bytes each.
    e.WriteI32(0);         // outline counts
    e.WriteI32(0);
    e.WriteString("");     // layer name
    e.WriteI32(0);
    e.WriteU8(1);          // active
    e.WriteU8(0);          // hidden
    e.WriteString("");     // name, author, description
    e.WriteString("");
    e.WriteString("");
    e.WriteF64(-1.0);      // estimated cost
    // Pins the size of the figure part before the mesh is added. An empty string still costs its
    // 4-byte length. Other tests build their expected sizes on this 158.
    ASSERT_EQ(e.Size(), 158u);
    e.WriteZeros(12);      // the empty mesh record
    EXPECT_EQ(bytes, e.Data());
}

TEST(CFigureRecord, PictureFillCarriesSizeTexelsAndName) {
    FieldProbe figure;
    figure.m_fillKind = 1;
    figure.ReplaceFillPixels(Texels(6, 0.5f), 2, 3);
    figure.Rare().fillImageFile = "tex.png";
    const Bytes bytes = SaveOf(figure);
    // Rows, columns, 6 texels of 16 bytes, then the name as a length and 7 characters, then the
    // empty mesh: 285 bytes.
    ASSERT_EQ(bytes.size(), 158u + 4 + 4 + 6 * 16 + 4 + 7 + 12);
    ByteReader r(bytes);
    // Steps over the guide count, fade opacity, value word, fill kind, mapping and one-byte mark:
    // 95 + 21 = 116, where the rows begin if there are no guide points.
    r.Seek(kGuideCountAt + 4 + 4 + 4 + 4 + 4 + 1);
    EXPECT_EQ(r.ReadI32(), 2);
    EXPECT_EQ(r.ReadI32(), 3);
    EXPECT_FLOAT_EQ(r.ReadF32(), 0.5f); // texel 0: r, g, b, a
    // 12 bytes finish texel 0, and 5 x 16 pass the other five.
    r.Skip(12 + 5 * 16);
    EXPECT_EQ(r.ReadString(), "tex.png");

    // Without pixels a picture fill writes 0 and 0 and no texels; fill kind 0
    // writes none of the four fields.
    FieldProbe bare;
    bare.m_fillKind = 2;
    EXPECT_EQ(SaveOf(bare).size(), 158u + 4 + 4 + 4 + 12);
    // The pixels and the name are still in the figure; the kind alone decides whether they are
    // written.
    figure.m_fillKind = 0;
    EXPECT_EQ(SaveOf(figure).size(), 170u);
}

TEST(CFigureRecord, RoundTripKeepsEveryStoredField) {
    FieldProbe source;
    FillEveryField(source);
    source.Rare().hitPoints = {CVector(1, 1, 0)}; // not stored
    const Bytes bytes = SaveOf(source);
    // The hatch is stored as its low 32 bits and the dash count as the array's size.
    ByteReader peek(bytes);
    // The hatch sits at 19, with the dash count right behind it at 23.
    peek.Seek(19);
    EXPECT_EQ(peek.ReadU32(), 0x77u);
    EXPECT_EQ(peek.ReadU32(), 3u);

    FieldProbe read;
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r)) << r.Error();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read.m_embedded, 1);
    EXPECT_EQ(read.m_recordWord, 0u);
    EXPECT_EQ(read.m_savedFlag, 7);
    EXPECT_EQ(read.m_filled, 1);
    EXPECT_EQ(read.m_fillRgb, 0x00112233u);
    EXPECT_EQ(read.m_strokeBrush.lbColor, 0x02445566u);
    EXPECT_EQ(read.GetColourSet().strokeCopy, 0x02445566u); // the plain copy follows the brush
    EXPECT_EQ(read.m_strokeBrush.lbHatch, 0x77u);
    EXPECT_EQ(read.GetDashes(), nullptr); // the lengths are not in the file
    EXPECT_EQ(read.m_penStyle, PS_GEOMETRIC | PS_DASH);
    EXPECT_EQ(read.m_penWidth, 3);
    EXPECT_EQ(read.m_opacity, 0.625);
    EXPECT_EQ(read.m_rotation, 1.25);
    EXPECT_EQ(read.m_fadeKind, 4);
    ExpectNear(read.Rare().fadeStart, 0.1, 0.2, 0);
    ExpectNear(read.Rare().fadeEnd, 0.3, 0.4, 0);
    EXPECT_EQ(read.Rare().fadeValue, 9.5);
    ASSERT_EQ(read.Rare().fadeGuide.size(), 3u);
    ExpectNear(read.Rare().fadeGuide[1], 0.75, 0.5, 0);
    EXPECT_EQ(read.Rare().fadeGuide[1].w, 1.0);
    EXPECT_EQ(read.Rare().fadeOpacity, 0.25f);
    EXPECT_EQ(read.m_fillParam, 0xABCDu);
    EXPECT_EQ(read.m_fillKind, 3);
    EXPECT_EQ(read.m_fillMapping, 0);
    EXPECT_EQ(read.m_suppressHighlight, 1);
    // Equal texels share the pooled array.
    EXPECT_EQ(read.GetFillPixels(), source.GetFillPixels());
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(read.GetFillPixels()), 2);
    EXPECT_EQ(read.GetFillRows(), 2);
    EXPECT_EQ(read.GetFillCols(), 3);
    EXPECT_EQ(read.Rare().fillImageFile, "wood.png");
    EXPECT_EQ(read.GetId(), "o17");
    ASSERT_EQ(read.OutlineList().size(), source.OutlineList().size());
    for (std::size_t i = 0; i < read.OutlineList().size(); ++i)
        ExpectNear(read.OutlineList()[i], source.OutlineList()[i].x, source.OutlineList()[i].y, source.OutlineList()[i].z);
    ASSERT_EQ(read.m_outline2.size(), 1u);
    ExpectNear(read.m_outline2[0], 1, 2, 3);
    EXPECT_EQ(read.m_layer.name, "Walls");
    EXPECT_EQ(read.m_layer.order, 4);
    EXPECT_FALSE(read.m_layer.active);
    EXPECT_TRUE(read.m_layer.hidden);
    EXPECT_EQ(read.NameRecord().name, "wall");
    EXPECT_EQ(read.NameRecord().description, "north side");
    EXPECT_EQ(read.NameRecord().author, "kim");
    EXPECT_EQ(read.NameRecord().cost, 12.5);
    EXPECT_EQ(read.GetMesh().GetVertexCount(), 5);
    EXPECT_EQ(read.GetMesh().GetEdgeCount(), 4);
    EXPECT_EQ(MeshOutlinePolylines(read.GetMesh()).size(), 2u);
    // Written again, the figure part is the same but for the dash count (the
    // mesh record renumbers what its reader rebuilds).
    ByteWriter meshRecord;
    source.GetMesh().Save(meshRecord);
    // The mesh record comes last, so saving the mesh on its own gives the size to subtract.
    const std::size_t figurePart = bytes.size() - meshRecord.Size();
    Bytes again = SaveOf(read);
    Bytes expected = bytes;
    // The source wrote 3 here, but the read figure has no dash lengths and writes 0.
    PutI32(expected, 23, 0);
    again.resize(figurePart);
    expected.resize(figurePart);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(read.GetVertexPositions().size(), 5u);
    ExpectNear(read.GetVertexPositions()[4], 30, 1, 0);
}

TEST(CFigureRecord, DrawingVersionsDecideTheFadeBlock) {
    FieldProbe source;
    source.m_fadeKind = 4;
    source.Rare().fadeStart = CVector(0.5, 0.5, 0, 1);
    source.Rare().fadeGuide = {CVector(0.1, 0.1, 0, 1), CVector(0.9, 0.9, 0, 1)};
    source.SetId("x");
    const Bytes full = SaveOf(source);
    // Each guide point takes 16 bytes, so the two end at 95 + 4 + 32 = 131.
    const std::size_t guideEnd = kGuideCountAt + 4 + 2 * 16;

    VersionView view;
    CMesh::SetView(&view);
    struct Case {
        int version;
        std::size_t cutFrom;
        int fadeKind;
        std::size_t guides;
        double fadeX;
    } cases[] = {
        {2, guideEnd, 4, 2, 0.5},          // all of it
        {1, kGuideCountAt, 2, 0, 0.5},     // no guide points: kind 4 becomes 2
        {0, kFadeKindAt, 2, 0, 0.0},       // no fade block: the defaults stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        view.version = c.version;
        Bytes bytes = full;
        // Turns the full record into an older one by removing what that version lacks: bytes 95 to
        // 131 for version 1, 51 to 131 for version 0. The fade end opacity behind the points stays
        // in each layout.
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(c.cutFrom),
                    bytes.begin() + static_cast<std::ptrdiff_t>(guideEnd));
        FieldProbe read;
        ByteReader r(bytes);
        ASSERT_TRUE(read.Open(r)) << r.Error();
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(read.m_fadeKind, c.fadeKind);
        EXPECT_EQ(read.Rare().fadeGuide.size(), c.guides);
        EXPECT_EQ(read.Rare().fadeStart.x, c.fadeX);
        EXPECT_EQ(read.GetId(), "x");
    }
}

// Kinds 0, 1 and 3 are kept. Unknown kinds such as 7 and -1 become 2, and so does 4 when it has a
// single guide point.
TEST(CFigureRecord, FadeKindMapping) {
    struct Case {
        std::int32_t kind;
        int guides;
        int expected;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {3, 0, 3}, {7, 0, 2}, {-1, 0, 2}, {4, 1, 2}, {4, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FieldProbe source;
        // The source keeps its default kind 2, yet its points are saved, so the patched kind 4
        // finds them in the record.
        for (int i = 0; i < c.guides; ++i)
            source.Rare().fadeGuide.push_back(CVector(0.5, 0.5, 0, 1));
        Bytes bytes = SaveOf(source);
        PutI32(bytes, kFadeKindAt, c.kind);
        FieldProbe read;
        ByteReader r(bytes);
        ASSERT_TRUE(read.Open(r));
        EXPECT_EQ(read.m_fadeKind, c.expected);
    }
    // A fill kind outside 0 to 4 reads as 0: no picture fields follow.
    FieldProbe source;
    Bytes bytes = SaveOf(source);
    // 95 + 12 = 107 is the fill kind, behind the guide count, the fade opacity and the value word.
    PutI32(bytes, kGuideCountAt + 12, 9);
    FieldProbe read;
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r));
    EXPECT_EQ(read.m_fillKind, 0);
}

TEST(CFigureRecord, OmittedOutlineWritesAnEmptyMesh) {
    OmitsOutline source;
    source.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(5, 5, 0)}});
    ASSERT_FALSE(source.OutlineList().empty());
    const Bytes bytes = SaveOf(source);
    // This is the size of a default record, so both outline counts are 0 as well.
    ASSERT_EQ(bytes.size(), 170u);
    EXPECT_EQ(Bytes(bytes.end() - 12, bytes.end()), Bytes(12, 0));
    FieldProbe read;
    // The reader starts with a mesh of its own, to show that an empty record replaces it.
    read.SetMeshFromPolylines({{CVector(1, 1, 0), CVector(2, 2, 0)}});
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r));
    EXPECT_TRUE(read.OutlineList().empty());
    EXPECT_EQ(read.GetMesh().GetVertexCount(), 0);
}

TEST(CFigureRecord, LegacyLayoutKeepsMappingFileNameAndMesh) {
    for (std::int32_t mapping : {0, 1}) {
        SCOPED_TRACE(mapping);
        ByteWriter w;
        w.WriteZeros(431);
        w.WriteI32(mapping);
        w.WriteZeros(5);
        w.WriteI32(2); // two skipped entries
        w.WriteZeros(32);
        // The name is in the record when the mapping is not 1. Reading it in the other case would
        // shift each field after it.
        if (mapping != 1) w.WriteString("old.bmp");
        w.WriteZeros(32);
        // The counts 1 and 2 cover the three 32-byte points that follow. The reader passes over
        // them, since the outline must end up empty.
        w.WriteI32(1);
        w.WriteI32(2);
        w.WriteZeros(3 * 32);
        w.WriteString("layer");
        w.WriteZeros(6);
        for (const char* s : {"a", "bb", "ccc"})
            w.WriteString(s);
        w.WriteZeros(8);
        w.WriteZeros(12); // an empty older mesh record
        const std::size_t end = w.Size();
        // With bytes left behind the record, reading too far would not fail by itself; the
        // position check catches it.
        w.WriteU32(0xDEADBEEF); // whatever follows the record

        FieldProbe figure;
        figure.Rare().fillImageFile = "before.png";
        figure.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(5, 5, 0)}});
        const Bytes bytes = w.Take();
        ByteReader r(bytes);
        ASSERT_TRUE(figure.OpenLegacy(r)) << r.Error();
        EXPECT_EQ(r.Position(), end);
        EXPECT_EQ(figure.m_fillMapping, mapping);
        EXPECT_EQ(figure.Rare().fillImageFile, mapping != 1 ? "old.bmp" : "");
        EXPECT_EQ(figure.GetMesh().GetVertexCount(), 0);
        EXPECT_TRUE(figure.OutlineList().empty());
    }
}

TEST(CFigureRecord, EveryCutRecordFailsAndLeavesTheResetFigure) {
    FieldProbe source;
    FillEveryField(source);
    const Bytes bytes = SaveOf(source);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        FieldProbe read;
        // Old pixels and an old id show that a failed read drops previous state too. A cut inside
        // the mesh also has to undo the figure fields already read.
        read.ReplaceFillPixels(Texels(4, 9.0f), 2, 2);
        read.SetId("before");
        ByteReader r(bytes.data(), n);
        ASSERT_FALSE(read.Open(r));
        EXPECT_TRUE(r.Failed());
        ExpectReset(read);
    }
}

TEST(CFigureRecord, DamagedCountsFailCleanly) {
    FieldProbe source;
    source.m_fillKind = 1;
    source.ReplaceFillPixels(Texels(6, 0.0f), 2, 3);
    source.SetId("id");
    source.OutlineList() = {CVector(0, 0, 0)};
    source.Rare().fadeGuide = {CVector(0.5, 0.5, 0, 1)};
    const Bytes bytes = SaveOf(source);
    // With one guide point and an empty file name, the rows are at 132, columns at 136, id at 240,
    // outline counts at 246 and layer name at 286.
    const std::size_t rowsAt = kGuideCountAt + 4 + 16 + 4 + 4 + 4 + 4 + 1;
    const std::size_t colsAt = rowsAt + 4;
    const std::size_t idAt = colsAt + 4 + 6 * 16 + 4;
    const std::size_t outlineAt = idAt + 4 + 2;
    const std::size_t layerAt = outlineAt + 8 + 32;
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t value;
        const char* error;
    } cases[] = {
        {"negative guide count", kGuideCountAt, -1, "negative"},
        {"huge guide count", kGuideCountAt, 0x7FFFFFFF, "past the end"},
        {"negative rows", rowsAt, -2, "negative"},
        {"negative cols", colsAt, -3, "negative"},
        {"huge rows", rowsAt, 0x7FFFFFFF, "past the end"},
        {"rows x cols beyond 32 bits", rowsAt, 0x10000, "past the end"},
        {"negative id length", idAt, -1, "text"},
        {"huge id length", idAt, 0x7FFFFFFF, "text"},
        {"negative outline count", outlineAt, -1, "negative"},
        {"huge outline count", outlineAt, 0x7FFFFFFF, "past the end"},
        {"negative layer name length", layerAt, -5, "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = bytes;
        PutI32(damaged, c.at, c.value);
        // 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits and would look like an empty
        // picture. The case is picked by its text: if the two strings differ, the columns stay 3
        // and the case still passes without testing the overflow.
        if (std::string(c.what) == "rows x cols beyond 32 bits") PutI32(damaged, colsAt, 0x10000);
        FieldProbe read;
        read.ReplaceFillPixels(Texels(4, 9.0f), 2, 2);
        ByteReader r(damaged);
        ASSERT_FALSE(read.Open(r));
        EXPECT_NE(r.Error().find(c.error), std::string::npos) << r.Error();
        ExpectReset(read);
    }
    // The figure read from the undamaged bytes is whole.
    FieldProbe read;
    ByteReader r(bytes);
    EXPECT_TRUE(read.Open(r)) << r.Error();
}

TEST(CFigureRecord, GuidePointsBeyondAMillionArePassedOver) {
    FieldProbe source;
    source.m_fadeKind = 4;
    // The last three points exceed the limit. Their 48 bytes must still be consumed, or the id
    // behind them would be misread.
    source.Rare().fadeGuide.assign(1000003, CVector(0.25, 0.75, 0, 1));
    source.SetId("after");
    const Bytes bytes = SaveOf(source);
    FieldProbe read;
    ByteReader r(bytes);
    ASSERT_TRUE(read.Open(r)) << r.Error();
    EXPECT_EQ(read.Rare().fadeGuide.size(), 1000000u);
    EXPECT_EQ(read.GetId(), "after");
    EXPECT_TRUE(r.AtEnd());
}

TEST(CFigureRecord, LegacyDamagedCountsFail) {
    ByteWriter w;
    w.WriteZeros(431);
    w.WriteI32(1);
    w.WriteZeros(5);
    w.WriteI32(-1);
    // Leaves bytes to read after the count, so the failure comes from its sign and not from the
    // end of the data.
    w.WriteZeros(64);
    const Bytes bytes = w.Take();
    FieldProbe figure;
    ByteReader r(bytes);
    EXPECT_FALSE(figure.OpenLegacy(r));
    EXPECT_NE(r.Error().find("negative"), std::string::npos);
    ExpectReset(figure);
}
