#pragma once
// The whole drawing as one SVG 1.1 file: one user unit per drawing unit, y
// flipped, the drawing point of the SVG origin in "data-orvocad-origin", one
// Inkscape layer group per layer that holds figures, blocks as groups named by
// their class, circles and arcs as circles and arcs, cubic curves as Bezier
// paths, the rest as paths through their outlines, and the line heads.
// Lines end in CR LF.

#include <string>

class CDraw;
class CFigure;

// The file's text.
std::string BuildSvg(CDraw& drawing);
// The figure's elements (nothing for a skipped figure), a block as a group
// of its children indented two more spaces.
void SvgWriteFigure(std::string& out, CFigure& figure, const double origin[2], const std::string& indent);
// The style attribute value of a shape: fill, stroke, width, dashes.
std::string SvgShapeStyle(CFigure& figure);
// Writes the file whole through the atomic writer; false with "cannot write "
// and the path (then the cause) when it cannot, leaving an existing file.
bool ExportSvg(CDraw& drawing, const std::string& path, std::string& error);
