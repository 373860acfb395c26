#pragma once
// The outline loops that the clip, shape boolean and stroke cases read back:
// their enclosed area, how many of them are closed, one line of text about
// them, and the signed area of one loop.

#include "figures/outlines/FigureOutlines.h"

#include <string>

class CFigure;

// The signed shoelace areas of every list of more than 2 points (pairs i,
// i + 1 up to the last point, no closing pair: a closed loop repeats its
// first point), added, then the absolute value: a loop that runs against
// the outer one subtracts.
double LoopsArea(const OutlinePolylines& loops);
// The lists of more than 3 points whose last point equals the first within
// 1e-6 in x and in y.
int ClosedLoopCount(const OutlinePolylines& loops);
// "%d loops, area %.0f": every list, open ones too, and LoopsArea.
std::string LoopsText(const OutlinePolylines& loops);
// The signed shoelace area of one list over the pairs i, i + 1 from the
// first point to the last, halved: positive counter-clockwise (y up).
double SignedLoopArea(const OutlinePoints& points);
// LoopsArea of the figure's outline; 0 for no figure.
double FigureArea(CFigure* figure);
