#include "formats/dxf/DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

#include "geometry/attributes/FigureAttributes.h"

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
std::size_t Padded(char (&buf)[32], long long value, int width) {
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
    char buf[32];
    std::size_t n = Padded(buf, code, 3);
    buf[n++] = '\r';
    buf[n++] = '\n';
    file.Write(std::string_view(buf, n));
    if (std::find_if(value.begin(), value.end(), IsControl) == value.end()) {
        file.Write(value);
    } else {
        std::string clean(value);
        std::replace_if(clean.begin(), clean.end(), IsControl, ' ');
        file.Write(clean);
    }
    file.Write("\r\n");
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

void DxfWriteReal(DxfWriter& file, int code, double value) {
    if (std::fabs(value) < 1e-10) value = 0.0;
    // The general format with 10 significant digits is printf's "%.10g",
    // always with '.'.
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text - 2, value, std::chars_format::general, 10);
    char* end = r.ptr;
    if (std::string_view(text, static_cast<std::size_t>(end - text)).find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    DxfWriteGroup(file, code, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void DxfWritePoint(DxfWriter& file, int code, double x, double y, double z) {
    DxfWriteReal(file, code, x);
    DxfWriteReal(file, code + 10, y);
    DxfWriteReal(file, code + 20, z);
}

void DxfWriteEntityHeader(DxfWriter& file, const char* type, const LayerRecord& layer, const char* subclass) {
    DxfWriteString(file, 0, type);
    DxfWriteGroup(file, 5, DxfNextHandle());
    DxfWriteGroup(file, 330, DxfHandleRegistry::Instance().GetOwnerHandle());
    DxfWriteString(file, 100, "AcDbEntity");
    DxfWriteGroup(file, 8, DxfLayerName(layer));
    if (subclass != nullptr) DxfWriteString(file, 100, subclass);
}

std::string DxfNextHandle() {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, DxfHandleRegistry::Instance().TakeHandle(), 16);
    std::string text(digits, r.ptr);
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string DxfLayerName(const LayerRecord& layer) {
    if (layer.name.empty()) return "0";
    // Readers refuse a layer name holding one of these: each becomes '_'.
    constexpr std::string_view kNotInLayerNames = "<>/\\\":;?*|=`";
    std::string name = layer.name;
    for (char& c : name)
        if (kNotInLayerNames.find(c) != std::string_view::npos) c = '_';
    return name;
}
