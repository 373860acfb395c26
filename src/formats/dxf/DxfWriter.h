#pragma once
// The lowest layer of the DXF writer: single groups (a code line and a value
// line) appended to the text of the file being written, entity handles, and
// the common head of every entity. The drawing export and every figure's own
// entity writer (CFigure::ExportDxf) share one DxfWriter, so the formats here
// are exact: every line ends in CR LF, numbers use '.' whatever the locale,
// and a value never breaks the group structure (control characters in it are
// written as spaces).

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct LayerRecord;
class CVector;
class CFigure;

// The open DXF text file; the text is kept in memory until the export writes
// it out whole.
class DxfWriter {
public:
    // Appends raw text (the groups below add their own line ends).
    void Write(std::string_view text) { m_text.append(text); }
    // Room for that many bytes in all, so that a long export does not copy
    // its text as it grows.
    void Reserve(std::size_t bytes) { m_text.reserve(bytes); }
    // Puts text in at a position of what is written (a header written last
    // goes in front of the body it describes).
    void Insert(std::size_t at, std::string_view text) { m_text.insert(at, text); }
    const std::string& Text() const { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The process-wide state of the writer: the next handle (256 after a reset),
// the owner handle written as group 330 of every entity head, and the names
// under which block figures are defined. The export resets it before and
// after it runs.
class DxfHandleRegistry {
public:
    static DxfHandleRegistry& Instance();
    // Back to a freshly constructed registry: 256, "" and no block names.
    void Reset() { *this = DxfHandleRegistry(); }

    unsigned TakeHandle() { return m_nextHandle++; }
    const std::string& GetOwnerHandle() const { return m_ownerHandle; }
    void SetOwnerHandle(std::string handle) { m_ownerHandle = std::move(handle); }
    // Block names by figure identity; null when the figure has none.
    const std::string* FindBlockName(const CFigure* block) const;
    void SetBlockName(const CFigure* block, std::string name) { m_blockNames[block] = std::move(name); }
    // Whether the figure being written is hidden: its entities are written
    // invisible (60 = 1), so that a reader keeps them but draws none.
    bool Invisible() const { return m_invisible; }
    void SetInvisible(bool invisible) { m_invisible = invisible; }

private:
    unsigned m_nextHandle = 256;
    std::string m_ownerHandle;
    bool m_invisible = false;
    std::map<const CFigure*, std::string> m_blockNames;
};

// The code printed with "%3d", then the value, each line ending in CR LF.
void DxfWriteGroup(DxfWriter& file, int code, std::string_view value);
void DxfWriteString(DxfWriter& file, int code, const char* value);
// The value printed with "%6d".
void DxfWriteInt(DxfWriter& file, int code, int value);
// |x| below 1e-10 is 0; "%.10g", with ".0" added when the text has no '.', 'e' or 'E'.
void DxfWriteReal(DxfWriter& file, int code, double value);
// The value a reader reads back from what DxfWriteReal writes for it.
double DxfWrittenReal(double value);
// Three reals with the codes code, code + 10 and code + 20.
void DxfWritePoint(DxfWriter& file, int code, double x, double y, double z);
// 0 type, 5 handle, 330 owner handle, 100 "AcDbEntity", 8 layer name, then
// 100 with the subclass marker when one is given (not null).
void DxfWriteEntityHeader(DxfWriter& file, const char* type, const LayerRecord& layer, const char* subclass);

// The registry's next handle in upper-case hexadecimal ("100" after a reset).
std::string DxfNextHandle();
// The layer's name, or "0" for an empty one; each character DXF does not
// allow in a layer name (< > / \ " : ; ? * | = `) becomes '_', nothing else
// changes (case, blanks and other characters stay).
std::string DxfLayerName(const LayerRecord& layer);

// One outline polyline as the entity the reader makes a line figure of again:
// a LINE for two points, else an LWPOLYLINE (90 count, 70 closed, 43 0.0,
// then 10 and 20 a point), closed with its last point dropped when four or
// more points end where they start (within 1e-6). Nothing for fewer than two
// points or one that is not finite.
void DxfWritePolyline(DxfWriter& file, const LayerRecord& layer, std::vector<CVector> points);
// Removes each of < > / \ " : ; ? * | = ` and the comma, then trims white
// space at both ends; the default name when nothing is left (block and text
// style names).
std::string DxfSanitizeName(std::string_view name, const char* defaultName);
