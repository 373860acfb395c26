#pragma once
// The whole drawing as one ASCII DXF file of release "AC1015" with the code
// page "ANSI_1252": HEADER, TABLES, BLOCKS, ENTITIES, OBJECTS and "EOF", every
// line ending in CR LF and every number written with '.'. The body is built
// first and the header placed in front of it, so that $HANDSEED is the first
// handle the body left unused. CDraw::ExportDxf writes the text; ExportDxfFile
// puts it on disk whole or not at all.

#include <string>
#include <typeinfo>
#include <utility>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/dxf/DxfWriter.h"

class CDC;
class CDraw;
class CFigure;
class DxfWriter;


// The block figures to define, each once, nested ones before the blocks that
// hold them.
struct DxfBlockList {
    std::vector<CFigure*> blocks;
    std::unordered_set<const CFigure*> listed;
    // Whether figures of a class are blocks, by the class's type: asked once
    // per class, not once per figure.
    std::vector<std::pair<const std::type_info*, bool>> kinds;
};
// For a block figure: its children first, then the block itself unless it is
// listed already. Other figures add nothing.
void DxfCollectBlocks(CFigure* figure, DxfBlockList& list);
// The distinct faces of the texts in the figure and, for a composite, in its
// children, in order of first appearance (the style names after "Standard").
void DxfCollectFonts(CFigure* figure, std::vector<std::string>& fonts);

// Block names in block-list order: the cleaned name (default "BLOCK"), and
// for a name an earlier block has already, without regard to case (as DXF
// readers compare them), "%s_%d" from 2 up. Names keep their case.
class DxfBlockNamer {
public:
    std::string Name(const std::string& base);

private:
    std::unordered_set<std::string> m_used;
    std::unordered_map<std::string, int> m_nextSuffix; // where the last search for a base ended
};

// 0 "TABLE", 2 name, 5 handle, 330 "0", 100 "AcDbSymbolTable", 70 count.
void DxfWriteTableHead(DxfWriter& file, const char* name, const char* handle, int count);
// 0 type, handleCode (5, or 105 for the dimension style) handle, 330 owner,
// 100 "AcDbSymbolTableRecord", 100 subclass.
void DxfWriteTableRecordHead(DxfWriter& file, const char* type, const std::string& handle, const char* owner,
                             const char* subclass, int handleCode);
// The BLOCK entity of a block definition at the origin on layer "0".
void DxfWriteBlockBegin(DxfWriter& file, const std::string& handle, const std::string& owner,
                        const std::string& name);
// The ENDBLK entity.
void DxfWriteBlockEnd(DxfWriter& file, const std::string& handle, const std::string& owner);

// Writes the drawing's DXF file at path through the atomic writer. False,
// with "cannot write " and the path (then the cause) in error, when the text
// cannot be made or the file cannot be written; an existing file then stays
// as it was.
bool ExportDxfFile(CDraw& drawing, CDC* dc, const std::string& path, std::string& error);
