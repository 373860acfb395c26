#pragma once
// The face behind vrk::FontFace, for the platform's Qt sources.

#include <QRawFont>

namespace vrk {

// Faces are made at this em size; outlines and glyph runs scale from it.
inline constexpr double kFaceEm = 100.0;

struct FontFace {
    QRawFont raw;
};

} // namespace vrk
