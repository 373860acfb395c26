#include "formats/svg/SvgFormat.h"

#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

void AppendSvgNumber(std::string& out, double value) {
    if (!std::isfinite(value) || std::fabs(value) < 5e-5) {
        out += '0';
        return;
    }
    char buffer[400];
    // The usual coordinate is rounded here: its ten-thousandths scaled in
    // one multiplication (off by a quarter ulp of 2^40 at most) name the
    // same nearest integer as the exact value unless they lie near a half,
    // which goes to the exact conversion below with everything larger.
    const double scaled = std::fabs(value) * 10000.0;
    if (scaled < 1099511627776.0) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-3) {
            const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            if (units == 0) {
                out += '0';
                return;
            }
            char* end = buffer + sizeof buffer;
            char* at = end;
            std::uint64_t decimals = units % 10000;
            int places = 4;
            // Trailing zeros of the decimals are not written, nor a bare point.
            while (places > 0 && decimals % 10 == 0) {
                decimals /= 10;
                --places;
            }
            for (int i = 0; i < places; ++i, decimals /= 10) *--at = static_cast<char>('0' + decimals % 10);
            if (places > 0) *--at = '.';
            std::uint64_t integer = units / 10000;
            do {
                *--at = static_cast<char>('0' + integer % 10);
                integer /= 10;
            } while (integer != 0);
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
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu);
    return buffer;
}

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
            out += (b < 0x20 && b != '\t' && b != '\n' && b != '\r') ? ' ' : c;
        }
    }
    return out;
}

std::string SvgLayerId(std::string_view name, const char* prefix) {
    std::string out = prefix != nullptr ? prefix : "";
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        out += (Cp1252IsAlnum(b) || c == '-' || c == '.' || c == '_') ? c : '_';
    }
    return out;
}
