#include "formats/dxf/DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <cmath>

#include "geometry/CVector.h"
#include "geometry/attributes/FigureAttributes.h"
#include "geometry/finite.h"

DxfHandleRegistry& DxfHandleRegistry::Instance() {
    static DxfHandleRegistry registry;
    return registry;
}

const std::string* DxfHandleRegistry::FindBlockName(const CFigure* block) const {
    const auto it = m_blockNames.find(block);
    return it == m_blockNames.end() ? nullptr : &it->second;
}

namespace {

// The integer right-aligned in width columns, as printf's "%*d" (wider
// numbers take what they need), into buf; returns the length.
std::size_t Padded(char* buf, long long value, int width) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    const std::size_t length = static_cast<std::size_t>(r.ptr - digits);
    const std::size_t pad = length < static_cast<std::size_t>(width) ? width - length : 0;
    std::memset(buf, ' ', pad);
    std::memcpy(buf + pad, digits, length);
    return pad + length;
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// One group: the code line, then the value line with every control
// character written as a space (a CR or LF would start a new group line).
void AppendGroup(DxfWriter& file, int code, std::string_view value) {
    char buf[40];
    std::size_t n;
    if (code >= 0 && code < 1000) {
        // The usual codes: three columns, no formatting needed.
        buf[0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
        buf[1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
        buf[2] = static_cast<char>('0' + code % 10);
        n = 3;
    } else {
        n = Padded(buf, code, 3);
    }
    buf[n++] = '\r';
    buf[n++] = '\n';
    bool clean = true;
    for (char c : value)
        clean = clean && !IsControl(c);
    if (clean && n + value.size() + 2 <= sizeof buf) {
        // Most values are short: the two lines go out in one piece.
        std::memcpy(buf + n, value.data(), value.size());
        n += value.size();
        buf[n++] = '\r';
        buf[n++] = '\n';
        file.Write(std::string_view(buf, n));
        return;
    }
    file.Write(std::string_view(buf, n));
    if (clean) {
        file.Write(value);
    } else {
        std::string text(value);
        std::replace_if(text.begin(), text.end(), IsControl, ' ');
        file.Write(text);
    }
    file.Write("\r\n");
}

// The characters a layer name may not hold.
bool NotInLayerName(char c) {
    switch (c) {
    case '<': case '>': case '/': case '\\': case '"': case ':': case ';':
    case '?': case '*': case '|': case '=': case '`':
        return true;
    default:
        return false;
    }
}

// The registry's next handle in upper-case hexadecimal into digits (16
// characters of room); returns the length.
std::size_t NextHandleDigits(char* digits) {
    const auto r = std::to_chars(digits, digits + 16, DxfHandleRegistry::Instance().TakeHandle(), 16);
    for (char* c = digits; c != r.ptr; ++c)
        if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    return static_cast<std::size_t>(r.ptr - digits);
}

} // namespace

void DxfWriteGroup(DxfWriter& file, int code, std::string_view value) {
    AppendGroup(file, code, value);
}

void DxfWriteString(DxfWriter& file, int code, const char* value) {
    DxfWriteGroup(file, code, value != nullptr ? value : "");
}

void DxfWriteInt(DxfWriter& file, int code, int value) {
    char text[32];
    DxfWriteGroup(file, code, std::string_view(text, Padded(text, value, 6)));
}

namespace {
// The text DxfWriteReal writes for the value, into text (room for 40); its length.
std::size_t RealText(double value, char (&text)[40]) {
    if (std::fabs(value) < 1e-10) value = 0.0;
    char* end;
    if (value == std::trunc(value) && std::fabs(value) < 1e10) {
        // A whole number of at most ten digits: "%.10g" prints its digits.
        end = std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr;
    } else {
        // The general format with 10 significant digits is printf's "%.10g",
        // always with '.'.
        end = std::to_chars(text, text + sizeof text - 2, value, std::chars_format::general, 10).ptr;
    }
    bool marked = false;
    for (const char* c = text; c != end; ++c)
        marked = marked || *c == '.' || *c == 'e' || *c == 'E';
    if (!marked) {
        *end++ = '.';
        *end++ = '0';
    }
    return static_cast<std::size_t>(end - text);
}
} // namespace

void DxfWriteReal(DxfWriter& file, int code, double value) {
    char text[40];
    const std::size_t length = RealText(value, text);
    DxfWriteGroup(file, code, std::string_view(text, length));
}

double DxfWrittenReal(double value) {
    char text[40];
    const std::size_t length = RealText(value, text);
    double read = 0.0;
    std::from_chars(text, text + length, read, std::chars_format::general);
    return read;
}

void DxfWritePoint(DxfWriter& file, int code, double x, double y, double z) {
    DxfWriteReal(file, code, x);
    DxfWriteReal(file, code + 10, y);
    DxfWriteReal(file, code + 20, z);
}

void DxfWriteEntityHeader(DxfWriter& file, const char* type, const LayerRecord& layer, const char* subclass) {
    DxfWriteString(file, 0, type);
    char handle[16];
    DxfWriteGroup(file, 5, std::string_view(handle, NextHandleDigits(handle)));
    DxfWriteGroup(file, 330, DxfHandleRegistry::Instance().GetOwnerHandle());
    DxfWriteGroup(file, 100, "AcDbEntity");
    // Most layer names need no change: they are written as they are.
    if (layer.name.empty()) DxfWriteGroup(file, 8, "0");
    else if (std::none_of(layer.name.begin(), layer.name.end(), NotInLayerName)) DxfWriteGroup(file, 8, layer.name);
    else DxfWriteGroup(file, 8, DxfLayerName(layer));
    if (DxfHandleRegistry::Instance().Invisible()) DxfWriteGroup(file, 60, "1");
    if (subclass != nullptr) DxfWriteString(file, 100, subclass);
}

std::string DxfNextHandle() {
    char digits[16];
    return std::string(digits, NextHandleDigits(digits));
}

std::string DxfLayerName(const LayerRecord& layer) {
    if (layer.name.empty()) return "0";
    // Readers refuse a layer name holding one of these: each becomes '_'.
    std::string name = layer.name;
    for (char& c : name)
        if (NotInLayerName(c)) c = '_';
    return name;
}

namespace {
constexpr std::string_view kRemovedFromNames = "<>/\\\":;?*|=`,";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::string DxfSanitizeName(std::string_view name, const char* defaultName) {
    std::string clean;
    clean.reserve(name.size());
    for (char c : name)
        if (kRemovedFromNames.find(c) == std::string_view::npos) clean.push_back(c);
    std::size_t begin = 0;
    std::size_t end = clean.size();
    while (begin < end && IsSpace(clean[begin]))
        ++begin;
    while (end > begin && IsSpace(clean[end - 1]))
        --end;
    if (begin == end) return defaultName;
    return clean.substr(begin, end - begin);
}

void DxfWritePolyline(DxfWriter& file, const LayerRecord& layer, std::vector<CVector> points) {
    // A point that is not a number would make the entity unreadable.
    for (const CVector& p : points)
        if (!IsFinitePoint(p)) return;
    const std::size_t n = points.size();
    const bool closed = n >= 4 && std::fabs(points.front().x - points.back().x) < 1e-6 &&
                        std::fabs(points.front().y - points.back().y) < 1e-6;
    if (closed) points.pop_back();
    if (points.size() < 2) return;
    if (points.size() == 2 && !closed) {
        DxfWriteEntityHeader(file, "LINE", layer, "AcDbLine");
        DxfWritePoint(file, 10, points[0].x, points[0].y, points[0].z);
        DxfWritePoint(file, 11, points[1].x, points[1].y, points[1].z);
        return;
    }
    DxfWriteEntityHeader(file, "LWPOLYLINE", layer, "AcDbPolyline");
    DxfWriteInt(file, 90, static_cast<int>(std::min<std::size_t>(points.size(), INT_MAX)));
    DxfWriteInt(file, 70, closed ? 1 : 0);
    DxfWriteReal(file, 43, 0.0);
    for (const CVector& p : points) {
        DxfWriteReal(file, 10, p.x);
        DxfWriteReal(file, 20, p.y);
    }
}
