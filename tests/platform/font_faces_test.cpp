/*
 * Checks that font names resolve to installed families and that device contexts measure text with
 * the family so found. The first test compares the substitution table with Qt's own font matcher;
 * the others select fonts into a CDC and compare extents and metrics. The expected numbers depend
 * on the named families being installed.
 */
#include "platform/font_faces.h"

#include "platform/gdi/CDC.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <string>

TEST(FontFacesTest, EveryNamedFaceResolvesToTheFaceTheTableNames) {
    for (const FontSubstitution& row : FontSubstitutions()) {
        EXPECT_EQ(InstalledFontFace(row.face), row.installed) << row.face;
        // The face is there: the font matcher gives that family itself.
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(row.installed))).family().toStdString(), row.installed)
            << row.face;
    }
    EXPECT_EQ(InstalledFontFace("segoe ui"), "Liberation Sans"); // letter case does not matter
    EXPECT_EQ(InstalledFontFace("Calibri"), "Carlito");
    EXPECT_EQ(InstalledFontFace(""), "Liberation Sans");
    EXPECT_EQ(InstalledFontFace("No Such Face Anywhere"), "Liberation Sans");
    EXPECT_EQ(InstalledFontFace("DejaVu Sans Mono"),
              "DejaVu Sans Mono"); // an installed face stands for itself
}

TEST(FontFacesTest, DeviceContextsMeasureNamedFacesWithTheirStandIns) {
    auto extent = [](const char* face) {
        CDC dc;
        LOGFONT lf;
        // A negative height asks for the character height without internal leading; a positive one
        // would include it.
        lf.lfHeight = -20;
        lf.lfFaceName = face;
        CFont font;
        font.CreateFontIndirect(lf);
        dc.SelectObject(font);
        return dc.GetTextExtent("Label frames and line heights");
    };
    EXPECT_EQ(extent("Segoe UI"), extent("Liberation Sans"));
    EXPECT_EQ(extent("Tahoma"), extent("DejaVu Sans Condensed"));
    EXPECT_EQ(extent("Calibri"), extent("Carlito"));
    // Guards the three equalities above: a context that ignored the face name would pass them all.
    EXPECT_NE(extent("Segoe UI"), extent("DejaVu Sans"));
}

TEST(FontFacesTest, TextMetricsGiveTheFacesVerticalMeasures) {
    ASSERT_EQ(InstalledFontFace("Arial"), "Liberation Sans");
    CDC dc;
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(lf);
    dc.SelectObject(font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmAscent, 18); // Liberation Sans at 20 pixels
    EXPECT_EQ(tm.tmDescent, 4);
    // Ascent plus descent, 18 + 4; the internal leading is what exceeds the requested 20.
    EXPECT_EQ(tm.tmHeight, 22);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_GT(tm.tmAveCharWidth, 5);
    EXPECT_LT(tm.tmAveCharWidth, 13);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(dc.GetTextExtent("H").cy, tm.tmHeight);
    // A font 20 tenths of a millimetre high measures in those units, to the
    // whole pixel it is drawn at.
    dc.SetMapMode(MM_LOMETRIC);
    // At 96 dots per inch a pixel is about 2.6 of these units, so rounding to whole pixels needs a
    // tolerance of that order.
    TEXTMETRIC metric;
    dc.GetTextMetrics(&metric);
    EXPECT_NEAR(metric.tmHeight, 22, 3);
    EXPECT_FALSE(dc.GetTextMetrics(nullptr));
}
