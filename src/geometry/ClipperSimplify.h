#pragma once
// Clipper's SimplifyPolygons, bit for bit, without its strictly-simple pass
// where that pass cannot change anything. The pass compares every output point
// with every later one of its polygon, so a single outline of 10^4 points took
// 10^8 steps. This header brings in Clipper: include it from .cpp files only.

#include <clipper.hpp>

// Whether the closed paths are strictly simple with room to spare on
// Clipper's grid: three points or more each, no two consecutive points equal,
// no three consecutive points on one line, and no two edges that come within
// two grid units of each other along a grid row (the sweep's rounding), apart
// from neighbours at their shared point. False as well when the check would
// take too long (crowded edges) or the coordinates are beyond its exact range.
bool AreRoomilySimple(const ClipperLib::Paths& paths);

// The same paths as ClipperLib::SimplifyPolygons gives (it may throw as that does).
void SimplifyClipperPolygons(const ClipperLib::Paths& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule);

// The closed paths as one shape the clipper reads under the rule: the same
// point set as SimplifyClipperPolygons gives, not always the same points in
// the same order. A single path that is roomily simple once Clipper's
// dropped points are dropped is that path, turned to Clipper's outer
// orientation where needed; anything else goes through
// SimplifyClipperPolygons (it may throw as that does).
void SimplifyClipperShape(const ClipperLib::Paths& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule);

// SimplifyClipperShape in two steps, for a caller that goes on with the
// shape while its room check runs beside: the check of a single loop is left
// in a ClipperShapeCheck, the rest done as SimplifyClipperShape does it.
struct ClipperShapeCheck {
    bool pending = false; // whether the loop in out waits on the check
    bool clean = false;   // whether Clipper's reading drops none of its points
    ClipperLib::PolyFillType rule = ClipperLib::pftNonZero;
    ClipperLib::Paths unturned; // the loop the check reads where out holds it turned (else out's)
    ClipperLib::Paths source;   // the input, where Clipper's reading drops more than its end repeats
};

// What SimplifyClipperShape gives in out, unless check.pending comes back
// true: then out holds what it gives once ClipperShapeStands(check, out)
// says so; otherwise SettleClipperShape(check, out) puts it there. Either
// may throw as SimplifyClipperShape does.
void StartClipperShape(ClipperLib::Paths&& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule,
                       ClipperShapeCheck& check);

// The pending check of StartClipperShape (reads check and out only).
bool ClipperShapeStands(const ClipperShapeCheck& check, const ClipperLib::Paths& out);

// For a check that failed: SimplifyClipperShape's paths in out, the check no longer pending.
void SettleClipperShape(ClipperShapeCheck& check, ClipperLib::Paths& out);
