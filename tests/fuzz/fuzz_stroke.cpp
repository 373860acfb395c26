// The stroke section of the native file (ReadStrokeSection) and the recipe's
// list of doubles (StrokeRecipeData::FromDoubles), each recipe read then built
// into its outline (BuildOutline). The first byte picks the reader and the
// figure count; the rest is the section, or the doubles.
//
// What must hold: a refused list leaves the recipe as it was; an accepted
// recipe gives the same list back (ToDoubles, values after the widths aside)
// and the same recipe again; the section's entries are written and read back
// unchanged; and no recipe costs more than a fraction of a second to build.

#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "geometry/strokes/StrokeSection.h"
#include "platform/bytes.h"

namespace {

// Equal values, or the same bits (a NaN stays the NaN it was; -0 may come back as 0).
bool SameValues(const double* a, const double* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!(a[i] == b[i]) && std::memcmp(a + i, b + i, sizeof(double)) != 0) return false;
    return true;
}

bool SameList(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && SameValues(a.data(), b.data(), a.size());
}

// Reads the recipe back from its own list: the same list again.
void ExpectStable(const StrokeRecipeData& recipe) {
    const std::vector<double> values = recipe.ToDoubles();
    StrokeRecipeData again;
    FUZZ_CHECK(again.FromDoubles(values));
    FUZZ_CHECK(SameList(again.ToDoubles(), values));
    FUZZ_CHECK(again.smoothing == 0);
}

void Build(const StrokeRecipeData& recipe) {
    for (const auto& path : recipe.BuildOutline())
        FUZZ_CHECK(!path.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::vector<std::uint8_t> rest = in.RestBytes();

    if (choice & 1) {
        std::vector<double> values(rest.size() / sizeof(double));
        if (!values.empty()) std::memcpy(values.data(), rest.data(), values.size() * sizeof(double));
        StrokeRecipeData recipe;
        recipe.constantWidth = 7;
        if (!recipe.FromDoubles(values)) {
            FUZZ_CHECK(recipe.constantWidth == 7 && recipe.path.empty() && recipe.smoothing == 4);
            return 0;
        }
        // The list read is the recipe's own list followed by anything after the widths.
        const std::vector<double> own = recipe.ToDoubles();
        FUZZ_CHECK(own.size() <= values.size());
        FUZZ_CHECK(SameValues(own.data() + 2, values.data() + 2, 4)); // width, angle, hairline, taper
        FUZZ_CHECK(SameValues(own.data() + 7, values.data() + 7, own.size() - 7));
        ExpectStable(recipe);
        Build(recipe);
        return 0;
    }

    const std::int32_t figureCount = choice >> 1;
    ByteReader file(rest);
    const std::vector<StrokeSectionEntry> entries = ReadStrokeSection(file, figureCount);
    FUZZ_CHECK(file.Position() <= file.Size());
    std::vector<StrokeSectionItem> items;
    for (const StrokeSectionEntry& entry : entries) {
        FUZZ_CHECK(entry.figureIndex >= 0 && entry.figureIndex < figureCount);
        ExpectStable(entry.recipe);
        Build(entry.recipe);
        items.push_back(StrokeSectionItem{entry.figureIndex, entry.editingPath, &entry.recipe, true});
    }

    ByteWriter w;
    WriteStrokeSection(w, items);
    ByteReader back(w.Data());
    const std::vector<StrokeSectionEntry> again = ReadStrokeSection(back, figureCount);
    FUZZ_CHECK(back.Ok() && back.AtEnd());
    FUZZ_CHECK(again.size() == entries.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again[i].figureIndex == entries[i].figureIndex);
        FUZZ_CHECK(again[i].editingPath == entries[i].editingPath);
        FUZZ_CHECK(SameList(again[i].recipe.ToDoubles(), entries[i].recipe.ToDoubles()));
    }
    return 0;
}
