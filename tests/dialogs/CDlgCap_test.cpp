/*
 * Builds the cap dialog without showing it, finds its controls by their numeric object names and
 * compares the accessors before and after clicks.
 */
#include "dialogs/CDlgCap.h"

#include "platform/commands/control_ids.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(CDlgCap, ClearedChecksAndTheGridMethodUntilPolygonIsClicked) {
    CDlgCap dialog;
    EXPECT_EQ(dialog.windowTitle(), "Cap");
    auto* top = dialog.findChild<QCheckBox*>(QString::number(kCapTop));
    auto* bottom = dialog.findChild<QCheckBox*>(QString::number(kCapBottom));
    auto* grid = dialog.findChild<QRadioButton*>(QString::number(kCapGrid));
    auto* polygon = dialog.findChild<QRadioButton*>(QString::number(kCapPolygon));
    ASSERT_TRUE(top && bottom && grid && polygon);
    EXPECT_FALSE(dialog.Top());
    EXPECT_FALSE(dialog.Bottom());
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(polygon->isChecked());
    // Gives 1 although neither radio button is checked yet; a click on the grid button leads to
    // the same value, polygon to 0.
    EXPECT_EQ(dialog.Method(), 1);
    polygon->click();
    bottom->click();
    EXPECT_EQ(dialog.Method(), 0);
    EXPECT_TRUE(dialog.Bottom());
    grid->click();
    EXPECT_EQ(dialog.Method(), 1);
}
