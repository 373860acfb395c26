/*
 * Answers a colour request from the test preset or by running the modal chooser, converts between
 * RGB and HSV, and keeps the recent colours. The lasting values sit in the one record behind
 * ColourPickerState, so resetting it also makes the next read of the recent list go back to the
 * profile. A saved colour first makes sure the stored list is loaded, then goes to the front, and
 * the whole list is written out in the text form that ParseRecentColours reads.
 */
#include "dialogs/ColourPicker.h"

#include "dialogs/CColourPickerWnd.h"
#include "platform/Profile.h"
#include "platform/format.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
constexpr std::size_t kRecentMax = 12;

// trunc(u x 255 + 0.5) clamped to 0..255; the cast truncates as trunc does
// for the values it is given (no library call per pixel).
int UnitToByte(double u) {
    // Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 128.0 and so 128, while 1.0
    // gives 255.5 and is held at 255.
    const double v = u * 255.0 + 0.5;
    // Written as a negated test so that a NaN also ends here as 0 and does not reach the cast to
    // int, which is undefined for it.
    if (!(v > 0.0))
        return 0;
    return v >= 255.0 ? 255 : int(v);
}

// A COLORREF from 0xRRGGBB.
COLORREF FromHexValue(unsigned long v) { return RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }
} // namespace

void InitColourPickRequest(ColourPickRequest& request) { request = ColourPickRequest(); }

bool PickColour(QWidget* owner, ColourPickRequest& request) {
    if (const ColourPickRequest* preset = ColourPickerTestPreset()) {
        request.colour = preset->colour;
        request.isCmyk = preset->isCmyk;
        request.cmyk = preset->cmyk;
        request.byLayer = preset->byLayer;
        // The opacity is answered when both sides have one. A request at -1 has no opacity control
        // and must stay at -1.
        if (request.opacity >= 0 && preset->opacity >= 0)
            request.opacity = preset->opacity;
        return true;
    }
    CColourPickerWnd picker(request);
    return picker.RunColourPicker(owner);
}

void RgbToHsv(COLORREF rgb, double& hue, double& saturation, double& value) {
    const double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    value = max;
    // Black has a maximum of 0, so the division is skipped and its saturation is 0.
    saturation = max > 0.0 ? delta / max : 0.0;
    // The test also keeps a zero delta out of the divisions below. Saturation and value are
    // already written at this point.
    if (delta <= 0.0)
        return;
    // The comparison is exact because max is a copy of one of the three. Magenta (255, 0, 255)
    // takes this branch with (0 - 1) / 1, which gives -60, and the last step turns that into 300.
    if (max == r)
        hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        hue = 60.0 * ((b - r) / delta + 2.0);
    else
        hue = 60.0 * ((r - g) / delta + 4.0);
    if (hue < 0.0)
        hue += 360.0;
}

COLORREF HsvToRgb(double hue, double saturation, double value) {
    // Both remainders without fmod, which the square's 65536 pixels a paint
    // would feel: for 0 <= h < 360 fmod(h, 360) is h, and for 0 <= t <= 6
    // t - 2 floor(t / 2) is exact (a subtraction of numbers within a factor
    // of two of each other; the floor of a positive number is its
    // truncation), so the bytes are fmod's.
    double h = hue >= 0.0 && hue < 360.0 ? hue : std::fmod(hue, 360.0);
    // fmod keeps the sign, so -30 stays -30 and becomes 330 here. A tiny negative hue can round to
    // exactly 360, which the last branch below turns into the same red as 0.
    if (h < 0.0)
        h += 360.0;
    const double t = h / 60.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(t - 2.0 * double(int(t * 0.5)) - 1.0));
    // m lifts the three parts so that the largest equals the value. Hue 210, saturation 0.5, value
    // 1: t is 3.5, c 0.5, x 0.25 and m 0.5, so the parts are 0.5, 0.75 and 1, or the bytes 128,
    // 191 and 255.
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return RGB(UnitToByte(r + m), UnitToByte(g + m), UnitToByte(b + m));
}

std::vector<COLORREF> ParseRecentColours(const std::string& text) {
    std::vector<COLORREF> colours;
    std::size_t at = 0;
    while (at <= text.size() && colours.size() < kRecentMax) {
        // The last piece has no comma after it, so npos is cut to the text's length; at then moves
        // one past the end and the loop stops.
        const std::size_t end = std::min(text.find(',', at), text.size());
        if (end > at) {
            // As strtoul with base 16 reads it, without its overflow: only the
            // last six digits can reach the colour.
            const std::string piece = text.substr(at, end - at);
            std::size_t i = 0;
            while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r')))
                ++i;
            bool negative = false;
            if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
                negative = piece[i++] == '-';
            // The prefix is skipped only with a digit behind it. In "0xZ" the 0 is read as the
            // number and the x ends it.
            if (i + 2 < piece.size() && piece[i] == '0' && (piece[i + 1] | 0x20) == 'x' &&
                std::isxdigit(static_cast<unsigned char>(piece[i + 2])))
                i += 2;
            unsigned long v = 0;
            for (; i < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i])); ++i) {
                const char ch = piece[i];
                const unsigned digit = ch <= '9' ? unsigned(ch - '0') : unsigned((ch | 0x20) - 'a' + 10);
                // Masking after every digit drops the high ones as they move out: "12FF0000" ends
                // as FF0000.
                v = ((v << 4) | digit) & 0xFFFFFFu;
            }
            // The negation wraps within 24 bits, so "-1" becomes FFFFFF, white.
            if (negative)
                v = (0u - v) & 0xFFFFFFu;
            colours.push_back(FromHexValue(v));
        }
        at = end + 1;
    }
    return colours;
}

std::string RecentColoursText(const std::vector<COLORREF>& colours) {
    std::string text;
    for (COLORREF c : colours)
        text += Format("%s%02X%02X%02X", text.empty() ? "" : ",", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

const std::vector<COLORREF>& LoadRecentColours() {
    ColourPickerGlobals& s = ColourPickerState();
    if (!s.recentLoaded) {
        // A flag marks the load, not a filled list; otherwise an empty profile entry would be read
        // again on every call.
        s.recentLoaded = true;
        const std::string text =
            QCoreApplication::instance() ? GetProfileString("ColourPicker", "Recent", "") : std::string();
        s.recent = ParseRecentColours(text);
    }
    return s.recent;
}

void SaveRecentColours(COLORREF rgb) {
    ColourPickerGlobals& s = ColourPickerState();
    // The stored list must be in memory before the change, or the first save of a run would
    // overwrite it with a single colour.
    LoadRecentColours();
    ++s.recentVersion;
    // Removing the colour before inserting it keeps it single: red, blue with blue saved becomes
    // blue, red. A new colour on a full list makes 13 entries, and the oldest is cut off.
    s.recent.erase(std::remove(s.recent.begin(), s.recent.end(), rgb), s.recent.end());
    s.recent.insert(s.recent.begin(), rgb);
    if (s.recent.size() > kRecentMax)
        s.recent.resize(kRecentMax);
    if (QCoreApplication::instance())
        WriteProfileString("ColourPicker", "Recent", RecentColoursText(s.recent));
}

// Returns a snapshot that later saves do not change, unlike the reference from LoadRecentColours.
std::vector<COLORREF> CopyRecentColours() { return LoadRecentColours(); }

int RecentColoursVersion() { return ColourPickerState().recentVersion; }

// Gives a reference to the pointer itself, so a test sets or clears the preset by assigning to the
// result. The record stays the test's own and must live as long as it is set.
ColourPickRequest*& ColourPickerTestPreset() { return ColourPickerState().testPreset; }

bool ColourPickerOpen() { return ColourPickerState().open; }

ColourPickerGlobals& ColourPickerState() {
    static ColourPickerGlobals state;
    return state;
}

void ResetColourPickerState() { ColourPickerState() = ColourPickerGlobals(); }
