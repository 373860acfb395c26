#pragma once
// The DXF colour index (1 to 255) and the COLORREF it stands for. Layers keep
// both: the index from DXF data and the colour it gives.

#include <cstdint>

// The COLORREF (red in the low byte, top byte 0) of a colour index; the sign
// is ignored. 0 and indices above 255 are not colours and give the default
// near-black 0x0F0F0F, as index 7 does.
std::uint32_t AciToRgb(int index);

// The hue, saturation and value step of AciToRgb: hue in degrees, 0 <= hue < 360.
std::uint32_t AciHsvToRgb(double hue, double saturation, double value);

// The colour index (1 to 255) nearest the colour's red, green and blue (the
// top byte is ignored): the least squared distance, the lowest index among
// equals, so pure red gives 1, not 10. Never 0.
int RgbToAci(std::uint32_t colour);
