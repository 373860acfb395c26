#pragma once
// The recipe a pen stroke was made from, kept beside the filled outline so the
// stroke can be rebuilt, edited as a path, follow its figure's transforms and be
// saved. The drawing file stores it in the list-of-doubles form of ToDoubles.

#include <cstdint>
#include <vector>

#include "geometry/strokes/OutlineToolkit.h"
#include "platform/render_types.h"

struct StrokeRecipeData {
    enum Kind : std::int32_t { kBroadNib = 0, kTip = 1, kWidthList = 2, kConstantWidth = 3 };

    std::int32_t kind = kBroadNib;
    std::vector<PointD> path;   // centre line as a Bezier chain, millimetres
    double width = 6.0;         // nib width (broad nib)
    double angle = 40.0;        // nib angle in degrees (broad nib)
    double hairline = 0.12;     // thinnest part as a fraction of the width (broad nib)
    double taper = 0.12;        // fraction of the length over which the ends narrow (broad nib)
    std::int32_t smoothing = 4; // never stored; outlines built from a recipe use none
    std::vector<PointD> tip;    // tip profile around its centre (tip)
    bool turn = false;          // the tip turns with the path (tip)
    double tipTaper = 0.0;      // taper fraction of the tip stroke (tip)
    std::vector<double> widths; // widths spread evenly from start to end (width list)
    double constantWidth = 1.0; // stroke width (constant width)

    // The outline set of the stroke; empty for a degenerate recipe.
    OutlineSet BuildOutline() const;
    // Follows the affine map x' = a x + b y + tx, y' = c x + d y + ty.
    void Transform(double a, double b, double c, double d, double tx, double ty);
    std::vector<double> ToDoubles() const;
    // Reads the list-of-doubles form. False for a short, malformed or invalid
    // list, or a tip of more than kMostTipPoints points; the recipe is then
    // left as it was.
    bool FromDoubles(const std::vector<double>& values);
};
