#pragma once
// The whole drawing as one PDF 1.5 file of vector content, laid out by the
// drawing's page settings: paper, margins, scale or fit, centring, the page
// frame's placement, tiling over up to 50 x 50 sheets with crop marks,
// overlap ticks and page labels, layers as optional content (hidden layers
// off), colours in RGB or CMYK through the print colour mode.

#include "formats/pdf/PdfFormat.h"

#include <cstdint>
#include <string>

class CDraw;
class CFigure;
struct ExportOutlineMemo;

// Points per drawing unit and the page offset: a drawing point (x, y) lands
// at (x * scale + offsetX, y * scale + offsetY).
struct PdfTransform {
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

// The colour mode (0 as drawn, 1 greyscale, 2 black lines) and the CMYK flag
// that PdfColourOperator reads; ExportPdf sets them from the page settings.
void SetPdfColourSettings(int colourMode, bool cmyk);
// One colour operator line: "r g b RG\n"/"rg\n", or "c m y k K\n"/"k\n" with
// CMYK on (the figure's exact values in colour mode 0 when it has them, black
// ink only for greys in the other modes, else converted from RGB).
std::string PdfColourOperator(std::uint32_t colour, bool lineColour, bool stroke, bool hasCmyk,
                              std::uint32_t cmyk);
// Appends the figure's operators: a block its children, a shape its path,
// style and paint operator, then its line heads. Skipped figures write nothing.
// A plain figure whose outline the memo holds next is written from there.
void WritePdfFigure(std::string& content, CFigure& figure, const PdfTransform& transform, PdfResources& resources,
                    ExportOutlineMemo* memo = nullptr);

// The file's bytes for a drawing unit of mmPerUnit millimetres at 1 : 1.
std::string BuildPdf(CDraw& drawing, double mmPerUnit = 1.0);
// Writes the file whole through the atomic writer; false with "cannot write "
// and the path (then the cause) when it cannot, leaving an existing file.
bool ExportPdf(CDraw& drawing, const std::string& path, std::string& error, double mmPerUnit = 1.0);
