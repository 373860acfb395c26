/*
 * Checks how PrintSettings is stored as a tagged binary block and how its values turn into paper
 * sizes, page rectangles and printer defaults. The storage tests write a record, patch or cut its
 * bytes, read it back and compare field by field with a record on which the expected repairs were
 * made by hand. A block that is absent leaves the reader where it was, while one that fits but
 * cannot be read is stepped over. The last test works on the application's shared printer defaults
 * and has to reset them around its cases.
 */
#include "drawing/page/PrintSettings.h"

#include "platform/print_service.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(const PrintSettings& s) {
    ByteWriter w;
    s.WriteBlock(w);
    return w.Take();
}

// A block as an older writer left it: the version patched and the payload
// cut to the given length (the length word says so too).
Bytes OlderBlock(const PrintSettings& s, std::int32_t version, std::uint32_t payload) {
    // The block is a four-byte tag, a four-byte length and then the payload, whose first word is
    // the version; hence offsets 4 and 8.
    Bytes b = Written(s);
    std::memcpy(&b[4], &payload, 4);
    std::memcpy(&b[8], &version, 4);
    // The length does not count the tag and itself, so a payload of 88 leaves 96 bytes.
    b.resize(8 + payload);
    return b;
}

// Payload bytes that hold the fields up to each version.
constexpr std::uint32_t kPayloadV1 = 88, kPayloadV2 = 92, kPayloadV3 = 96, kPayloadV4 = 108, kPayloadV5 = 128;

// Version 6 has the same 128 payload bytes as version 5; what changed is the meaning of the
// drawing scale. Reading starts from default settings, so a field that ReadBlock leaves alone
// shows its default in the result.
PrintSettings ReadBack(const Bytes& bytes, bool* ok = nullptr) {
    PrintSettings s;
    ByteReader r(bytes);
    const bool read = PrintSettings::ReadBlock(s, r);
    if (ok) *ok = read;
    return s;
}

// Apart from paperHeight, each field differs from its default, so one that is lost on the way
// shows up. The values are also within the accepted ranges, since reading would otherwise repair
// them, and the four margins differ so that swapped indexes are noticed. Give a new field an
// unusual value here too.
PrintSettings Unusual() {
    PrintSettings s;
    s.paperCode = 8;
    s.paperWidth = 420;
    s.paperHeight = 297;
    s.orientation = PrintSettings::kLandscape;
    s.margins[0] = 1, s.margins[1] = 2, s.margins[2] = 3, s.margins[3] = 4;
    s.fitToPage = false;
    s.scalePaper = 2;
    s.scaleDrawing = 7;
    s.printRange = 1;
    s.centerOnPage = false;
    s.colourMode = PrintSettings::kBlackLines;
    s.pdfCmyk = true;
    s.severalPages = true;
    s.overlap = 25;
    s.showPage = true;
    s.pageCenterX = -120.5;
    s.pageCenterY = 33.25;
    return s;
}

// Compares the fields exactly, unlike operator==, which lets small differences in lengths and
// scales pass. A new field has to be added here or the storage tests will not notice it.
void ExpectSameFields(const PrintSettings& a, const PrintSettings& b) {
    EXPECT_EQ(a.paperCode, b.paperCode);
    EXPECT_EQ(a.paperWidth, b.paperWidth);
    EXPECT_EQ(a.paperHeight, b.paperHeight);
    EXPECT_EQ(a.orientation, b.orientation);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.margins[i], b.margins[i]) << i;
    EXPECT_EQ(a.fitToPage, b.fitToPage);
    EXPECT_EQ(a.scalePaper, b.scalePaper);
    EXPECT_EQ(a.scaleDrawing, b.scaleDrawing);
    EXPECT_EQ(a.printRange, b.printRange);
    EXPECT_EQ(a.centerOnPage, b.centerOnPage);
    EXPECT_EQ(a.colourMode, b.colourMode);
    EXPECT_EQ(a.pdfCmyk, b.pdfCmyk);
    EXPECT_EQ(a.severalPages, b.severalPages);
    EXPECT_EQ(a.overlap, b.overlap);
    EXPECT_EQ(a.showPage, b.showPage);
    EXPECT_EQ(a.pageCenterX, b.pageCenterX);
    EXPECT_EQ(a.pageCenterY, b.pageCenterY);
}

TEST(PrintSettingsTest, DefaultBlockIsTheExact136Bytes) {
    ByteWriter expected;
    for (char c : {'1', 'S', 'G', 'P'})
        expected.WriteU8(static_cast<std::uint8_t>(c));
    // Counts the bytes after this word: 8 + 128 makes the 136 of the whole block.
    expected.WriteU32(128);
    // The version opens the payload. Flags and choices below take four bytes each, lengths and
    // scales eight.
    expected.WriteI32(6);
    expected.WriteI32(9);
    expected.WriteF64(210);
    expected.WriteF64(297);
    expected.WriteI32(0);
    for (int i = 0; i < 4; ++i)
        expected.WriteF64(10);
    expected.WriteI32(1);  // fit to page
    expected.WriteF64(1);
    expected.WriteF64(1);
    expected.WriteI32(0);  // print range
    expected.WriteI32(1);  // centre on page
    expected.WriteI32(0);  // colour mode
    expected.WriteI32(0);  // CMYK
    expected.WriteI32(0);  // several pages
    expected.WriteF64(10); // overlap
    expected.WriteI32(0);  // show page
    expected.WriteF64(0);
    expected.WriteF64(0);
    const Bytes bytes = Written(PrintSettings{});
    ASSERT_EQ(bytes.size(), PrintSettings::kBlockSize);
    EXPECT_EQ(bytes, expected.Data());
}

TEST(PrintSettingsTest, EveryFieldRoundTripsAndTheFileEndsAfterTheBlock) {
    const PrintSettings s = Unusual();
    Bytes bytes = Written(s);
    bytes.push_back(0xAB); // what follows belongs to the caller
    PrintSettings read;
    ByteReader r(bytes);
    ASSERT_TRUE(PrintSettings::ReadBlock(read, r));
    // One byte short of the end: the reader stops after the block and leaves the extra byte
    // unread.
    EXPECT_EQ(r.Position(), PrintSettings::kBlockSize);
    EXPECT_TRUE(r.Ok());
    ExpectSameFields(read, s);
}

// Blocks that are missing, foreign or do not fit: nothing read, the position
// back where the block would have started.
TEST(PrintSettingsTest, BlocksThatAreNotThereLeaveThePositionAndTheSettings) {
    const Bytes good = Written(Unusual());
    // Changes just the length word and keeps all 136 bytes. A length of 129 therefore asks for one
    // byte more than there is, and 3 cannot even hold the version. With 0xFFFFFFFF, adding the 8
    // header bytes in 32 bits would wrap round to 7 and seem to fit.
    auto withLength = [&](std::uint32_t n) {
        Bytes b = good;
        std::memcpy(&b[4], &n, 4);
        return b;
    };
    Bytes foreign = good;
    std::memcpy(foreign.data(), "1LCL", 4);
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"nothing", {}},
        {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
        {"foreign tag", foreign},
        {"length 3", withLength(3)},
        {"length 0", withLength(0)},
        {"length past the end", withLength(129)},
        {"length near 4 GiB", withLength(0xFFFFFFFFu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With data in front, going back to the start of the block (3) can be told from going back
        // to the start of the file (0).
        Bytes file = {1, 2, 3}; // the block starts after other data
        file.insert(file.end(), c.block.begin(), c.block.end());
        ByteReader r(file);
        ASSERT_TRUE(r.Seek(3));
        // Starts from unusual values, because a reset to the defaults would go unnoticed on a
        // default record.
        PrintSettings s = Unusual();
        EXPECT_FALSE(PrintSettings::ReadBlock(s, r));
        EXPECT_EQ(r.Position(), 3u);
        // Trying to read past the end, as with seven bytes, must not leave the reader in a failed
        // state, since the caller goes on with it.
        EXPECT_TRUE(r.Ok());
        ExpectSameFields(s, Unusual());
    }
}

// A block that fits but whose payload does not hold a record: false, the
// settings kept, the file past the block.
TEST(PrintSettingsTest, UnreadableRecordsAreSkippedWhole) {
    const PrintSettings s = Unusual();
    // Versions below 1 are refused even at full length. The others are too short for the fields
    // that every version has: 87 bytes cut into the last of them, the centre flag.
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"version 0", OlderBlock(s, 0, kPayloadV5)},
        {"version -1", OlderBlock(s, -1, kPayloadV5)},
        {"version cut", OlderBlock(s, 6, 4)}, // the version, nothing more
        {"first fields cut", OlderBlock(s, 6, kPayloadV1 - 1)},
        {"version 1 cut", OlderBlock(s, 1, kPayloadV1 - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings read;
        // Neither the default 9 nor the 8 in the block, so both a reset and a partly applied
        // record would show.
        read.paperCode = 42;
        ByteReader r(c.block);
        EXPECT_FALSE(PrintSettings::ReadBlock(read, r));
        EXPECT_EQ(r.Position(), c.block.size());
        EXPECT_EQ(read.paperCode, 42);
    }
}

// Fields added by later versions: an older version has them at their
// defaults, and a payload cut inside a group keeps that field and the rest of
// the group at theirs.
TEST(PrintSettingsTest, OlderVersionsAndCutGroupsKeepTheLaterFieldsAtTheirDefaults) {
    const PrintSettings s = Unusual();
    const PrintSettings d;
    struct Case {
        const char* name;
        std::int32_t version;
        std::uint32_t payload;
        std::function<void(PrintSettings&)> expect; // from s with the defaults put back
    };
    // Here from is the first version whose additions the block lacks. The conditions build on each
    // other: with 4, colour mode and CMYK stay as stored, while several pages, overlap and the
    // page frame go back to their defaults and the drawing scale turns from 7 into 70.
    auto later = [&](PrintSettings& e, int from) {
        if (from <= 2) e.colourMode = d.colourMode;
        if (from <= 3) e.pdfCmyk = d.pdfCmyk;
        if (from <= 4) e.severalPages = d.severalPages, e.overlap = d.overlap;
        if (from <= 5) e.showPage = d.showPage, e.pageCenterX = d.pageCenterX, e.pageCenterY = d.pageCenterY;
        if (from <= 6) e.scaleDrawing *= 10; // the older scale
    };
    const Case cases[] = {
        {"version 1", 1, kPayloadV1, [&](PrintSettings& e) { later(e, 2); }},
        {"version 2", 2, kPayloadV2, [&](PrintSettings& e) { later(e, 3); }},
        {"version 3", 3, kPayloadV3, [&](PrintSettings& e) { later(e, 4); }},
        {"version 4", 4, kPayloadV4, [&](PrintSettings& e) { later(e, 5); }},
        {"version 5", 5, kPayloadV5, [&](PrintSettings& e) { later(e, 6); }},
        {"cut in colour mode", 6, kPayloadV1 + 2, [&](PrintSettings& e) {
             later(e, 2);
             // Takes back the factor of ten from later(): the scale follows the version number,
             // which is 6 here, and not the length of the payload.
             e.scaleDrawing = s.scaleDrawing;
         }},
        {"cut in the overlap", 6, kPayloadV3 + 4 + 5, [&](PrintSettings& e) {
             // The payload of 96 + 4 + 5 bytes holds the several pages flag and five of the eight
             // overlap bytes. The flag therefore keeps its stored value, which is why later() does
             // not fit here.
             e.overlap = d.overlap;
             e.showPage = d.showPage, e.pageCenterX = d.pageCenterX, e.pageCenterY = d.pageCenterY;
         }},
        {"cut in centre y", 6, kPayloadV5 - 1, [&](PrintSettings& e) { e.pageCenterY = d.pageCenterY; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block = OlderBlock(s, c.version, c.payload);
        ByteReader r(block);
        PrintSettings read;
        EXPECT_TRUE(PrintSettings::ReadBlock(read, r));
        EXPECT_EQ(r.Position(), block.size());
        PrintSettings expected = s;
        c.expect(expected);
        ExpectSameFields(read, expected);
    }
}

TEST(PrintSettingsTest, OlderScalesReadTenTimesTheDrawingSide) {
    PrintSettings s;
    s.scaleDrawing = 5;
    EXPECT_EQ(ReadBack(OlderBlock(s, 5, kPayloadV5)).scaleDrawing, 50.0);
    EXPECT_EQ(ReadBack(Written(s)).scaleDrawing, 5.0);
    // A scale repaired to 1 : 1 first, then taken as an older one.
    s.scaleDrawing = 0;
    // The order shows in the result: 0 becomes 1 : 1 and then 1 : 10. Multiplying first would
    // leave 0, and the repair would then end at 1 : 1.
    const PrintSettings repaired = ReadBack(OlderBlock(s, 5, kPayloadV5));
    EXPECT_EQ(repaired.scalePaper, 1.0);
    EXPECT_EQ(repaired.scaleDrawing, 10.0);
}

TEST(PrintSettingsTest, ValuesOutOfRangeAreRepaired) {
    // NaN makes every ordered comparison false, so a check written as "too small or too large"
    // would let it through; the NaN cases guard against that.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(PrintSettings&)> damage;
        std::function<void(PrintSettings&)> repair; // on the undamaged record
    };
    // One bad side resets both sides and the code together, so that the code still fits the size.
    // With a width of 6000 the good height of 297 and the A3 code 8 are given up as well.
    auto a4 = [&](PrintSettings& e) {
        e.paperWidth = 210, e.paperHeight = 297, e.paperCode = 9;
    };
    // The repair names all that changes, which can be more than the damaged field. The two scales
    // fall back as a pair, as do the two centre coordinates, whereas a margin is replaced on its
    // own by 10.
    const Case cases[] = {
        {"width 6000", [](PrintSettings& s) { s.paperWidth = 6000; }, a4},
        {"height 1", [](PrintSettings& s) { s.paperHeight = 1; }, a4},
        {"width NaN", [&](PrintSettings& s) { s.paperWidth = nan; }, a4},
        {"orientation 3", [](PrintSettings& s) { s.orientation = 3; }, [](PrintSettings& e) { e.orientation = 0; }},
        {"orientation -1", [](PrintSettings& s) { s.orientation = -1; }, [](PrintSettings& e) { e.orientation = 0; }},
        {"margin -3", [](PrintSettings& s) { s.margins[1] = -3; }, [](PrintSettings& e) { e.margins[1] = 10; }},
        {"margin 501", [](PrintSettings& s) { s.margins[3] = 501; }, [](PrintSettings& e) { e.margins[3] = 10; }},
        {"margin NaN", [&](PrintSettings& s) { s.margins[0] = nan; }, [](PrintSettings& e) { e.margins[0] = 10; }},
        {"scale paper 0", [](PrintSettings& s) { s.scalePaper = 0; },
         [](PrintSettings& e) { e.scalePaper = 1, e.scaleDrawing = 1; }},
        {"scale drawing -2", [](PrintSettings& s) { s.scaleDrawing = -2; },
         [](PrintSettings& e) { e.scalePaper = 1, e.scaleDrawing = 1; }},
        {"scale paper infinite", [&](PrintSettings& s) { s.scalePaper = inf; },
         [](PrintSettings& e) { e.scalePaper = 1, e.scaleDrawing = 1; }},
        {"print range 2", [](PrintSettings& s) { s.printRange = 2; }, [](PrintSettings& e) { e.printRange = 0; }},
        {"colour mode 3", [](PrintSettings& s) { s.colourMode = 3; }, [](PrintSettings& e) { e.colourMode = 0; }},
        {"overlap 250", [](PrintSettings& s) { s.overlap = 250; }, [](PrintSettings& e) { e.overlap = 10; }},
        {"overlap NaN", [&](PrintSettings& s) { s.overlap = nan; }, [](PrintSettings& e) { e.overlap = 10; }},
        {"centre x 1e12", [](PrintSettings& s) { s.pageCenterX = 1e12; },
         [](PrintSettings& e) { e.pageCenterX = 0, e.pageCenterY = 0; }},
        {"centre y NaN", [&](PrintSettings& s) { s.pageCenterY = nan; },
         [](PrintSettings& e) { e.pageCenterX = 0, e.pageCenterY = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings damaged = Unusual();
        c.damage(damaged);
        bool ok = false;
        const PrintSettings read = ReadBack(Written(damaged), &ok);
        // A repaired value does not count as a failed read.
        EXPECT_TRUE(ok);
        PrintSettings expected = Unusual();
        c.repair(expected);
        ExpectSameFields(read, expected);
    }
    // Values at the edges stay.
    PrintSettings edge;
    // 5000, 0, 500 and 100 are themselves accepted. The centre has to stay below 1e12, which was
    // repaired above. The code stays 9 although the width is no longer that of A4: reading does
    // not compare the two.
    edge.paperWidth = 5000, edge.margins[0] = 0, edge.margins[2] = 500, edge.overlap = 100;
    edge.pageCenterX = 9.99e11;
    ExpectSameFields(ReadBack(Written(edge)), edge);
}

TEST(PrintSettingsTest, EqualityToleratesRoundingOfLengthsAndScales) {
    const PrintSettings base = Unusual();
    // The cases put the tolerance between 5e-10 and 2e-9 for lengths and between 5e-13 and 2e-12
    // for scales; codes and flags must match exactly. Such equality does not carry over from one
    // pair to the next: four steps of 5e-10 are each equal to their neighbour, but the ends are
    // 2e-9 apart and differ.
    const struct {
        const char* name;
        std::function<void(PrintSettings&)> change;
        bool equal;
    } cases[] = {
        {"margin by 5e-10", [](PrintSettings& s) { s.margins[2] += 5e-10; }, true},
        {"margin by 2e-9", [](PrintSettings& s) { s.margins[2] += 2e-9; }, false},
        {"centre by 5e-10", [](PrintSettings& s) { s.pageCenterY += 5e-10; }, true},
        {"overlap by 2e-9", [](PrintSettings& s) { s.overlap += 2e-9; }, false},
        {"scale by 5e-13", [](PrintSettings& s) { s.scaleDrawing += 5e-13; }, true},
        {"scale by 2e-12", [](PrintSettings& s) { s.scalePaper += 2e-12; }, false},
        {"code", [](PrintSettings& s) { s.paperCode = -1; }, false},
        {"show page", [](PrintSettings& s) { s.showPage = false; }, false},
        {"CMYK", [](PrintSettings& s) { s.pdfCmyk = false; }, false},
        {"width NaN", [](PrintSettings& s) { s.paperWidth = std::nan(""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings other = base;
        c.change(other);
        EXPECT_EQ(other == base, c.equal);
        EXPECT_EQ(base == other, c.equal);
    }
}

TEST(PrintSettingsTest, PaperSizeFollowsTheOrientation) {
    // Automatic (0) follows the flag and not the order in which the sides were stored, so 297 x
    // 210 with the flag off comes out upright. With 1, 2 and the unknown value 7 the flag has no
    // effect.
    const struct {
        double width, height;
        int orientation;
        bool landscapeWhenAutomatic;
        double expectWidth, expectHeight;
    } cases[] = {
        {210, 297, 0, false, 210, 297}, {210, 297, 0, true, 297, 210}, {297, 210, 0, false, 210, 297},
        {297, 210, 1, true, 210, 297},  {210, 297, 2, false, 297, 210}, {210, 297, 7, true, 210, 297},
    };
    for (const auto& c : cases) {
        PrintSettings s;
        s.paperWidth = c.width, s.paperHeight = c.height, s.orientation = c.orientation;
        double w = 0, h = 0;
        s.PaperSize(c.landscapeWhenAutomatic, w, h);
        EXPECT_EQ(w, c.expectWidth) << c.orientation << c.landscapeWhenAutomatic;
        EXPECT_EQ(h, c.expectHeight) << c.orientation << c.landscapeWhenAutomatic;
    }
}

TEST(PrintSettingsTest, ToPaperScalesByPaperOverDrawing) {
    PrintSettings s;
    s.scalePaper = 1, s.scaleDrawing = 50;
    EXPECT_DOUBLE_EQ(s.ToPaper(1000), 20.0);
    s.scalePaper = 2, s.scaleDrawing = 1;
    EXPECT_EQ(s.ToPaper(3), 6.0);
    // A zero drawing side must not be divided by. The whole scale is dropped, including the paper
    // side of 2, so 3 stays 3 and does not become 6.
    s.scaleDrawing = 0;
    EXPECT_EQ(s.ToPaper(3), 3.0);
}

TEST(PrintSettingsTest, PlacementCentresThePageAndInsetsTheMargins) {
    double page[4], printable[4];
    // A5 with margins of 150 mm: nothing is left, so the whole page prints.
    PrintSettings a5;
    a5.paperWidth = 148, a5.paperHeight = 210;
    for (double& m : a5.margins)
        m = 150;
    // Half of 148 x 210 on each side of the default centre (0, 0).
    a5.Placement(1.0, page, printable);
    EXPECT_EQ(std::vector<double>(page, page + 4), (std::vector<double>{-74, -105, 74, 105}));
    EXPECT_EQ(std::vector<double>(printable, printable + 4), std::vector<double>(page, page + 4));

    // A4 landscape at 1 : 2 about (100, 50): the page covers twice the paper.
    PrintSettings a4;
    a4.orientation = PrintSettings::kLandscape;
    a4.scaleDrawing = 2;
    // At 1 : 2 the landscape sheet of 297 x 210 covers 594 x 420, so x runs from 100 - 297 to 100
    // + 297. The margins double too: 10 moves the left edge from -197 to -177 and 30 the right
    // edge from 397 to 337. In y, margin 3 is taken off the low end (-160 + 80) and margin 1 off
    // the high end (260 - 40).
    a4.margins[0] = 10, a4.margins[1] = 20, a4.margins[2] = 30, a4.margins[3] = 40;
    a4.pageCenterX = 100, a4.pageCenterY = 50;
    a4.Placement(1.0, page, printable);
    EXPECT_EQ(std::vector<double>(page, page + 4), (std::vector<double>{-197, -160, 397, 260}));
    EXPECT_EQ(std::vector<double>(printable, printable + 4), (std::vector<double>{-177, -80, 337, 220}));

    // A unit that gives no positive paper length counts as 1.
    PrintSettings plain;
    // With the unit taken as 1 the A4 page starts at -210 / 2, and the default margin of 10 moves
    // the printable area to -95.
    plain.Placement(-5.0, page, printable);
    EXPECT_EQ(page[0], -105.0);
    EXPECT_EQ(printable[0], -95.0);
}

// The stored paper and orientation reach the application's printer, which
// starts as A4 portrait at 600 dpi.
TEST(PrintSettingsTest, ApplyPrinterOrientationHandsPaperAndOrientationToThePrinter) {
    struct Case {
        const char* name;
        int code;
        double width, height;
        int orientation;
        bool hint;
        int wantCode;
        double wantWidth, wantHeight;
        bool wantLandscape;
    };
    // A landscape sheet keeps its upright sides, and only the flag tells the printer to turn it. A
    // custom size is rounded to tenths, with the short side as the width, and is reported with
    // code 0. Code 0 in the settings leaves the printer's own paper, so 500 x 600 is ignored. The
    // hint counts only for automatic orientation.
    const Case cases[] = {
        {"a paper code", 8, 297, 420, PrintSettings::kLandscape, false, 8, 297, 420, true},
        {"custom, in tenths of a mm", -1, 123.46, 80.04, PrintSettings::kPortrait, true, 0, 80.0, 123.5, false},
        {"printer's paper", 0, 500, 600, PrintSettings::kPortrait, false, 9, 210, 297, false},
        {"automatic, wide", 9, 210, 297, PrintSettings::kAutomatic, true, 9, 210, 297, true},
        {"automatic, tall", 9, 210, 297, PrintSettings::kAutomatic, false, 9, 210, 297, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer defaults outlive a case. Without the reset, the printer's paper case would
        // find the custom sheet of the case before it instead of A4.
        ResetPrinterDefaults();
        PrintSettings settings;
        settings.paperCode = c.code;
        settings.paperWidth = c.width;
        settings.paperHeight = c.height;
        settings.orientation = c.orientation;
        settings.ApplyPrinterOrientation(c.hint);
        PrinterDefaults printer;
        ASSERT_TRUE(GetPrinterDeviceDefaults(printer));
        EXPECT_EQ(printer.paperCode, c.wantCode);
        EXPECT_DOUBLE_EQ(printer.paperWidth, c.wantWidth);
        EXPECT_DOUBLE_EQ(printer.paperHeight, c.wantHeight);
        EXPECT_EQ(printer.landscape, c.wantLandscape);
    }
    // Without a printer nothing happens.
    PrinterDefaults none;
    none.exists = false;
    // Replaces the printer for the whole application, so the reset at the end is needed for tests
    // that run later.
    SelectPrinter(none);
    PrintSettings landscape;
    landscape.orientation = PrintSettings::kLandscape;
    landscape.ApplyPrinterOrientation(true);
    PrinterDefaults printer;
    EXPECT_FALSE(GetPrinterDeviceDefaults(printer));
    ResetPrinterDefaults();
}

} // namespace
