#include "geometry/attributes/CmykColor.h"

#include <algorithm>
#include <cmath>

namespace {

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
