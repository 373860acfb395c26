#pragma once
// Small drawing routines the side panel's painting and its objects outline
// share: the eye and padlock of the visibility and lock toggles, the two tab
// buttons, the panel's text placement, and the outlines a library preview is
// drawn from. The glyphs follow the box they are given, so they scale with
// the bar; the caller sets up antialiasing.

#include <string>

#include "figures/outlines/FigureOutlines.h"
#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

class CFigure;
class QFont;
class QPainter;

// An open eye (a pupil between two lids) or a closed one (struck through),
// pen 1.5 x scale in the colour.
void PaintEyeGlyph(QPainter& painter, const CRect& box, COLORREF colour, bool open, float scale);
// A padlock: the shackle down on the body when locked, raised and open on
// its right side when not.
void PaintLockGlyph(QPainter& painter, const CRect& box, COLORREF colour, bool locked, float scale);
// "Properties" and "Objects" centred in their rectangles, the selected one
// (tab) in bold text colour over a Scale(2) accent bar, the other muted over
// a 1-pixel border line. The caller has painted the background.
void PaintPanelTabs(QPainter& painter, const CRect tabRects[2], int tab, float scale);

// How the panel places a text in a rectangle.
enum class PanelTextFlags {
    Line,        // one line, centred vertically, "..." at the end when cut
    Plain,       // one line, centred vertically
    Right,       // one line, right-aligned, centred vertically
    Wrap,        // word-wrapped, centred vertically, "..." when cut
    CentredLine, // one line, centred both ways, "..." when cut
    CentredTop,  // one line, centred horizontally, at the top
};
// Draws the Windows-1252 text in the painter's font and pen colour.
void DrawPanelText(QPainter& painter, const CRect& box, const std::string& text, PanelTextFlags flags);
// The text's width in pixels in the font.
int PanelTextWidth(const QFont& font, const std::string& text);

// Appends the polylines that draw the figure: a block's children's (each one
// level deeper), any other figure's own outline polylines. Nothing for a
// null figure or at depth 7 or more, so at most six nested blocks are drawn.
void CollectPreviewOutlines(CFigure* figure, OutlinePolylines& out, int depth);
