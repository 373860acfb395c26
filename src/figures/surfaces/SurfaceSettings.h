#pragma once
// Process-wide settings the surfaces read, user-interface thread only: the
// length of the straight extrusion, the light of the shaded view and the one
// shading switch (the display pass reads it through ShadedRender()).

#include "geometry/CVector.h"

struct LightSettings {
    double specular = 0.08;  // grey intensity of the highlights
    float glossiness = 10.0f; // exponent of the highlights
    double ambient[3] = {0.3, 0.3, 0.3};
    double diffuse[3] = {0.5, 0.5, 0.5};
    CVector lightPosition{-200000.0, -400000.0, 600000.0, 1.0};
};

// The straight extrusion's length (100 at start).
float ExtrusionDepth();
void SetExtrusionDepth(float depth);

const LightSettings& SurfaceLight();
void SetSurfaceLight(const LightSettings& light);

// Whether surfaces go to the software renderer (true) or draw their mesh
// edges (false, at start).
bool SurfacesShaded();
void SetSurfacesShaded(bool shaded);

// The colour the light of a shaded surface falls on (COLORREF): its fill
// colour when one is set, else a neutral light grey (the default fill colour
// is black, which would shade nearly black).
unsigned SurfaceShadeColour(bool filled, unsigned fill);

// Tests: every setting back to its start value.
void ResetSurfaceSettings();
