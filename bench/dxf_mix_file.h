/*
 * Builds a complete DXF text in memory, deterministically, so equal arguments give the same bytes.
 * MixFile writes the sections in order through a Writer, which appends code and value pairs to one
 * string, hands out handles and tracks the longest record. What an entity is, its layer and its
 * place all follow from its index alone. The order of calls is the order in the file, so a group
 * has to be written after the code 0 group that opens its record.
 */
#pragma once
// The generated DXF files of the benchmarks, in the mix other programs'
// files show: half lines, a fifth circles, a tenth each arcs, closed
// four-vertex polylines and texts (lines in their place when texts are left
// out), on three layers, laid out as a 2010 file with handles, owners and an
// OBJECTS section.

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench_dxf {

class Writer {
public:
    std::string text;
    // Starts above the handles written as literals (0, 2, D, 1F), so generated ones do not collide
    // with them, and stays below the $HANDSEED value FFFFFF for the first 16.7 million.
    unsigned handle = 0x100;
    std::size_t recordStart = 0;
    std::size_t largestRecord = 0;

    // Appends one pair, the code padded to three places: code 0 with SECTION gives "  0", CR LF,
    // "SECTION", CR LF, 14 bytes. A record runs from one code 0 to the next, so its length is
    // taken when the next begins, before anything is appended. The closing EOF is therefore not
    // measured.
    void Group(int code, const std::string& value) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\r\n", code);
        if (code == 0) {
            largestRecord = std::max(largestRecord, text.size() - recordStart);
            recordStart = text.size();
        }
        text += line;
        text += value;
        text += "\r\n";
    }
    // Always six decimals: 8.125 becomes 8.125000.
    void Number(int code, double value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6f", value);
        Group(code, number);
    }
    // Upper-case hex without a prefix: the first call writes 100, the next 101.
    void Handle() {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", handle++);
        Group(5, hex);
    }
    // Writes the part the entity kinds share. It ends with the subclass marker, so the caller must
    // add that class's own values right after it.
    void Entity(const char* type, const char* layer, const char* subclass) {
        Group(0, type);
        Handle();
        Group(330, "1F");
        Group(100, "AcDbEntity");
        Group(8, layer);
        Group(100, subclass);
    }
};

// The file of count entities, texts among them or not; with onlyLines set,
// every entity is a LINE.
inline std::string MixFile(int count, bool texts, std::size_t* largestRecord = nullptr, bool onlyLines = false) {
    const char* layers[] = {"Walls", "Doors", "Notes"};
    Writer w;
    // An estimate of 260 bytes per entity plus room for the fixed sections; a longer text still
    // grows the string.
    w.text.reserve(static_cast<std::size_t>(count) * 260 + 4096);
    w.Group(0, "SECTION");
    w.Group(2, "HEADER");
    w.Group(9, "$ACADVER");
    w.Group(1, "AC1024");
    w.Group(9, "$HANDSEED");
    w.Group(5, "FFFFFF");
    w.Group(9, "$INSUNITS");
    w.Group(70, "4");
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "TABLES");
    w.Group(0, "TABLE");
    w.Group(2, "LAYER");
    w.Handle();
    w.Group(330, "0");
    w.Group(100, "AcDbSymbolTable");
    // The declared number of layers; keep it in step with the loop below and the layers array.
    w.Group(70, "3");
    for (int i = 0; i < 3; ++i) {
        w.Group(0, "LAYER");
        w.Handle();
        w.Group(330, "2");
        w.Group(100, "AcDbSymbolTableRecord");
        w.Group(100, "AcDbLayerTableRecord");
        w.Group(2, layers[i]);
        w.Group(70, "0");
        w.Group(62, std::to_string(i + 1));
        w.Group(6, "Continuous");
        w.Group(370, "-3");
    }
    w.Group(0, "ENDTAB");
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "ENTITIES");
    for (int i = 0; i < count; ++i) {
        // A grid of 317 columns; the integer division gives the row. For i = 1000 that is column
        // 49, row 3, so x = 612.5 and y = 27.75.
        const double x = (i % 317) * 12.5;
        const double y = (i / 317) * 9.25;
        // Layers repeat every 3 entities and kinds every 10, so 30 in a row cover each pairing. i
        // = 17 is an arc on Notes.
        const char* layer = layers[i % 3];
        const int kind = i % 10;
        // Without texts, ten entities are six lines, two circles, an arc and a polyline, so the
        // count stays the same.
        if (onlyLines || kind < 5 || (kind == 9 && !texts)) {
            w.Entity("LINE", layer, "AcDbLine");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(11, x + 8.125);
            w.Number(21, y + 5.5);
            w.Number(31, 0);
        } else if (kind < 7) {
            w.Entity("CIRCLE", layer, "AcDbCircle");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 3.75);
        } else if (kind == 7) {
            w.Entity("ARC", layer, "AcDbCircle");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 4.5);
            // An ARC carries two subclass markers: centre and radius belong to the circle part,
            // the angles in degrees to the arc part.
            w.Group(100, "AcDbArc");
            w.Number(50, 15);
            w.Number(51, 200);
        } else if (kind == 8) {
            w.Entity("LWPOLYLINE", layer, "AcDbPolyline");
            // Code 90 must match the number of corners written below; the closed flag in code 70
            // spares repeating the first corner.
            w.Group(90, "4");
            w.Group(70, "1");
            w.Number(43, 0);
            const double corners[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
            for (const auto& c : corners) {
                w.Number(10, x + c[0]);
                w.Number(20, y + c[1]);
            }
        } else {
            w.Entity("TEXT", layer, "AcDbText");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 2.5);
            w.Group(1, "Label " + std::to_string(i));
            w.Group(100, "AcDbText");
        }
    }
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "OBJECTS");
    w.Group(0, "DICTIONARY");
    w.Handle();
    w.Group(330, "0");
    w.Group(100, "AcDbDictionary");
    w.Group(281, "1");
    w.Group(3, "ACAD_GROUP");
    w.Group(350, "D");
    w.Group(0, "ENDSEC");
    w.Group(0, "EOF");
    // Read after EOF has been written, because that code 0 is what measures the dictionary record
    // before it.
    if (largestRecord != nullptr) *largestRecord = w.largestRecord;
    return w.text;
}

} // namespace bench_dxf
