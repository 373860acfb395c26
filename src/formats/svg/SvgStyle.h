#pragma once
// The style an SVG element passes to its content and its shapes: stroke,
// fill, widths, opacities, fill rule and font, from presentation attributes
// and the style attribute.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SvgStyle {
    bool strokeNone = true;
    bool fillNone = false;
    std::uint32_t strokeColour = 0; // 0x00BBGGRR
    std::uint32_t fillColour = 0;
    double strokeWidth = 1.0;
    double fillOpacity = 1.0;
    double opacity = 1.0; // multiplied down the tree
    bool nonScalingStroke = false;
    bool evenOdd = false;
    bool bold = false;
    bool italic = false;
    std::string fontFamily = "Arial";
    double fontSize = 16.0;
    // stroke-dasharray in user units; empty for a solid line ("none", or a
    // list that is not one of positive lengths).
    std::vector<double> dashes;

    // One property by name (trimmed, lower-cased); unknown names change nothing.
    void ApplyProperty(std::string_view name, std::string_view value);
};

// The pen style (PS_DASH 1, PS_DOT 2, PS_DASHDOT 3, PS_DASHDOTDOT 4) whose
// dashes at pen width penWidth come nearest the dash lengths (in drawing
// units; an odd list counts twice); 0, solid, for an empty list.
int NearestSvgDashStyle(const std::vector<double>& dashes, double penWidth);

// True when the text is a colour; none for "none" and "transparent".
bool ParseSvgColour(std::string_view text, std::uint32_t& colour, bool& none);
// 0..255 of a component value (a percentage when percent is set).
int SvgColourComponent(double value, bool percent);
// The text without white space (space, tab, CR, LF) at both ends.
std::string_view SvgTrim(std::string_view text);
std::string SvgLower(std::string_view text);
