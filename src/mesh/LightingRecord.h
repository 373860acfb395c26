#pragma once
// The lighting record a surface figure hands to its mesh as the shading record;
// the figure fills it before every software render pass and CVertex::Shade
// reads the exponent, the light and eye positions and colours 2, 3 and 5.

#include "geometry/CVector.h"
#include "mesh/CCVector.h"

struct LightingRecord {
    float firstValue = 0;
    float specularExponent = 0;
    CVector lightPosition;
    CVector eyePosition;
    CCVector colour1;
    CCVector colour2; // specular
    CCVector colour3; // diffuse
    CCVector colour4;
    CCVector colour5; // ambient
    CCVector colour6;
};
