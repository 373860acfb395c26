/*
 * Turns the text of SVG style properties into the fields of SvgStyle, and matches dash lists to
 * pen styles. ApplyProperty trims and lower-cases the name, then hands colours to ParseSvgColour
 * and numbers to the shared parsers. An element's style begins as a copy of its parent's, so
 * leaving a field alone means inheriting it; unreadable colours rely on that. NearestSvgDashStyle
 * works separately, on a finished dash list and a pen width.
 */
#include "formats/svg/SvgStyle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/svg/SvgGeometry.h"

namespace {

// Red goes into the lowest byte, the reverse of the written order: orange, FFA500 as written,
// becomes 0x00A5FF.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct NamedColour {
    const char* name;
    std::uint32_t rgb; // 0xRRGGBB as written
};

// Names must be in lower case, since ParseSvgColour compares them with lowered text. The values
// are in written order and are repacked through Rgb when found.
constexpr NamedColour kNamedColours[] = {
    {"black", 0x000000},     {"white", 0xFFFFFF},    {"red", 0xFF0000},       {"green", 0x008000},
    {"lime", 0x00FF00},      {"blue", 0x0000FF},     {"yellow", 0xFFFF00},    {"cyan", 0x00FFFF},
    {"aqua", 0x00FFFF},      {"magenta", 0xFF00FF},  {"fuchsia", 0xFF00FF},   {"gray", 0x808080},
    {"grey", 0x808080},      {"silver", 0xC0C0C0},   {"maroon", 0x800000},    {"olive", 0x808000},
    {"navy", 0x000080},      {"purple", 0x800080},   {"teal", 0x008080},      {"orange", 0xFFA500},
    {"brown", 0xA52A2A},     {"pink", 0xFFC0CB},     {"gold", 0xFFD700},      {"darkgray", 0xA9A9A9},
    {"lightgray", 0xD3D3D3}, {"darkblue", 0x00008B}, {"darkred", 0x8B0000},   {"darkgreen", 0x006400},
    {"currentcolor", 0x000000},
};

// Knows lower-case digits only, so the text must be lowered first. Other characters give -1, which
// ends the digit loop.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

// The result points into the caller's characters and lives no longer than they do. Text of white
// space alone gives an empty view.
std::string_view SvgTrim(std::string_view text) {
    const auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Changes A to Z only, so bytes of UTF-8 characters pass through untouched, whatever the locale.
std::string SvgLower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

int SvgColourComponent(double value, bool percent) {
    // 255 / 100 rather than 2.55, so that 100% is 255 and not 254.99...
    const double v = percent ? value * 255.0 / 100.0 : value;
    // Limits come before the cast, which cuts off the fraction: 50% is 127.5 and gives 127.
    if (v > 255) return 255;
    if (v < 0) return 0;
    return static_cast<int>(v);
}

// On false, colour and none are left as they were. For "none" only the flag is set, so the caller
// must test it before using the colour.
bool ParseSvgColour(std::string_view text, std::uint32_t& colour, bool& none) {
    const std::string t = SvgLower(SvgTrim(text));
    if (t.empty()) return false;
    if (t == "none" || t == "transparent") {
        none = true;
        return true;
    }
    if (t[0] == '#') {
        unsigned long long number = 0;
        for (std::size_t i = 1; i < t.size() && HexDigit(t[i]) >= 0; ++i)
            number = (number << 4 | unsigned(HexDigit(t[i]))) & 0xFFFFFFFFull;
        if (t.size() == 4) {
            none = false;
            // In the short form each digit stands for itself doubled, and times 17 does that: #f80
            // has 15, 8 and 0 and gives 255, 136 and 0.
            colour = Rgb(unsigned((number >> 8) & 15) * 17, unsigned((number >> 4) & 15) * 17, unsigned(number & 15) * 17);
            return true;
        }
        if (t.size() == 7) {
            none = false;
            colour = Rgb(unsigned((number >> 16) & 255), unsigned((number >> 8) & 255), unsigned(number & 255));
            return true;
        }
        return false;
    }
    if (StartsWith(t, "rgb(") || StartsWith(t, "rgba(")) {
        const std::vector<double> v = ParseSvgNumberList(std::string_view(t).substr(t.find('(') + 1));
        if (v.size() < 3) return false;
        // One percent sign makes all three components percentages: rgb(100%, 50%, 0%) gives 255,
        // 127 and 0.
        const bool percent = t.find('%') != std::string::npos;
        none = false;
        colour = Rgb(unsigned(SvgColourComponent(v[0], percent)), unsigned(SvgColourComponent(v[1], percent)),
                     unsigned(SvgColourComponent(v[2], percent)));
        return true;
    }
    // A reference to a gradient or pattern is not looked up; middle grey takes its place, so the
    // shape still counts as painted.
    if (StartsWith(t, "url(")) {
        none = false;
        colour = Rgb(128, 128, 128);
        return true;
    }
    for (const NamedColour& named : kNamedColours)
        if (t == named.name) {
            none = false;
            colour = Rgb((named.rgb >> 16) & 255, (named.rgb >> 8) & 255, named.rgb & 255);
            return true;
        }
    return false;
}

void SvgStyle::ApplyProperty(std::string_view rawName, std::string_view rawValue) {
    const std::string name = SvgLower(SvgTrim(rawName));
    const std::string_view value = SvgTrim(rawValue);
    if (name == "stroke" || name == "fill") {
        std::uint32_t colour = 0;
        bool none = false;
        // An unreadable colour keeps the inherited paint, both flag and colour.
        if (!ParseSvgColour(value, colour, none)) return;
        (name == "stroke" ? strokeNone : fillNone) = none;
        if (!none) (name == "stroke" ? strokeColour : fillColour) = colour;
    } else if (name == "stroke-width") {
        strokeWidth = ParseSvgNumber(value, strokeWidth);
    } else if (name == "fill-opacity") {
        fillOpacity = ParseSvgNumber(value, 1.0);
    } else if (name == "opacity") {
        // Multiplied, not replaced, because the value starts as the parent's: 0.5 inside 0.5 gives
        // 0.25. fill-opacity above is simply replaced.
        opacity *= ParseSvgNumber(value, 1.0);
    } else if (name == "vector-effect") {
        nonScalingStroke = SvgLower(value) == "non-scaling-stroke";
    } else if (name == "fill-rule") {
        evenOdd = SvgLower(value) == "evenodd";
    } else if (name == "font-size") {
        const double size = ParseSvgNumber(value, fontSize);
        // Points are converted to user units at 96 to 72: 12pt becomes 16.
        fontSize = SvgLower(value).find("pt") != std::string::npos ? size * 1.3333333333333333 : size;
    } else if (name == "font-weight") {
        // Words that are not numbers fall back to 400, so "normal" is not bold, while 600 and
        // above is.
        bold = SvgLower(value) == "bold" || ParseSvgNumber(value, 400) >= 600;
    } else if (name == "font-style") {
        const std::string lower = SvgLower(value);
        italic = lower == "italic" || lower == "oblique";
    } else if (name == "stroke-dasharray") {
        // Cleared first, so each early return below leaves a solid line instead of the inherited
        // dashes. A list that adds up to zero is solid too.
        dashes.clear();
        if (SvgLower(value) == "none") return;
        std::vector<double> list = ParseSvgNumberList(value);
        double total = 0;
        for (double v : list) {
            if (!(v >= 0) || !std::isfinite(v)) return;
            total += v;
        }
        if (total > 0) dashes = std::move(list);
    } else if (name == "font-family") {
        // Only the first family of the list is used, without its quotes; generic names are
        // replaced by concrete fonts. An empty result keeps the inherited family.
        std::string family(value.substr(0, value.find(',')));
        std::string unquoted;
        for (char ch : family)
            if (ch != '\'' && ch != '"') unquoted += ch;
        std::string result(SvgTrim(unquoted));
        const std::string lower = SvgLower(result);
        if (lower == "sans-serif") result = "Arial";
        else if (lower == "serif") result = "Times New Roman";
        else if (lower == "monospace") result = "Courier New";
        if (!result.empty()) fontFamily = result;
    }
}

int NearestSvgDashStyle(const std::vector<double>& dashes, double penWidth) {
    if (dashes.empty()) return 0;
    // The figure's own patterns in pen widths (a width below 2 counts as 1).
    static const std::vector<double> kPatterns[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const double w = penWidth < 2 ? 1.0 : penWidth;
    std::vector<double> period = dashes;
    // An odd list swaps dashes and gaps on its second round, so its full period is twice as long:
    // 5 3 2 becomes 5 3 2 5 3 2. The copy is taken from dashes, as a vector must not be inserted
    // into itself.
    if (period.size() % 2) period.insert(period.end(), dashes.begin(), dashes.end());
    const auto sum = [](const std::vector<double>& v, std::size_t n, double k) {
        double total = 0;
        for (std::size_t i = 0; i < n; ++i)
            total += v[i % v.size()] * k;
        return total;
    };
    // The shape first (each length's share of the period, on a log scale),
    // then the period's length; a pattern of another count of dashes is
    // compared over the longer period of the two, and loses ties.
    const auto logOf = [](double v) { return std::log(std::max(v, 1e-6)); };
    int best = 1;
    double bestDistance = 1e300;
    for (int k = 0; k < 4; ++k) {
        const std::vector<double>& pattern = kPatterns[k];
        const std::size_t n = std::max(period.size(), pattern.size());
        // Both are summed over the same n entries, wrapping round the shorter list. Dashes 6 6 at
        // pen width 2 equal the pattern 3 3 times 2: both sums are 12, the distance is 0 and the
        // result is 2.
        const double a = sum(period, n, 1), b = sum(pattern, n, w);
        double distance = 0;
        for (std::size_t i = 0; i < n; ++i)
            distance +=
                std::fabs(logOf(period[i % period.size()] / a) - logOf(pattern[i % pattern.size()] * w / b));
        distance = distance / double(n) + 0.5 * std::fabs(logOf(a / b));
        if (period.size() != pattern.size()) distance += 0.5;
        // Strictly less, so on equal distances the earlier pattern stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k + 1;
        }
    }
    return best;
}
