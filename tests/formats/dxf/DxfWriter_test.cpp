/*
 * Checks the exact text the DXF writing helpers put out, comparing whole strings so that padding,
 * CRLF line ends and group order all count. Each group is a code padded to three columns on one
 * line and its value on the next. Handles, the owner handle and block names live in one registry
 * that all tests share, so the fixture resets it around each test and the expected handles hold in
 * whatever order the tests run.
 */
#include "formats/dxf/DxfWriter.h"

#include "geometry/attributes/FigureAttributes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

class DxfWriterTest : public testing::Test {
protected:
    void SetUp() override { DxfHandleRegistry::Instance().Reset(); }
    void TearDown() override { DxfHandleRegistry::Instance().Reset(); }
};

std::string Real(double value) {
    DxfWriter w;
    DxfWriteReal(w, 10, value);
    return w.Take();
}

TEST_F(DxfWriterTest, RealsByThePrintfRule) {
    struct Case {
        double value;
        const char* text;
    };
    // The cut to zero lies between 5e-11 and 1e-10, and zero loses its sign. Other values keep ten
    // significant digits, so 0.1 + 0.2 gives 0.3.
    const Case cases[] = {
        {0.0, "0.0"},           {-0.0, "0.0"},           {5e-11, "0.0"},
        {1e-10, "1e-10"},       {1.0, "1.0"},            {-3.0, "-3.0"},
        {1000.0, "1000.0"},     {2.5, "2.5"},            {1.0 / 3.0, "0.3333333333"},
        {3.14159265358979, "3.141592654"},               {0.1 + 0.2, "0.3"},
        {1.23456789e10, "1.23456789e+10"},               {1e20, "1e+20"},
        {0.00001, "1e-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(c.value), std::string(" 10\r\n") + c.text + "\r\n") << c.value;

    // Whole numbers take a shorter way than other values: both agree with
    // printf's "%.10g" (in the C locale) across magnitudes and signs.
    for (double whole : {9999999999.0, 10000000000.0, -9999999999.0, 123456789.0, 4294967296.0, 1e15, 7.0}) {
        // The added half matters at the ten-digit edge: 9999999999 is written in full, while
        // 9999999999.5 rounds up to 1e+10.
        for (double value : {whole, whole + 0.5, whole / 7.0, -whole / 3.0}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.10g", value);
            std::string expected = text;
            // printf gives "7" for 7.0 where the writer gives "7.0"; a text that already has a
            // point or an exponent, such as 1e+15, stays as it is.
            if (expected.find_first_of(".eE") == std::string::npos) expected += ".0";
            EXPECT_EQ(Real(value), " 10\r\n" + expected + "\r\n") << value;
        }
    }
}

TEST_F(DxfWriterTest, GroupsIntsAndPoints) {
    DxfWriter w;
    DxfWriteInt(w, 70, 0);
    DxfWriteInt(w, 90, 100);
    DxfWriteInt(w, 62, -3);
    // An empty value still takes its own line, or the next code would be read as this group's
    // value.
    DxfWriteString(w, 1, "");
    DxfWriteString(w, 1001, "APP");
    DxfWriteGroup(w, 0, "SECTION");
    EXPECT_EQ(w.Text(), " 70\r\n     0\r\n 90\r\n   100\r\n 62\r\n    -3\r\n  1\r\n\r\n1001\r\nAPP\r\n"
                        "  0\r\nSECTION\r\n");

    DxfWriter p;
    // The coordinates go out under the given code, the code plus 10 and the code plus 20.
    DxfWritePoint(p, 11, 1, 2, 3);
    EXPECT_EQ(p.Text(), " 11\r\n1.0\r\n 21\r\n2.0\r\n 31\r\n3.0\r\n");
}

TEST_F(DxfWriterTest, ValuesNeverBreakTheGroupStructure) {
    DxfWriter w;
    // Each control byte becomes one space: CR, LF and the two spaces after them make the four
    // before the 0.
    DxfWriteGroup(w, 8, "Layer\r\n  0\nEOF\t\x7f" "x");
    EXPECT_EQ(w.Text(), "  8\r\nLayer    0 EOF  x\r\n");
    // Windows-1252 letters stay as they are.
    DxfWriter accents;
    // The literal is split because "\xdfe" would be read as a single hex escape.
    DxfWriteGroup(accents, 8, "Stra\xdf" "e \x80");
    EXPECT_EQ(accents.Text(), "  8\r\nStra\xdf" "e \x80\r\n");
}

TEST_F(DxfWriterTest, HandlesCountFromOneHundredHex) {
    EXPECT_EQ(DxfNextHandle(), "100");
    EXPECT_EQ(DxfNextHandle(), "101");
    EXPECT_EQ(DxfNextHandle(), "102");
    // Twelve calls use up 103 to 10E, so the next handle is 10F; the second loop likewise uses up
    // 110 to 1FE.
    for (int i = 3; i < 15; ++i)
        DxfNextHandle();
    EXPECT_EQ(DxfNextHandle(), "10F");
    for (int i = 16; i < 255; ++i)
        DxfNextHandle();
    EXPECT_EQ(DxfNextHandle(), "1FF");
    EXPECT_EQ(DxfNextHandle(), "200");
    DxfHandleRegistry::Instance().Reset();
    EXPECT_EQ(DxfNextHandle(), "100");
}

TEST_F(DxfWriterTest, RegistryKeepsOwnerAndBlockNames) {
    DxfHandleRegistry& registry = DxfHandleRegistry::Instance();
    const auto* block = reinterpret_cast<const CFigure*>(&registry); // identity only
    EXPECT_EQ(registry.FindBlockName(block), nullptr);
    registry.SetBlockName(block, "BLOCK_1");
    registry.SetOwnerHandle("1F");
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(registry.FindBlockName(block), nullptr);
    EXPECT_EQ(*registry.FindBlockName(block), "BLOCK_1");
    registry.Reset();
    EXPECT_EQ(registry.FindBlockName(block), nullptr);
    EXPECT_EQ(registry.GetOwnerHandle(), "");
}

TEST_F(DxfWriterTest, LayerNamesAndEntityHeads) {
    LayerRecord layer;
    EXPECT_EQ(DxfLayerName(layer), "0");
    layer.name = " ";
    EXPECT_EQ(DxfLayerName(layer), " ");
    // Each replaced character gives its own underscore, so ">/" becomes two; comma, space and the
    // umlaut pass.
    layer.name = "a<b>/c\\d\"e:f;g?h*i|j=k`l,m Tür";
    EXPECT_EQ(DxfLayerName(layer), "a_b__c_d_e_f_g_h_i_j_k_l,m Tür");
    layer.name = "Doors";
    DxfHandleRegistry::Instance().SetOwnerHandle("1F");
    DxfWriter w;
    // Each header takes the next handle, 100 and then 101, while the owner 1F serves both. A null
    // subclass leaves out the closing 100 group.
    DxfWriteEntityHeader(w, "CIRCLE", layer, nullptr);
    EXPECT_EQ(w.Text(), "  0\r\nCIRCLE\r\n  5\r\n100\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nDoors\r\n");
    DxfWriter s;
    DxfWriteEntityHeader(s, "LINE", layer, "AcDbLine");
    EXPECT_EQ(s.Text(), "  0\r\nLINE\r\n  5\r\n101\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nDoors\r\n100\r\nAcDbLine\r\n");
}

// Qt sets the C library's locale from the environment; the file must still
// carry '.'.
TEST_F(DxfWriterTest, CommaLocaleStillWritesAFullStop) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(Real(2.5), " 10\r\n2.5\r\n");
    EXPECT_EQ(Real(1.0 / 3.0), " 10\r\n0.3333333333\r\n");
    EXPECT_EQ(Real(1.23456789e10), " 10\r\n1.23456789e+10\r\n");
    // Reached even when a comparison fails, as EXPECT goes on; a comma left in force would spoil
    // the snprintf texts that other tests compare with.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
