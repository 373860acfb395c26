#include "formats/svg/SvgFormat.h"

#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void AppendSvgNumber(std::string& out, double value) {
    if (!std::isfinite(value) || std::fabs(value) < 5e-5) {
        out += '0';
        return;
    }
    char buffer[400];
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
