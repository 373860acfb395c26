/*
 * Checks that a named setting keeps its name and value through construction, copying and
 * assignment, and that calls through its base class leave both as they were.
 */
#include "geometry/CProperty.h"

#include <gtest/gtest.h>
#include <memory>

TEST(CPropertyTest, NamesAndValues) {
    CProperty unnamed;
    EXPECT_EQ(unnamed.GetName(), "");
    CIntP snap("endpoint", 1);
    EXPECT_EQ(snap.GetName(), "endpoint");
    EXPECT_EQ(snap.GetValue(), 1);
}

TEST(CPropertyTest, AssigningASettingCopiesOnlyItsValue) {
    CIntP target("center", 0);
    CIntP source("nearest", 7);
    target = source;
    EXPECT_EQ(target.GetValue(), 7);
    // Assignment brings over the 7 but not the name, whereas the copy constructor below takes
    // both.
    EXPECT_EQ(target.GetName(), "center");
    CIntP copy(source);
    EXPECT_EQ(copy.GetName(), "nearest");
    EXPECT_EQ(copy.GetValue(), 7);
}

TEST(CPropertyTest, TheBaseListsNothingAndTheReservedSlotsDoNothing) {
    CIntP setting("snapon", 3);
    CProperty& base = setting;
    std::vector<CProperty*> list;
    base.GetProperties(list);
    EXPECT_TRUE(list.empty());
    base.Reserved1(&list);
    base.Reserved2(nullptr);
    EXPECT_EQ(setting.GetValue(), 3);
    EXPECT_EQ(setting.GetName(), "snapon");
}
