/*
 * Formats numbers, colours, text and ids for SVG output, with no dependence on the locale.
 * AppendSvgNumber does the number work, and SvgNumber wraps it for callers that want a new string;
 * the PDF number functions use both, so a change to the rounding shows in both formats. Its quick
 * integer path and its std::to_chars path must give the same text for the same value.
 */
#include "formats/svg/SvgFormat.h"

#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// The two digits of n, from 0 to 99, start at index 2 * n: 37 is at 74.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";
} // namespace

// Rounds to four decimals and drops trailing zeros. For 12.345 the scaled value rounds to 123450
// units, which split into integer 12 and decimals 3450, written as 12.345.
void AppendSvgNumber(std::string& out, double value) {
    // NaN and infinities have no number syntax in the output, so they become 0, as does anything
    // below half of the last decimal place.
    if (!std::isfinite(value) || std::fabs(value) < 5e-5) {
        out += '0';
        return;
    }
    // Enough for the largest double in fixed notation: 309 digits, a sign, the point and four
    // decimals.
    char buffer[400];
    // The usual coordinate is rounded here: its ten-thousandths scaled in
    // one multiplication (off by a quarter ulp of 2^40 at most) name the
    // same nearest integer as the exact value unless they lie near a half,
    // which goes to the exact conversion below with everything larger.
    const double scaled = std::fabs(value) * 10000.0;
    if (scaled < 1099511627776.0) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        // For example, 0.12345 scales to about 1234.5 and is left to the exact conversion, because
        // the multiplication's own error could tip it either way.
        if (std::fabs(fraction - 0.5) > 1e-3) {
            const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            if (units == 0) {
                out += '0';
                return;
            }
            char* end = buffer + sizeof buffer;
            // The buffer is filled from its end backwards, since the division yields the lowest
            // digits first.
            char* at = end;
            const auto decimals = static_cast<unsigned>(units % 10000);
            std::uint64_t integer = units / 10000;
            // Two digits at a time; trailing zeros of the decimals are not
            // written, nor a bare point.
            if (decimals != 0) {
                char places[4];
                std::memcpy(places, kDigitPairs + 2 * (decimals / 100), 2);
                std::memcpy(places + 2, kDigitPairs + 2 * (decimals % 100), 2);
                // Decimals are not zero here, so the loop stops at a nonzero digit: 500 gives
                // "0500", of which "05" is kept.
                std::size_t kept = 4;
                while (places[kept - 1] == '0') --kept;
                at -= kept;
                std::memcpy(at, places, kept);
                *--at = '.';
            }
            for (; integer >= 100; integer /= 100) {
                at -= 2;
                std::memcpy(at, kDigitPairs + 2 * (integer % 100), 2);
            }
            // Between 0 and 99 remains; a lone 0 is still written, giving 0.5 rather than .5.
            if (integer >= 10) {
                at -= 2;
                std::memcpy(at, kDigitPairs + 2 * integer, 2);
            } else {
                *--at = static_cast<char>('0' + integer);
            }
            if (value < 0) *--at = '-';
            out.append(at, end);
            return;
        }
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (result.ec != std::errc()) {
        out += '0';
        return;
    }
    // Four decimals were requested, so a point is present and stops the stripping: 100.0000
    // becomes 100. and then 100, its own zeros untouched.
    char* end = result.ptr;
    while (end > buffer && end[-1] == '0') --end;
    if (end > buffer && end[-1] == '.') --end;
    // A value that rounds to zero in the fourth place leaves "-0".
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
        out += '0';
        return;
    }
    out.append(buffer, end);
}

std::string SvgNumber(double value) {
    std::string out;
    AppendSvgNumber(out, value);
    return out;
}

std::string SvgColour(std::uint32_t colour) {
    char buffer[8];
    // Red is in the lowest byte, so 0x0000FF gives #ff0000. The buffer holds exactly these seven
    // characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu);
    return buffer;
}

// Works byte by byte on the input, so the & of an inserted entity is not escaped again. The result
// fits element text and attribute values in double quotes; a single quote is left as it is.
std::string SvgEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 permits no control characters below 0x20 except tab, line feed and carriage
            // return, not even as references, so the others become spaces.
            out += (b < 0x20 && b != '\t' && b != '\n' && b != '\r') ? ' ' : c;
        }
    }
    return out;
}

// Each byte of the name yields one byte, and a null prefix counts as none: "Wall 1" with the
// prefix "L-" becomes L-Wall_1.
std::string SvgLayerId(std::string_view name, const char* prefix) {
    std::string out = prefix != nullptr ? prefix : "";
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        out += (Cp1252IsAlnum(b) || c == '-' || c == '.' || c == '_') ? c : '_';
    }
    return out;
}
