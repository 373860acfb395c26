#pragma once
// A figure's closed outline as the polygon clipper's own paths. This header
// brings in Clipper: include it from .cpp files only.

#include <clipper.hpp>

#include "geometry/ClipperSimplify.h"

class CFigure;

// The paths of FigureToClipperPaths (OutlineGeometry.h), without the copy
// into grid paths.
ClipperLib::Paths FigureClipperPaths(CFigure* figure);

// FigureClipperPaths with the room check of a single loop left to the
// caller (see StartClipperShape), who may go on with the paths meanwhile.
struct FigureClipperShape {
    ClipperLib::Paths paths; // FigureClipperPaths' paths once the check passes
    ClipperShapeCheck check;
};
FigureClipperShape ReadFigureClipperShape(CFigure* figure);

// Whether the shape's paths are FigureClipperPaths' own: ClipperShapeStands.
inline bool FigureClipperShapeStands(const FigureClipperShape& shape) {
    return ClipperShapeStands(shape.check, shape.paths);
}

// For a shape whose check failed: FigureClipperPaths' paths in its paths.
void SettleFigureClipperShape(FigureClipperShape& shape);
