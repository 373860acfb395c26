/*
 * Builds drawing figures from the events of an SVG parse. ReadSvg hands a reader object to
 * SvgParse; a start tag copies its parent's style, matrix and skip flag into a new stack entry,
 * and the matching end tag pops it. Simple shapes are first turned into subpaths, so that lines,
 * polygons, rects and paths share one route through BuildSvgPathFigures, which decides between
 * separate figures and filled rings. Texts, layers and blocks need their content first, so they
 * are finished at the end tag. Pushes and pops must stay balanced, or later elements would inherit
 * from the wrong parent.
 */
#include "formats/svg/SvgReader.h"

#include <cmath>

#include "formats/svg/SvgTarget.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Elements left out together with everything inside them. Names are compared exactly, case
// included.
const char* const kSkippedContainers[] = {
    "defs",    "clipPath", "mask",  "symbol", "marker", "pattern",       "linearGradient", "radialGradient",
    "style",   "metadata", "title", "desc",   "script", "filter",        "foreignObject",  "sodipodi:namedview",
};

// Properties that may stand as attributes of their own. ApplyStyleAttributes looks up just these
// names, so a property newly handled in SvgStyle::ApplyProperty must be added here too to work
// outside a style attribute.
const char* const kPresentationAttributes[] = {
    "stroke",    "fill",      "stroke-width", "fill-opacity", "opacity",    "vector-effect",
    "fill-rule", "font-size", "font-family",  "font-weight",  "font-style", "stroke-dasharray"};

bool IsSkippedContainer(const std::string& name) {
    for (const char* skipped : kSkippedContainers)
        if (name == skipped) return true;
    return false;
}

// Splits a style attribute into its declarations: (name, value), names
// trimmed and lower-cased, values trimmed.
template <typename Visit> void ForEachDeclaration(std::string_view style, Visit visit) {
    while (true) {
        // With no semicolon left, find gives npos and substr takes the whole rest, so a last
        // declaration without a semicolon is still visited. "fill:red; stroke : blue" gives (fill,
        // red) and (stroke, blue).
        const std::size_t semicolon = style.find(';');
        const std::string_view piece = style.substr(0, semicolon);
        const std::size_t colon = piece.find(':');
        // A piece without a colon, such as the empty one after a trailing semicolon, is passed
        // over. The split is at the first colon, so a value may hold further ones.
        if (colon != std::string_view::npos)
            visit(SvgLower(SvgTrim(piece.substr(0, colon))), SvgTrim(piece.substr(colon + 1)));
        if (semicolon == std::string_view::npos) break;
        style.remove_prefix(semicolon + 1);
    }
}

// Looks at the element's own attributes only. Content of a hidden element is dropped through the
// skip flag that StartElement hands down.
bool IsHidden(const std::vector<SvgAttribute>& attributes) {
    if (SvgLower(GetSvgAttribute(attributes, "display")) == "none") return true;
    if (SvgLower(GetSvgAttribute(attributes, "visibility")) == "hidden") return true;
    bool hidden = false;
    ForEachDeclaration(GetSvgAttribute(attributes, "style"), [&](const std::string& name, std::string_view value) {
        const std::string lower = SvgLower(value);
        if ((name == "display" && lower == "none") || (name == "visibility" && lower == "hidden")) hidden = true;
    });
    return hidden;
}

// The style attribute is applied after the single attributes, so it wins where both set a fill:
// fill="red" with style="fill:blue" ends blue.
void ApplyStyleAttributes(SvgStyle& style, const std::vector<SvgAttribute>& attributes) {
    for (const char* name : kPresentationAttributes)
        if (HasSvgAttribute(attributes, name)) style.ApplyProperty(name, GetSvgAttribute(attributes, name));
    ForEachDeclaration(GetSvgAttribute(attributes, "style"), [&](const std::string& name, std::string_view value) {
        if (name != "display" && name != "visibility") style.ApplyProperty(name, value);
    });
}

// A number attribute with 0 as its fallback, which suits SVG's default for positions and makes a
// missing radius or size fail the callers' greater-than-zero tests.
double Number(const std::vector<SvgAttribute>& attributes, std::string_view name) {
    return ParseSvgNumber(GetSvgAttribute(attributes, name), 0);
}

// Works on a copy because the element's own style is still inherited by its children.
SvgStyle WithoutFill(const SvgStyle& style) {
    SvgStyle copy = style;
    copy.fillNone = true;
    return copy;
}

// Sets just the end point. A segment's start is implied: it is the end of the one before, or the
// subpath's x and y.
SvgSegment LineTo(double x, double y) {
    SvgSegment segment;
    segment.x = x;
    segment.y = y;
    return segment;
}

// CTM of the points at one and two thirds to the end, and of the end.
void AppendSvgLineAsCubic(std::vector<CVector>& points, const SvgMatrix& ctm, double x0, double y0, double x1,
                          double y1) {
    // The start is not appended, since the caller already has it as the last point. A line from
    // (0, 0) to (9, 0) adds 3, 6 and 9 on the x axis; control points at the thirds keep the cubic
    // straight and evenly paced.
    points.push_back(ctm.Apply(x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3));
    points.push_back(ctm.Apply(x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3));
    points.push_back(ctm.Apply(x1, y1));
}

// Receives the parser's events and keeps all its state in the import context, so ReadSvg can read
// the error and the counts afterwards. The context is held by reference and must outlive the
// reader.
class SvgDocumentReader : public SvgXmlHandler {
public:
    explicit SvgDocumentReader(SvgImportContext& context) : m_context(context) {}

    void StartElement(const std::string& name, const std::vector<SvgAttribute>& attributes) override;
    void CharacterData(const std::string& text) override;
    void EndElement(const std::string& name) override;
    void Error(const std::string& message) override {
        // Later messages are dropped, so the one reported is the first.
        if (m_context.error.empty()) m_context.error = message;
    }

private:
    // Makes the figures of one shape element, or notes in the entry what a text needs. It runs
    // before the entry is pushed, so the stack then holds just the ancestors.
    void MakeShape(SvgElementState& entry, const std::vector<SvgAttribute>& attributes);
    SvgTarget& Target() { return *m_context.target; }
    SvgImportContext& m_context;
};

void SvgDocumentReader::StartElement(const std::string& name, const std::vector<SvgAttribute>& attributes) {
    auto& stack = m_context.stack;
    SvgElementState entry;
    entry.name = name;
    // An svg element nested in another is not the root and is handled like a g.
    const bool root = stack.empty() && name == "svg";
    if (!stack.empty()) {
        entry.style = stack.back().style;
        entry.ctm = stack.back().ctm;
        entry.skip = stack.back().skip;
    }
    if (entry.skip || IsSkippedContainer(name)) {
        // The entry is pushed even when skipped: its end tag will pop one, and its children find
        // the flag in it.
        entry.skip = true;
        stack.push_back(std::move(entry));
        return;
    }
    // Comes before the branches below so that style set on the root or on a group reaches the
    // children too.
    ApplyStyleAttributes(entry.style, attributes);
    const bool hidden = IsHidden(attributes);
    if (root) {
        // SVG's y axis points down and the drawing's points up, hence the -1. With viewBox "0 0
        // 200 100", f becomes 100 and the SVG point (10, 20) lands on (10, 80).
        entry.ctm = SvgMatrix{1, 0, 0, -1, 0, 0};
        const std::vector<double> origin = ParseSvgNumberList(GetSvgAttribute(attributes, "data-orvocad-origin"));
        const std::vector<double> box = ParseSvgNumberList(GetSvgAttribute(attributes, "viewBox"));
        // An explicit origin goes before the viewBox: it gives directly the drawing position of
        // the SVG point (0, 0). With neither, the height alone moves the bottom edge to y = 0.
        if (origin.size() >= 2) {
            entry.ctm.e = origin[0];
            entry.ctm.f = origin[1];
        } else if (box.size() >= 4) {
            entry.ctm.e = -box[0];
            entry.ctm.f = box[1] + box[3];
        } else {
            entry.ctm.f = Number(attributes, "height");
        }
        stack.push_back(std::move(entry));
        return;
    }
    if (HasSvgAttribute(attributes, "transform"))
        entry.ctm = SvgMatrix::Multiply(entry.ctm, ParseSvgTransform(GetSvgAttribute(attributes, "transform")));

    if (name == "g" || name == "svg") {
        // A hidden layer is not skipped: it is defined with its flag set to 1 and its content is
        // still imported onto it. Other hidden groups are dropped with their content.
        if (GetSvgAttribute(attributes, "inkscape:groupmode") == "layer") {
            std::string layer(GetSvgAttribute(attributes, "inkscape:label"));
            if (layer.empty()) layer = GetSvgAttribute(attributes, "id");
            if (layer.empty()) layer = "Layer";
            entry.layer = true;
            // Must be read before UseLayer below. EndElement switches back to it, so nested layers
            // unwind in order.
            entry.previousLayer = Target().GetCurrentLayer();
            Target().DefineLayer(layer, hidden ? 1 : 0, 7, "Continuous");
            Target().UseLayer(layer);
        } else if (hidden) {
            entry.skip = true;
        } else {
            const std::string_view className = GetSvgAttribute(attributes, "class");
            if (!className.empty()) {
                // Remembers where the group's figures will begin. If the count is 5 here and 8 at
                // the end tag, the three figures from index 5 on become one block.
                entry.groupStart = Target().GetFigureCount();
                entry.className = className;
            }
        }
        stack.push_back(std::move(entry));
        return;
    }
    if (hidden)
        entry.skip = true;
    else
        MakeShape(entry, attributes);
    // Pushed after MakeShape, since moving the entry earlier would leave MakeShape with an emptied
    // one.
    stack.push_back(std::move(entry));
}

void SvgDocumentReader::MakeShape(SvgElementState& entry, const std::vector<SvgAttribute>& attributes) {
    const std::string& name = entry.name;
    const SvgStyle& style = entry.style;
    const SvgMatrix& ctm = entry.ctm;
    if (name == "path") {
        BuildSvgPathFigures(Target(), ParseSvgPathData(GetSvgAttribute(attributes, "d")), style, ctm);
    } else if (name == "line") {
        SvgSubpath subpath;
        subpath.x = Number(attributes, "x1");
        subpath.y = Number(attributes, "y1");
        subpath.segments.push_back(LineTo(Number(attributes, "x2"), Number(attributes, "y2")));
        // A line encloses no area, so its fill is dropped. Without a stroke it then makes no
        // figure at all.
        BuildSvgPathFigures(Target(), {subpath}, WithoutFill(style), ctm);
    } else if (name == "polyline" || name == "polygon") {
        const std::vector<double> v = ParseSvgNumberList(GetSvgAttribute(attributes, "points"));
        // Four numbers are two points, the least that gives a segment. An odd number left at the
        // end is ignored by the loop: five numbers still give one segment.
        if (v.size() < 4) return;
        SvgSubpath subpath;
        subpath.x = v[0];
        subpath.y = v[1];
        for (std::size_t i = 2; i + 1 < v.size(); i += 2)
            subpath.segments.push_back(LineTo(v[i], v[i + 1]));
        subpath.closed = name == "polygon";
        BuildSvgPathFigures(Target(), {subpath}, name == "polygon" ? style : WithoutFill(style), ctm);
    } else if (name == "rect") {
        const double x = Number(attributes, "x"), y = Number(attributes, "y");
        const double w = Number(attributes, "width"), h = Number(attributes, "height");
        // Written as a negated test so that a NaN size is refused as well as zero and negative
        // ones.
        if (!(w > 0 && h > 0) || GetSvgAttribute(attributes, "width") == "100%" ||
            GetSvgAttribute(attributes, "height") == "100%")
            return;
        SvgSubpath subpath;
        subpath.x = x;
        subpath.y = y;
        subpath.segments = {LineTo(x + w, y), LineTo(x + w, y + h), LineTo(x, y + h)};
        subpath.closed = true;
        BuildSvgPathFigures(Target(), {subpath}, style, ctm);
    } else if (name == "circle" || name == "ellipse") {
        const double cx = Number(attributes, "cx"), cy = Number(attributes, "cy");
        const double rx = name == "circle" ? Number(attributes, "r") : Number(attributes, "rx");
        const double ry = name == "circle" ? rx : Number(attributes, "ry");
        // The paint test is repeated here because the CreateCircle branch does not go through
        // BuildSvgPathFigures, which has its own.
        if (!(rx > 0 && ry > 0) || (style.strokeNone && style.fillNone)) return;
        // A circle stays a circle only if the matrix scales both axes alike; r = 5 under scale(2)
        // becomes radius 10. An ellipse with equal radii takes this branch too, while the rest
        // become a subpath.
        if (std::fabs(rx - ry) < 1e-9 && ctm.IsSimilarity()) {
            if (Target().CreateCircle(ctm.Apply(cx, cy), static_cast<float>(rx * ctm.ScaleFactor())))
                Target().StyleLastFigure(style, ctm, true);
        } else {
            BuildSvgPathFigures(Target(), {SvgEllipseSubpath(cx, cy, rx, ry)}, style, ctm);
        }
    } else if (name == "text") {
        // Just marks the entry. The characters arrive later, and EndElement makes the figure.
        entry.isText = true;
        const std::vector<double> x = ParseSvgNumberList(GetSvgAttribute(attributes, "x"));
        const std::vector<double> y = ParseSvgNumberList(GetSvgAttribute(attributes, "y"));
        entry.textX = x.empty() ? 0 : x[0];
        entry.textY = y.empty() ? 0 : y[0];
    } else if (name == "tspan") {
        auto& stack = m_context.stack;
        // Walks outward from the parent to the nearest text element, since a tspan may sit inside
        // another tspan. Position and characters are gathered there, not in the tspan's own entry.
        for (std::size_t i = stack.size(); i-- > 0;) {
            SvgElementState& text = stack[i];
            if (!text.isText) continue;
            const std::vector<double> x = ParseSvgNumberList(GetSvgAttribute(attributes, "x"));
            const std::vector<double> y = ParseSvgNumberList(GetSvgAttribute(attributes, "y"));
            const std::vector<double> dy = ParseSvgNumberList(GetSvgAttribute(attributes, "dy"));
            // A new y or a non-zero dy starts a new line; a changed x alone does not. The break is
            // added only after some characters, so a first tspan with its own y opens no empty
            // line.
            const bool lineBreak = !y.empty() || (!dy.empty() && dy[0] != 0);
            // The point is where the last line starts.
            if (!x.empty()) text.textX = x[0];
            if (!y.empty()) text.textY = y[0];
            if (!dy.empty()) text.textY += dy[0];
            if (lineBreak && text.hasText) text.text += "\r\n";
            break;
        }
    } else if (name == "image" || name == "use") {
        ++m_context.skippedImages;
    }
}

void SvgDocumentReader::CharacterData(const std::string& raw) {
    std::string piece = raw;
    for (char& ch : piece)
        if (ch == '\r' || ch == '\n') ch = ' ';
    const std::string_view trimmed = SvgTrim(piece);
    if (trimmed.empty()) return;
    auto& stack = m_context.stack;
    for (std::size_t i = stack.size(); i-- > 0;) {
        // Tested before isText, so that characters of a skipped element inside a text, such as its
        // title, do not join that text. Characters outside a text element match nothing and are
        // dropped.
        if (stack[i].skip) return;
        if (!stack[i].isText) continue;
        stack[i].text.append(trimmed);
        stack[i].hasText = true;
        return;
    }
}

void SvgDocumentReader::EndElement(const std::string& /*name*/) {
    auto& stack = m_context.stack;
    if (stack.empty()) return;
    // Moved out before the pop, because the state is still needed below.
    const SvgElementState entry = std::move(stack.back());
    stack.pop_back();
    if (entry.skip) return;
    // The text is made before the layer or block steps, which belong to groups; a surrounding
    // group thus finds the text already in the figure count.
    if (entry.isText) CreateSvgText(Target(), entry);
    if (entry.layer) Target().UseLayer(entry.previousLayer);
    // A start of -1 means no block is wanted. A group that made no figures leaves the count at its
    // start and gets no block either.
    if (entry.groupStart >= 0 && entry.groupStart < Target().GetFigureCount())
        Target().GroupIntoBlock(entry.groupStart, entry.className);
}

} // namespace

void BuildSvgSubpathFigure(SvgTarget& target, const SvgSubpath& subpath, const SvgStyle& style,
                           const SvgMatrix& ctm) {
    const SvgSegmentList& segments = subpath.segments;
    if (segments.empty()) return;
    // A true arc is made only when arcSegments covers the whole open subpath, nothing is filled
    // and the matrix keeps circles round. Otherwise the segments are drawn as a curve or polyline.
    if (subpath.arcSegments != 0 && subpath.arcSegments == static_cast<std::int64_t>(segments.size()) &&
        !subpath.closed && ctm.IsSimilarity() && style.fillNone) {
        const double determinant = ctm.a * ctm.d - ctm.b * ctm.c;
        // A mirroring matrix reverses the turning direction. The root's y flip alone has
        // determinant -1, so a sweep of 90 is passed as -90.
        const double sweep = determinant < 0 ? -subpath.arc.sweep : subpath.arc.sweep;
        if (target.CreateArc(ctm.Apply(subpath.arc.cx, subpath.arc.cy), ctm.Apply(subpath.x, subpath.y),
                             static_cast<float>(sweep)))
            target.StyleLastFigure(style, ctm, false);
        return;
    }
    bool cubic = false;
    for (const SvgSegment& segment : segments)
        if (segment.kind == 1) cubic = true;
    // One curved segment is enough to make the whole subpath a single spline, with its straight
    // segments raised to cubics.
    if (cubic) {
        std::vector<CVector> points;
        points.reserve(1 + 3 * (segments.size() + 1));
        points.push_back(ctm.Apply(subpath.x, subpath.y));
        double px = subpath.x, py = subpath.y;
        for (const SvgSegment& segment : segments) {
            if (segment.kind == 1) {
                points.push_back(ctm.Apply(segment.c1x, segment.c1y));
                points.push_back(ctm.Apply(segment.c2x, segment.c2y));
                points.push_back(ctm.Apply(segment.x, segment.y));
            } else {
                AppendSvgLineAsCubic(points, ctm, px, py, segment.x, segment.y);
            }
            px = segment.x;
            py = segment.y;
        }
        // Adds the closing side unless the last segment already ended at the start, which would
        // give a zero-length piece.
        if (subpath.closed && (std::fabs(px - subpath.x) > 1e-9 || std::fabs(py - subpath.y) > 1e-9))
            AppendSvgLineAsCubic(points, ctm, px, py, subpath.x, subpath.y);
        // The pieces share their end points, so n cubics have 3n + 1 points and need 3n + 5 knots.
        // Two pieces give 7 points and 11 knots: four of 0, three of about 0.50005 and four of
        // about 1.0001. The triple inner knots let each piece keep its own control points.
        const std::size_t n = (points.size() - 1) / 3;
        std::vector<double> knots(4, 0.0);
        knots.reserve(3 * n + 5);
        for (std::size_t i = 1; i < n; ++i) {
            const double knot = static_cast<float>(static_cast<double>(i) / static_cast<double>(n) * 1.0001);
            knots.insert(knots.end(), 3, knot);
        }
        knots.insert(knots.end(), 4, static_cast<double>(1.0001f));
        if (target.CreateSplineWithKnots(points, knots)) target.StyleLastFigure(style, ctm, subpath.closed);
        return;
    }
    std::vector<CVector> points;
    points.reserve(segments.size() + 1);
    points.push_back(ctm.Apply(subpath.x, subpath.y));
    for (const SvgSegment& segment : segments)
        points.push_back(ctm.Apply(segment.x, segment.y));
    // A path that returns to its start counts as closed even without the flag, given four points,
    // the repeated one included. Out and back, (0, 0) (10, 0) (0, 0), stays open.
    const bool closed =
        subpath.closed || (points.size() >= 4 && SvgPointsCoincide(points.front(), points.back()));
    // The closed flag already implies the last side, so the repeated start point is dropped. Two
    // remaining points are drawn as an open line.
    if (closed && points.size() > 1 && SvgPointsCoincide(points.front(), points.back())) points.pop_back();
    if (points.size() < 2) return;
    if (target.AddPolyline(points, closed && points.size() > 2))
        target.StyleLastFigure(style, ctm, closed && points.size() >= 3);
}

void BuildSvgPathFigures(SvgTarget& target, const std::vector<SvgSubpath>& subpaths, const SvgStyle& style,
                         const SvgMatrix& ctm) {
    if (style.strokeNone && style.fillNone) return;
    int closedCount = 0;
    for (const SvgSubpath& subpath : subpaths)
        if (subpath.closed && !subpath.segments.empty()) ++closedCount;
    // With a fill and at least two closed subpaths, the outlines must be filled together so that
    // inner ones can cut holes. In the other cases each subpath becomes its own figure.
    if (style.fillNone || closedCount < 2) {
        for (const SvgSubpath& subpath : subpaths)
            BuildSvgSubpathFigure(target, subpath, style, ctm);
        return;
    }
    std::vector<std::vector<CVector>> rings;
    for (const SvgSubpath& subpath : subpaths) {
        if (!subpath.closed || subpath.segments.empty()) continue;
        std::vector<CVector> points = FlattenSvgSubpath(subpath, ctm);
        if (points.size() > 1 && SvgPointsCoincide(points.front(), points.back())) points.pop_back();
        // Fewer than three distinct corners enclose no area.
        if (points.size() > 2) rings.push_back(std::move(points));
    }
    target.AddFilledRings(rings, style, ctm);
    // Open subpaths are not part of the rings and follow as separate figures, without the fill.
    const SvgStyle open = WithoutFill(style);
    for (const SvgSubpath& subpath : subpaths)
        if (!subpath.closed) BuildSvgSubpathFigure(target, subpath, open, ctm);
}

// The advance from one laid line of a text to the next, in sizes.
constexpr double kLaidLineAdvance = 1.15;

void CreateSvgText(SvgTarget& target, const SvgElementState& entry) {
    // Trimming also removes a line break at the end, so it is not counted as a line below.
    const std::string text(SvgTrim(entry.text));
    if (text.empty()) return;
    const SvgMatrix& ctm = entry.ctm;
    const double height = entry.style.fontSize * ctm.ScaleFactor();
    const CVector baseline = ctm.Apply(entry.textX, entry.textY);
    CVector point = baseline;
    // The image of the x axis gives the text's angle: under the root's flip, rotate(90) turns it
    // to (0, -1), an angle of -90 degrees. A matrix that collapses the axis gives 0.
    const CVector direction = ctm.ApplyLinear(1, 0);
    const double magnitude = std::hypot(direction.x, direction.y);
    const double angle = magnitude < 1e-6 ? 0.0 : std::atan2(direction.y, direction.x) * 180 / kPi;
    const CVector down = ctm.ApplyLinear(0, 1);
    const double length = std::hypot(down.x, down.y);
    // The point is the last line's baseline; the text is made by its frame's
    // lower-left corner. A text's first baseline lies its size below the top
    // of a frame 1.7 sizes a line high, the next ones kLaidLineAdvance apart.
    int lines = 1;
    // CR LF counts as one break, at its LF; a CR alone counts too.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    const double below = (1.7 * lines - 1 - kLaidLineAdvance * (lines - 1)) * height;
    if (length > 0) {
        point.x += down.x / length * below;
        point.y += down.y / length * below;
    }
    // A text is painted with its fill (black unless one is set).
    target.CreateText(point, baseline, text, static_cast<float>(height), entry.style.fontFamily,
                      static_cast<float>(angle), 7, entry.style.fillNone ? 0u : entry.style.fillColour);
}

int ReadSvg(SvgTarget& target, std::string_view bytes, std::string& message) {
    SvgImportContext context;
    context.target = &target;
    const int before = target.GetFigureCount();
    // Restored after the parse, because a document that breaks off inside a layer group never
    // reaches the end tag that would switch back.
    const std::string layer = target.GetCurrentLayer();
    SvgDocumentReader reader(context);
    const int result = SvgParse(bytes, reader);
    if (!layer.empty()) target.UseLayer(layer);
    if (result != 0 || !context.error.empty())
        message = "SVG: " + (context.error.empty() ? std::string("not readable") : context.error);
    if (context.skippedImages != 0)
        message += (message.empty() ? "" : "; ") + std::to_string(context.skippedImages) +
                   " image/use element(s) not imported";
    // Figures made before an error stay in the target and are counted.
    return target.GetFigureCount() - before;
}
