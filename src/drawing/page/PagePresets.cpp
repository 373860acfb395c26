/*
 * Holds the constant table of page sizes and turns sizes, paper codes and colours into what is
 * shown or printed. PageSizePresets hands the table out by pointer, and FormatPaperSize searches
 * the same rows from the top, so their order decides which name a size gets. Paper names and the
 * colour conversion do not use the table, and nothing here changes after start.
 */
#include "drawing/page/PagePresets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/format.h"

namespace {
// A size given in pixels at 96 per inch, in millimetres.
constexpr double Px(double pixels) { return pixels * 25.4 / 96.0; }

// Sizes are in millimetres. Where two rows share a size the upper one names it: 148 x 210 is "A5",
// not "Flyer A5", so a row moved up can change the label of existing pages.
constexpr PageSizePreset kPresets[] = {
    {9, "Paper|A4", 210, 297},
    {8, "Paper|A3", 297, 420},
    {66, "Paper|A2", 420, 594},
    {-1, "Paper|A1", 594, 841},
    {-1, "Paper|A0", 841, 1189},
    {11, "Paper|A5", 148, 210},
    {70, "Paper|A6", 105, 148},
    {1, "Paper|Letter", 215.9, 279.4},
    {5, "Paper|Legal", 215.9, 355.6},
    {3, "Paper|Tabloid", 279.4, 431.8},
    {11, "Print|Flyer A5", 148, 210},
    {70, "Print|Flyer A6", 105, 148},
    {27, "Print|Flyer DL", 99, 210},
    {1, "Print|Flyer Letter", 215.9, 279.4},
    {-1, "Print|Poster A2", 420, 594},
    {-1, "Print|Poster A1", 594, 841},
    {-1, "Print|Poster 18 x 24 in", 457.2, 609.6},
    {-1, "Print|Business card (EU)", 85, 55},
    {-1, "Print|Business card (US)", 88.9, 50.8},
    {-1, "Print|Postcard A6", 148, 105},
    {-1, "Print|Postcard 6 x 4 in", 152.4, 101.6},
    {-1, "Print|Brochure A4 landscape (trifold)", 297, 210},
    {-1, "Print|Roll-up banner 85 x 200 cm", 850, 2000},
    {-1, "Social media|Instagram post 1080 x 1080", Px(1080), Px(1080)},
    {-1, "Social media|Instagram portrait 1080 x 1350", Px(1080), Px(1350)},
    {-1, "Social media|Instagram / TikTok story 1080 x 1920", Px(1080), Px(1920)},
    {-1, "Social media|Facebook post 1200 x 630", Px(1200), Px(630)},
    {-1, "Social media|Facebook cover 1640 x 924", Px(1640), Px(924)},
    {-1, "Social media|X post 1600 x 900", Px(1600), Px(900)},
    {-1, "Social media|X header 1500 x 500", Px(1500), Px(500)},
    {-1, "Social media|LinkedIn post 1200 x 627", Px(1200), Px(627)},
    {-1, "Social media|LinkedIn banner 1584 x 396", Px(1584), Px(396)},
    {-1, "Social media|YouTube thumbnail 1280 x 720", Px(1280), Px(720)},
    {-1, "Social media|YouTube banner 2560 x 1440", Px(2560), Px(1440)},
    {-1, "Social media|Pinterest pin 1000 x 1500", Px(1000), Px(1500)},
    {-1, "Screen|HD 1920 x 1080", Px(1920), Px(1080)},
    {-1, "Screen|Slide 16:9 (1280 x 720)", Px(1280), Px(720)},
    {-1, "Screen|Slide 4:3 (1024 x 768)", Px(1024), Px(768)},
};
static_assert(std::size(kPresets) == 38);
} // namespace

const PageSizePreset* PageSizePresets(int* count) {
    if (count != nullptr) *count = static_cast<int>(std::size(kPresets));
    return kPresets;
}

std::string FormatPaperSize(double width, double height) {
    const double shortSide = std::min(width, height), longSide = std::max(width, height);
    // Sides typed as 210.6 sit a rounding error inside 0.6 of 210.
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.6 - 1e-9; };
    // Both sides are sorted before comparing, so 297 x 210 finds the A4 row, and the landscape
    // brochure row of the same size is not reached.
    for (const PageSizePreset& row : kPresets) {
        if (near(std::min(row.width, row.height), shortSide) && near(std::max(row.width, row.height), longSide)) {
            const std::string label = row.label;
            const std::size_t bar = label.find('|');
            // Drops the group: "Paper|A4" becomes "A4".
            return bar == std::string::npos ? label : label.substr(bar + 1);
        }
    }
    return Format("%.0f x %.0f mm", shortSide, longSide);
}

// Codes without a case, -1 among them, give "Paper", even where a preset row has the code, as with
// 66 or 70.
std::string PaperName(int code) {
    switch (code) {
    case 0: return "Printer's paper";
    case 1: return "Letter";
    case 3: return "Tabloid";
    case 5: return "Legal";
    case 8: return "A3";
    case 9: return "A4";
    case 11: return "A5";
    case 12: return "B4";
    case 13: return "B5";
    default: return "Paper";
    }
}

COLORREF PrintColour(COLORREF colour, bool isLine, int colourMode) {
    if (colourMode <= 0) return colour;
    const COLORREF flags = colour & 0xFF000000u;
    // In mode 2 lines and text end here as black; fills go on to the grey below.
    if (colourMode == 2 && isLine) return flags;
    // The added 0.5 rounds to nearest when the cast cuts the fraction: pure red gives 76.245 +
    // 0.5, so level 76. White gives about 255.5 and stays 255.
    const double grey = 0.299 * GetRValue(colour) + 0.587 * GetGValue(colour) + 0.114 * GetBValue(colour) + 0.5;
    const int level = std::min(static_cast<int>(grey), 255);
    return flags | RGB(level, level, level);
}
