#pragma once
// The stroke section of the native drawing file: the tag "1KTS", an int32
// number of entries, then per entry an int32 figure index, an int32 flag (1
// while the stroke is edited as a path), an int32 count n and n doubles holding
// the recipe in its list-of-doubles form.

#include <cstdint>
#include <vector>

#include "geometry/strokes/StrokeRecipeData.h"

class ByteReader;
class ByteWriter;

// A figure's stroke as the drawing hands it to the writer.
struct StrokeSectionItem {
    std::int32_t figureIndex = 0;
    bool editingPath = false;
    const StrokeRecipeData* recipe = nullptr; // none: nothing to store
    bool fitsOutline = false;                 // the stroke still fits the figure's outline
};

// A stroke read back for an existing figure.
struct StrokeSectionEntry {
    std::int32_t figureIndex = 0;
    bool editingPath = false;
    StrokeRecipeData recipe;
};

// Writes the section with the items that have a recipe that still fits.
void WriteStrokeSection(ByteWriter& file, const std::vector<StrokeSectionItem>& items);

// Reads the section when the file continues with its tag; otherwise leaves the
// position where it was and gives nothing. Entries for an index outside
// 0..figureCount-1 or with an invalid recipe are passed over. At an entry whose
// count is negative or runs past the end, reading stops at that entry's start
// without failing the reader.
std::vector<StrokeSectionEntry> ReadStrokeSection(ByteReader& file, std::int32_t figureCount);
