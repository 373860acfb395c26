#include "mesh/IdTable.h"

#include <vector>

#include <gtest/gtest.h>

namespace {
std::vector<int> Ids(const IdTable<int>& table) {
    std::vector<int> ids;
    for (const auto& [id, element] : table)
        ids.push_back(id);
    return ids;
}
} // namespace

// The first two slots live inside the table, more on the heap: every step
// across that border keeps what the table holds.
TEST(IdTable, SlotsKeepTheirElementsAcrossTheTablesOwnRoom) {
    int elements[5] = {10, 11, 12, 13, 14};
    IdTable<int> table;
    table.Reserve(1);
    struct Step {
        int id;
        std::vector<int> after;
    };
    const Step steps[] = {{0, {0}}, {1, {0, 1}}, {2, {0, 1, 2}}, {3, {0, 1, 2, 3}}, {4, {0, 1, 2, 3, 4}}};
    for (const Step& step : steps) {
        ASSERT_TRUE(table.Insert(step.id, &elements[step.id])) << step.id;
        EXPECT_EQ(Ids(table), step.after) << step.id;
        for (int id : step.after)
            EXPECT_EQ(table.Get(id), &elements[id]) << step.id << " " << id;
    }
    EXPECT_EQ(table.Erase(1), &elements[1]);
    EXPECT_EQ(table.SmallestFree(), 1);
    table.Release();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.SmallestFree(), 0);
    for (int id : {0, 1, 2})
        ASSERT_TRUE(table.Insert(id, &elements[id]));
    EXPECT_EQ(Ids(table), (std::vector<int>{0, 1, 2}));
    table.Clear();
    EXPECT_EQ(table.Get(0), nullptr);
    ASSERT_TRUE(table.Insert(0, &elements[4]));
    EXPECT_EQ(table.Get(0), &elements[4]);
}

// The map of outlying ids is made with the first one: an iterator taken
// before still meets the end, as it would had the map been there all along
// (the new ids lie behind it or past the point it stood at).
TEST(IdTable, IteratorsTakenBeforeTheFirstOutlierStillMeetTheEnd) {
    int elements[4] = {1, 2, 3, 4};
    IdTable<int> table;
    table.Insert(0, &elements[0]);
    table.Insert(1, &elements[1]);
    auto it = table.begin();
    ASSERT_TRUE(table.Insert(-5, &elements[2]));
    ASSERT_TRUE(table.Insert(1000, &elements[3]));
    std::vector<int> walked;
    for (; it != table.end(); ++it)
        walked.push_back(it->first);
    EXPECT_EQ(walked, (std::vector<int>{0, 1}));
    EXPECT_EQ(Ids(table), (std::vector<int>{-5, 0, 1, 1000}));
    EXPECT_EQ(table.find(1000)->second, &elements[3]);
    EXPECT_EQ(table.find(7), table.end());
    EXPECT_FALSE(table.IsDense());
    EXPECT_EQ(table.Erase(-5), &elements[2]);
    EXPECT_EQ(table.Erase(1000), &elements[3]);
    EXPECT_TRUE(table.IsDense());
    EXPECT_EQ(Ids(table), (std::vector<int>{0, 1}));
}
