/*
 * Drives the paper size page as a user would, by changing its lists, buttons and edits, and
 * compares what the controls show with what the form's getters return. Each test first hands the
 * stored settings to the form and then calls Open, which fills the controls from them. Controls
 * are found by their numeric id, which is their object name. List positions count from 0 while the
 * form's values count from 1, so many checks differ by one.
 */
#include "dialogs/CCPaperSize.h"

#include "platform/commands/control_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// Gives null when no combo box has this id as its name; the callers use the result unchecked.
QComboBox* List(CPaperPag& form, int id) { return form.findChild<QComboBox*>(QString::number(id)); }
QStringList Entries(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}
} // namespace

// The stored precision 2 selects the second entry, 0.1 mm. The cases then run on one form and
// build on each other: the decimal format in the third case still shows Inches because the case
// before chose them.
TEST(CCPaperSizeTest, ListHandlersOfferTheUnitsOfTheChosenFormat) {
    CPaperPag form;
    form.SetUnits(true, 1, 50);
    form.SetLengthFormat(1, 3, 2);
    form.SetAngleFormat(2, 1);
    form.Open();
    // The stored choices, their entries filled.
    EXPECT_EQ(List(form, kPaperLengthUnit)->currentText(), "Millimeter");
    EXPECT_EQ(Entries(List(form, kPaperPrecision)), (QStringList{"1 mm", "0.1 mm"}));
    EXPECT_EQ(form.LengthPrecision(), 2);
    EXPECT_EQ(form.findChild<QLineEdit*>(QString::number(kPaperWorldValue))->text(), "50");

    struct Case {
        int list, index;
        const char* unit;
        bool unitEnabled;
        QStringList precisions;
    };
    const Case cases[] = {
        {kPaperLengthFormat, 2, "Feet", false, {"1'", "0.1'", "0.01'", "0.001'"}},
        {kPaperLengthFormat,
         1,
         "Inches",
         false,
         {"1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\"", "1/64\""}},
        {kPaperLengthFormat, 0, "Inches", true, {"1\"", "0.1\"", "0.01\""}},
        {kPaperLengthUnit, 4, "Meter", true, {"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"}},
        {kPaperLengthUnit, 5, "Points", true, {"1 pt", "0.1 pt"}},
    };
    // A combo box signals a change only when its index really changes, so each case must pick
    // another entry than the one already shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        List(form, c.list)->setCurrentIndex(c.index);
        EXPECT_EQ(List(form, kPaperLengthUnit)->currentText(), c.unit);
        EXPECT_EQ(List(form, kPaperLengthUnit)->isEnabled(), c.unitEnabled);
        EXPECT_EQ(Entries(List(form, kPaperPrecision)), c.precisions);
        EXPECT_EQ(List(form, kPaperPrecision)->currentIndex(), 0);
        EXPECT_EQ(form.LengthUnit(), List(form, kPaperLengthUnit)->currentIndex() + 1);
    }
    // A unit from the list is decimal, whatever the format list shows.
    List(form, kPaperLengthFormat)->setCurrentIndex(2);
    // With feet chosen the unit list is disabled for the user, but code can still set it. The
    // choice takes the format back to 1, decimal.
    List(form, kPaperLengthUnit)->setCurrentIndex(2);
    EXPECT_EQ(form.LengthFormat(), 1);
    List(form, kPaperPrecision)->setCurrentIndex(1);
    EXPECT_EQ(form.LengthPrecision(), 2);
    // Radians offer five precisions; the first is chosen.
    List(form, kPaperAngleUnit)->setCurrentIndex(0);
    EXPECT_EQ(Entries(List(form, kPaperAnglePrecision)).size(), 5);
    EXPECT_EQ(form.AngleUnit(), 1);
    EXPECT_EQ(form.AnglePrecision(), 1);
}

// The stored scale is 1 to 50. Switching the unit system drops the typed 7 and shows the stored 1
// again.
TEST(CCPaperSizeTest, UnitSystemButtonsPutTheStoredScaleBackAndFitTurnsTheEditsOff) {
    CPaperPag form;
    form.SetUnits(true, 1, 50);
    form.SetLengthFormat(1, 3, 1);
    form.SetAngleFormat(2, 1);
    form.Open();
    auto* paper = form.findChild<QLineEdit*>(QString::number(kPaperValue));
    paper->setText("7");
    form.findChild<QRadioButton*>(QString::number(kPaperImperial))->click();
    EXPECT_FALSE(form.IsMetric());
    EXPECT_EQ(paper->text(), "1");
    EXPECT_EQ(form.findChild<QLabel*>(QString::number(kPaperWorldUnit))->text(), "inch");
    form.findChild<QCheckBox*>(QString::number(kPaperFitToScreen))->click();
    EXPECT_TRUE(form.FitToScreen());
    EXPECT_FALSE(paper->isEnabled());
    // The scale pair must be two positive numbers.
    form.findChild<QCheckBox*>(QString::number(kPaperFitToScreen))->click();
    // A number parser may well accept "nan" and "inf", so a successful conversion alone is not
    // enough for ReadScale.
    for (const char* bad : {"0", "-1", "nan", "inf", "x"}) {
        paper->setText(bad);
        EXPECT_FALSE(form.ReadScale()) << bad;
    }
    paper->setText("2");
    ASSERT_TRUE(form.ReadScale());
    // The world value is still 50, and 2 / 50 is 0.04.
    EXPECT_FLOAT_EQ(form.PaperValue() / form.WorldValue(), 0.04f);
}
