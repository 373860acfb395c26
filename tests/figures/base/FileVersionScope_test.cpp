/*
 * Checks that a FileVersionScope overrides what MeshRecordVersion() reports while it lives, that
 * an inner scope gives back the outer one's value, and that unwinding by an exception ends it too.
 */
#include "figures/base/FileVersionScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "mesh/MeshHandOff.h"

TEST(FileVersionScope, SetsTheRecordVersionAndGivesBackTwo) {
    EXPECT_EQ(MeshRecordVersion(), 2);
    {
        FileVersionScope scope(0);
        EXPECT_EQ(MeshRecordVersion(), 0);
        {
            FileVersionScope inner(1);
            EXPECT_EQ(MeshRecordVersion(), 1);
        }
        EXPECT_EQ(MeshRecordVersion(), 0);
    }
    EXPECT_EQ(MeshRecordVersion(), 2);
}

TEST(FileVersionScope, EndsAlsoWhenTheReadThrows) {
    try {
        FileVersionScope scope(1);
        throw std::runtime_error("record failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(MeshRecordVersion(), 2);
}

TEST(FileVersionScope, HoldsOverTheViewsVersion) {
    struct View : MeshViewHook {
        int DrawingFormatVersion() const override { return 1; }
    } view;
    // Without a scope the installed view supplies the version, here 1, so reading 0 below shows
    // the scope winning.
    MeshHandOffState().view = &view;
    {
        FileVersionScope scope(0);
        EXPECT_EQ(MeshRecordVersion(), 0);
    }
    EXPECT_EQ(MeshRecordVersion(), 1);
}
