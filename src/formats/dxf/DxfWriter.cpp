#include "formats/dxf/DxfWriter.h"

#include <cmath>

#include "geometry/FigureAttributes.h"
#include "platform/format.h"

DxfHandleRegistry& DxfHandleRegistry::Instance() {
    static DxfHandleRegistry registry;
    return registry;
}

const std::string* DxfHandleRegistry::FindBlockName(const CFigure* block) const {
    const auto it = m_blockNames.find(block);
    return it == m_blockNames.end() ? nullptr : &it->second;
}

void DxfWriteGroup(DxfWriter& file, int code, std::string_view value) {
    file.Write(Format("%3d\r\n", code));
    // A CR or LF inside a value would start a new group line.
    std::string line(value);
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    line += "\r\n";
    file.Write(line);
}

void DxfWriteString(DxfWriter& file, int code, const char* value) {
    DxfWriteGroup(file, code, value != nullptr ? value : "");
}

void DxfWriteInt(DxfWriter& file, int code, int value) {
    DxfWriteGroup(file, code, Format("%6d", value));
}

void DxfWriteReal(DxfWriter& file, int code, double value) {
    if (std::fabs(value) < 1e-10) value = 0.0;
    std::string text = Format("%.10g", value);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    DxfWriteGroup(file, code, text);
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
    return Format("%X", DxfHandleRegistry::Instance().TakeHandle());
}

std::string DxfLayerName(const LayerRecord& layer) {
    return layer.name.empty() ? std::string("0") : layer.name;
}
