#pragma once
// What SVG import asks of the drawing it reads into: layers, the creation
// operations, the style of the figure just made, blocks and texts. The
// drawing implements it; tests record the calls.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/CVector.h"

struct SvgMatrix;
struct SvgStyle;

class SvgTarget {
public:
    virtual ~SvgTarget() = default;
    virtual int GetFigureCount() const = 0;
    virtual std::string GetCurrentLayer() const = 0;
    virtual void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType) = 0;
    virtual void UseLayer(const std::string& name) = 0;

    // Each makes one figure at the end of the list and says whether it did:
    // points that are not finite, a zero radius or sweep make none.
    virtual bool CreateCircle(const CVector& centre, float radius) = 0;
    virtual bool CreateArc(const CVector& centre, const CVector& start, float sweep) = 0;
    virtual bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) = 0;
    virtual bool AddPolyline(const std::vector<CVector>& points, bool closed) = 0;
    // One filled line figure whose mesh holds the rings (the holes of a
    // compound shape), styled with fill.
    virtual bool AddFilledRings(const std::vector<std::vector<CVector>>& rings, const SvgStyle& style,
                                const SvgMatrix& ctm) = 0;
    // A text in one colour (0x00BBGGRR), its frame's corner at point; its
    // last line's baseline starts at baseline, where a target that lays the
    // text out may move it.
    virtual bool CreateText(const CVector& point, const CVector& baseline, const std::string& text, float height,
                            const std::string& style, float angle, int attachment, std::uint32_t colour) = 0;
    // The style onto the figure made last.
    virtual void StyleLastFigure(const SvgStyle& style, const SvgMatrix& ctm, bool allowFill) = 0;
    // The figures from first to the end become one block of that name.
    virtual void GroupIntoBlock(int first, const std::string& name) = 0;
};
