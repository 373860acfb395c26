#pragma once
// Colours given in CMYK: the packed value keeps cyan, magenta, yellow and black
// whole percentages (0 to 100) in bytes 0 (the lowest) to 3.

#include <cstdint>

// The RGB COLORREF (red in the low byte, top byte 0) of a packed CMYK value:
// each channel floor(255 (1 - X / 100) (1 - K / 100) + 0.5), X the matching
// cyan, magenta or yellow. Percentages above 100 count as 100.
std::uint32_t CmykToRgb(std::uint32_t cmyk);

// Below 0 gives 0, above 100 gives 100, else the value.
int ClampPercent(int value);
// The four percentages, each clamped, packed cyan lowest: an out-of-range
// part never spills into the next byte.
std::uint32_t PackCmyk(int cyan, int magenta, int yellow, int black);
// The packed CMYK of a COLORREF (top byte ignored): K = 1 - the largest
// channel, each of C, M, Y = (1 - channel - K) / (1 - K); all rounded to whole
// percentages. Black is (0, 0, 0, 100).
std::uint32_t RgbToCmyk(std::uint32_t colour);
