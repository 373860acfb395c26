#include "dialogs/CDlgCap.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(CDlgCap, ClearedChecksAndTheGridMethodUntilPolygonIsClicked) {
    CDlgCap dialog;
    EXPECT_EQ(dialog.windowTitle(), "Cap");
    auto* top = dialog.findChild<QCheckBox*>("1097");
    auto* bottom = dialog.findChild<QCheckBox*>("1096");
    auto* grid = dialog.findChild<QRadioButton*>("1098");
    auto* polygon = dialog.findChild<QRadioButton*>("1099");
    ASSERT_TRUE(top && bottom && grid && polygon);
    EXPECT_FALSE(dialog.Top());
    EXPECT_FALSE(dialog.Bottom());
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(polygon->isChecked());
    EXPECT_EQ(dialog.Method(), 1);
    polygon->click();
    bottom->click();
    EXPECT_EQ(dialog.Method(), 0);
    EXPECT_TRUE(dialog.Bottom());
    grid->click();
    EXPECT_EQ(dialog.Method(), 1);
}
