/*
 * Turns a drawing's figures into PDF operators and wraps those in the objects of a PDF document of
 * one or more pages. BuildPdfObjects sets the colour mode, takes the drawing's extent, fixes scale
 * and offsets, and only then writes the figures layer by layer through WritePdfFigure, since each
 * coordinate is put on paper as it is written. A shape's path is built apart from the page
 * content, because whether it closed decides whether it is filled. Fonts and opacities are
 * collected in a PdfResources while figures are written, so the resource objects come after the
 * content. The colour settings are globals, and the last few colour operators are cached per
 * thread.
 */
#include "drawing/exchange/PdfExport.h"

#include "drawing/CDraw.h"
#include "drawing/LineHeads.h"
#include "drawing/exchange/ExportWalk.h"
#include "drawing/page/PagePresets.h"
#include "drawing/page/PrintSettings.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "geometry/attributes/CmykColor.h"
#include "mesh/CVertex.h"
#include "platform/fault_ahead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The control point distance, as a share of the radius, that makes one cubic Bezier follow a
// quarter circle: 4/3 * tan(22.5 degrees). It holds for 90 degree arcs only; ArcPath works out its
// own value for other angles.
constexpr double kKappa = 0.5522847498;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kGeometricPen = 0x00010000; // PS_GEOMETRIC

// Set through SetPdfColourSettings and read whenever an operator is made. Both values are part of
// the ColourOperator cache key, so a change does not bring back text made under the old settings.
int g_colourMode = 0;
bool g_cmyk = false;

// Declared ahead because WriteShape uses it before its definition. The reference points into a
// small cache that later calls overwrite, so append the text at once or take a copy, as
// PdfColourOperator does.
const std::string& ColourOperator(std::uint32_t colour, bool lineColour, bool stroke, bool hasCmyk,
                                  std::uint32_t cmyk);

void AppendPoint(std::string& out, const PdfTransform& t, double x, double y) {
    AppendPdfNumber(out, x * t.scale + t.offsetX);
    out += ' ';
    AppendPdfNumber(out, y * t.scale + t.offsetY);
}

// Holds two control points and the end point, as x and y pairs. The curve starts at the path's
// current point, so a moveto or an earlier curve has to come first.
void AppendCurve(std::string& out, const PdfTransform& t, const double (&p)[6]) {
    for (int i = 0; i < 6; i += 2) {
        if (i != 0) out += ' ';
        AppendPoint(out, t, p[i], p[i + 1]);
    }
    out += " c\n";
}

// A whole circle as four quarter Bezier arcs from (cx + r, cy), not closed.
void CirclePath(std::string& out, const PdfTransform& t, double cx, double cy, double r) {
    const double k = kKappa * r;
    AppendPoint(out, t, cx + r, cy);
    out += " m\n";
    AppendCurve(out, t, {cx + r, cy + k, cx + k, cy + r, cx, cy + r});
    AppendCurve(out, t, {cx - k, cy + r, cx - r, cy + k, cx - r, cy});
    AppendCurve(out, t, {cx - r, cy - k, cx - k, cy - r, cx, cy - r});
    AppendCurve(out, t, {cx + k, cy - r, cx + r, cy - k, cx + r, cy});
}

// The counterclockwise angle from a to b, from 0 up to a full turn. fmod keeps the sign of b - a,
// so going from 350 to 10 degrees gives -340 first and 20 after the added turn.
double Sweep(double a, double b) {
    double d = std::fmod(b - a, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    return d;
}

// An open arc from the outline's first to its last point, through its middle
// point, as Bezier arcs of at most 90 degrees.
void ArcPath(std::string& out, const PdfTransform& t, const CircleFit& fit, const CVector& first,
             const CVector& middle, const CVector& last) {
    const auto angle = [&](const CVector& p) { return std::atan2(p.y - fit.cy, p.x - fit.cx); };
    const double a0 = angle(first), a1 = angle(last), am = angle(middle);
    const double ccw = Sweep(a0, a1);
    // The middle point settles the direction. With the first point at 0, the last at 180 and the
    // middle at 90 degrees, 180 > 90 gives a sweep of +180. With the middle at 270 the
    // counterclockwise way misses it, so the sweep is 180 - 360 = -180, clockwise.
    const double total = ccw > Sweep(a0, am) ? ccw : -(2 * kPi - ccw);
    // The small deduction keeps a sweep of exactly 90 degrees, rounded slightly up, from being
    // split in two. At least one part is kept, so the division below has no zero divisor.
    const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(total) / (kPi / 2) - 1e-9)));
    const double step = total / parts;
    // The length of the control arms along the tangents. It takes the sign of step, so the same
    // formulas serve clockwise arcs; for a 90 degree step it equals kKappa times the radius.
    const double h = 4.0 / 3.0 * std::tan(step / 4) * fit.r;
    AppendPoint(out, t, fit.cx + fit.r * std::cos(a0), fit.cy + fit.r * std::sin(a0));
    out += " m\n";
    for (int i = 0; i < parts; ++i) {
        const double s = a0 + step * i, e = s + step;
        const double sx = fit.cx + fit.r * std::cos(s), sy = fit.cy + fit.r * std::sin(s);
        const double ex = fit.cx + fit.r * std::cos(e), ey = fit.cy + fit.r * std::sin(e);
        AppendCurve(out, t,
                    {sx - h * std::sin(s), sy + h * std::cos(s), ex + h * std::sin(e), ey - h * std::cos(e), ex, ey});
    }
}

// A circle that passed the circle test, or its arc through the outline's
// first, middle and last points.
void FittedCirclePath(std::string& out, const PdfTransform& t, const CircleFit& fit, const CVector& first,
                      const CVector& middle, const CVector& last, bool& closed) {
    if (fit.openArc) {
        ArcPath(out, t, fit, first, middle, last);
    } else {
        CirclePath(out, t, fit.cx, fit.cy, fit.r);
        out += "h\n";
        closed = true;
    }
}

// The path of a shape; closed tells whether a sub-path was closed.
void ShapePath(std::string& out, CFigure& figure, const OutlinePolylines& outlines, const PdfTransform& t,
               bool& closed) {
    closed = false;
    std::vector<CVector> p;
    // The more exact forms are tried first: real cubic curves, then a fitted circle, and the plain
    // polylines only when neither applies. The chain is one start point followed by three points
    // per curve, so 7 points make two curves.
    if (CubicChainPoints(figure, p)) {
        AppendPoint(out, t, p[0].x, p[0].y);
        out += " m\n";
        for (std::size_t i = 1; i + 2 < p.size(); i += 3)
            AppendCurve(out, t, {p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y});
        if (SamePoint(p.front(), p.back())) {
            out += "h\n";
            closed = true;
        }
        return;
    }
    CircleFit fit;
    if (FitCircleOutline(figure, outlines, fit)) {
        const OutlinePoints& pts = outlines[0];
        FittedCirclePath(out, t, fit, pts.front(), pts[pts.size() / 2], pts.back(), closed);
        return;
    }
    for (const OutlinePoints& line : outlines) {
        if (line.size() < 2) continue;
        // A closed outline repeats its first point at the end. The repeat is left out because h
        // draws that last side: A B C A is written as A m, B l, C l, h. Fewer than four points
        // cannot enclose an area and stay open.
        const bool shut = line.size() >= 4 && SamePoint(line.front(), line.back());
        const std::size_t count = shut ? line.size() - 1 : line.size();
        for (std::size_t i = 0; i < count; ++i) {
            AppendPoint(out, t, line[i].x, line[i].y);
            out += i == 0 ? " m\n" : " l\n";
        }
        if (shut) {
            out += "h\n";
            closed = true;
        }
    }
}

void WriteHead(std::string& out, int kind, const CVector& tip, const CVector& base, const CFigure::ExportStyle& st,
               const PdfTransform& t) {
    LineHeadShape shape;
    if (!BuildLineHead(kind, tip.x, tip.y, base.x, base.y, st.penWidth, kLineHeadUnit, shape)) return;
    // Bit 0 of cmykFlags says that the stroke colour has its own CMYK value; bit 1 says the same
    // of the fill colour in WriteShape.
    const bool exact = (st.cmykFlags & 1u) != 0;
    // The q here and the Q at the end keep the head's colours, width and joins from reaching the
    // figures written after it.
    out += "q\n" + PdfColourOperator(st.stroke, true, true, exact, st.strokeCmyk);
    out += shape.filled ? PdfColourOperator(st.stroke, true, false, exact, st.strokeCmyk) : std::string("1 1 1 rg\n");
    out += "0.5 w 1 J 1 j\n";
    if (shape.circle) {
        CirclePath(out, t, shape.centreX, shape.centreY, shape.radius);
        out += "h B\n";
    } else {
        for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
            AppendPoint(out, t, shape.points[i], shape.points[i + 1]);
            out += i == 0 ? " m\n" : " l\n";
        }
        out += shape.open ? "S\n" : "h B\n";
    }
    out += "Q\n";
}

// The first outline's two first and two last points, which the line heads
// point along; count is how many points it has (0 for none).
struct HeadPoints {
    std::size_t count = 0;
    CVector first, second, last, beforeLast;

    template <typename Points> void Take(const Points& points, std::size_t n) {
        count = n;
        // Below two points there is no direction to point along. The four points then stay unset,
        // and WriteShape checks count before it uses them.
        if (n < 2) return;
        first = points(0);
        second = points(1);
        last = points(n - 1);
        beforeLast = points(n - 2);
    }
};

// Writes the chains of a figure of plain outlines (no curve or circle) one
// sub-path each, as ShapePath writes the same chains listed.
struct ChainsPath {
    std::string& out;
    const PdfTransform& t;
    // Only ever set to true here, so the caller starts it as false. One closed chain is enough to
    // make the whole figure fillable.
    bool& closed;
    HeadPoints& head;
    bool firstChain = true;

    // A chain of n points, point(i) giving the i-th one's x and y.
    template <typename Point> void Add(std::size_t n, const Point& point) {
        // The heads belong to the first chain even when it is too short to draw. In that case the
        // count stays below two and the figure gets no heads, rather than taking them from a later
        // chain.
        if (firstChain) head.Take([&point](std::size_t i) { return point(i); }, n);
        firstChain = false;
        if (n < 2) return;
        const CVector front = point(0), back = point(n - 1);
        const bool shut = n >= 4 && std::fabs(front.x - back.x) <= 1e-6 && std::fabs(front.y - back.y) <= 1e-6;
        const std::size_t count = shut ? n - 1 : n;
        for (std::size_t i = 0; i < count; ++i) {
            const CVector p = point(i);
            AppendPoint(out, t, p.x, p.y);
            out += i == 0 ? " m\n" : " l\n";
        }
        if (shut) {
            out += "h\n";
            closed = true;
        }
    }
};

// The path from the mesh's edge chains read in place. False, the path
// unfinished, when a point is not finite.
bool MeshChainsPath(ChainsPath& path, const CMesh& mesh) {
    struct Walk {
        ChainsPath& path;
        bool finite;
    } walk{path, true};
    VisitMeshEdgeChains(mesh, [&walk](CVertex* const* chain, std::size_t n) {
        // Returning does not end the visit, so once a bad point is seen the remaining chains are
        // passed over one by one. Each chain is checked in full before any of it is written.
        if (!walk.finite) return;
        for (std::size_t i = 0; i < n; ++i) {
            const CVector4& p = chain[i]->m_position;
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                walk.finite = false;
                return;
            }
        }
        walk.path.Add(n, [chain](std::size_t i) {
            const CVector4& p = chain[i]->m_position;
            return CVector(p.x, p.y, 0.0);
        });
    });
    return walk.finite;
}

// The path from the chains the extent walk kept of the figure.
void MemoChainsPath(ChainsPath& path, const ExportOutlineMemo& memo, const ExportOutlineMemo::Figure& record) {
    for (std::uint32_t c = record.firstChain; c < record.firstChain + record.chains; ++c) {
        // chainEnds counts points while xy holds two numbers per point. A chain from point 10 to
        // end 14 has 4 points, stored in xy[20] to xy[27].
        const std::size_t start = memo.ChainStart(c);
        const double* xy = memo.xy.data() + 2 * start;
        path.Add(memo.chainEnds[c] - start, [xy](std::size_t i) { return CVector(xy[2 * i], xy[2 * i + 1], 0.0); });
    }
}

void WriteShape(std::string& content, CFigure& figure, const ExportClass& kind, const PdfTransform& t,
                PdfResources& resources, ExportOutlineMemo* memo) {
    // The path is made first (its closing decides the fill), in storage kept
    // from figure to figure unless a large one grew it.
    static thread_local std::string kept;
    // The destructor runs on each return below, so one huge path does not leave its memory held by
    // the thread. As the buffer is shared by all calls on a thread, WriteShape must not be entered
    // again while it is running; composites recurse in WritePdfFigure instead.
    struct Scratch {
        std::string& text;
        ~Scratch() {
            if (text.capacity() > 4096) std::string().swap(text);
        }
    } scratch{kept};
    std::string& path = scratch.text;
    path.clear();
    bool closed = false;
    HeadPoints head;
    const ExportOutlineMemo::Circle* sampled =
        kind.circle && memo != nullptr ? memo->TakeCircle(figure) : nullptr;
    // A circle that was sampled but did not pass the fit falls through to the branches below and
    // is written from its outlines or chains.
    if (sampled != nullptr && (!sampled->finite || sampled->fitted)) {
        // A circle the extent walk sampled and tested.
        if (!sampled->finite) return;
        FittedCirclePath(path, t, sampled->fit, sampled->first, sampled->middle, sampled->last, closed);
        const ExportOutlineMemo::Circle& c = *sampled;
        // The memo keeps just four points of the circle, so the lambda maps the indices Take asks
        // for, 0, 1, count - 1 and count - 2, onto them.
        head.Take(
            [&c](std::size_t i) {
                return i == 0 ? c.first : i == 1 ? c.second : i + 1 == c.count ? c.last : c.beforeLast;
            },
            c.count);
    } else if (kind.curve) {
        // Curves and circles: their outline lists, which the curve and
        // circle tests read.
        const OutlinePolylines outlines = ExportOutlines(figure);
        // One infinite or undefined coordinate drops the whole figure. Nothing has gone into
        // content yet, so no half-written figure is left there.
        if (!OutlinesFinite(outlines)) return;
        ShapePath(path, figure, outlines, t, closed);
        if (!outlines.empty()) {
            const OutlinePoints& first = outlines[0];
            head.Take([&first](std::size_t i) { return first[i]; }, first.size());
        }
    } else {
        ChainsPath chains{path, t, closed, head};
        const ExportOutlineMemo::Figure* record = memo != nullptr ? memo->Take(figure) : nullptr;
        if (record != nullptr) {
            if (!record->finite) return;
            MemoChainsPath(chains, *memo, *record);
        } else if (!MeshChainsPath(chains, figure.GetMesh())) {
            return;
        }
    }
    // Writing nothing at all, not even an empty q and Q pair, lets the layer loop see by size that
    // a layer had no output.
    if (path.empty()) return;
    const CFigure::ExportStyle st = figure.GetExportStyle();
    // Only line figures can have their outline switched off; other shapes are stroked in every
    // case.
    const bool stroke = !kind.line || static_cast<const CLine&>(figure).GetOutlineOn();
    // An open path is left unfilled even when the style asks for a fill, since PDF would close it
    // implicitly and paint the area.
    const bool fill = st.filled && closed;
    content += "q\n";
    if (fill) {
        content += ColourOperator(st.fill, false, false, (st.cmykFlags & 2u) != 0, st.fillCmyk);
        // Full opacity needs no graphics state, so values from 0.999 up are left out. The state
        // sets the fill opacity alone, and the outline stays opaque.
        if (st.fillKind == 0 && st.opacity >= 0 && st.opacity < 0.999)
            content += "/" + resources.OpacityState(st.opacity) + " gs\n";
    }
    if (stroke) {
        content += ColourOperator(st.stroke, true, true, (st.cmykFlags & 1u) != 0, st.strokeCmyk);
        // A cosmetic pen, or one without a width, gets a fixed quarter point that does not grow
        // with the drawing. Its dashes use the same factor: a dash of 8 becomes 2 points at any
        // scale.
        const bool hairline = (st.penStyle & kGeometricPen) == 0 || st.penWidth <= 0;
        if (hairline)
            content += "0.25";
        else
            AppendPdfNumber(content, st.penWidth * t.scale);
        content += " w 1 J 1 j\n";
        std::vector<double> dashes;
        figure.BuildDashPattern(dashes);
        if (!dashes.empty()) {
            content += '[';
            for (std::size_t i = 0; i < dashes.size(); ++i) {
                if (i != 0) content += ' ';
                AppendPdfNumber(content, dashes[i] * (hairline ? 0.25 : t.scale));
            }
            content += "] 0 d\n";
        }
    }
    content += path;
    // The operators with a star use the even-odd rule, the plain ones the nonzero winding rule. A
    // path that is neither filled nor stroked still has to be ended, which n does without
    // painting.
    const bool nonZero = st.fillRule == 1;
    if (fill && stroke)
        content += nonZero ? "B\n" : "B*\n";
    else if (fill)
        content += nonZero ? "f\n" : "f*\n";
    else if (stroke)
        content += "S\n";
    else
        content += "n\n";
    content += "Q\n";
    // The test on scale is worded so that an undefined value is turned away too. Each head takes
    // its tip from an end of the line and its direction from the neighbouring point, so both heads
    // point outwards.
    if ((st.startHead == 0 && st.endHead == 0) || !(t.scale > 0) || head.count < 2) return;
    WriteHead(content, st.startHead, head.first, head.second, st, t);
    WriteHead(content, st.endHead, head.last, head.beforeLast, st, t);
}

// A text as one text object in a standard font: one line per text matrix,
// the last on the frame's lower-left corner (a quarter of the size inside).
void WriteText(std::string& content, CTextCad& text, const PdfTransform& t, PdfResources& resources) {
    ExportTextItem item;
    if (!GetExportText(text, item)) return;
    const CharFormat& format = item.format;
    const std::vector<std::string>& lines = item.lines;
    const CVector& corner = item.corner;
    const double a = item.angle, height = item.height;
    const std::string font = resources.FontName(
        PdfBaseFont(format.Face(), (format.dwEffects & CFE_BOLD) != 0, (format.dwEffects & CFE_ITALIC) != 0));
    // The letter size in points. Text is not drawn through a scaled coordinate system, so size,
    // line distance and position are each converted here.
    const double f = height * t.scale;
    const double leading = 1.2 * f;
    const double c = std::cos(a), s = std::sin(a);
    // A mirrored text's letters lie on the axes the view lays them on: along
    // its baseline and up from it, which read backwards.
    const CVector& u = item.along;
    const CVector up(-item.down.x, -item.down.y, 0);
    const double upX = item.mirrored ? up.x : -s, upY = item.mirrored ? up.y : c;
    const double x0 = corner.x * t.scale + t.offsetX + upX * 0.25 * f;
    const double y0 = corner.y * t.scale + t.offsetY + upY * 0.25 * f;
    content += "BT /" + font + " " + PdfNumber(f) + " Tf " + PdfColourOperator(format.crTextColor, true, false, false, 0);
    const std::size_t n = lines.size();
    // Each line where the view draws it, when the text is laid out.
    const bool laid = item.baselines.size() == n;
    // The first four numbers of the text matrix: the baseline direction, then the up direction.
    // For plain text they are a rotation by the angle; a mirrored text needs its own two axes, as
    // no rotation can mirror.
    const std::string axes = item.mirrored ? PdfNumber(u.x) + " " + PdfNumber(u.y) + " " + PdfNumber(up.x) + " " +
                                                 PdfNumber(up.y)
                                           : PdfNumber(c) + " " + PdfNumber(s) + " " + PdfNumber(-s) + " " + PdfNumber(c);
    for (std::size_t i = 0; i < n; ++i) {
        // Without stored baselines the lines are stacked upwards from the last one. At size 10
        // with three lines the distances are 24, 12 and 0 points. Tm sets an absolute position, so
        // no line depends on the one before.
        const double w = double(n - 1 - i) * leading;
        const double x = laid ? item.baselines[i].x * t.scale + t.offsetX : x0 + upX * w;
        const double y = laid ? item.baselines[i].y * t.scale + t.offsetY : y0 + upY * w;
        content += axes + " " + PdfNumber(x) + " " + PdfNumber(y) + " Tm " + PdfString(lines[i]) + " Tj\n";
    }
    content += "ET\n";
}

std::string Int(long long value) { return std::to_string(value); }

// The style fields a shape's operators read lie together in the figure:
// asked for some figures ahead, as the figures lie scattered in memory.
struct StyleFields : CFigure {
    // Naming the members through a derived class gives access to protected ones. The resulting
    // pointers are still pointers to members of CFigure, so they apply to any figure without a
    // cast.
    static constexpr auto kFirst = &StyleFields::m_opacity;
    static constexpr auto kLast = &StyleFields::m_filled;
};
constexpr std::size_t kStyleAhead = 8;

void PrefetchStyle(const CFigure* figure) {
    const char* first = reinterpret_cast<const char*>(&(figure->*StyleFields::kFirst));
    const char* last = reinterpret_cast<const char*>(&(figure->*StyleFields::kLast));
    // The declaration order of the two members is not relied on, so the addresses are put in order
    // first.
    if (last < first) std::swap(first, last);
    for (const char* at = first; at <= last; at += 64)
        __builtin_prefetch(at);
    // Steps of 64 bytes can miss the last cache line when the range starts inside one. From offset
    // 60 to 130 the loop touches offsets 60 and 124, while 130 lies in the next line.
    __builtin_prefetch(last);
}

} // namespace

void SetPdfColourSettings(int colourMode, bool cmyk) {
    // These hold for the whole process until set again, so they have to be in place before the
    // first operator of an export is made.
    g_colourMode = colourMode;
    g_cmyk = cmyk;
}

namespace {

std::string MakeColourOperator(std::uint32_t colour, bool lineColour, bool stroke, bool hasCmyk, std::uint32_t cmyk) {
    // The colour is packed with red in the lowest byte, then green, then blue. After the colour
    // mode is applied, 0x0000FF is pure red and gives 1 0 0.
    const std::uint32_t q = PrintColour(colour, lineColour, g_colourMode) & 0xFFFFFFu;
    const std::uint32_t r = q & 0xFF, g = (q >> 8) & 0xFF, b = (q >> 16) & 0xFF;
    std::string out;
    if (!g_cmyk) {
        out = PdfNumber(r / 255.0) + " " + PdfNumber(g / 255.0) + " " + PdfNumber(b / 255.0);
        out += stroke ? " RG\n" : " rg\n";
        return out;
    }
    std::uint32_t v;
    // A figure's own CMYK value is used only in mode 0, because the other modes may have changed
    // the colour it belongs to. In those modes a grey goes on black ink alone: r = 128 gives (255
    // - 128) / 2.55 + 0.5 = 50.3, thus 50 percent black and no other ink.
    if (g_colourMode == 0 && hasCmyk)
        v = cmyk;
    else if (g_colourMode != 0 && r == g && g == b)
        v = PackCmyk(0, 0, 0, static_cast<int>(std::floor((255 - r) / 2.55 + 0.5)));
    else
        v = RgbToCmyk(q);
    // Each byte is an ink amount in percent, cyan lowest and black highest, while PDF wants shares
    // from 0 to 1. Upper case K and RG set the stroke colour, lower case k and rg the fill colour.
    out = PdfNumber((v & 0xFF) / 100.0) + " " + PdfNumber(((v >> 8) & 0xFF) / 100.0) + " " +
          PdfNumber(((v >> 16) & 0xFF) / 100.0) + " " + PdfNumber(((v >> 24) & 0xFF) / 100.0);
    out += stroke ? " K\n" : " k\n";
    return out;
}

// The last few operators made: a drawing's figures mostly share a few
// colours, and each operator is three or four numbers written out.
const std::string& ColourOperator(std::uint32_t colour, bool lineColour, bool stroke, bool hasCmyk,
                                  std::uint32_t cmyk) {
    struct Made {
        bool used = false;
        std::uint32_t colour = 0, cmyk = 0;
        int flags = 0, mode = 0;
        std::string text;
    };
    static thread_local Made made[4];
    static thread_local unsigned next = 0;
    // Whatever changes the text must be in the key. A stroke and a fill of one colour are
    // therefore two entries, and so are the RGB and CMYK forms.
    const int flags = (lineColour ? 1 : 0) | (stroke ? 2 : 0) | (hasCmyk ? 4 : 0) | (g_cmyk ? 8 : 0);
    for (Made& m : made)
        if (m.used && m.colour == colour && m.cmyk == cmyk && m.flags == flags && m.mode == g_colourMode)
            return m.text;
    // The slots are replaced in turn, so a returned reference outlives at most three further
    // misses. Wrapping of the counter does no harm, as its range is a multiple of four.
    Made& m = made[next++ % 4];
    m = Made{true, colour, cmyk, flags, g_colourMode, MakeColourOperator(colour, lineColour, stroke, hasCmyk, cmyk)};
    return m.text;
}

} // namespace

std::string PdfColourOperator(std::uint32_t colour, bool lineColour, bool stroke, bool hasCmyk, std::uint32_t cmyk) {
    return ColourOperator(colour, lineColour, stroke, hasCmyk, cmyk);
}

void WritePdfFigure(std::string& content, CFigure& figure, const PdfTransform& transform, PdfResources& resources,
                    ExportOutlineMemo* memo) {
    if (ExportSkipsKind(figure)) return;
    // A composite draws nothing itself. Its children are written in index order, which is also
    // their painting order, and may be composites in turn; empty child slots are passed over.
    if (figure.IsComposite()) {
        const int count = figure.ChildCount();
        for (int i = 0; i < count; ++i)
            if (CFigure* child = figure.ChildAt(i)) WritePdfFigure(content, *child, transform, resources, memo);
        return;
    }
    const ExportClass kind = ExportClassOf(figure);
    if (kind.text) {
        WriteText(content, static_cast<CTextCad&>(figure), transform, resources);
        return;
    }
    WriteShape(content, figure, kind, transform, resources, memo);
}

namespace {
// The file's objects; BuildPdf and ExportPdf give their bytes.
PdfObjectList BuildPdfObjects(CDraw& drawing, double mmPerUnit) {
    const double k = kPointsPerMm;
    // A copy, so the changes made below for placement mode do not reach the drawing's own page
    // setup.
    PrintSettings settings = drawing.m_pageSetup;
    SetPdfColourSettings(settings.colourMode, settings.pdfCmyk);

    // The figures by layer, their extent taken in that order with the plain
    // figures' outlines kept for the writing below.
    const std::vector<ExportLayer> table = ExportLayerTable(drawing);
    // Room for the extent walk's memo, and for the usual hundred bytes or so
    // a figure writes, so that a large drawing's operators are not copied as
    // they grow; the pages of both are faulted in on the helper threads
    // while the extent is taken, the memo's first, which the walk fills from
    // its first figure on.
    ExportOutlineMemo memo;
    const std::size_t figureCount = ReserveOutlineMemo(table, memo);
    std::string content;
    content.reserve(figureCount * 128);
    // Buffers under 1 MiB are left to fault in as they are used. At 128 bytes a figure, content
    // reaches this size at 8192 figures.
    constexpr std::size_t kFaultAheadBytes = std::size_t{1} << 20;
    std::vector<std::unique_ptr<FaultAhead>> pagesAhead;
    const auto faultAhead = [&](void* data, std::size_t bytes) {
        if (bytes >= kFaultAheadBytes) pagesAhead.push_back(std::make_unique<FaultAhead>(data, bytes, false));
    };
    faultAhead(memo.xy.data(), memo.xy.capacity() * sizeof(double));
    faultAhead(memo.figures.data(), memo.figures.capacity() * sizeof(ExportOutlineMemo::Figure));
    faultAhead(memo.chainEnds.data(), memo.chainEnds.capacity() * sizeof(std::uint32_t));
    faultAhead(content.data(), content.capacity());
    // This walk also fills the memo that the figures are written from, so it is needed even in
    // placement mode, where the box itself is replaced.
    ExportExtent box = LayerTableExtent(table, memo);
    pagesAhead.clear(); // before the memo and the content may grow

    // A single horizontal line has no height; the small minimum keeps the fit to the page from
    // dividing by zero.
    double width = std::max(box.maxX - box.minX, 1e-6);
    double height = std::max(box.maxY - box.minY, 1e-6);

    // Placement mode: the page frame's printable area fills the printable area.
    const bool placement = settings.showPage;
    if (placement) {
        double page[4], printable[4];
        settings.Placement(mmPerUnit, page, printable);
        box = ExportExtent{printable[0], printable[1], printable[2], printable[3]};
        width = box.maxX - box.minX;
        height = box.maxY - box.minY;
        // The printable area is to land on the paper at its true scale, so fitting and tiling are
        // switched off and the area is centred.
        settings.fitToPage = false;
        settings.centerOnPage = true;
        settings.severalPages = false;
    }

    // Paper; a side that is not a positive finite length is the A4 side.
    double paperW = 0, paperH = 0;
    settings.PaperSize(!placement && width > height, paperW, paperH);
    if (!(paperW > 0 && paperW < 1e7)) paperW = 210.0;
    if (!(paperH > 0 && paperH < 1e7)) paperH = 297.0;
    const double W = paperW * k, H = paperH * k;
    double L = settings.margins[PrintSettings::kLeft] * k, T = settings.margins[PrintSettings::kTop] * k;
    double R = settings.margins[PrintSettings::kRight] * k, B = settings.margins[PrintSettings::kBottom] * k;
    // If the margins leave less than 10 points in either direction, or are not finite, all four
    // are dropped together. On A4, side margins of 100 and 108 mm leave 2 mm, about 5.7 points,
    // and so count as none. The negated comparisons catch undefined values as well.
    if (!(W - L - R >= 10) || !(H - T - B >= 10) || !std::isfinite(L + T + R + B)) L = T = R = B = 0;
    const double PW = W - L - R, PH = H - T - B;

    PdfTransform transform;
    // The smaller ratio makes both sides fit. Otherwise the scale goes from drawing units to paper
    // millimetres and on to points. A scale that is not finite becomes 0, which also suppresses
    // the line heads.
    double scale = settings.fitToPage ? std::min(PW / width, PH / height) : settings.ToPaper(mmPerUnit) * k;
    if (!std::isfinite(scale)) scale = 0;
    transform.scale = scale;
    if (settings.fitToPage || settings.centerOnPage) {
        transform.offsetX = L + (PW - width * scale) / 2 - box.minX * scale;
        transform.offsetY = B + (PH - height * scale) / 2 - box.minY * scale;
    } else {
        // PDF's y axis runs upwards from the bottom edge, so placing at the top left means
        // bringing the box's top to H - T. With minY 10, height 100, scale 2 and H - T = 800 the
        // offset is 580, and y = 110 lands on 800.
        transform.offsetX = L - box.minX * scale;
        transform.offsetY = H - T - height * scale - box.minY * scale;
    }

    // Tiling.
    int columns = 1, rows = 1;
    double overlapX = 0, overlapY = 0, stepX = PW, stepY = PH;
    if (settings.severalPages && !settings.fitToPage) {
        const double overlap = std::isfinite(settings.overlap) ? std::max(settings.overlap, 0.0) * k : 0.0;
        // An overlap of at most half the printable side keeps each step at half a page or more, so
        // the page counts below have no zero or negative divisor.
        overlapX = std::min(PW / 2, overlap);
        overlapY = std::min(PH / 2, overlap);
        stepX = PW - overlapX;
        stepY = PH - overlapY;
        // An undefined need gives one page. The cap of 50 in each direction limits a document to
        // 2500 pages, and is applied before the conversion to int could overflow.
        const auto count = [](double need) {
            if (!(need > 1)) return 1;
            return need >= 50 ? 50 : std::max(1, static_cast<int>(need));
        };
        // Pages after the first add only stepX. With PW 500, an overlap of 50 and a drawing 1000
        // wide, (1000 - 50) / 450 = 2.11 gives 3 columns, since two would cover just 950. Up to
        // half a point over the edge does not start a second page.
        if (width * scale > PW + 0.5) columns = count(std::ceil((width * scale - overlapX) / stepX - 1e-9));
        if (height * scale > PH + 0.5) rows = count(std::ceil((height * scale - overlapY) / stepY - 1e-9));
        // Several columns start at the left margin and several rows at the top, replacing the
        // centred position, because the tiles are counted from that corner.
        if (columns > 1) transform.offsetX = L - box.minX * scale;
        if (rows > 1) transform.offsetY = H - T - height * scale - box.minY * scale;
    }
    const int pages = columns * rows;

    // Layer content.
    PdfResources resources;
    std::vector<const ExportLayer*> contentLayers;
    // Each layer's operators go straight after its group's start, which a
    // layer that wrote none takes back.
    for (const ExportLayer& layer : table) {
        const std::size_t start = content.size();
        // The name is the layer's place among those with content, and the property list below
        // counts the same way. A layer that wrote nothing is not added, so its number passes to
        // the next one.
        content += "/OC /L" + Int(static_cast<long long>(contentLayers.size() + 1)) + " BDC\n";
        const std::size_t body = content.size();
        const std::vector<CFigure*>& figures = layer.figures;
        // Within this loop k is the figure's index and hides the outer k, the points per
        // millimetre.
        for (std::size_t k = 0; k < figures.size(); ++k) {
            if (k + kStyleAhead < figures.size()) PrefetchStyle(figures[k + kStyleAhead]);
            WritePdfFigure(content, *figures[k], transform, resources, &memo);
        }
        if (content.size() == body) {
            content.resize(start);
            continue;
        }
        contentLayers.push_back(&layer);
        content += "EMC\n";
    }

    // Objects.
    PdfObjectList objects;
    // Object numbers follow the order of adding and other objects refer to them by arithmetic, so
    // this order is fixed: 1 is the catalog, 2 the page tree, and page n takes 2n + 3 with its
    // content in 2n + 4. The empty entries hold places that are filled in later. With two pages
    // the first font is object 7.
    objects.Add(std::string());
    std::string kids;
    for (int n = 0; n < pages; ++n)
        kids += Int(2LL * n + 3) + " 0 R ";
    objects.Add("<< /Type /Pages /Kids [" + kids + "] /Count " + Int(pages) + " >>");
    // Asked for before the fonts are listed, as only fonts registered by then get an object and a
    // resource name.
    const std::string labelFont = pages >= 2 ? resources.FontName("Helvetica") : std::string();
    for (int n = 0; n < pages; ++n) {
        objects.Add(std::string());
        objects.Add(std::string());
    }
    std::string fontList, stateList, propertyList, allGroups, onGroups, offGroups;
    for (const auto& [base, name] : resources.fonts) {
        const int number =
            objects.Add("<< /Type /Font /Subtype /Type1 /BaseFont /" + base + " /Encoding /WinAnsiEncoding >>");
        fontList += "/" + name + " " + Int(number) + " 0 R ";
    }
    for (const auto& [opacity, name] : resources.opacities) {
        const int number = objects.Add("<< /Type /ExtGState /ca " + opacity + " >>");
        stateList += "/" + name + " " + Int(number) + " 0 R ";
    }
    // Hidden layers are written like the others and merely start switched off, so a viewer can
    // still show them.
    for (std::size_t j = 0; j < contentLayers.size(); ++j) {
        const ExportLayer& layer = *contentLayers[j];
        const int number =
            objects.Add("<< /Type /OCG /Name " + PdfString(layer.name.empty() ? "0" : layer.name) + " >>");
        propertyList += "/L" + Int(static_cast<long long>(j + 1)) + " " + Int(number) + " 0 R ";
        const std::string ref = Int(number) + " 0 R ";
        allGroups += ref;
        (layer.hidden ? offGroups : onGroups) += ref;
    }
    std::string resourceText = " /Resources <<";
    if (!fontList.empty()) resourceText += " /Font << " + fontList + ">>";
    if (!stateList.empty()) resourceText += " /ExtGState << " + stateList + ">>";
    if (!propertyList.empty()) resourceText += " /Properties << " + propertyList + ">>";
    // The copy is taken while the dictionary is still open, so that the form can be added to the
    // pages' resources but not to the form's own.
    std::string pageResources = resourceText;
    resourceText += " >>";

    // With several pages the content is one form that each page draws.
    if (pages >= 2) {
        // The form's box spans all the tiles in the coordinates of the first page. Further columns
        // lie to the right and further rows below, hence the bottom edge goes down by one stepY
        // for each extra row.
        const std::string bbox = " /Type /XObject /Subtype /Form /BBox [" + PdfNumber(L) + " " +
                                 PdfNumber(B - (rows - 1) * stepY) + " " + PdfNumber(L + PW + (columns - 1) * stepX) +
                                 " " + PdfNumber(B + PH) + "]" + resourceText;
        const int form = objects.AddStream(std::move(content), bbox);
        content = std::string();
        pageResources += " /XObject << /Fm1 " + Int(form) + " 0 R >>";
    }
    pageResources += " >>";

    const double mm = k;
    const double left = L, bottom = B, right = L + PW, top = B + PH;
    const std::string black = PdfColourOperator(0, true, true, false, 0);
    const std::string blackFill = PdfColourOperator(0, true, false, false, 0);
    for (int n = 0; n < pages; ++n) {
        const int c = n % columns, r = n / columns;
        std::string stream;
        if (pages == 1) {
            stream = std::move(content);
        } else {
            // Clips to the printable area, then moves the form so that this tile lies in it. With
            // a stepX of 450 the third column is shifted by -900. The Q lifts the clip again,
            // since the marks and the label lie outside it.
            stream = "q " + PdfNumber(L) + " " + PdfNumber(B) + " " + PdfNumber(PW) + " " + PdfNumber(PH) +
                     " re W n 1 0 0 1 " + PdfNumber(-c * stepX) + " " + PdfNumber(r * stepY) + " cm\n/Fm1 Do\nQ\n";
            stream += black + "0.3 w 0 J [] 0 d\n";
            // Two marks at each corner, running from 1 to 5 mm outside the printable area, so they
            // stay clear of the drawing.
            PdfSegment(stream, left - 5 * mm, top, left - mm, top);
            PdfSegment(stream, left, top + mm, left, top + 5 * mm);
            PdfSegment(stream, right + mm, top, right + 5 * mm, top);
            PdfSegment(stream, right, top + mm, right, top + 5 * mm);
            PdfSegment(stream, left - 5 * mm, bottom, left - mm, bottom);
            PdfSegment(stream, left, bottom - mm, left, bottom - 5 * mm);
            PdfSegment(stream, right + mm, bottom, right + 5 * mm, bottom);
            PdfSegment(stream, right, bottom - mm, right, bottom - 5 * mm);
            const auto vertical = [&](double x) {
                PdfSegment(stream, x, top + mm, x, top + 5 * mm);
                PdfSegment(stream, x, bottom - mm, x, bottom - 5 * mm);
            };
            const auto horizontal = [&](double y) {
                PdfSegment(stream, left - 5 * mm, y, left - mm, y);
                PdfSegment(stream, right + mm, y, right + 5 * mm, y);
            };
            // These marks show where the neighbouring page ends or begins. The page to the left
            // ends at L + PW in its own coordinates, which is L + PW - stepX = left + overlapX
            // here.
            if (c > 0) vertical(left + overlapX);
            if (c < columns - 1) vertical(right - overlapX);
            if (r > 0) horizontal(top - overlapY);
            if (r < rows - 1) horizontal(bottom + overlapY);
            char label[96];
            std::snprintf(label, sizeof label, "Page %d of %d (row %d, column %d)", n + 1, pages, r + 1, c + 1);
            const double x = left + (c > 0 ? overlapX : 0.0) + 3 * mm;
            // The label sits 3.5 mm below the printable area. If that is within 2 points of the
            // paper's edge, which happens with a bottom margin under about 4.2 mm, it goes above
            // the area instead.
            const double y = bottom - 3.5 * mm < 2 ? top + 1.5 * mm : bottom - 3.5 * mm;
            stream += "BT /" + labelFont + " 7 Tf " + blackFill + PdfNumber(x) + " " + PdfNumber(y) + " Td " +
                      PdfString(label) + " Tj ET\n";
        }
        objects.SetStream(2 * n + 4, std::move(stream));
        objects.Set(2 * n + 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNumber(W) + " " + PdfNumber(H) +
                                   "] /Contents " + Int(2LL * n + 4) + " 0 R" + pageResources + " >>");
    }

    std::string catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (!contentLayers.empty())
        catalog += " /OCProperties << /OCGs [" + allGroups + "] /D << /Order [" + allGroups + "] /ON [" + onGroups +
                   "] /OFF [" + offGroups + "] >> >>";
    // The catalog is filled in last because it lists the layer groups, whose numbers are known
    // only once they have been added.
    objects.Set(1, catalog + " >>");
    return objects;
}
} // namespace

std::string BuildPdf(CDraw& drawing, double mmPerUnit) {
    return BuildPdfObjects(drawing, mmPerUnit).Build();
}

bool ExportPdf(CDraw& drawing, const std::string& path, std::string& error, double mmPerUnit) {
    // The objects are built inside the callback and written piece by piece to the sink, so the
    // document is not first joined into one string as BuildPdf does.
    return WriteExchangePieces(
        path, [&](ByteSink& sink) { return BuildPdfObjects(drawing, mmPerUnit).Write(sink); }, "PDF file", error);
}
