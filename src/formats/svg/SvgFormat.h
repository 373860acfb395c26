#pragma once
// The byte-level rules of the SVG files the program writes: numbers, colours,
// escaped text and layer ids. Independent of the process locale.

#include <cstdint>
#include <string>
#include <string_view>

// Four decimals at most, trailing zeros and point dropped, never a negative
// zero or an exponent: 2.5, 3, 0 (for 0.00001), -12.3457, 1200. A value that
// is not finite is written 0.
std::string SvgNumber(double value);
// Appends SvgNumber(value) to out, without a temporary string.
void AppendSvgNumber(std::string& out, double value);
// "#rrggbb" of a COLORREF (red in the low byte); the top byte is ignored.
std::string SvgColour(std::uint32_t colour);
// & < > and the double quote as entities; the control bytes 0x01-0x08, 0x0B,
// 0x0C and 0x0E-0x1F (and NUL) as a space, which no XML reader accepts; all
// else, bytes above 127 included, as it is (the file is Windows-1252).
std::string SvgEscape(std::string_view text);
// The prefix and each byte of the name: letters and digits of Windows-1252,
// "-", "." and "_" kept, any other byte "_".
std::string SvgLayerId(std::string_view name, const char* prefix);
