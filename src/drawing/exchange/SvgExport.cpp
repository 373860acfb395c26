/*
 * Turns a drawing into SVG text. BuildSvg measures the drawing, sets the origin just outside its
 * top left corner and walks the layer table, handing figures to SvgWriteFigure, which recurses
 * into blocks and sends the rest to the text or the shape writer. The writers append to one string
 * and are passed the same origin, so positions are absolute on the page and layer and block groups
 * need no transform. ExportSvg hands the building step to the file writer.
 */
#include "drawing/exchange/SvgExport.h"

#include "drawing/CDraw.h"
#include "drawing/LineHeads.h"
#include "drawing/exchange/ExportWalk.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "formats/svg/SvgFormat.h"
#include "platform/font_faces.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kGeometricPen = 0x00010000; // PS_GEOMETRIC

// Takes the origin away and flips y, since the drawing counts y upwards and SVG downwards. With
// origin (-3, 53) the drawing point (10, 50) becomes 13 and 3.
void AppendPoint(std::string& out, const double origin[2], double x, double y, char separator) {
    AppendSvgNumber(out, x - origin[0]);
    out += separator;
    AppendSvgNumber(out, origin[1] - y);
}

// The points are a start followed by three per segment, two controls and an end: 7 points give two
// C commands, at k = 1 and k = 4. On false data is left as it was, so WriteShape can go on to
// PolylinePath.
bool CubicPath(CFigure& figure, const double origin[2], std::string& data) {
    std::vector<CVector> p;
    if (!CubicChainPoints(figure, p)) return false;
    data = "M";
    AppendPoint(data, origin, p[0].x, p[0].y, ' ');
    for (std::size_t k = 1; k + 2 < p.size(); k += 3) {
        data += " C";
        for (std::size_t j = k; j < k + 3; ++j) {
            if (j != k) data += ' ';
            AppendPoint(data, origin, p[j].x, p[j].y, ' ');
        }
    }
    if (SamePoint(p.front(), p.back())) data += " Z";
    return true;
}

// The y difference is taken downwards, as SVG has it, so a growing angle is the direction of sweep
// flag 1. A point straight above the centre in the drawing gives -pi/2.
double ArcAngle(const CircleFit& fit, const CVector& p) { return std::atan2(fit.cy - p.y, p.x - fit.cx); }

// The turn from a to b towards growing angles. fmod keeps the sign of its first operand, so a
// negative rest gets a full turn added: from 3 to -3 it is -6 + 2 pi, about 0.28.
double Sweep(double a, double b) {
    double d = std::fmod(b - a, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    return d;
}

// Fills circle with a full circle's attributes or data with an arc path, not both, and touches
// neither when it returns false. WriteShape picks the element by which string is filled.
bool CircleOrArc(CFigure& figure, const OutlinePolylines& outlines, const double origin[2], std::string& data,
                 std::string& circle) {
    CircleFit fit;
    if (!FitCircleOutline(figure, outlines, fit)) return false;
    const OutlinePoints& pts = outlines[0];
    // A full circle has to be its own element: an SVG arc whose ends coincide draws nothing.
    if (!fit.openArc) {
        circle = "cx=\"" + SvgNumber(fit.cx - origin[0]) + "\" cy=\"" + SvgNumber(origin[1] - fit.cy) + "\" r=\"" +
                 SvgNumber(fit.r) + "\"";
        return true;
    }
    const double a0 = ArcAngle(fit, pts.front());
    const double a1 = ArcAngle(fit, pts.back());
    const double am = ArcAngle(fit, pts[pts.size() / 2]);
    // The two ends fit both arcs of the circle, so a point from the middle of the outline decides.
    // Ends at 0 and 2 with the middle at 1 sweep 2 in the positive direction, flags 0 1. With the
    // middle at -2, Sweep(a0, am) is about 4.28, more than 2, so the arc runs the other way over
    // 4.28, which exceeds pi, and the flags are 1 0.
    const bool positive = Sweep(a0, a1) > Sweep(a0, am);
    const double swept = positive ? Sweep(a0, a1) : 2 * kPi - Sweep(a0, a1);
    data = "M";
    AppendPoint(data, origin, pts.front().x, pts.front().y, ' ');
    data += " A" + SvgNumber(fit.r) + " " + SvgNumber(fit.r) + " 0 " + (swept > kPi ? "1" : "0") + " " +
            (positive ? "1" : "0") + " ";
    AppendPoint(data, origin, pts.back().x, pts.back().y, ' ');
    return true;
}

void PolylinePath(const OutlinePolylines& outlines, const double origin[2], std::string& data) {
    for (const OutlinePoints& line : outlines) {
        if (line.size() < 2) continue;
        // A closed line has at least four points, the last repeating the first; a line out and
        // back (A, B, A) stays open. Z draws the way back, so a square held as 5 points gives one
        // M, three L and Z.
        const bool closed = line.size() >= 4 && SamePoint(line.front(), line.back());
        const std::size_t count = closed ? line.size() - 1 : line.size();
        for (std::size_t i = 0; i < count; ++i) {
            data += i == 0 ? "M" : " L";
            AppendPoint(data, origin, line[i].x, line[i].y, ' ');
        }
        if (closed) data += " Z";
        data += ' ';
    }
    while (!data.empty() && data.back() == ' ') data.pop_back();
}

void WriteHead(std::string& out, int kind, const CVector& tip, const CVector& base, const CFigure::ExportStyle& st,
               const double origin[2], const std::string& indent) {
    LineHeadShape shape;
    if (!BuildLineHead(kind, tip.x, tip.y, base.x, base.y, st.penWidth, kLineHeadUnit, shape)) return;
    const std::string colour = SvgColour(st.stroke);
    // An open head is stroked only. A closed head that is not filled is painted white, not left
    // transparent, so it covers the line written before it.
    const std::string style =
        shape.open ? "fill:none;stroke:" + colour + ";stroke-width:1;vector-effect:non-scaling-stroke"
                   : "fill:" + (shape.filled ? colour : std::string("#ffffff")) + ";stroke:" + colour +
                         ";stroke-width:1;vector-effect:non-scaling-stroke";
    out += indent;
    if (shape.circle) {
        out += "<circle cx=\"" + SvgNumber(shape.centreX - origin[0]) + "\" cy=\"" +
               SvgNumber(origin[1] - shape.centreY) + "\" r=\"" + SvgNumber(shape.radius) + "\" style=\"";
    } else {
        out += shape.open ? "<polyline points=\"" : "<polygon points=\"";
        for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
            if (i != 0) out += ' ';
            AppendPoint(out, origin, shape.points[i], shape.points[i + 1], ',');
        }
        out += "\" style=\"";
    }
    out += style + "\"/>\r\n";
}

void WriteShape(std::string& out, CFigure& figure, const double origin[2], const std::string& indent) {
    const OutlinePolylines outlines = ExportOutlines(figure);
    if (!OutlinesFinite(outlines)) return;
    std::string data, circle;
    // The more exact forms come first: PolylinePath, which takes the outlines point by point, runs
    // only when the circle fit and the cubic chain have both declined.
    if (!CircleOrArc(figure, outlines, origin, data, circle) && !CubicPath(figure, origin, data))
        PolylinePath(outlines, origin, data);
    while (!data.empty() && (data.back() == ' ' || data.back() == '\t')) data.pop_back();
    if (data.empty() && circle.empty()) return;
    const std::string style = SvgShapeStyle(figure);
    if (!circle.empty())
        out += indent + "<circle " + circle + " style=\"" + style + "\"/>\r\n";
    else
        out += indent + "<path d=\"" + data + "\" style=\"" + style + "\"/>\r\n";
    const CFigure::ExportStyle st = figure.GetExportStyle();
    // Heads sit on the first outline, and each needs a neighbouring point as its base. Start and
    // end both take the outermost point as the tip.
    if ((st.startHead == 0 && st.endHead == 0) || outlines.empty() || outlines[0].size() < 2) return;
    const OutlinePoints& line = outlines[0];
    WriteHead(out, st.startHead, line[0], line[1], st, origin, indent);
    WriteHead(out, st.endHead, line[line.size() - 1], line[line.size() - 2], st, origin, indent);
}

// A mirrored text: its letters on the axes the view lays them on, which read
// backwards, through a matrix from the text's own axes (x along the
// baseline, y down from it) with its first line's start as the origin.
void WriteMirroredText(std::string& out, const ExportTextItem& item, const double origin[2],
                       const std::string& look, const std::string& indent) {
    // The axes in the SVG's flipped y.
    const double ax = item.along.x, ay = -item.along.y, dx = item.down.x, dy = -item.down.y;
    // The determinant of the two axes. Near zero they are parallel and the divisions below would
    // blow up, so the text is left out; the negated test also catches a NaN.
    const double det = ax * dy - ay * dx;
    if (!(std::fabs(det) > 1e-12)) return;
    const std::size_t n = item.lines.size();
    const bool laid = item.baselines.size() == n;
    // Without a layout the last line sits a quarter of the size above the
    // frame's corner, earlier lines above it.
    const double size = item.height, advance = size * 1.2;
    double ox, oy;
    if (laid) {
        ox = item.baselines[0].x - origin[0];
        oy = origin[1] - item.baselines[0].y;
    } else {
        const double up = 0.25 * size + advance * double(n - 1);
        ox = item.corner.x - origin[0] - dx * up;
        oy = origin[1] - item.corner.y - dy * up;
    }
    out += indent + "<text x=\"0\" y=\"0\"" + look + " transform=\"matrix(" + SvgNumber(ax) + " " + SvgNumber(ay) +
           " " + SvgNumber(dx) + " " + SvgNumber(dy) + " " + SvgNumber(ox) + " " + SvgNumber(oy) + ")\">";
    for (std::size_t i = 0; i < n; ++i) {
        // The line's start in the text's axes.
        double u = 0, v = advance * double(i);
        if (laid) {
            const double px = item.baselines[i].x - origin[0] - ox, py = origin[1] - item.baselines[i].y - oy;
            u = (px * dy - py * dx) / det;
            v = (ax * py - ay * px) / det;
        }
        out += "<tspan x=\"" + SvgNumber(u) + "\" y=\"" + SvgNumber(v) + "\">" + SvgEscape(item.lines[i]) + "</tspan>";
    }
    out += "</text>\r\n";
}

// A text as one text element of tspans: its last line on the frame's
// lower-left corner (a quarter of the size up), earlier lines above it.
void WriteText(std::string& out, CTextCad& text, const double origin[2], const std::string& indent) {
    ExportTextItem item;
    if (!GetExportText(text, item)) return;
    const CharFormat& format = item.format;
    const std::vector<std::string>& lines = item.lines;
    const double size = item.height;
    const double advance = size * 1.2;
    const double x = item.corner.x - origin[0];
    const double y = origin[1] - item.corner.y - 0.25 * size;
    const double degrees = item.angle * 180 / kPi;
    std::string rotation;
    // Drawing angles turn counterclockwise and SVG's rotate clockwise, hence the minus sign. The
    // pivot (x, y) is the start of the last line.
    if (degrees != 0)
        rotation = " transform=\"rotate(" + SvgNumber(-degrees) + " " + SvgNumber(x) + " " + SvgNumber(y) + ")\"";
    // The face, then the installed family the program draws it in, so that
    // a viewer without the face shows the view's letters (a reader takes the
    // first name).
    std::string family = SvgEscape(format.Face());
    const std::string installed = InstalledFontFace(format.Face());
    if (!installed.empty() && installed != format.Face()) family += ", '" + SvgEscape(installed) + "'";
    const std::string look = " font-family=\"" + family + "\" font-size=\"" + SvgNumber(size) + "\" fill=\"" +
                             SvgColour(format.crTextColor) + "\"" +
                             ((format.dwEffects & CFE_BOLD) ? " font-weight=\"bold\"" : "") +
                             ((format.dwEffects & CFE_ITALIC) ? " font-style=\"italic\"" : "");
    const std::size_t n = lines.size();
    if (item.mirrored) {
        WriteMirroredText(out, item, origin, look, indent);
        return;
    }
    out += indent + "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\"" + look + rotation + ">";
    if (item.baselines.size() == n) {
        // Each line where the view draws it, in the text's turned axes.
        const double c = std::cos(item.angle), s = std::sin(item.angle);
        for (std::size_t i = 0; i < n; ++i) {
            // The offset from the pivot is turned by +angle, which the element's rotate(-angle)
            // undoes, so the line lands on its baseline. At 90 degrees an offset of (12, 0)
            // becomes (0, 12), a line below in the text's own axes.
            const double dx = item.baselines[i].x - origin[0] - x, dy = origin[1] - item.baselines[i].y - y;
            out += "<tspan x=\"" + SvgNumber(x + dx * c - dy * s) + "\" y=\"" +
                   SvgNumber(y + dx * s + dy * c) + "\">" + SvgEscape(lines[i]) + "</tspan>";
        }
        out += "</text>\r\n";
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::string dy;
        // Each dy adds to those before it: three lines of size 10 get -24, 12 and 12, which brings
        // the last one back to y.
        if (n >= 2) dy = " dy=\"" + SvgNumber(i == 0 ? -advance * double(n - 1) : advance) + "\"";
        out += "<tspan x=\"" + SvgNumber(x) + "\"" + dy + ">" + SvgEscape(lines[i]) + "</tspan>";
    }
    out += "</text>\r\n";
}

} // namespace

std::string SvgShapeStyle(CFigure& figure) {
    const CFigure::ExportStyle st = figure.GetExportStyle();
    std::string style;
    if (st.filled) {
        style = "fill:" + SvgColour(st.fill);
        if (st.fillKind == 0 && st.opacity >= 0 && st.opacity < 1) style += ";fill-opacity:" + SvgNumber(st.opacity);
        style += st.fillRule == 1 ? ";fill-rule:nonzero" : ";fill-rule:evenodd";
    } else {
        style = "fill:none";
    }
    // The cast relies on ExportClassOf having said line first. Without an outline, width and
    // dashes have nothing to apply to, so the style ends here.
    if (ExportClassOf(figure).line && !static_cast<const CLine&>(figure).GetOutlineOn()) return style + ";stroke:none";
    style += ";stroke:" + SvgColour(st.stroke);
    // A pen without the geometric bit, or thinner than 1, keeps a width of one at every zoom; a
    // geometric pen of 2.5 is 2.5 user units and grows with the drawing.
    if ((st.penStyle & kGeometricPen) == 0 || st.penWidth < 1)
        style += ";stroke-width:1;vector-effect:non-scaling-stroke";
    else
        style += ";stroke-width:" + SvgNumber(st.penWidth);
    std::vector<double> dashes;
    figure.BuildDashPattern(dashes);
    if (!dashes.empty()) {
        style += ";stroke-dasharray:";
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            if (i != 0) style += ',';
            AppendSvgNumber(style, dashes[i]);
        }
    }
    return style + ";stroke-linejoin:round;stroke-linecap:round";
}

void SvgWriteFigure(std::string& out, CFigure& figure, const double origin[2], const std::string& indent) {
    if (ExportSkipsKind(figure)) return;
    const ExportClass kind = ExportClassOf(figure);
    // Children get the same origin because the group does not move them, and null children are
    // passed over. The casts here and below rely on the flags from ExportClassOf.
    if (kind.block) {
        const std::string name = static_cast<CLibS&>(figure).GetName();
        out += indent + "<g" + (name.empty() ? std::string() : " class=\"" + SvgEscape(name) + "\"") + ">\r\n";
        const std::string inner = indent + "  ";
        const int count = figure.ChildCount();
        for (int i = 0; i < count; ++i)
            if (CFigure* child = figure.ChildAt(i)) SvgWriteFigure(out, *child, origin, inner);
        out += indent + "</g>\r\n";
        return;
    }
    if (kind.text) {
        WriteText(out, static_cast<CTextCad&>(figure), origin, indent);
        return;
    }
    WriteShape(out, figure, origin, indent);
}

std::string BuildSvg(CDraw& drawing) {
    const ExportExtent box = DrawingExtent(drawing);
    const double w = box.maxX - box.minX, h = box.maxY - box.minY;
    const double size = w > h ? w : h;
    // Two percent of the longer side plus 1, so an extent without width or height still gets a
    // page of positive size. An extent of 100 by 50 has a margin of 3 and a page of 106 by 56.
    const double margin = size * 0.02 + 1;
    const double origin[2] = {box.minX - margin, box.maxY + margin};
    const std::string width = SvgNumber(w + 2 * margin), height = SvgNumber(h + 2 * margin);

    std::string out;
    out.reserve(512 + static_cast<std::size_t>(drawing.GetFigureCount()) * 200);
    out += "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
    // A drawing unit is a millimetre: the root's size says so, so that viewers
    // open the drawing at its size; the view box keeps one user unit a unit.
    out += "<!-- OrvoCAD drawing. 1 user unit = 1 drawing unit; y is flipped (drawing y up). -->\r\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"" +
           width + "mm\" height=\"" + height + "mm\" viewBox=\"0 0 " + width + " " + height +
           "\" data-orvocad-origin=\"" + SvgNumber(origin[0]) + " " + SvgNumber(origin[1]) + "\">\r\n";
    // SVG paints in document order, so the white sheet has to come before the layers.
    out += "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\r\n";
    for (const ExportLayer& layer : ExportLayerTable(drawing)) {
        if (layer.figures.empty()) continue;
        const std::string shown = layer.name.empty() ? std::string("0") : layer.name;
        // A hidden layer is written in full and only switched off by its style, so its figures
        // stay in the file.
        out += "  <g id=\"" + SvgLayerId(shown, "layer-") + "\" inkscape:groupmode=\"layer\" inkscape:label=\"" +
               SvgEscape(shown) + "\"" + (layer.hidden ? " style=\"display:none\"" : "") + ">\r\n";
        for (CFigure* figure : layer.figures)
            SvgWriteFigure(out, *figure, origin, "    ");
        out += "  </g>\r\n";
    }
    out += "</svg>\r\n";
    return out;
}

bool ExportSvg(CDraw& drawing, const std::string& path, std::string& error) {
    return WriteExchangeFile(path, [&] { return BuildSvg(drawing); }, "SVG text", error);
}
