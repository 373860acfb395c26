#include "scripting/CommandScanner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

struct Keyword {
    std::string_view text;
    int code;
};

// Every word the scanner knows. "error2" is skipped (code -1).
constexpr Keyword kKeywords[] = {
    {"breakcurve", kTokBreakcurve}, {"offset", kTokOffset},       {"delete", kTokDelete},
    {"line", kTokLine},             {"model", kTokModel},         {"qline", kTokQline},
    {"rect", kTokRect},             {"text", kTokText},           {"ellipse", kTokEllipse},
    {"circle", kTokCircle},         {"spline", kTokSpline},       {"spline2", kTokSpline2},
    {"arc", kTokArc},               {"help", kTokHelp},           {"movecam", kTokMovecam},
    {"zoom", kTokZoom},             {"ivel", kTokIvel},           {"rotatecam", kTokRotatecam},
    {"lookat", kTokLookat},         {"arraycopy", kTokArraycopy}, {"polarcopy", kTokPolarcopy},
    {"angcopy", kTokAngcopy},       {"scale2", kTokScale2},       {"scale", kTokScale},
    {"rotate", kTokRotate},         {"movenode", kTokMovenode},   {"move", kTokMove},
    {"movenodeto", kTokMovenodeto}, {"moveto", kTokMoveto},       {"error2", -1},
};

// One line of input: its bytes and two NULs; the first NUL ends the text.
struct CommandScanBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t length = 0;
    std::size_t pos = 0;
};

struct ScannerState {
    CommandScanBuffer input;
    float number = 0.0f;
};

ScannerState& State() {
    static ScannerState state;
    return state;
}

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSingleChar(char c) {
    switch (c) {
    case '\n': case '*': case '+': case ',': case '-': case '/':
    case '<': case '>': case '?': case '@': case '[': case ']':
        return true;
    default:
        return false;
    }
}

// The longest known word at p (the text ends at a NUL); its length and code.
std::size_t MatchKeyword(const char* p, int& code) {
    std::size_t best = 0;
    for (const Keyword& k : kKeywords) {
        if (k.text.size() > best && k.text[0] == p[0] &&
            std::strncmp(p, k.text.data(), k.text.size()) == 0) {
            best = k.text.size();
            code = k.code;
        }
    }
    return best;
}

// The number text [+-]?[0-9]+(\.[0-9]*)? at p; its length, 0 when none.
std::size_t MatchNumber(const char* p) {
    std::size_t n = (p[0] == '+' || p[0] == '-') ? 1 : 0;
    const std::size_t digits = n;
    while (IsDigit(p[n])) ++n;
    if (n == digits) return 0;
    if (p[n] == '.') {
        ++n;
        while (IsDigit(p[n])) ++n;
    }
    return n;
}

// The digits of [first, last) (a point among them skipped) as the correctly
// rounded double, when there are at most 15: their integer is then exact, and
// so is the power of ten it is divided by, so one division rounds it once.
bool ShortNumberValue(const char* first, const char* last, double& value) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::int64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (const char* q = first; q < last; ++q) {
        if (*q == '.') {
            decimals = 0;
            continue;
        }
        if (++count > 15) return false;
        digits = digits * 10 + (*q - '0');
        if (decimals >= 0) ++decimals;
    }
    value = static_cast<double>(digits);
    if (decimals > 0) value /= kPowers[decimals];
    return true;
}

// The number text's value as a double rounded to float, whatever the locale.
float NumberValue(const char* p, std::size_t length) {
    const bool negative = p[0] == '-';
    const char* first = (p[0] == '+' || p[0] == '-') ? p + 1 : p;
    const char* last = p + length;
    double value = 0.0;
    if (ShortNumberValue(first, last, value)) return static_cast<float>(negative ? -value : value);
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Only digits: too many before the point overflow, else it underflows.
        const char* q = first;
        while (q < last && *q == '0') ++q;
        value = (q < last && IsDigit(*q)) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (negative) value = -value;
    constexpr double kFloatOverflow = 3.4028235677973366e38; // 2^128 less half a float ulp
    if (std::fabs(value) >= kFloatOverflow)
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

bool ScanCommandText(const char* text) {
    ScannerState& s = State();
    s.input = CommandScanBuffer{};
    const std::size_t length = std::strlen(text);
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[length + 2]);
    if (!bytes) return false;
    std::memcpy(bytes.get(), text, length);
    bytes[length] = '\0';
    bytes[length + 1] = '\0';
    s.input.bytes = std::move(bytes);
    s.input.length = length;
    return true;
}

int NextCommandToken() {
    ScannerState& s = State();
    CommandScanBuffer& in = s.input;
    if (!in.bytes) return kTokEnd;
    const char* const text = in.bytes.get();
    for (;;) {
        if (in.pos >= in.length) return kTokEnd;
        const char* p = text + in.pos;
        const char c = p[0];
        // The commonest first: a point's characters and its numbers.
        if (IsDigit(c) || ((c == '+' || c == '-') && IsDigit(p[1]))) {
            // One pass over a short number: its digits as an exact integer.
            std::size_t n = IsDigit(c) ? 0 : 1;
            std::uint64_t digits = 0; // wraps harmlessly past 15 digits, unused then
            int count = 0;
            for (; IsDigit(p[n]); ++n, ++count) digits = digits * 10 + (p[n] - '0');
            if (p[n] == '.' || count > 15) {
                n = MatchNumber(p);
                s.number = NumberValue(p, n);
            } else {
                s.number = static_cast<float>(c == '-' ? -static_cast<double>(digits) : static_cast<double>(digits));
            }
            in.pos += n;
            return kTokNumber;
        }
        if (c == ' ' && !IsBlank(p[1])) {
            ++in.pos;
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            int code = 0;
            const std::size_t n = MatchKeyword(p, code);
            if (n > 0) {
                in.pos += n;
                if (code < 0) continue; // "error2"
                return code;
            }
            in.pos += 1;
            if (c == 'p' && p[1] == 'i') {
                in.pos += 1;
                return kTokPi;
            }
            return kTokStrayChar;
        }
        if (IsBlank(c)) {
            std::size_t n = 1;
            while (IsBlank(p[n])) ++n;
            in.pos += n;
            if (n == 1 && c == '\n') return kTokLineFeed;
            continue;
        }
        in.pos += 1;
        return IsSingleChar(c) ? static_cast<int>(static_cast<unsigned char>(c)) : static_cast<int>(kTokStrayChar);
    }
}

float CommandTokenNumber() { return State().number; }

std::string_view CommandKeywordText(int code) {
    for (const Keyword& k : kKeywords)
        if (k.code == code) return k.text;
    return {};
}

void ResetCommandScanner() { State() = ScannerState{}; }
