/*
 * Checks that the snap page lists twelve integer properties, all 0 on a new page, in a fixed
 * order.
 */
#include "dialogs/CSnapDlg.h"

#include <gtest/gtest.h>

TEST(CSnapObjectDlgTest, PropertiesAreTheTwelveSwitchesInOrder) {
    CSnapObjectDlg page;
    std::vector<CProperty*> list;
    page.GetProperties(list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front()->GetName(), "appint");
    EXPECT_EQ(list.back()->GetName(), "trackingon");
    for (CProperty* item : list) {
        EXPECT_EQ(static_cast<CIntP*>(item)->GetValue(), 0);
        // The caller owns the listed properties.
        delete item;
    }
}
