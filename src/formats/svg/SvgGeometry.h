#pragma once
// The geometry of SVG import: the matrix that carries user coordinates into
// drawing coordinates, attribute numbers, transform lists, path data and the
// elliptical arc as cubic pieces. Numbers are read in the classic locale; one
// that overflows or is not finite reads as no number.

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/CVector.h"

struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // P x T: the matrix that applies T first.
    static SvgMatrix Multiply(const SvgMatrix& p, const SvgMatrix& t);
    CVector Apply(double x, double y) const;
    // The linear part only (a direction), z 0.
    CVector ApplyLinear(double x, double y) const;
    double ScaleFactor() const;
    bool IsSimilarity() const;
};

struct SvgSegment {
    int kind = 0; // 0 line, 1 cubic
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0, x = 0, y = 0;
};

struct SvgArc {
    double cx = 0, cy = 0, rx = 0, ry = 0, theta1 = 0, sweep = 0;
};

struct SvgSubpath {
    double x = 0, y = 0;
    std::vector<SvgSegment> segments;
    bool closed = false;
    SvgArc arc;
    // The segments of a lone circular arc that opens the subpath, 0 when none.
    std::int64_t arcSegments = 0;
};

// A decimal number read from the first byte (leading white space, sign,
// digits, fraction, exponent); the fallback when none can be read there.
double ParseSvgNumber(std::string_view text, double fallback);
// Numbers separated by white space and commas; bytes that start no number
// are skipped.
std::vector<double> ParseSvgNumberList(std::string_view text);
SvgMatrix ParseSvgTransform(std::string_view text);
std::vector<SvgSubpath> ParseSvgPathData(std::string_view text);
// Appends the arc from (x1, y1) to (x2, y2) to the subpath: nothing when the
// ends are the same, a line when a radius is 0, else up to four cubic pieces;
// arc (when given) receives the centre form with the corrected radii, and the
// result says whether it was made.
bool SvgArcToCubics(double x1, double y1, double rx, double ry, double rotation, bool largeArc, bool sweep,
                    double x2, double y2, SvgSubpath& subpath, SvgArc* arc);
SvgSubpath SvgEllipseSubpath(double cx, double cy, double rx, double ry);
// The subpath through the matrix, each cubic as 16 chords.
std::vector<CVector> FlattenSvgSubpath(const SvgSubpath& subpath, const SvgMatrix& ctm);
// x and y within 1e-6.
bool SvgPointsCoincide(const CVector& p, const CVector& q);
