/*
 * Converts colours between packed percentages and RGB, working in fractions from 0 to 1. Both
 * directions round to whole numbers, so a round trip need not return the value it began with.
 */
#include "geometry/attributes/CmykColor.h"

#include <algorithm>
#include <cmath>

namespace {

// The byte can hold up to 255. Without the cap, 1 - x in Channel could go negative, and converting
// a negative result to unsigned is undefined.
double Percent(std::uint32_t cmyk, int byte) {
    return std::min<double>((cmyk >> (8 * byte)) & 0xFFu, 100.0) / 100.0;
}

std::uint32_t Channel(double x, double k) {
    return static_cast<std::uint32_t>(std::floor(255.0 * (1.0 - x) * (1.0 - k) + 0.5));
}

} // namespace

std::uint32_t CmykToRgb(std::uint32_t cmyk) {
    const double k = Percent(cmyk, 3);
    const std::uint32_t r = Channel(Percent(cmyk, 0), k);
    const std::uint32_t g = Channel(Percent(cmyk, 1), k);
    const std::uint32_t b = Channel(Percent(cmyk, 2), k);
    return r | g << 8 | b << 16;
}

int ClampPercent(int value) {
    return value < 0 ? 0 : value > 100 ? 100 : value;
}

std::uint32_t PackCmyk(int cyan, int magenta, int yellow, int black) {
    return static_cast<std::uint32_t>(ClampPercent(cyan)) | static_cast<std::uint32_t>(ClampPercent(magenta)) << 8 |
           static_cast<std::uint32_t>(ClampPercent(yellow)) << 16 |
           static_cast<std::uint32_t>(ClampPercent(black)) << 24;
}

std::uint32_t RgbToCmyk(std::uint32_t colour) {
    const double r = static_cast<double>(colour & 0xFFu) / 255.0;
    const double g = static_cast<double>((colour >> 8) & 0xFFu) / 255.0;
    const double b = static_cast<double>((colour >> 16) & 0xFFu) / 255.0;
    const double gb = g > b ? g : b;
    const double mx = r > gb ? r : gb;
    // Black has to leave here, as percent would divide by 1 - k = 0.
    if (mx <= 0.0) return PackCmyk(0, 0, 0, 100);
    const double k = 1.0 - mx;
    // Red 255, green 128 and blue 0 give k = 0 and the percentages 0, 50 and 100.
    const auto percent = [k](double channel) {
        return static_cast<int>(std::floor((1.0 - channel - k) / (1.0 - k) * 100.0 + 0.5));
    };
    return PackCmyk(percent(r), percent(g), percent(b), static_cast<int>(std::floor(k * 100.0 + 0.5)));
}
