#pragma once
// The text of a "layer|" undo entry and its parsed form: the layer that was
// deleted, its place in the list, and the names of the figures it held,
// which were deleted ("d") or moved to another layer ("m"):
//
//     layer|name|position|order|hidden|locked|d or m|count|name,name,...
//
// A "\", "|" or "," inside a layer or figure name is written with a
// backslash in front ("XREF\|Walls") and Parse takes it back; texts without
// them are the plain form above. Empty names round-trip like any other: a
// layer named "" gives "layer||...", and a list of one empty figure name,
// which would read as no name at all, is written as a lone "\" (an escape of
// nothing, which no other list gives).

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/attributes/FigureAttributes.h"

struct LayerUndoRecord {
    LayerRecord layer;
    std::int32_t position = 0;
    std::int32_t count = 0;
    bool deleted = true;
    std::vector<std::string> figureNames;
    // The text held all nine fields (every text FormatLayerUndoText writes does).
    bool complete = false;

    // Splits at unescaped "|" (completing to nine fields with empty ones)
    // and the names at unescaped ","; numbers read as atoi does; active is
    // the opposite of locked.
    static LayerUndoRecord Parse(const std::string& text);
};

std::string FormatLayerUndoText(const LayerRecord& layer, std::int32_t position, bool deleted, std::int32_t count,
                                const std::vector<std::string>& names);
