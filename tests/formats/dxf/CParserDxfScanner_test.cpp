// The DXF scanner: token boundaries of the record patterns and the storage
// step into the value tables.

#include "formats/dxf/CParserDxf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <clocale>
#include <string>
#include <vector>

namespace {

// Works on the caller's scanner, so that a test can look at its start condition or tables
// afterwards. Loading the text comes first and resets the condition left by an earlier text. Scan
// returns 0 at the end; that 0 stops the loop and is not put in the list.
std::vector<int> Tokens(CParserDxf& scanner, const std::string& text) {
    scanner.RestartScanner(text);
    std::vector<int> tokens;
    for (int token = scanner.Scan(); token != 0; token = scanner.Scan())
        tokens.push_back(token);
    return tokens;
}

// Uses a new scanner, for cases in which nothing may depend on an earlier text.
std::vector<int> Tokens(const std::string& text) {
    CParserDxf scanner;
    return Tokens(scanner, text);
}

// Ends each line with a newline, the last one included. A case that needs a last line without its
// end has to append that piece by hand, as with "20\n2".
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

// The codes are padded with blanks to three columns, the common layout of DXF files. The record
// splits in two: everything through the AcDbEntity marker is the common group, and the AcDbLine
// marker opens the line's own data.
const std::string kLine = Lines({"  0", "LINE", "  5", "2A", "  8", "Walls", "100", "AcDbEntity", "100", "AcDbLine",
                                 " 10", "1.5", " 20", "2.5", " 30", "0", " 11", "4", " 21", "5", " 31", "0"});

} // namespace

// Checks which tokens a text gives, not the values stored. Several cases are pairs that differ in
// one pair of lines: AcDbCircle data alone is a circle, but with an AcDbArc part behind it the
// whole is one arc token; six pairs make a class, and a 91 among them makes none.
TEST(CParserDxfScanner, RecordsBecomeTheirTokens) {
    const struct {
        const char* what;
        std::string text;
        // An empty list means that the text is consumed without any token, as for the ELLIPSE. In
        // the unknown section the first ENDSEC is swallowed with it, so just the second one comes
        // out as kDxfSectionEnd.
        std::vector<int> tokens;
    } cases[] = {
        {"a line", kLine, {kDxfEntityCmnGroup, kDxfLineEntry}},
        {"codes left-aligned", Lines({"0", "LINE", "8", "Walls", "100", "AcDbEntity", "100", "AcDbLine", "10", "1.5",
                                      "20", "2.5", "30", "0", "11", "4", "21", "5", "31", "0"}),
         {kDxfEntityCmnGroup, kDxfLineEntry}},
        {"CR LF lines", [] {
             // Derives the CR LF text from kLine instead of spelling it out, so both cases hold
             // the same record and must give the same tokens.
             std::string crlf;
             for (char c : kLine)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }(),
         {kDxfEntityCmnGroup, kDxfLineEntry}},
        {"a lower-case keyword", Lines({"  0", "line", "  8", "0", "100", "AcDbLine", " 10", "1"}),
         {kDxfEntityCmnGroup, kDxfLineEntry}},
        {"a POINT skipped whole, a POLYLINE, a VERTEX, a SEQEND",
         Lines({"0", "POINT", "8", "0", "10", "1", "0", "POLYLINE", "8", "0", "66", "1", "0", "VERTEX", "8", "0", "100",
                "AcDbVertex", "100", "AcDb2dVertex", "10", "1", "0", "SEQEND"}),
         {kDxfEntityCmnGroup, kDxfPolylineEntry, kDxfEntityCmnGroup, kDxfVertexEntry, kDxfEntityCmnGroup}},
        {"an ELLIPSE skipped whole", Lines({"0", "ELLIPSE", "8", "0", "100", "AcDbEllipse", "10", "0"}), {}},
        {"an ATTRIB", Lines({"0", "ATTRIB", "8", "0", "100", "AcDbText", "1", "x", "100", "AcDbAttribute", "2", "T"}),
         {kDxfEntityCmnGroup, kDxfTextEntry}},
        {"release 12 entities", Lines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"}),
         {kDxfEntityCmnGroup, kDxfLineEntry}},
        {"a release 12 layer", Lines({"0", "LAYER", "2", "Walls", "70", "0", "62", "1"}),
         {kDxfTableCmnGroup, kDxfLayerEntry}},
        {"an unknown section, whole", Lines({"0", "SECTION", "2", "THUMBNAILIMAGE", "90", "3", "310", "0A0B0C", "0",
                                             "ENDSEC", "0", "ENDSEC"}),
         {kDxfSectionEnd}},
        {"sections", Lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "0",
                            "SECTION", "2", "TABLES", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0",
                            "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "SECTION", "2", "OBJECTS", "0", "EOF"}),
         {kDxfHeaderStart, kDxfHeaderVar, kDxfSectionEnd, kDxfTableStart, kDxfSectionEnd, kDxfBlockStart,
          kDxfSectionEnd, kDxfEntityStart, kDxfSectionEnd, kDxfObjectsStart}},
        {"a class of six pairs", Lines({"0", "CLASS", "1", "A", "2", "B", "3", "C", "90", "0", "280", "0", "281", "0"}),
         {kDxfClassEntry}},
        {"a class with a 91 among its pairs", Lines({"0", "CLASS", "1", "A", "2", "B", "3", "C", "90", "0", "91", "0",
                                                     "280", "0", "281", "0"}),
         {}},
        {"a table and its records", Lines({"0", "TABLE", "2", "LAYER", "5", "2", "100", "AcDbSymbolTable", "70", "1", "0",
                                           "LAYER", "5", "10", "100", "AcDbSymbolTableRecord", "100",
                                           "AcDbLayerTableRecord", "2", "Walls", "70", "0", "62", "7", "6",
                                           "CONTINUOUS", "0", "ENDTAB"}),
         {kDxfTableEntry, kDxfTableCmnGroup, kDxfLayerEntry, kDxfTableEnd}},
        {"an arc", Lines({"100", "AcDbCircle", "10", "1", "20", "2", "40", "3", "100", "AcDbArc", "50", "0", "51", "90"}),
         {kDxfArcEntry}},
        {"a circle", Lines({"100", "AcDbCircle", "10", "1", "20", "2", "40", "3"}), {kDxfCircleEntry}},
        {"a rotated dimension", Lines({"100", "AcDbAlignedDimension", "100", "AcDbRotatedDimension", "13", "1"}),
         {kDxfLrDimensionEntry}},
        {"an aligned dimension", Lines({"100", "AcDbAlignedDimension", "13", "1"}), {kDxfAlDimensionEntry}},
        {"a linetype of three pairs", Lines({"100", "AcDbLinetypeTableRecord", "2", "A", "70", "0", "3", "x"}), {}},
        {"a block and its end", Lines({"0", "BLOCK", "8", "0", "2", "Door", "70", "0", "10", "0", "0", "ENDBLK", "8", "0"}),
         {kDxfBlockEntry, kDxfBlockEndEntry}},
        {"the last line without its end", Lines({"100", "AcDbCircle", "10", "1"}) + "20\n2", {kDxfCircleEntry}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.what;
}

// Leading blanks before a code are accepted, but a trailing blank or a leading zero is not. Such a
// line does not make the scan fail: the token simply ends at the last good pair.
TEST(CParserDxfScanner, ACodeLineThatIsNotExactlyACodeEndsTheToken) {
    CParserDxf scanner;
    // "10 " with a trailing blank, and "010": the token ends before them.
    for (const char* code : {"10 ", "010"}) {
        // The good pair with code 40 stands before the odd line so that there is a token to end.
        // Were the odd code accepted, the token would run on and 10 would be stored.
        scanner.RestartScanner(Lines({"100", "AcDbCircle", "40", "3", code, "1", "20", "2"}));
        EXPECT_EQ(scanner.Scan(), kDxfCircleEntry) << code;
        EXPECT_EQ(std::string(scanner.TokenText()), Lines({"100", "AcDbCircle", "40", "3"})) << code;
        // count looks without changing anything; operator[] would itself create the entry whose
        // absence is being checked.
        EXPECT_EQ(scanner.Numbers.count(10), 0u);
    }
    // A linetype's first fourteen pairs make the token.
    std::string ltype = Lines({"100", "AcDbLinetypeTableRecord"});
    // Two pairs more than the token may hold, to show that it stops by itself and not because the
    // input runs out.
    for (int i = 0; i < 16; ++i)
        ltype += Lines({"49", "1.0"});
    scanner.RestartScanner(ltype);
    EXPECT_EQ(scanner.Scan(), kDxfLtypeEntry);
    // Two lines for the marker pair and 14 * 2 = 28 for the data pairs, 30 in all.
    EXPECT_EQ(std::count(scanner.TokenText().begin(), scanner.TokenText().end(), '\n'), 2 + 28);
}

// The same variable text is read in three situations: before a HEADER section, inside it and after
// CLASSES. It is a token in the second one only, so a pair with code 9 elsewhere is not mistaken
// for a header variable.
TEST(CParserDxfScanner, HeaderConditionAddsTheVariablesUntilTheClasses) {
    CParserDxf scanner;
    const std::string variable = Lines({"9", "$INSUNITS", "70", "4"});
    EXPECT_EQ(Tokens(scanner, variable), std::vector<int>{});
    // The variable appears twice in this text but gives one token, since the CLASSES start between
    // them ends the header condition.
    EXPECT_EQ(Tokens(scanner, Lines({"0", "SECTION", "2", "HEADER"}) + variable + Lines({"0", "SECTION", "2", "CLASSES"}) +
                                  variable),
              (std::vector<int>{kDxfHeaderStart, kDxfHeaderVar, kDxfClassStart}));
    EXPECT_EQ(scanner.StartCondition(), CParserDxf::Condition::kInitial);
    // The text stops inside the header, which leaves the scanner in the header condition. This
    // prepares the last check, where a new load must clear it.
    EXPECT_EQ(Tokens(scanner, Lines({"0", "SECTION", "2", "HEADER"})), std::vector<int>{kDxfHeaderStart});
    EXPECT_EQ(scanner.StartCondition(), CParserDxf::Condition::kHeader);
    // Every load starts afresh.
    EXPECT_EQ(Tokens(scanner, variable), std::vector<int>{});
}

// One scanner is used throughout, and its tables are not cleared between texts, so the order of
// the parts matters: a later check counts on what an earlier token stored. The rule for a repeated
// code depends on the record: the first value stays, the last one wins, or the pieces are joined.
TEST(CParserDxfScanner, StorageStepFillsTheTables) {
    CParserDxf scanner;
    // A second line record with 99 in group 10 follows, to show that the 1.5 stored by the first
    // is not overwritten.
    scanner.RestartScanner(kLine + Lines({"100", "AcDbLine", "10", "99"}));
    ASSERT_EQ(scanner.Scan(), kDxfEntityCmnGroup);
    EXPECT_EQ(scanner.Texts[8], "Walls");
    EXPECT_EQ(scanner.Texts[100], "AcDbEntity");
    // The common group does not store its record name, "LINE" here. The BLOCK token further down
    // does store its own under 0.
    EXPECT_EQ(scanner.Texts.count(0), 0u);
    ASSERT_EQ(scanner.Scan(), kDxfLineEntry);
    EXPECT_FLOAT_EQ(scanner.Numbers[10], 1.5f);
    EXPECT_FLOAT_EQ(scanner.Numbers[21], 5.0f);
    ASSERT_EQ(scanner.Scan(), kDxfLineEntry);
    EXPECT_FLOAT_EQ(scanner.Numbers[10], 1.5f); // the first occurrence stays

    // Group 40 comes twice and keeps its first value, 0.5. Groups 10 and 20 repeat for each vertex
    // and have to be kept in full, so they go into lists.
    std::string poly = Lines({"100", "AcDbPolyline", "90", "3", "70", "1", "40", "0.5", "40", "0.7"});
    for (int i = 0; i < 10000; ++i)
        poly += Lines({"10", std::to_string(i).c_str(), "20", std::to_string(-i).c_str()});
    scanner.RestartScanner(poly);
    ASSERT_EQ(scanner.Scan(), kDxfLwPolylineEntry);
    // No token is left over: all 10000 vertices belong to the one polyline token, without the
    // limit on pairs that a linetype has.
    EXPECT_EQ(scanner.Scan(), 0);
    ASSERT_EQ(scanner.Lists[10].size(), 10000u);
    EXPECT_FLOAT_EQ(scanner.Lists[10][9999], 9999.0f);
    EXPECT_FLOAT_EQ(scanner.Lists[20][9999], -9999.0f);
    EXPECT_FLOAT_EQ(scanner.Numbers[40], 0.5f);

    // Unlike the polyline, a text keeps the last value of a repeated 40, so 3 replaces 2. The
    // second AcDbText marker continues the same token, and its 73 is stored as well.
    scanner.RestartScanner(Lines({"100", "AcDbText", "40", "2", "1", "Hello", "40", "3", "100", "AcDbText", "73", "1"}));
    ASSERT_EQ(scanner.Scan(), kDxfTextEntry);
    EXPECT_FLOAT_EQ(scanner.Numbers[40], 3.0f); // the last occurrence wins
    EXPECT_EQ(scanner.Texts[1], "Hello");
    EXPECT_FLOAT_EQ(scanner.Numbers[73], 1.0f);
    // The tables keep what earlier tokens stored until the grammar clears them.
    scanner.RestartScanner(Lines({"100", "AcDbMText", "3", "abc", "3", "def", "1", "ghi", "10", "nan", "20", "1e999",
                                  "30", "7,5"}));
    ASSERT_EQ(scanner.Scan(), kDxfMTextEntry);
    // The pieces of a long text under code 3 are joined in the order in which they come.
    EXPECT_EQ(scanner.Texts[3], "abcdef");
    // "Hello" is left from the AcDbText token before, and "ghi" is added to it. Whoever uses the
    // tables has to clear them between records, or one text runs into the next.
    EXPECT_EQ(scanner.Texts[1], "Helloghi");
    // Values that are not finite numbers repeat the token's previous number.
    EXPECT_FLOAT_EQ(scanner.Numbers[10], 0.0f);
    EXPECT_FLOAT_EQ(scanner.Numbers[20], 0.0f);
    // Reading stops at the comma, so "7,5" gives 7. It is not rejected, and the comma is not taken
    // for a decimal point.
    EXPECT_FLOAT_EQ(scanner.Numbers[30], 7.0f);

    scanner.RestartScanner(Lines({"0", "BLOCK", "2", "Door", "10", "1.5"}));
    ASSERT_EQ(scanner.Scan(), kDxfBlockEntry);
    EXPECT_EQ(scanner.Texts[0], "BLOCK");
    EXPECT_EQ(scanner.Texts[2], "Door");
    // A block's groups are stored as texts, its coordinates too: group 10 is found in Texts as
    // "1.5" and not as a number.
    EXPECT_EQ(scanner.Texts[10], "1.5");

    // Only a CR before an LF goes: one inside a line stays (the file's last,
    // also kept, ends the token as a blank).
    scanner.RestartScanner("\r\r\n0\r\nBLOCK\n2\r\nDo\ror\r\n10\r\n1.5\r");
    ASSERT_EQ(scanner.Scan(), kDxfBlockEntry);
    EXPECT_EQ(scanner.Texts[2], "Do\ror");
    EXPECT_EQ(scanner.Texts[10], "1.5");
}

// Compares the function that changes a text in place and the one that appends pieces with a plain
// byte loop. The second must give the same result wherever the pieces are cut.
TEST(CParserDxfScanner, OnlyCrsBeforeLfsAreDroppedAtEveryPlaceOfAText) {
    // Byte by byte, the rule itself.
    const auto expected = [](const std::string& text) {
        std::string out;
        // A CR goes only if the very next byte is an LF, so "\r\r\n" becomes "\r\n": the first CR
        // is followed by another CR and stays. The length test keeps a CR at the end of the text
        // from reading past it.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
        return out;
    };
    // Every text of up to ten bytes of CR, LF and one other byte, and longer
    // random ones, so that each pattern meets each place in a word of eight
    // and the bytes across two words.
    std::vector<std::string> texts;
    const char alphabet[] = {'\r', '\n', 'x'};
    // There are 3 to the power of length texts for each length, 88573 in all for the lengths 0 to
    // 10, so none of the short patterns is left to chance.
    for (int length = 0; length <= 10; ++length) {
        int count = 1;
        for (int i = 0; i < length; ++i)
            count *= 3;
        // Reads n as a number in base three, lowest digit first, each digit picking one byte. With
        // length 2, n = 5 gives the digits 2 and 1, which is "x\n".
        for (int n = 0; n < count; ++n) {
            std::string text;
            for (int i = 0, rest = n; i < length; ++i, rest /= 3)
                text += alphabet[rest % 3];
            texts.push_back(text);
        }
    }
    // The fixed seed makes every run use the same texts, so a failure can be repeated.
    std::mt19937 random(67);
    for (int n = 0; n < 2000; ++n) {
        std::string text(random() % 70, 'x');
        // CR and LF fill half of the ten places, so that pairs are frequent. The bytes from 0x80
        // up are there for the word-wise case: 0x8D differs from CR in the top bit alone and must
        // not be taken for one.
        for (char& c : text)
            c = "\r\n\r\nab\x80\xFF\x0D\x8D"[random() % 10];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // DropCrBeforeLf changes its argument, and the original is still needed for the expected
        // value and for the pieces.
        std::string dropped = text;
        DropCrBeforeLf(dropped);
        ASSERT_EQ(dropped, expected(text)) << testing::PrintToString(text);
        // Appended in pieces, as a file is read: cut at every place (in two
        // pieces, and in pieces of one byte), and in random pieces.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            std::string appended;
            AppendDroppingCrBeforeLf(appended, std::string_view(text).substr(0, cut));
            // When the cut falls between a CR and its LF, the first call cannot know that the CR
            // has to go. This call, seeing an LF first, must take back the CR at the end of what
            // was already appended.
            AppendDroppingCrBeforeLf(appended, std::string_view(text).substr(cut));
            ASSERT_EQ(appended, dropped) << testing::PrintToString(text) << " cut at " << cut;
        }
        std::string bytewise, pieces;
        for (char c : text)
            AppendDroppingCrBeforeLf(bytewise, std::string_view(&c, 1));
        ASSERT_EQ(bytewise, dropped) << testing::PrintToString(text);
        // The step is added in the body because its length is random. It may be 0, which tests an
        // empty piece and leaves the position where it was; the loop then draws again.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = random() % 12;
            // substr shortens the last piece to what is left. The loop's condition keeps the start
            // inside the text, as a start beyond the end would throw.
            AppendDroppingCrBeforeLf(pieces, std::string_view(text).substr(at, length));
            at += length;
        }
        ASSERT_EQ(pieces, dropped) << testing::PrintToString(text);
    }
}

// DXF numbers have a point whatever the user's settings are. A conversion that follows the locale
// would read "2.25" as 2 where the decimal sign is a comma.
TEST(CParserDxfScanner, NumbersIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale is changed.
    const std::string saved = previous ? previous : "C";
    // Both locales write decimals with a comma; the second is tried if the first is not installed.
    // With neither, the calls change nothing and the checks run in the locale already set.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    double value = 0;
    EXPECT_TRUE(ParseDxfNumber("  2.25", value));
    EXPECT_EQ(value, 2.25);
    // A leading plus sign is accepted, and reading stops at the first character that no longer
    // fits, so the "x" does no harm.
    EXPECT_TRUE(ParseDxfNumber("+1e3x", value));
    EXPECT_EQ(value, 1000.0);
    EXPECT_FALSE(ParseDxfNumber("inf", value));
    // Beyond a float is still a number; beyond a double is none.
    EXPECT_TRUE(ParseDxfNumber("3e39", value));
    EXPECT_EQ(value, 3e39);
    EXPECT_FALSE(ParseDxfNumber("2e308", value));
    EXPECT_FALSE(ParseDxfNumber("", value));
    // The locale belongs to the whole process, so it has to be put back for the tests that follow.
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Uses std::from_chars as the measure, which rounds correctly and ignores the locale.
// ParseDxfNumber must agree with it on whether a text is a number and on every bit of the value.
TEST(CParserDxfScanner, PlainDecimalsReadAsTheGeneralConversionReadsThem) {
    // What the general conversion makes of a value.
    const auto general = [](const std::string& text, double& value) {
        double parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Turns away texts without a number, values out of range, and the "inf" and "nan" that
        // from_chars itself accepts. The value is left untouched in these cases.
        if (end == text.data() || error != std::errc() || !std::isfinite(parsed)) return false;
        value = parsed;
        return true;
    };
    // Edge cases for a short way through plain decimals. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, so it has to round to 9007199254740992; "0x1A" reads as 0 and stops at
    // the x; "-" and "." have no digit and are no numbers.
    std::vector<std::string> texts = {"-0", "1.", ".5", "-.5", "0x1A", "1.5.3", "12345678901234567890",
                                      "9007199254740993", "9007199254740992.5", "0.1234567890123456789012",
                                      "0.00000000000000000000001", "1e", "1.5e2", "-", ".", "16777217", "0.1"};
    std::mt19937 random(66);
    for (int i = 0; i < 20000; ++i) {
        // Zero to eight decimals behind up to eight whole digits make at most 16 digits. The
        // longest, such as 99999999.99999999, exceed 2^53 when read as one whole number, so both
        // sides of that limit are met.
        const int decimals = static_cast<int>(random() % 9);
        std::string text = (i % 3 == 0 ? "-" : "") + std::to_string(random() % 100000000);
        if (decimals > 0) {
            text += '.';
            for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 7, got = 7;
        const bool read = general(text, expected);
        ASSERT_EQ(ParseDxfNumber(text, got), read) << text;
        // The bits are compared because == treats 0 and -0 as equal, and "-0" must keep its sign.
        // A text that is not a number has no value to compare.
        if (read) ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

// The names appear in the syntax messages, as in "unexpected $end, expecting SECTION_END or
// ENTITY_CMN_GROUP", so changing one changes the text of the errors. Token 0, which Scan returns
// at the end of the input, has the name "$end".
TEST(CParserDxfScanner, TokenNamesAreTheGrammarsOwn) {
    EXPECT_STREQ(DxfTokenName(kDxfLineEntry), "LINE_ENTRY");
    EXPECT_STREQ(DxfTokenName(kDxfBlockEndEntry), "BLOCKEND_ENTRY");
    EXPECT_STREQ(DxfTokenName(kDxfInsertEntry), "INSERT_ENTRY");
    EXPECT_STREQ(DxfTokenName(0), "$end");
}
