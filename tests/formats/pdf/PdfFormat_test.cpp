/*
 * Checks the text forms that make up a PDF file: numbers, strings, line segments, resource names
 * and the final file with its cross-reference table. Resource names and object numbers are handed
 * out in order of first request, so the order of calls is part of what each test expects.
 */
#include "formats/pdf/PdfFormat.h"

#include <gtest/gtest.h>
#include <string>

TEST(PdfFormatTest, NumbersAndStrings) {
    EXPECT_EQ(PdfNumber(0.00004), "0");
    EXPECT_EQ(PdfNumber(-0.00004), "0");
    EXPECT_EQ(PdfNumber(2.5), "2.5");
    EXPECT_EQ(PdfNumber(1190.5511811), "1190.5512");
    EXPECT_EQ(PdfNumber(595.27559), "595.2756");
    EXPECT_EQ(PdfNumber(-3), "-3");
    EXPECT_EQ(PdfString("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    // Control bytes become one space each and 0xE9 passes: five bytes in, seven out with the
    // parentheses.
    EXPECT_EQ(PdfString(std::string("t\tx\x01\xe9", 5)), std::string("(t x \xe9)", 7));
    std::string segment;
    PdfSegment(segment, 1, 2.5, -3, 0.00001);
    EXPECT_EQ(segment, "1 2.5 m -3 0 l S\n");
}

TEST(PdfFormatTest, BaseFontsAndResourceNames) {
    const struct {
        const char* face;
        bool bold, italic;
        const char* font;
    } fonts[] = {
        {"Arial", true, false, "Helvetica-Bold"},     {"Times New Roman", false, true, "Times-Italic"},
        {"Consolas", false, false, "Courier"},        {"Courier New", true, true, "Courier-BoldOblique"},
        {"Sans Serif", false, false, "Helvetica"},    {"Serif", false, false, "Times-Roman"},
        {"sans-serif", false, true, "Helvetica-Oblique"}, {"Georgia", true, true, "Times-BoldItalic"},
        {"DejaVu Sans Mono", true, false, "Courier-Bold"}, {"Garamond", true, false, "Times-Bold"},
    };
    // The table also fixes which word wins: "DejaVu Sans Mono" is Courier, so Mono beats Sans, and
    // "Sans Serif" is Helvetica, so Sans beats Serif.
    for (const auto& f : fonts)
        EXPECT_EQ(PdfBaseFont(f.face, f.bold, f.italic), f.font) << f.face;

    PdfResources resources;
    EXPECT_EQ(resources.FontName("Times-Roman"), "F1");
    EXPECT_EQ(resources.FontName("Helvetica"), "F2");
    EXPECT_EQ(resources.FontName("Times-Roman"), "F1");
    EXPECT_EQ(resources.OpacityState(0.5), "GS1");
    EXPECT_EQ(resources.OpacityState(0.25), "GS2");
    // Rounds to 0.5 at four decimals and so shares that state.
    EXPECT_EQ(resources.OpacityState(0.50001), "GS1");
    // Kept in byte order of the keys for the objects.
    EXPECT_EQ(resources.fonts.begin()->first, "Helvetica");
    EXPECT_EQ(resources.opacities.begin()->first, "0.25");
}

TEST(PdfFormatTest, EveryCrossReferenceOffsetPointsAtItsObject) {
    PdfObjectList objects;
    // The catalog refers to object 2 before it exists, so the page tree must be added next.
    EXPECT_EQ(objects.Add("<< /Type /Catalog /Pages 2 0 R >>"), 1);
    EXPECT_EQ(objects.Add("<< /Type /Pages /Kids [] /Count 0 >>"), 2);
    EXPECT_EQ(objects.Add(PdfStreamObject("abc\n")), 3);
    const std::string file = objects.Build();
    EXPECT_EQ(file.rfind("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
    EXPECT_NE(file.find("3 0 obj\n<< /Length 4 >>\nstream\nabc\nendstream\nendobj\n"), std::string::npos);
    const std::size_t xref = file.find("xref\n0 4\n0000000000 65535 f \n");
    ASSERT_NE(xref, std::string::npos);
    for (int i = 1; i <= 3; ++i) {
        // The heading "xref", the line "0 4" and the free entry take 5 + 4 + 20 = 29 bytes.
        // Entries are 20 bytes each and start with a ten-digit offset, so object 2 is read at xref
        // + 49.
        const std::size_t offset = std::stoul(file.substr(xref + 29 + 20 * (i - 1), 10));
        EXPECT_EQ(file.compare(offset, std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0) << i;
    }
    // Size 4 counts the free entry 0 along with the three objects.
    EXPECT_NE(file.find("trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n"),
              std::string::npos);
}
