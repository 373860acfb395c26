#pragma once
// Colours given in CMYK: the packed value keeps cyan, magenta, yellow and black
// percentages in bytes 0 to 3.

#include <cstdint>

// The RGB COLORREF (red in the low byte, top byte 0) of a packed CMYK value:
// each channel floor(255 (1 - X / 100) (1 - K / 100) + 0.5), X the matching
// cyan, magenta or yellow. Percentages above 100 count as 100.
std::uint32_t CmykToRgb(std::uint32_t cmyk);
