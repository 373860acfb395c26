#pragma once
// A text style defined by DXF STYLE data, kept in the drawing's style list.

#include <cstdint>
#include <string>

struct DxfTextStyle {
    std::string name;
    std::string fontName;
    std::int32_t fromDxf = 0; // 1 for a style defined from DXF data
    float height = 0.0f;
    float widthFactor = 1.0f;
};
