#pragma once
// SVG import's walk over the elements: each start tag pushes an entry that
// inherits style and matrix from its parent, shapes become figures through the
// target, Inkscape layer groups become layers, groups with a class become
// blocks, and texts are made when their element ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/svg/SvgGeometry.h"
#include "formats/svg/SvgStyle.h"
#include "formats/svg/SvgXml.h"

class SvgTarget;

struct SvgElementState {
    std::string name;
    SvgStyle style;
    SvgMatrix ctm;
    bool skip = false;
    bool layer = false;
    std::string previousLayer;
    int groupStart = -1;
    std::string className;
    bool isText = false;
    std::string text;
    double textX = 0, textY = 0;
    bool hasText = false;
};

// What one import holds: made empty before and after it.
struct SvgImportContext {
    SvgTarget* target = nullptr;
    std::vector<SvgElementState> stack;
    std::string error; // the first message
    int skippedImages = 0;
};

// Reads the document into the target; the figures it made (a block counts
// once). message gets "SVG: " and the first error, and the count of image and
// use elements not imported; empty when all went well. The current layer is
// the same after as before.
int ReadSvg(SvgTarget& target, std::string_view bytes, std::string& message);

// The figures of one shape element's subpaths.
void BuildSvgPathFigures(SvgTarget& target, const std::vector<SvgSubpath>& subpaths, const SvgStyle& style,
                         const SvgMatrix& ctm);
// The figure of one subpath: an arc, a curve or a polyline.
void BuildSvgSubpathFigure(SvgTarget& target, const SvgSubpath& subpath, const SvgStyle& style, const SvgMatrix& ctm);
// The text of a text element that has ended.
void CreateSvgText(SvgTarget& target, const SvgElementState& entry);
