/*
 * Checks that a holder owns its recipe alone: copying duplicates the recipe, and assigning from a
 * holder without one leaves none behind.
 */
#include "geometry/strokes/StrokeRecipe.h"

#include <gtest/gtest.h>

TEST(StrokeRecipeTest, StartsWithoutARecipe) {
    const StrokeRecipe holder;
    EXPECT_EQ(holder.recipe, nullptr);
    EXPECT_TRUE(holder.anchor.empty());
    EXPECT_FALSE(holder.trusted);
}

TEST(StrokeRecipeTest, CopiesOwnTheirRecipe) {
    StrokeRecipe source;
    source.recipe = std::make_unique<StrokeRecipeData>();
    source.recipe->widths = {1, 2};
    source.anchor = {{1, 2}};
    source.trusted = true;

    StrokeRecipe copy(source);
    ASSERT_NE(copy.recipe, nullptr);
    EXPECT_NE(copy.recipe.get(), source.recipe.get());
    // With a shared recipe the source would now show three widths as well.
    copy.recipe->widths.push_back(3);
    EXPECT_EQ(source.recipe->widths.size(), 2u);
    EXPECT_EQ(copy.anchor.size(), 1u);
    EXPECT_TRUE(copy.trusted);

    StrokeRecipe assigned;
    assigned.Assign(source);
    ASSERT_NE(assigned.recipe, nullptr);
    EXPECT_NE(assigned.recipe.get(), source.recipe.get());
    EXPECT_EQ(assigned.recipe->widths, source.recipe->widths);
}

TEST(StrokeRecipeTest, AssigningAHolderWithoutRecipeDropsTheOwnOne) {
    StrokeRecipe target;
    target.recipe = std::make_unique<StrokeRecipeData>();
    target.trusted = true;
    target = StrokeRecipe();
    EXPECT_EQ(target.recipe, nullptr);
    EXPECT_FALSE(target.trusted);

    const StrokeRecipe empty;
    // The assignment above left the pointer null. Without a new recipe here, the last check would
    // pass even if Assign did nothing.
    target.recipe = std::make_unique<StrokeRecipeData>();
    target.Assign(empty);
    EXPECT_EQ(target.recipe, nullptr);
}

TEST(StrokeRecipeTest, SelfAssignmentKeepsTheRecipe) {
    StrokeRecipe holder;
    holder.recipe = std::make_unique<StrokeRecipeData>();
    StrokeRecipeData* before = holder.recipe.get();
    // An Assign that released its own recipe before copying the other's would lose the data here.
    // The unchanged address also means that pointers to the recipe stay valid.
    holder.Assign(holder);
    EXPECT_EQ(holder.recipe.get(), before);
}
