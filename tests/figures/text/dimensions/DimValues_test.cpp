/*
 * Checks how measured numbers become label text and how the ends and label point of an arc are
 * worked out. The formatting functions read their unit and precision from the shared object behind
 * GetDisplayUnits, so tests set it before they call them. The arc functions work on their
 * arguments alone.
 */
#include "figures/text/dimensions/DimValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "figures/text/dimensions/DisplayUnits.h"
#include "support/vector_expect.h"

namespace {
struct UnitCase {
    const char* unit;
    int precision;
    double value;
    const char* expected;
};
} // namespace

TEST(DimValues, LinearValuesFollowTheUnitAndPrecision) {
    const UnitCase cases[] = {
        {"linear-millimeter", 1, 215.4, "215 mm"},
        {"linear-millimeter", 0, 12.6, "13 mm"},
        {"linear-millimeter", -3, 12.6, "13 mm"},
        {"linear-millimeter", 3, 12.6, "12.60 mm"},
        {"linear-millimeter", 6, 1.5, "1.5000 mm"},
        {"linear-millimeter", 40, 1.5, "1.5000 mm"},
        {"linear-centimeter", 3, 1234, "123.40 cm"},
        {"linear-meter", 2, 1234, "1.2 m"},
        {"linear-feet", 3, 304.8, "1.00 '"},
        {"linear-inch", 2, 25.4, "1.0 \""},
        {"linear-architect", 1, 7, "7 mm"},
        {"linear-fractional", 1, 7, "7 mm"},
    };
    for (const UnitCase& c : cases) {
        GetDisplayUnits().linearUnit = c.unit;
        GetDisplayUnits().linearPrecision = c.precision;
        EXPECT_EQ(FormatLinearValue(c.value), c.expected) << c.unit << " " << c.precision;
    }
}

TEST(DimValues, ValueKindsChooseTheirLabel) {
    EXPECT_EQ(FormatDimensionValue("radius-meter", 12.6), "R13 mm");
    EXPECT_EQ(FormatDimensionValue("diameter-meter", 200), std::string(1, char(0xD8)) + "200 mm");
    EXPECT_EQ(FormatDimensionValue("engineering", 5), "5 mm");
    EXPECT_EQ(FormatDimensionValue("angle-degree", 1.5707963), "90 deg");
    // A kind that is not recognised is taken as an angle in radians: 0.7853981633974483 is 45
    // degrees.
    EXPECT_EQ(FormatDimensionValue("anything", 0.7853981633974483), "45 deg");
    GetDisplayUnits().angleUnit = "angle-radian";
    // The display unit wins over the "degree" in the kind's name; 1.57 rounds to 2.
    EXPECT_EQ(FormatDimensionValue("angle-degree", 1.5707963), "2 r");
}

TEST(DimValues, NumbersUseAPointUnderACommaLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no comma locale";
    GetDisplayUnits().linearPrecision = 3;
    EXPECT_EQ(FormatLinearValue(1.5), "1.50 mm");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The sweep runs counter-clockwise from the first point to the second, so exchanging them turns 90
// degrees into 270.
TEST(DimValues, ArcSweepAndOrdering) {
    const CVector o(0, 0, 0);
    EXPECT_NEAR(ArcSweep(o, CVector(10, 0, 0), CVector(0, 10, 0)), M_PI / 2, 1e-12);
    EXPECT_NEAR(ArcSweep(o, CVector(0, 10, 0), CVector(10, 0, 0)), 3 * M_PI / 2, 1e-12);
    // The probe lies outside the counter-clockwise arc: the ends change places.
    CVector s(10, 0, 0), e(0, 10, 0);
    OrderArcThrough(o, s, e, CVector(-5, -5, 0));
    ExpectPoint(s, 0, 10);
    ExpectPoint(e, 10, 0);
    CVector s2(10, 0, 0), e2(0, 10, 0);
    // The probe at 45 degrees lies between 0 and 90, so the ends stay; the result equals its angle
    // from the start.
    EXPECT_NEAR(OrderArcThrough(o, s2, e2, CVector(5, 5, 0)), M_PI / 4, 1e-12);
    ExpectPoint(s2, 10, 0);
}

// The label goes to the middle of the counter-clockwise arc. For a half circle the chord's
// midpoint is the centre itself, so the chord alone could not give (0, 10). An arc of radius 0
// puts the label on its centre.
TEST(DimValues, LabelPointOnTheBisector) {
    ExpectPoint(ArcLabelPoint(CVector(0, 0, 0), CVector(10, 0, 0), CVector(-10, 0, 0)), 0, 10);
    ExpectPoint(ArcLabelPoint(CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0)), 10 / std::sqrt(2.0),
                10 / std::sqrt(2.0), 1e-12);
    ExpectPoint(ArcLabelPoint(CVector(3, 4, 0), CVector(3, 4, 0), CVector(3, 4, 0)), 3, 4);
}
