// The scanner's value tables: what a map from code to value would answer,
// for codes through the slots and beyond them, across clearing and moving.

#include "formats/dxf/DxfCodeTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(DxfCodeTable, AnswersAsAMapForEveryCode) {
    for (const int code : {0, 8, 1099, 1100, 99999, -1}) {
        DxfCodeTable<std::string> table;
        EXPECT_EQ(table.count(code), 0u) << code;
        EXPECT_TRUE(table.emplace(code, "first").second) << code;
        EXPECT_FALSE(table.emplace(code, "second").second) << code; // the first stays
        EXPECT_EQ(table.find(code)->second, "first") << code;
        table[code] = "last";
        table[code + 1] += "x";
        EXPECT_EQ(table.size(), 2u) << code;
        EXPECT_EQ(table.find(code)->second, "last") << code;

        DxfCodeTable<std::string> moved = std::move(table);
        table.clear();
        EXPECT_EQ(table.count(code), 0u) << code; // the source holds nothing
        EXPECT_TRUE(table.emplace(code, "again").second) << code;
        EXPECT_EQ(moved.find(code + 1)->second, "x") << code;

        moved.clear();
        EXPECT_TRUE(moved.empty()) << code;
        EXPECT_EQ(moved.find(code), moved.end()) << code;
        EXPECT_EQ(moved.count(code + 1), 0u) << code;
    }
}
