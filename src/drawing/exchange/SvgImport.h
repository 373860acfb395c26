#pragma once
// SVG files read into a drawing: the drawing as the target the SVG reader
// builds through, the style step that copies an element's style onto the
// figure just made, and the entry point that reads a file. Everything one
// import created is taken back by one Undo.

#include <string>
#include <string_view>

class CDC;
class CDraw;
class CFigure;
struct SvgStyle;
struct SvgMatrix;

// Reads the SVG file at path into the drawing; the number of figures it
// added (a block counts once). message is empty when all went well, else
// "cannot read " and the path (nothing changed), "SVG: " and the reader's
// first error (what came before it stays), and the count of image and use
// elements not imported. The layer current before is current after.
int ImportSvgFile(CDraw* drawing, CDC* dc, const std::string& path, std::string& message);
// The same on bytes already read.
int ImportSvg(CDraw& drawing, CDC* dc, std::string_view bytes, std::string& message);

// The style onto a figure just made (nothing for null): outline, stroke
// colour, a wide stroke's pen, and with allowFill the fill, its opacity and
// rule.
void ApplySvgStyle(CFigure* figure, const SvgStyle& style, const SvgMatrix& ctm, bool allowFill);
// The drawing's last figure, null when it has none.
CFigure* LastSvgFigure(CDraw& drawing);
