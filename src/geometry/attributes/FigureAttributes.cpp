/*
 * Moves a reader past one unwanted stored item without decoding it.
 */
#include "geometry/attributes/FigureAttributes.h"

#include "platform/bytes.h"

void SkipLegacyItem(ByteReader& file) {
    for (int i = 0; i < 4; ++i)
        file.SeekRelative(4);
}
