/*
 * Runs one list that owns its figures through appending, inserting, moving, taking and clearing,
 * where a step starts from the order the last one left, so the expected names hold only in this
 * sequence.
 */
#include "drawing/FigureList.h"

#include <gtest/gtest.h>

#include "drawing/drawing_figures.h"

namespace {
std::vector<std::string> Names(const FigureList& list) {
    std::vector<std::string> names;
    for (CFigure* figure : list)
        names.push_back(figure->GetName());
    return names;
}

std::unique_ptr<CFigure> Named(const char* name) {
    auto figure = std::make_unique<CFigure>();
    figure->SetName(name);
    return figure;
}
} // namespace

TEST(FigureList, KeepsOrderAndOwnership) {
    FigureList list;
    EXPECT_EQ(list.Append(nullptr), nullptr);
    list.Append(Named("a"));
    list.Append(Named("c"));
    list.Insert(1, Named("b"));
    list.Insert(99, Named("d")); // clamped to the end
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.IndexOf(list[2]), 2);
    EXPECT_EQ(list.IndexOf(nullptr), -1);

    // The second index is the place in the finished list: moving 0 to 3 in a, b, c, d puts a
    // behind d, not in front of it.
    list.MoveItem(0, 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c", "d", "a"}));
    list.MoveItem(3, 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a", "c", "d"}));
    list.MoveItem(0, 9); // outside: nothing
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a", "c", "d"}));

    std::unique_ptr<CFigure> taken = list.Take(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), "a");
    EXPECT_EQ(list.Take(3), nullptr);
    EXPECT_EQ(list.size(), 3u);

    // The serial has to be read before Clear, which destroys the figure.
    CFigure* last = list.back();
    const std::uint64_t serial = last->GetSerial();
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(CFigure::IsLive(last, serial));
}
