#pragma once
// Records in the older layouts that only OpenLegacy reads, for the readers'
// tests.

#include <cstdint>
#include <vector>

#include "platform/bytes.h"

// The smallest older figure part: no image name (mapping 1), no entries, no
// mesh, an empty layer name.
inline std::vector<std::uint8_t> LegacyFigurePart() {
    ByteWriter w;
    w.WriteZeros(431);
    w.WriteI32(1); // mapping 1: no image name
    w.WriteZeros(5);
    w.WriteI32(0);
    w.WriteZeros(32);
    w.WriteI32(0);
    w.WriteI32(0);
    w.WriteString("");
    w.WriteZeros(6);
    return w.Take();
}
