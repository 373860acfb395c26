/*
 * Converts between colour indices and packed colours with red in the low byte. AciToRgb works out
 * one index by arithmetic, taking hue, saturation and value from its digits and leaving the mixing
 * to AciHsvToRgb. RgbToAci goes the other way by searching a table of the 255 results, which is
 * filled from AciToRgb on the first call, so a change to the formula reaches both directions.
 */
#include "geometry/attributes/AciColor.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
constexpr std::uint32_t kFirstColours[9] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000,
                                            0xFF00FF, 0x0F0F0F, 0x808080, 0xC0C0C0};
constexpr double kValues[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
constexpr std::uint32_t kGreys[6] = {51, 91, 132, 173, 214, 255};
constexpr std::uint32_t kNotAColour = 0x0F0F0F;

// Rounds half up, so 0.5 gives 128. The mask keeps a result outside 0 to 255 from spilling into
// the neighbouring channels.
std::uint32_t Channel(double t) {
    return static_cast<std::uint32_t>(static_cast<long long>(std::floor(t * 255.0 + 0.5))) & 0xFFu;
}
} // namespace

std::uint32_t AciHsvToRgb(double h, double s, double v) {
    const double c = v * s;
    // Rises from 0 to c and falls back over each 120 degrees of hue: h = 30 gives c / 2.
    const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) {
        r = c;
        g = x;
    } else if (h < 120) {
        r = x;
        g = c;
    } else if (h < 180) {
        g = c;
        b = x;
    } else if (h < 240) {
        g = x;
        b = c;
    } else if (h < 300) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    return Channel(r + m) | Channel(g + m) << 8 | Channel(b + m) << 16;
}

std::uint32_t AciToRgb(int index) {
    // Widened before the sign is dropped, since the absolute value of INT_MIN does not fit an int.
    const long long a = std::llabs(static_cast<long long>(index));
    if (a <= 0 || a > 255) return kNotAColour;
    if (a < 10) return kFirstColours[a - 1];
    if (a >= 250) return kGreys[a - 250] * 0x010101u;
    // Half the last digit picks the value and an odd digit halves the saturation: index 23 gives
    // hue 15, saturation 0.5 and value 0.8.
    const long long d = a % 10;
    const double hue = 15.0 * static_cast<double>((a - 10) / 10);
    const double saturation = (d % 2 == 1) ? 0.5 : 1.0;
    return AciHsvToRgb(hue, saturation, kValues[d / 2]);
}

namespace {
// The channels of the indices 1 to 255, worked out once; entry i - 1 is index i.
struct AciTable {
    std::int32_t r[255];
    std::int32_t g[255];
    std::int32_t b[255];
    AciTable() {
        for (int i = 1; i < 256; ++i) {
            const std::uint32_t c = AciToRgb(i);
            r[i - 1] = static_cast<std::int32_t>(c & 0xFFu);
            g[i - 1] = static_cast<std::int32_t>((c >> 8) & 0xFFu);
            b[i - 1] = static_cast<std::int32_t>((c >> 16) & 0xFFu);
        }
    }
};
} // namespace

int RgbToAci(std::uint32_t colour) {
    static const AciTable table;
    const std::int32_t r = static_cast<std::int32_t>(colour & 0xFFu);
    const std::int32_t g = static_cast<std::int32_t>((colour >> 8) & 0xFFu);
    const std::int32_t b = static_cast<std::int32_t>((colour >> 16) & 0xFFu);
    // Every distance first, then their least, then the first index that has
    // it: three plain loops the compiler runs several entries at a time.
    std::int32_t distance[255];
    for (int i = 0; i < 255; ++i) {
        const std::int32_t dr = r - table.r[i];
        const std::int32_t dg = g - table.g[i];
        const std::int32_t db = b - table.b[i];
        // At most 3 * 255 * 255 = 195075, well within 32 bits.
        distance[i] = dr * dr + dg * dg + db * db;
    }
    std::int32_t least = INT_MAX;
    for (int i = 0; i < 255; ++i)
        least = distance[i] < least ? distance[i] : least;
    int i = 0;
    // Needs no bounds check, because least was taken from this same array.
    while (distance[i] != least)
        ++i;
    return i + 1;
}
