#pragma once
// The snap engine's settings as the settings dialog exchanges them: the
// object-snap page's twelve check values, then the grid page's ten values,
// each in the order of its page.

#include <cstdint>

struct SnapSettings {
    // Object-snap page.
    std::int32_t apparentIntersection = 0;
    std::int32_t snapCenter = 0;
    std::int32_t snapEndPoint = 0;
    std::int32_t snapExtension = 0;
    std::int32_t snapIntersection = 0;
    std::int32_t snapMidPoint = 0;
    std::int32_t snapNearest = 0;
    std::int32_t snapParallel = 0;
    std::int32_t snapPerpendicular = 0;
    std::int32_t objectSnapOn = 0; // the master flag of the object snaps
    std::int32_t snapTangent = 0;
    std::int32_t objectSnapTrackingOn = 0; // stored only
    // Grid page (drawing units).
    std::int32_t gridOn = 0;
    std::int32_t snapOn = 0;        // grid snap and grid guides
    float snapAngle = 0.0f;         // stored only
    float gridSpacingX = 5.0f;      // step of the drawn grid
    float gridSpacingY = 5.0f;      // stored only
    float polarDistance = 0.0f;     // stored only
    float baseX = 0.0f;             // origin of the snap grid
    float baseY = 0.0f;
    float snapSpacingX = 5.0f;      // steps of the snap grid
    float snapSpacingY = 5.0f;

    bool operator==(const SnapSettings&) const = default;
};
