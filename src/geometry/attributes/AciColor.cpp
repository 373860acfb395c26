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

std::uint32_t Channel(double t) {
    return static_cast<std::uint32_t>(static_cast<long long>(std::floor(t * 255.0 + 0.5))) & 0xFFu;
}
} // namespace

std::uint32_t AciHsvToRgb(double h, double s, double v) {
    const double c = v * s;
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
    const long long a = std::llabs(static_cast<long long>(index));
    if (a <= 0 || a > 255) return kNotAColour;
    if (a < 10) return kFirstColours[a - 1];
    if (a >= 250) return kGreys[a - 250] * 0x010101u;
    const long long d = a % 10;
    const double hue = 15.0 * static_cast<double>((a - 10) / 10);
    const double saturation = (d % 2 == 1) ? 0.5 : 1.0;
    return AciHsvToRgb(hue, saturation, kValues[d / 2]);
}

namespace {
// The colours of the indices 1 to 255, worked out once (entry 0 unused).
struct AciTable {
    std::uint8_t rgb[256][3];
    AciTable() {
        for (int i = 1; i < 256; ++i) {
            const std::uint32_t c = AciToRgb(i);
            rgb[i][0] = static_cast<std::uint8_t>(c & 0xFFu);
            rgb[i][1] = static_cast<std::uint8_t>((c >> 8) & 0xFFu);
            rgb[i][2] = static_cast<std::uint8_t>((c >> 16) & 0xFFu);
        }
    }
};
} // namespace

int RgbToAci(std::uint32_t colour) {
    static const AciTable table;
    const int r = static_cast<int>(colour & 0xFFu);
    const int g = static_cast<int>((colour >> 8) & 0xFFu);
    const int b = static_cast<int>((colour >> 16) & 0xFFu);
    int best = 1;
    int bestDistance = INT_MAX;
    for (int i = 1; i < 256; ++i) {
        const int dr = r - table.rgb[i][0];
        const int dg = g - table.rgb[i][1];
        const int db = b - table.rgb[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
