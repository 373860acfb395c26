#pragma once
// The test drawings: with ORVOCAD_MAKE_TEST_DRAWINGS naming a folder, the
// program writes 22 small drawings of image fills, texture modes, blocks and
// text transforms there, with pictures of the text cases, a PNG round trip of
// the checker texture and "make_test_drawings.log", and closes.

#include "platform/gdi/gdi_types.h"

#include <string>
#include <vector>

class CCadView;
class CDC;
class CDraw;
class CFigure;
struct SelfTestRun;

struct TestDrawingRow {
    const char* name;
    bool tile;
    bool transparent;
    bool image;
    bool frame;
    int blend; // a texture mode's menu index, 0 leaves the mode alone
    COLORREF colour;
    double opacity;
    bool block;
    bool text;
    int count;
    double rotation; // degrees
    double scale;
    bool scaleChars;
    bool mirror;
    double move; // millimetres along x
    bool curves;
    int texture; // 0 none, 1 textured rectangle, 2 image from the texture file, 3 tiled rectangle
};

const std::vector<TestDrawingRow>& TestDrawingRows();

// False when ORVOCAD_MAKE_TEST_DRAWINGS is not set; else makes the drawings
// into its folder, starts the close and answers true.
bool MakeTestDrawingsIfRequested(const SelfTestRun& run);
// The drawings into the folder, and the log; the drawing is left empty.
void MakeTestDrawings(CCadView& view, CDraw& drawing, const std::string& folder);

// The 64 x 64 checker with a magenta centre, opaque or with the centre's
// alpha 0, as a top-down 32-bit section.
CBitmap MakeCheckerBitmap(bool transparent);

// The figure, or the figures in order, drawn with GDI on white at the view's
// client size under its mapping, written with WriteBmpFile.
bool SaveFigureBmp(CCadView& view, CDC* dc, CFigure* figure, const std::string& path);
bool SaveFiguresBmp(CCadView& view, CDC* dc, const std::vector<CFigure*>& figures, const std::string& path);
// The bitmap as a 24-bit bottom-up BMP file, whole or not at all.
bool WriteBmpFile(const CBitmap& bitmap, const std::string& path);
