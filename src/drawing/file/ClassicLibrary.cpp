// The classic library bar's two commands, on library files of the older
// layout: an unread int32, the record count at offset 4, the 321-byte view
// state, the records (each an int32 type code and the record), then the tail
// (the current layer, the layer count and the layers).
//
// A file is parsed whole before anything changes; the edited file is written
// anew through the atomic writer (the records the command does not touch are
// carried as their bytes) and the tree follows only once it is on disk.

#include <cmath>
#include <filesystem>
#include <system_error>

#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/file_io.h"

namespace {

constexpr std::size_t kViewStateSize = 321;
constexpr std::size_t kRecordsStart = 8 + kViewStateSize;
constexpr std::size_t kLayerSize = 4 + 4 + 3; // an empty name, a u32 and three bytes

struct ClassicRecord {
    std::size_t start = 0; // of its type code
    std::size_t size = 0;  // code included
    std::int32_t code = 0;
};

struct ClassicFile {
    std::vector<std::uint8_t> bytes;
    std::vector<ClassicRecord> records;
    std::size_t tailStart = 0;
    std::size_t tailEnd = 0;
};

// Passes over one record of the older layout by its code; false for a code
// the layout does not have or a record that runs past the end.
bool SkipRecord(ByteReader& file, std::int32_t code, CDC* dc) {
    switch (code) {
    case 0: return CLine().OpenLegacy(file);
    case 1: return CRectangle().OpenLegacy(file);
    case 2: return CQLine().OpenLegacy(file);
    case 3: return CBezier().OpenLegacy(file);
    case 4: return CCercle().OpenLegacy(file);
    case 5: return ReadFigureOfType(kFigureBlock, file, dc) != nullptr;
    case 6: return file.Skip(9080);
    case 7: return file.Skip(8320);
    default: return false;
    }
}

bool SkipLayer(ByteReader& file) {
    const std::int32_t length = file.ReadI32();
    return file.Ok() && length >= 0 && file.Skip(static_cast<std::size_t>(length)) && file.Skip(4 + 3);
}

// The records and the tail of the file; false for a file that is not one of
// the older layout, whole.
bool ParseClassic(ClassicFile& out, CDC* dc) {
    ByteReader file(out.bytes);
    if (out.bytes.size() < kRecordsStart) return false;
    file.Seek(4);
    const std::int32_t count = file.ReadI32();
    if (count < 0 || !file.CanHold(count, 4)) return false;
    file.Seek(kRecordsStart);
    out.records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        ClassicRecord record;
        record.start = file.Position();
        record.code = file.ReadI32();
        if (file.Failed() || !SkipRecord(file, record.code, dc) || file.Failed()) return false;
        record.size = file.Position() - record.start;
        out.records.push_back(record);
    }
    out.tailStart = file.Position();
    if (!SkipLayer(file)) return false;
    const std::int32_t layers = file.ReadI32();
    if (file.Failed() || !file.CanHold(layers, kLayerSize)) return false;
    for (std::int32_t i = 0; i < layers; ++i)
        if (!SkipLayer(file)) return false;
    out.tailEnd = file.Position();
    return true;
}

bool AllFinite(const ViewState& vs) {
    const double extents[] = {vs.WindowBottom, vs.WindowTop, vs.WindowLeft, vs.WindowRight,
                              vs.FarPlane,     vs.NearPlane, vs.ViewportCornerX, vs.ViewportCornerY};
    for (double v : extents)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(vs.Camera[i][j]) || !std::isfinite(vs.InverseCamera[i][j])) return false;
    return true;
}

// The file of a library node: "<text>.ovd" in the program's folder, found
// without regard to case. Empty for a name that breaks the rule or a file
// that is not there.
std::string ClassicFilePath(const std::string& node) {
    if (!IsValidLibraryName(node)) return {};
    return FindInFolderNoCase(ProgramFolder(), node + ".ovd");
}

// Parses the bytes; false with the message for ones that are not an
// older-layout library (a library of the present layout included).
bool OpenClassic(const std::string& title, ClassicFile& file, CDC* dc, std::string& message) {
    LibraryTable table;
    if (ReadLibraryTable(file.bytes, table) == LibraryTableResult::kOk) {
        message = "The library " + title + " has the present layout; add to it from the side panel.";
        return false;
    }
    if (!ParseClassic(file, dc)) {
        message = "The library " + title + " could not be read.";
        return false;
    }
    return true;
}

void PutCount(std::vector<std::uint8_t>& bytes, std::int32_t count) {
    const auto u = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i)
        bytes[4 + std::size_t(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

bool WriteClassic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& message) {
    std::string error;
    if (WriteFileAtomically(path, bytes, error)) return true;
    message = "Could not write " + path + ".";
    return false;
}

} // namespace

bool AddClassicBlocks(std::vector<std::uint8_t>& bytes, const std::string& title,
                      const std::vector<CLibS*>& blocks, CDC* dc, std::string& message) {
    ClassicFile file;
    file.bytes = bytes;
    if (!OpenClassic(title, file, dc, message)) return false;
    ByteWriter added;
    for (CLibS* block : blocks) {
        added.WriteI32(kFigureBlock);
        if (!WriteFigureRecord(kFigureBlock, *block, added, dc) || added.Failed()) {
            message = "The block " + block->GetName() + " could not be written.";
            return false;
        }
    }
    std::vector<std::uint8_t> out(file.bytes.begin(), file.bytes.begin() + std::ptrdiff_t(file.tailStart));
    out.insert(out.end(), added.Data().begin(), added.Data().end());
    out.insert(out.end(), file.bytes.begin() + std::ptrdiff_t(file.tailStart),
               file.bytes.begin() + std::ptrdiff_t(file.tailEnd));
    PutCount(out, static_cast<std::int32_t>(file.records.size() + blocks.size()));
    bytes.swap(out);
    return true;
}

bool RemoveClassicBlock(std::vector<std::uint8_t>& bytes, const std::string& title, const std::string& name,
                        CDC* dc, bool& found, std::string& message) {
    found = false;
    ClassicFile file;
    file.bytes = bytes;
    if (!OpenClassic(title, file, dc, message)) return false;
    const ClassicRecord* match = nullptr;
    for (const ClassicRecord& record : file.records) {
        if (record.code != kFigureBlock) continue;
        ByteReader reader(file.bytes.data() + record.start + 4, record.size - 4);
        std::unique_ptr<CFigure> block = ReadFigureOfType(kFigureBlock, reader, dc);
        if (block && static_cast<CLibS*>(block.get())->GetName() == name) {
            match = &record;
            break;
        }
    }
    if (match == nullptr) return true;
    std::vector<std::uint8_t> out(file.bytes.begin(), file.bytes.begin() + std::ptrdiff_t(match->start));
    out.insert(out.end(), file.bytes.begin() + std::ptrdiff_t(match->start + match->size),
               file.bytes.begin() + std::ptrdiff_t(file.tailEnd));
    PutCount(out, static_cast<std::int32_t>(file.records.size() - 1));
    bytes.swap(out);
    found = true;
    return true;
}

namespace {

bool ReadClassicFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& message) {
    std::string error;
    if (ReadWholeFile(path, bytes, error)) return true;
    message = "Could not open " + path + ".";
    return false;
}

} // namespace

bool CDraw::ClassicLibraryAdd(LibraryTreeControl* tree, CDC* dc, std::string& message) {
    if (tree == nullptr) return true;
    const LibraryTreeItem node = tree->SelectedItem();
    if (node == 0 || tree->ItemImage(node) == kLibraryImageItem) return true;
    std::vector<CLibS*> blocks;
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure != nullptr && IsFigureHighlighted(figure) && figure->GetClassNameRef() == "CLibS")
            blocks.push_back(static_cast<CLibS*>(figure));
    }
    if (blocks.empty()) return true;

    const std::string path = ClassicFilePath(tree->ItemText(node));
    if (!path.empty()) {
        std::vector<std::uint8_t> bytes;
        if (!ReadClassicFile(path, bytes, message)) return false;
        const std::vector<std::uint8_t> original = bytes;
        if (!AddClassicBlocks(bytes, LibraryTitle(path), blocks, dc, message)) return false;
        if (!WriteClassic(path, bytes, message)) return false;
        // The view takes the library's stored view, when it is a sound one.
        const ViewState before = GetViewState();
        ByteReader view(original.data() + 8, kViewStateSize);
        if (!ReadViewState(view) || !AllFinite(GetViewState())) GetViewState() = before;
        m_dirty = true;
    }
    for (CLibS* block : blocks)
        tree->InsertItem(node, block->GetName(), kLibraryImageItem, kLibraryImageItem);
    return true;
}

bool CDraw::ClassicLibraryDelete(LibraryTreeControl* tree, CDC* dc, std::string& message) {
    if (tree == nullptr) return true;
    const LibraryTreeItem item = tree->SelectedItem();
    if (item == 0 || tree->ItemImage(item) != kLibraryImageItem) return true;
    const LibraryTreeItem parent = tree->Parent(item);
    if (parent == 0) return true;
    const std::string path = ClassicFilePath(tree->ItemText(parent));
    if (path.empty()) return true;
    std::vector<std::uint8_t> bytes;
    if (!ReadClassicFile(path, bytes, message)) return false;
    bool found = false;
    if (!RemoveClassicBlock(bytes, LibraryTitle(path), tree->ItemText(item), dc, found, message)) return false;
    if (!found) return true;
    if (!WriteClassic(path, bytes, message)) return false;
    tree->DeleteItem(item);
    return true;
}
