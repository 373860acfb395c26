/*
 * Keeps two process-wide flags in function-local statics and hands out references, so callers
 * write them directly.
 */
#include "figures/base/FigureInteraction.h"

std::uint8_t& HandleSuppression() {
    static std::uint8_t suppression = 0;
    return suppression;
}

std::uint8_t& FastDrag() {
    static std::uint8_t fastDrag = 0;
    return fastDrag;
}

void ResetFigureInteraction() {
    HandleSuppression() = 0;
    FastDrag() = 0;
}
