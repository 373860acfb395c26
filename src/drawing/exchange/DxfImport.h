#pragma once
// DXF files read into a drawing: the whole file in memory, the reader building
// through the drawing's own operations, and everything one import created
// taken back by one Undo. Library mode reads only the blocks and text styles
// of a block symbol file.

#include <string>

#include "formats/dxf/CParserDxf.h"

class CDC;
class CDraw;

// Reads the DXF text into the drawing (library mode with blocksOnly). The
// last step's message joins messages; the result says whether the whole text
// was read and, if not, the error and its line (what came before stays).
DxfLoadResult ImportDxf(CDraw& drawing, CDC* dc, std::string text, bool blocksOnly, std::string& messages);

// The file at path read by ImportDxf. False with a sentence in error when the
// file cannot be read ("cannot read " and the path: nothing changed) or holds
// an error ("DXF: " and the error with its line; what came before it was
// imported). A text file with entities of which none made a figure fails
// with a sentence naming what was skipped; a binary DXF file fails with
// kDxfBinaryMessage, and one in which no section starts (empty, or no DXF
// text) with "DXF: " and kDxfNoSectionMessage, nothing changed. On success
// error holds what was skipped, or nothing.
bool ImportDxfFile(CDraw& drawing, CDC* dc, const std::string& path, bool blocksOnly, std::string& error);

// Start-up: every ".dxf" file of the program's "Library" folder, in name
// order, read in library mode; each file's blocks are listed in the tree
// under a node of its own. A file that cannot be read is passed over.
void LoadDxfLibraries(CDraw& drawing, CDC* dc);
