#pragma once
// Our grid paths as the polygon clipper's own paths. This header brings in
// Clipper: include it from .cpp files only, never from a model header.

#include <clipper.hpp>

#include "geometry/strokes/OutlineToolkit.h"

inline ClipperLib::Path ToClipper(const GridPath& path) {
    ClipperLib::Path out;
    out.reserve(path.size());
    for (const GridPoint& p : path)
        out.emplace_back(p.x, p.y);
    return out;
}

inline ClipperLib::Paths ToClipper(const GridPaths& paths) {
    ClipperLib::Paths out;
    out.reserve(paths.size());
    for (const GridPath& p : paths)
        out.push_back(ToClipper(p));
    return out;
}
