/*
 * Writes a deleted layer as one line of text and reads it back. Writing escapes each name as it is
 * appended. Reading splits twice, the whole line at "|" and then the last field at ",", so the
 * splitter leaves escapes in place and Unescape runs last, on the final pieces.
 */
#include "drawing/undo/LayerUndoRecord.h"

#include <cstdlib>

namespace {

constexpr const char* kOneEmptyName = "\\";

void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\\' || c == '|' || c == ',') out += '\\';
        out += c;
    }
}

// Splits at every unescaped separator (an empty piece between two counts),
// keeping the escapes, for a field whose
// pieces are split again.
std::vector<std::string> SplitKeepingEscapes(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash and the character after it are copied as a pair, so an escaped separator
        // never splits: A\|B|C gives A\|B and C. A backslash that ends the text has no partner and
        // is kept as an ordinary character.
        if (c == '\\' && i + 1 < text.size()) {
            pieces.back() += c;
            pieces.back() += text[++i];
        } else if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
    return out;
}

} // namespace

std::string FormatLayerUndoText(const LayerRecord& layer, std::int32_t position, bool deleted, std::int32_t count,
                                const std::vector<std::string>& names) {
    std::string text = "layer|";
    AppendEscaped(text, layer.name);
    text += '|' + std::to_string(position) + '|' + std::to_string(layer.order) + '|' + (layer.hidden ? "1" : "0") +
            '|' + (layer.locked ? "1" : "0") + '|' + (deleted ? "d" : "m") + '|' + std::to_string(count) + '|';
    if (names.size() == 1 && names[0].empty()) return text + kOneEmptyName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ',';
        AppendEscaped(text, names[i]);
    }
    return text;
}

LayerUndoRecord LayerUndoRecord::Parse(const std::string& text) {
    std::vector<std::string> fields = SplitKeepingEscapes(text, '|');
    // Taken before the resize, which would make every text look complete.
    const bool complete = fields.size() >= 9;
    if (fields.size() < 9) fields.resize(9);
    const auto plain = [&](std::size_t i) { return Unescape(fields[i]); };
    LayerUndoRecord record;
    record.layer.name = plain(1);
    record.position = std::atoi(plain(2).c_str());
    record.layer.order = std::atoi(plain(3).c_str());
    record.layer.hidden = plain(4) == "1";
    record.layer.locked = plain(5) == "1";
    record.layer.active = !record.layer.locked;
    record.deleted = plain(6) == "d";
    record.count = std::atoi(plain(7).c_str());
    record.complete = complete;
    // Compared while still escaped: a figure whose name is one backslash is stored as two, and
    // both forms would unescape to the same text.
    if (fields[8] == kOneEmptyName)
        record.figureNames.emplace_back();
    else if (!fields[8].empty())
        for (const std::string& name : SplitKeepingEscapes(fields[8], ','))
            record.figureNames.push_back(Unescape(name));
    return record;
}
