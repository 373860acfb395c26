#pragma once
// What a figure keeps of the stroke its outline was built from. The holder owns
// its recipe: copies are deep, so two figures never share one.

#include <memory>
#include <vector>

#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/render_types.h"

struct StrokeRecipe {
    // None when the figure was not made by a stroke.
    std::unique_ptr<StrokeRecipeData> recipe;
    // The figure's outline points when the recipe was attached; compared with
    // the current outline to tell whether the figure was edited since.
    std::vector<PointD> anchor;
    // The recipe holds without that comparison (read from a drawing file's
    // stroke section; anchor is then empty).
    bool trusted = false;

    StrokeRecipe() = default;
    StrokeRecipe(const StrokeRecipe& other);
    StrokeRecipe& operator=(const StrokeRecipe& other) { return Assign(other); }
    StrokeRecipe(StrokeRecipe&&) noexcept = default;
    StrokeRecipe& operator=(StrokeRecipe&&) noexcept = default;
    ~StrokeRecipe() = default;

    // A deep copy of the other's recipe (none stays none) replaces the own one;
    // then anchor and trusted are copied. Assigning to itself changes nothing.
    StrokeRecipe& Assign(const StrokeRecipe& other);
};
