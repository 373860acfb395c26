#pragma once
// The outline the view draws over the hover figure while the drawing's
// hover-outline flag is set: the side panel points at a constraint's other
// figure so. Two device pixels wide, in the colour the shell last set (its
// accent colour; the drawing knows no theme).

#include "platform/gdi/gdi_types.h"

class CDC;
class CFigure;

void SetHoverOutlineColour(COLORREF colour);
COLORREF HoverOutlineColour();
// Draws the figure's outline polylines; nothing for a null, hidden figure or
// one on a hidden layer.
void DrawHoverOutline(CDC* dc, const CFigure* figure);
