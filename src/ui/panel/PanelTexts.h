#pragma once
// The side panel's words for the drawing: what kind of figure is selected,
// what a figure is called in the objects outline and in constraint sentences,
// how a number, a colour source, a page size and a line head read. Pure
// functions over the figures and the drawing; none of them changes anything.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "drawing/page/PagePresets.h" // FormatPaperSize
#include "figures/constraints/CConstraint.h"

class CDraw;
class CFigure;

// The names of the seven line-head kinds, by kind number.
extern const char* const LineHeadNames[7];

// "Dimension" for any dimension, else the class's display name ("Line",
// "Rectangle", "Circle / arc", "Curve", "Block", "Text"; any other class its
// name less a leading "C"). Empty for a null figure.
std::string FigureDisplayName(const CFigure* figure);
// The figure's own label (its name; a text's excerpt in typographic quotes;
// a block's block name; else the kind) and its short kind name ("Circle",
// "Curve", "Group", "Text", "Connector", ...). Both empty for a null figure.
void FigureOutlineTexts(CFigure* figure, std::string& label, std::string& kind);

// Each figure of the drawing with its number among the figures of its short
// kind, in drawing order (named figures count too).
using FigureNumbering = std::unordered_map<const CFigure*, int>;
FigureNumbering NumberFiguresByKind(const CDraw* drawing);
// The figure's name in the outline and in sentences: its own label when it
// has a name or a label of its own (or without a drawing), else its kind and
// its number ("Circle 2"), from the map or, without one, counted in the
// drawing. A figure the drawing does not list keeps its label.
std::string FigureLabel(const CDraw* drawing, CFigure* figure, const FigureNumbering* numbering);
// FigureLabel without a map, as the naming function of the constraint texts.
FigureNamer FigureLabelFunction(const CDraw* drawing);

// "%.0f" within 0.005 of a whole number, else "%.2f".
std::string FormatPanelNumber(double value);
// Whether the figure is in the drawing's selection (a search of it).
bool IsFigureSelected(const CDraw* drawing, const CFigure* figure);
// The drawing's selection as a set, for loops that ask of every figure.
std::unordered_set<const CFigure*> SelectedFigureSet(const CDraw* drawing);
// "ByLayer" when the colour follows the layer, else "CMYK c/m/y/k" for an
// exact CMYK colour (the packed bytes from the lowest), else empty.
std::string ColourValueText(bool byLayer, bool cmyk, std::uint32_t packedCmyk);

// LineHeadNames[kind]; "None" outside 0 to 6.
std::string LineHeadName(int kind);
