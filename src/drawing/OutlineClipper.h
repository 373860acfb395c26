#pragma once
// A figure's closed outline as the polygon clipper's own paths. This header
// brings in Clipper: include it from .cpp files only.

#include <clipper.hpp>

class CFigure;

// The paths of FigureToClipperPaths (OutlineGeometry.h), without the copy
// into grid paths.
ClipperLib::Paths FigureClipperPaths(CFigure* figure);
