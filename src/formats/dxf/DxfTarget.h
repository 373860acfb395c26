#pragma once
// What the DXF reader asks of the drawing it reads into: the few operations
// its steps call, so the reader depends on no figure. The drawing implements
// it; tests record the calls, and a counting one times the reader alone.

#include <string>

#include "geometry/CVector.h"

// The view of an active DXF viewport table record.
struct DxfViewport {
    CVector corner;    // 10, 20, 30
    CVector centre;    // 12, 22 (z 0)
    CVector origin;    // 110, 120, 130
    CVector xAxis;     // 111, 121, 131
    CVector yAxis;     // 112, 122, 132
    float circleZoom;  // 72
    float viewHeight;  // whole part of 40
    float aspectRatio; // whole part of 41
};

class DxfTarget {
public:
    virtual ~DxfTarget() = default;
    // Creates or updates a layer from a LAYER table record.
    virtual void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType,
                             int lineWeight) = 0;
    // Creates or updates a text style from a STYLE table record.
    virtual void DefineTextStyle(const std::string& name, const std::string& font, float height,
                                 float widthFactor) = 0;
    virtual void ApplyDxfViewport(const DxfViewport& viewport) = 0;
    // Declares an empty block of that name (a BLOCK_RECORD).
    virtual void DeclareDxfBlock(const std::string& name) = 0;
    // Makes the block of that name current, declaring it when needed.
    virtual void BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                               const CVector& base) = 0;
    // Makes the layer current, adding it when unknown; never called with an
    // empty name.
    virtual void UseLayer(const std::string& name) = 0;
};
