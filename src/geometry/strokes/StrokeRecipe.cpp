/*
 * Copies clone the recipe explicitly because a unique_ptr cannot be copied, so a defaulted copy
 * constructor or assignment would be deleted here.
 */
#include "geometry/strokes/StrokeRecipe.h"

StrokeRecipe::StrokeRecipe(const StrokeRecipe& other)
    : recipe(other.recipe ? std::make_unique<StrokeRecipeData>(*other.recipe) : nullptr),
      anchor(other.anchor), trusted(other.trusted) {}

StrokeRecipe& StrokeRecipe::Assign(const StrokeRecipe& other) {
    if (this == &other) return *this;
    recipe = other.recipe ? std::make_unique<StrokeRecipeData>(*other.recipe) : nullptr;
    anchor = other.anchor;
    trusted = other.trusted;
    return *this;
}
