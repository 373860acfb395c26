/*
 * Saves the strokes that still match their figures and restores them entry by entry. The value
 * count stored in an entry lets the reader consume a recipe it cannot use and carry on with the
 * next one.
 */
#include "geometry/strokes/StrokeSection.h"

#include "platform/bytes.h"

namespace {

constexpr char kStrokeTag[4] = {'1', 'K', 'T', 'S'};
constexpr std::size_t kEntryHeaderSize = 12; // index, flag, count

bool Stored(const StrokeSectionItem& item) {
    return item.recipe != nullptr && item.fitsOutline;
}

} // namespace

void WriteStrokeSection(ByteWriter& file, const std::vector<StrokeSectionItem>& items) {
    // Counted beforehand with the same test as the writing loop, because the number precedes the
    // entries and the reader loops by it.
    std::int32_t count = 0;
    for (const StrokeSectionItem& item : items)
        count += Stored(item) ? 1 : 0;
    file.WriteTag(kStrokeTag);
    file.WriteI32(count);
    for (const StrokeSectionItem& item : items) {
        if (!Stored(item)) continue;
        const std::vector<double> values = item.recipe->ToDoubles();
        file.WriteI32(item.figureIndex);
        file.WriteI32(item.editingPath ? 1 : 0);
        file.WriteI32(static_cast<std::int32_t>(values.size()));
        for (double v : values)
            file.WriteF64(v);
    }
}

std::vector<StrokeSectionEntry> ReadStrokeSection(ByteReader& file, std::int32_t figureCount) {
    std::vector<StrokeSectionEntry> entries;
    if (!file.MatchTag(kStrokeTag)) return entries;
    if (file.Remaining() < 4) return entries;
    const std::int32_t count = file.ReadI32();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t start = file.Position();
        if (file.Remaining() < kEntryHeaderSize) break;
        const std::int32_t index = file.ReadI32();
        const std::int32_t flag = file.ReadI32();
        const std::int32_t n = file.ReadI32();
        // Has to precede the vector below: a negative n cast to size_t would ask for an enormous
        // allocation.
        if (!file.CanHold(n, sizeof(double))) {
            file.Seek(start);
            break;
        }
        std::vector<double> values(static_cast<std::size_t>(n));
        for (double& v : values)
            v = file.ReadF64();
        // The values are already consumed at this point, so skipping the entry leaves the position
        // at the start of the next.
        if (index < 0 || index >= figureCount) continue;
        StrokeSectionEntry entry;
        if (!entry.recipe.FromDoubles(values)) continue;
        entry.figureIndex = index;
        entry.editingPath = flag != 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}
