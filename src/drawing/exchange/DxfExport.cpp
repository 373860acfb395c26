/*
 * Writes a drawing as DXF text. A first walk over the figures collects the blocks and fonts they
 * use, because the tables that declare them come before the figures in the text. Then the tables,
 * block definitions, entities and objects are written in that order, and the header is built last
 * and inserted in front, since it states the next free handle. The handle registry is shared with
 * the figures' own export: block names, the current owner and the invisible flag are set there
 * before a figure writes itself. Fixed handles in the table writers refer to one another, so
 * changing one means changing every place that names it.
 */
#include "drawing/exchange/DxfExport.h"

#include <algorithm>

#include <cmath>

#include "drawing/CDraw.h"
#include "drawing/exchange/ExportWalk.h"
#include "figures/blocks/CLibS.h"
#include "figures/camera/CCAM.h"
#include "figures/text/CTextCad.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/CVector.h"
#include "geometry/attributes/AciColor.h"

namespace {

// Resets the handle registry when the export starts and on every way out.
class RegistryScope {
public:
    RegistryScope() { DxfHandleRegistry::Instance().Reset(); }
    ~RegistryScope() { DxfHandleRegistry::Instance().Reset(); }
    // A copy would reset the registry when it is destroyed, in the middle of an export.
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
};

// A name as the file holds it: control characters read as spaces, and
// DXF compares table names without regard to case (ASCII letters).
std::string NameKey(std::string_view name) {
    // Used for comparing only; the text written keeps its case. "Wall" and "WALL" both give
    // "wall".
    std::string key(name);
    for (char& c : key) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Control characters are written as spaces: a name made of them is blank.
std::string ControlsAsSpaces(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
}

// DXF has no notation for NaN or infinity, so such a value is written as 0.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// The colour number of a layer: its stored index when that index gives
// exactly its colour, else the index nearest its colour.
int LayerColourNumber(const LayerRecord& layer) {
    // In DXF 0 and 256 mean by block and by layer, so a layer's own number has to lie within 1 to
    // 255.
    const int n = layer.colourIndex;
    if (n >= 1 && n <= 255 && AciToRgb(n) == layer.colour) return n;
    return RgbToAci(layer.colour);
}

// Writes the one viewport "*Active", which tells a reader what to show on opening. The record
// names "8", the table's own handle, as its owner; the other table writers follow the same
// pattern.
void WriteVport(DxfWriter& file, const CDraw& drawing) {
    DxfWriteTableHead(file, "VPORT", "8", 1);
    DxfWriteTableRecordHead(file, "VPORT", "10", "8", "AcDbViewportTableRecord", 5);
    DxfWriteString(file, 2, "*Active");
    DxfWriteInt(file, 70, 0);
    DxfWriteReal(file, 10, 0.0);
    DxfWriteReal(file, 20, 0.0);
    DxfWriteReal(file, 11, 1.0);
    DxfWriteReal(file, 21, 1.0);
    // Groups 12 and 22 are the centre of the view, taken from the camera.
    const CVector camera = drawing.m_camera.GetPosition();
    DxfWriteReal(file, 12, Finite(camera.x));
    DxfWriteReal(file, 22, Finite(camera.y));
    DxfWriteReal(file, 13, 0.0);
    DxfWriteReal(file, 23, 0.0);
    DxfWriteReal(file, 14, 10.0);
    DxfWriteReal(file, 24, 10.0);
    DxfWriteReal(file, 15, 10.0);
    DxfWriteReal(file, 25, 10.0);
    DxfWriteReal(file, 16, 0.0);
    DxfWriteReal(file, 26, 0.0);
    DxfWriteReal(file, 36, 1.0);
    DxfWriteReal(file, 17, 0.0);
    DxfWriteReal(file, 27, 0.0);
    DxfWriteReal(file, 37, 0.0);
    double size = std::fabs(CVector::WindowTopLeft().x - CVector::WindowBottomRightExport().x) *
                  static_cast<double>(GetZoomScale());
    // The negated comparison also catches zero; a view of no size could not be shown, so 1000 is
    // used instead.
    if (!std::isfinite(size) || !(size > 0.0)) size = 1000.0;
    DxfWriteReal(file, 40, size);
    DxfWriteReal(file, 41, 1.5);
    DxfWriteReal(file, 42, 50.0);
    DxfWriteReal(file, 43, 0.0);
    DxfWriteReal(file, 44, 0.0);
    DxfWriteReal(file, 50, 0.0);
    DxfWriteReal(file, 51, 0.0);
    DxfWriteInt(file, 71, 0);
    DxfWriteInt(file, 72, 100);
    DxfWriteInt(file, 73, 1);
    DxfWriteInt(file, 74, 3);
    DxfWriteInt(file, 75, 0);
    DxfWriteInt(file, 76, 0);
    DxfWriteInt(file, 77, 0);
    DxfWriteInt(file, 78, 0);
    DxfWriteString(file, 0, "ENDTAB");
}

// Declares the line types a reader expects to find; the layers refer to "Continuous" by name. The
// count 3 in the head has to match the list below.
void WriteLtypes(DxfWriter& file) {
    DxfWriteTableHead(file, "LTYPE", "5", 3);
    const struct {
        const char* handle;
        const char* name;
        const char* description;
    } types[] = {{"11", "ByBlock", ""}, {"12", "ByLayer", ""}, {"13", "Continuous", "Solid line"}};
    for (const auto& type : types) {
        DxfWriteTableRecordHead(file, "LTYPE", type.handle, "5", "AcDbLinetypeTableRecord", 5);
        DxfWriteString(file, 2, type.name);
        DxfWriteInt(file, 70, 0);
        DxfWriteString(file, 3, type.description);
        DxfWriteInt(file, 72, 65);
        // No dash elements and a pattern length of 0.
        DxfWriteInt(file, 73, 0);
        DxfWriteReal(file, 40, 0.0);
    }
    DxfWriteString(file, 0, "ENDTAB");
}

// The layers to write: "0" (shown, colour 7), then the drawing's layers in
// order, each under its DXF name unless a layer of that name, without regard
// to case, is written already.
std::vector<LayerRecord> LayersToWrite(const std::vector<LayerRecord>& drawingLayers) {
    std::vector<LayerRecord> layers;
    layers.reserve(drawingLayers.size() + 1);
    // Layer "0" goes in first, so a layer "0" of the drawing itself is found to be written already
    // and is left out.
    LayerRecord zero;
    zero.name = "0";
    zero.active = false;
    zero.locked = false;
    zero.hidden = false;
    zero.colourIndex = 7;
    zero.colour = 0x0F0F0F;
    layers.push_back(zero);
    std::unordered_set<std::string> written{NameKey(zero.name)};
    for (const LayerRecord& layer : drawingLayers) {
        std::string name = DxfLayerName(layer);
        // Of "Walls" and "WALLS" the first is written and the second skipped.
        if (!written.insert(NameKey(name)).second) continue;
        layers.push_back(layer);
        // The name is changed in the copy, so the drawing's own layer keeps its name.
        layers.back().name = std::move(name);
    }
    return layers;
}

void WriteLayers(DxfWriter& file, const std::vector<LayerRecord>& layers) {
    DxfWriteTableHead(file, "LAYER", "2", static_cast<int>(layers.size()));
    bool first = true;
    for (const LayerRecord& layer : layers) {
        DxfWriteTableRecordHead(file, "LAYER", DxfNextHandle(), "2", "AcDbLayerTableRecord", 5);
        DxfWriteGroup(file, 2, layer.name);
        // Bit 4 of the flags marks a locked layer.
        DxfWriteInt(file, 70, layer.locked ? 4 : 0);
        // The first layer is "0", as LayersToWrite puts it, and gets 7 without a look at its
        // stored colour.
        const int colour = first ? 7 : LayerColourNumber(layer);
        // A negative colour number switches the layer off: a hidden layer of colour 3 is written
        // as -3.
        DxfWriteInt(file, 62, layer.hidden ? -colour : colour);
        DxfWriteString(file, 6, "Continuous");
        // The line weight -3 stands for the default weight.
        DxfWriteInt(file, 370, -3);
        first = false;
    }
    DxfWriteString(file, 0, "ENDTAB");
}

// One style for each font face plus "Standard", hence the count of one more than the fonts. The
// face serves as the style's name: "Arial" gives style "Arial" with the file "Arial.ttf".
void WriteStyles(DxfWriter& file, const std::vector<std::string>& fonts) {
    DxfWriteTableHead(file, "STYLE", "3", static_cast<int>(fonts.size()) + 1);
    const auto style = [&file](const std::string& name, const std::string& fontFile) {
        DxfWriteTableRecordHead(file, "STYLE", DxfNextHandle(), "3", "AcDbTextStyleTableRecord", 5);
        DxfWriteGroup(file, 2, name);
        DxfWriteInt(file, 70, 0);
        DxfWriteReal(file, 40, 0.0);
        DxfWriteReal(file, 41, 1.0);
        DxfWriteReal(file, 50, 0.0);
        DxfWriteInt(file, 71, 0);
        DxfWriteReal(file, 42, 2.5);
        DxfWriteGroup(file, 3, fontFile);
        DxfWriteString(file, 4, "");
    };
    style("Standard", "txt");
    for (const std::string& font : fonts)
        style(font, font + ".ttf");
    DxfWriteString(file, 0, "ENDTAB");
}

// A head with count 0, closed at once: the table is present but has no records.
void WriteEmptyTable(DxfWriter& file, const char* name, const char* handle) {
    DxfWriteTableHead(file, name, handle, 0);
    DxfWriteString(file, 0, "ENDTAB");
}

void WriteAppIds(DxfWriter& file) {
    DxfWriteTableHead(file, "APPID", "9", 1);
    DxfWriteTableRecordHead(file, "APPID", "14", "9", "AcDbRegAppTableRecord", 5);
    DxfWriteString(file, 2, "ACAD");
    DxfWriteInt(file, 70, 0);
    DxfWriteString(file, 0, "ENDTAB");
}

void WriteDimStyles(DxfWriter& file) {
    DxfWriteTableHead(file, "DIMSTYLE", "A", 1);
    DxfWriteString(file, 100, "AcDbDimStyleTable");
    // DXF gives a dimension style's handle under group 105; the other tables here use 5.
    DxfWriteTableRecordHead(file, "DIMSTYLE", "15", "A", "AcDbDimStyleTableRecord", 105);
    DxfWriteString(file, 2, "Standard");
    DxfWriteInt(file, 70, 0);
    DxfWriteString(file, 0, "ENDTAB");
}

void WriteBlockRecord(DxfWriter& file, const std::string& handle, const std::string& name) {
    DxfWriteTableRecordHead(file, "BLOCK_RECORD", handle, "1", "AcDbBlockTableRecord", 5);
    DxfWriteGroup(file, 2, name);
    DxfWriteInt(file, 70, 0);
    DxfWriteInt(file, 280, 1);
    DxfWriteInt(file, 281, 0);
}

// The names and handles run in parallel: handles[i] belongs to names[i]. The count is two more for
// the model space and paper space records, whose handles 16 and 17 are named as owners in the
// later sections.
void WriteBlockRecords(DxfWriter& file, const std::vector<std::string>& names,
                       const std::vector<std::string>& handles) {
    DxfWriteTableHead(file, "BLOCK_RECORD", "1", static_cast<int>(names.size()) + 2);
    WriteBlockRecord(file, "16", "*Model_Space");
    WriteBlockRecord(file, "17", "*Paper_Space");
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteBlockRecord(file, handles[i], names[i]);
    DxfWriteString(file, 0, "ENDTAB");
}

// Two dictionaries: the root, 1C, has one entry, ACAD_GROUP, pointing to 1D, which is empty and
// names 1C as its owner.
void WriteObjects(DxfWriter& file) {
    DxfWriteString(file, 0, "SECTION");
    DxfWriteString(file, 2, "OBJECTS");
    DxfWriteString(file, 0, "DICTIONARY");
    DxfWriteString(file, 5, "1C");
    DxfWriteString(file, 330, "0");
    DxfWriteString(file, 100, "AcDbDictionary");
    DxfWriteInt(file, 281, 1);
    DxfWriteString(file, 3, "ACAD_GROUP");
    DxfWriteString(file, 350, "1D");
    DxfWriteString(file, 0, "DICTIONARY");
    DxfWriteString(file, 5, "1D");
    DxfWriteString(file, 330, "1C");
    DxfWriteString(file, 100, "AcDbDictionary");
    DxfWriteInt(file, 281, 1);
    DxfWriteString(file, 0, "ENDSEC");
}

void WriteHeader(DxfWriter& file) {
    DxfWriteString(file, 0, "SECTION");
    DxfWriteString(file, 2, "HEADER");
    DxfWriteString(file, 9, "$ACADVER");
    // AC1015 is the DXF version of AutoCAD 2000.
    DxfWriteString(file, 1, "AC1015");
    DxfWriteString(file, 9, "$HANDSEED");
    // The seed has to lie above every handle in use, so this is to be called after all the other
    // handles have been given out.
    DxfWriteGroup(file, 5, DxfNextHandle());
    DxfWriteString(file, 9, "$DWGCODEPAGE");
    DxfWriteString(file, 3, "ANSI_1252");
    DxfWriteString(file, 9, "$INSBASE");
    DxfWritePoint(file, 10, 0.0, 0.0, 0.0);
    DxfWriteString(file, 0, "ENDSEC");
}

} // namespace


namespace {
// Remembers the answer for each type in the list, so the dynamic_cast runs once per type and not
// once per figure. Classes derived from CLibS count as blocks too.
bool IsBlock(CFigure* figure, DxfBlockList& list) {
    if (figure == nullptr) return false;
    const std::type_info& type = typeid(*figure);
    for (const auto& [known, block] : list.kinds)
        if (known == &type) return block; // the usual case: one object per type
    // The same type can have more than one type_info object, for instance across modules, so equal
    // types are looked for when no address matches.
    for (const auto& [known, block] : list.kinds)
        if (*known == type) return block;
    const bool block = dynamic_cast<CLibS*>(figure) != nullptr;
    list.kinds.emplace_back(&type, block);
    return block;
}
} // namespace

// Lists blocks depth first, children before the block that holds them, so a definition stands
// before those that insert it: a block A that contains B gives B, A. A figure that is no block
// ends the walk there.
void DxfCollectBlocks(CFigure* figure, DxfBlockList& list) {
    if (!IsBlock(figure, list)) return;
    const int count = figure->ChildCount();
    for (int i = 0; i < count; ++i)
        DxfCollectBlocks(figure->ChildAt(i), list);
    // The set keeps a block that is reached by several ways from being listed twice.
    if (list.listed.insert(figure).second) list.blocks.push_back(figure);
}

// Unlike the block walk, this goes into every composite figure, so text inside groups and blocks
// has its font declared as well.
void DxfCollectFonts(CFigure* figure, std::vector<std::string>& fonts) {
    if (figure == nullptr) return;
    if (auto* text = dynamic_cast<CTextCad*>(figure)) {
        std::string content;
        CharFormat format;
        text->GetExportContent(content, format);
        // A face name with nothing usable left in it falls back to "Arial". Each face is listed
        // once, in the order found.
        std::string face = DxfSanitizeName(format.Face(), "Arial");
        if (std::find(fonts.begin(), fonts.end(), face) == fonts.end()) fonts.push_back(std::move(face));
    }
    if (!figure->IsComposite()) return;
    const int count = figure->ChildCount();
    for (int i = 0; i < count; ++i)
        DxfCollectFonts(figure->ChildAt(i), fonts);
}

// Returns a name that no earlier call has returned, without regard to case. The bases "Door",
// "door" and "DOOR" in turn give "Door", "door_2" and "DOOR_3", as all three share one counter.
std::string DxfBlockNamer::Name(const std::string& base) {
    // Readers look blocks up without regard to case: "door" beside "Door"
    // would lose one of them.
    std::string name = base;
    if (m_used.count(NameKey(name)) != 0) {
        // Every "%s_%d" below where the last search for this base stopped is
        // taken (names are only ever added), so the search goes on from there.
        int& n = m_nextSuffix.try_emplace(NameKey(base), 2).first->second;
        // The loop also steps over a suffixed name that a block has of its own: with "Door" and
        // "Door_2" taken, another "Door" becomes "Door_3".
        do {
            name = base + "_" + std::to_string(n);
            ++n;
        } while (m_used.count(NameKey(name)) != 0);
    }
    m_used.insert(NameKey(name));
    return name;
}

// Opens a table; the caller writes as many records as count says and then ENDTAB. The handle given
// here is the owner that each record has to name.
void DxfWriteTableHead(DxfWriter& file, const char* name, const char* handle, int count) {
    DxfWriteString(file, 0, "TABLE");
    DxfWriteString(file, 2, name);
    DxfWriteString(file, 5, handle);
    DxfWriteString(file, 330, "0");
    DxfWriteString(file, 100, "AcDbSymbolTable");
    DxfWriteInt(file, 70, count);
}

// Writes the part that all table records share, up to the subclass marker. The caller goes on with
// the name in group 2 and the record's own values.
void DxfWriteTableRecordHead(DxfWriter& file, const char* type, const std::string& handle, const char* owner,
                             const char* subclass, int handleCode) {
    DxfWriteString(file, 0, type);
    DxfWriteGroup(file, handleCode, handle);
    DxfWriteString(file, 330, owner);
    DxfWriteString(file, 100, "AcDbSymbolTableRecord");
    DxfWriteString(file, 100, subclass);
}

// Opens a block definition. The owner is the handle of the block's record in the BLOCK_RECORD
// table, and the name has to match that record's; DXF wants it under both 2 and 3.
void DxfWriteBlockBegin(DxfWriter& file, const std::string& handle, const std::string& owner,
                        const std::string& name) {
    DxfWriteString(file, 0, "BLOCK");
    DxfWriteGroup(file, 5, handle);
    DxfWriteGroup(file, 330, owner);
    DxfWriteString(file, 100, "AcDbEntity");
    DxfWriteString(file, 8, "0");
    DxfWriteString(file, 100, "AcDbBlockBegin");
    DxfWriteGroup(file, 2, name);
    DxfWriteInt(file, 70, 0);
    DxfWritePoint(file, 10, 0.0, 0.0, 0.0);
    DxfWriteGroup(file, 3, name);
    DxfWriteString(file, 1, "");
}

// Takes a handle of its own and the same owner as the block's beginning.
void DxfWriteBlockEnd(DxfWriter& file, const std::string& handle, const std::string& owner) {
    DxfWriteString(file, 0, "ENDBLK");
    DxfWriteGroup(file, 5, handle);
    DxfWriteGroup(file, 330, owner);
    DxfWriteString(file, 100, "AcDbEntity");
    DxfWriteString(file, 8, "0");
    DxfWriteString(file, 100, "AcDbBlockEnd");
}

void CDraw::ExportDxf(CDC*, DxfWriter& file) {
    // Declared before any handle is taken, so numbering starts afresh and the registry is cleared
    // again however the export ends.
    RegistryScope registry;
    DxfHandleRegistry& handles = DxfHandleRegistry::Instance();
    // The writer may hold text already; the header goes in at this position, in front of what is
    // written from here on.
    const std::size_t start = file.Text().size();
    // About what a figure's entities take, so that the text is not copied as it grows.
    file.Reserve(start + 16384 + m_figures.size() * 200);

    DxfBlockList blockList;
    std::vector<std::string> fonts;
    for (CFigure* figure : m_figures) {
        DxfCollectBlocks(figure, blockList);
        DxfCollectFonts(figure, fonts);
    }
    const std::vector<CFigure*>& blocks = blockList.blocks;
    std::vector<std::string> blockNames;
    std::vector<std::string> blockHandles;
    blockNames.reserve(blocks.size());
    blockHandles.reserve(blocks.size());
    DxfBlockNamer namer;
    for (CFigure* block : blocks) {
        // The cast holds because DxfCollectBlocks lists only figures that a dynamic_cast found to
        // be CLibS.
        const std::string name = ControlsAsSpaces(static_cast<CLibS*>(block)->GetName());
        blockNames.push_back(namer.Name(DxfSanitizeName(name, "BLOCK")));
        blockHandles.push_back(DxfNextHandle());
        // All names are registered before the first figure writes itself, so a figure that inserts
        // a block can look up the name it was given.
        handles.SetBlockName(block, blockNames.back());
    }

    DxfWriteString(file, 0, "SECTION");
    DxfWriteString(file, 2, "TABLES");
    WriteVport(file, *this);
    WriteLtypes(file);
    WriteLayers(file, LayersToWrite(m_layers));
    WriteStyles(file, fonts);
    WriteEmptyTable(file, "VIEW", "6");
    WriteEmptyTable(file, "UCS", "7");
    WriteAppIds(file);
    WriteDimStyles(file);
    WriteBlockRecords(file, blockNames, blockHandles);
    DxfWriteString(file, 0, "ENDSEC");

    DxfWriteString(file, 0, "SECTION");
    DxfWriteString(file, 2, "BLOCKS");
    // Model space and paper space are defined as empty blocks; the drawing's figures follow in the
    // ENTITIES section with 16 as their owner.
    DxfWriteBlockBegin(file, "18", "16", "*Model_Space");
    DxfWriteBlockEnd(file, "19", "16");
    DxfWriteBlockBegin(file, "1A", "17", "*Paper_Space");
    DxfWriteBlockEnd(file, "1B", "17");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        DxfWriteBlockBegin(file, DxfNextHandle(), blockHandles[i], blockNames[i]);
        // What the block's children write belongs to this block's record.
        handles.SetOwnerHandle(blockHandles[i]);
        const int count = blocks[i]->ChildCount();
        for (int k = 0; k < count; ++k)
            if (CFigure* child = blocks[i]->ChildAt(k)) {
                // Set anew for each child, as one block can hold hidden and shown figures.
                handles.SetInvisible(child->IsHidden());
                child->ExportDxf(file);
            }
        // Cleared so that a hidden last child does not make what is written next invisible.
        handles.SetInvisible(false);
        DxfWriteBlockEnd(file, DxfNextHandle(), blockHandles[i]);
    }
    DxfWriteString(file, 0, "ENDSEC");

    DxfWriteString(file, 0, "SECTION");
    DxfWriteString(file, 2, "ENTITIES");
    // Back to the model space record; otherwise the entities would name the last block as their
    // owner.
    handles.SetOwnerHandle("16");
    for (CFigure* figure : m_figures)
        if (figure != nullptr) {
            handles.SetInvisible(figure->IsHidden());
            figure->ExportDxf(file);
        }
    handles.SetInvisible(false);
    DxfWriteString(file, 0, "ENDSEC");

    WriteObjects(file);
    DxfWriteString(file, 0, "EOF");

    // Built in a writer of its own after the last handle has been given out, so that its seed lies
    // beyond them, then inserted ahead of the tables.
    DxfWriter header;
    WriteHeader(header);
    file.Insert(start, header.Text());
}

bool ExportDxfFile(CDraw& drawing, CDC* dc, const std::string& path, std::string& error) {
    return WriteExchangeFile(
        path,
        [&] {
            // A fresh writer, so the export starts at position 0 and the header opens the file.
            DxfWriter file;
            drawing.ExportDxf(dc, file);
            return file.Take();
        },
        "DXF text", error);
}
