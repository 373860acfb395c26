/*
 * Holds the extrusion depth, light and shading switch in one static record, made on first use,
 * which the getters read, the setters overwrite and the reset replaces with a default one.
 */
#include "figures/surfaces/SurfaceSettings.h"

namespace {
struct Settings {
    float extrusionDepth = 100.0f;
    LightSettings light;
    bool shaded = false;
};
Settings& State() {
    static Settings settings;
    return settings;
}
} // namespace

float ExtrusionDepth() { return State().extrusionDepth; }
void SetExtrusionDepth(float depth) { State().extrusionDepth = depth; }
// The reference sees later changes; copy it to keep a value.
const LightSettings& SurfaceLight() { return State().light; }
void SetSurfaceLight(const LightSettings& light) { State().light = light; }
bool SurfacesShaded() { return State().shaded; }
void SetSurfacesShaded(bool shaded) { State().shaded = shaded; }
void ResetSurfaceSettings() { State() = Settings{}; }

unsigned SurfaceShadeColour(bool filled, unsigned fill) {
    constexpr unsigned kNeutralGrey = 0xC8C8C8;
    return filled ? fill : kNeutralGrey;
}
