#pragma once
// Companions of PrintSettings shared by the page dialog, the side panel, the
// MCP page tool, printing and the PDF export: the page presets, the names of
// the common paper codes and the colour conversion of the print colour modes.

#include <cstdint>
#include <string>

#include "platform/gdi/gdi_types.h"

// One row of the page presets: label "group|name", size in the preset's own
// orientation (a landscape preset is wider than tall).
struct PageSizePreset {
    std::int32_t paperCode; // -1 for a size without a code
    const char* label;
    double width;
    double height;
};

// The 38 presets shared by the page dialog, the side panel and the MCP page
// tool; constant for the whole process. count may be null.
const PageSizePreset* PageSizePresets(int* count);

// The name of the first preset whose short and long sides are within 0.6 mm
// of the page's (either way round; 0.6 itself is not within), else
// "%.0f x %.0f mm" with the shorter side first.
std::string FormatPaperSize(double width, double height);

// The display name of a paper code ("A4", "Letter", ... "Paper" for others).
std::string PaperName(int code);

// The colour printed for a drawn colour under a colour mode: as drawn (0 or
// below), greyscale (1), or black lines and text with grey fills (2). The
// top byte of the colour is kept.
COLORREF PrintColour(COLORREF colour, bool isLine, int colourMode);
