/*
 * Turns figures of the drawing into JSON answers for the tools that list objects, report the
 * selection and inspect one object. Each tool first has the figures' ids put in order, because
 * later calls refer to figures by them, then builds its entry from the figure's class, style,
 * layer and outline. Boxes come from a recursive walk over block parts that widens one shared set
 * of bounds. A property that does not apply, such as the box of a figure without points, is mostly
 * left out rather than sent as null. The finished array or object travels as serialized text
 * inside the tool result.
 */
#include "app/mcp/McpObjectTools.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/curves/CBezier.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/format.h"
#include "platform/rich_text.h"
#include "scripting/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// Dimensions are recognised by inheritance, so each class derived from CDim answers the same word
// whatever its own class name is. The remaining types go by exact class name: a class derived from
// one in the table but bearing another name falls through to the prefix rule.
std::string FigureTypeName(const CFigure* figure) {
    if (dynamic_cast<const CDim*>(figure)) return "dimension";
    const std::string& name = figure->GetClassNameRef();
    static const struct {
        const char* className;
        const char* type;
    } kTypes[] = {{"CLine", "line"},   {"CRectangle", "rectangle"}, {"CCercle", "circle/arc"},
                  {"CBezier", "curve"}, {"CLibS", "block"},          {"CTextCad", "text"}};
    for (const auto& entry : kTypes)
        if (name == entry.className) return entry.type;
    // Only one leading "C" goes: a class named "CCustom" would give "Custom". An empty name is
    // returned as it is.
    if (!name.empty() && name[0] == 'C') return name.substr(1);
    return name;
}

// A COLORREF keeps red in the lowest byte, so the bytes are written in the reverse of their order
// in the number: 0x00336699 becomes "#996633".
std::string ColourToHex(COLORREF colour) {
    return Format("#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {

// The deepest block nesting whose parts count, as for the selection's leaves.
constexpr int kLeafDepthLimit = 9;

// Grows the bounds to take in one point. The caller must start them inverted, minimum huge and
// maximum hugely negative, so that the first point sets all four.
void Widen(double& x0, double& y0, double& x1, double& y1, double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

// The box of the figure's outline chains: every edge with both ends lies on
// one, so the ends of the edges are the chains' points, read without
// making the chains.
bool OwnOutlineBox(const CFigure* figure, double& x0, double& y0, double& x1, double& y1) {
    bool any = false;
    for (const auto& [id, edge] : figure->GetMesh().EdgeMap()) {
        // An edge lacking an end has no position to read there, so it adds nothing and does not
        // count as outline.
        if (!edge || !edge->HasEnds()) continue;
        const CVector4& a = edge->GetStart()->m_position;
        const CVector4& b = edge->GetEnd()->m_position;
        Widen(x0, y0, x1, y1, a.x, a.y);
        Widen(x0, y0, x1, y1, b.x, b.y);
        any = true;
    }
    return any;
}

// As CollectBlockLeaves walks a figure: a block's parts down to the depth
// limit, else (or when its parts give none) the figure's own outline.
bool LeavesBox(const CFigure* figure, int depth, double& x0, double& y0, double& x1, double& y1) {
    // The figure asked for is at depth 0, so levels 0 to 8 are read and a part at depth 9 gives
    // false. That also ends the recursion for very deep nesting.
    if (figure == nullptr || depth >= kLeafDepthLimit) return false;
    if (const auto* block = dynamic_cast<const CLibS*>(figure)) {
        bool any = false;
        const int count = const_cast<CLibS*>(block)->ChildCount();
        // The |= matters: it calls LeavesBox for each part, where a short-circuiting || would stop
        // after the first part with points and leave the box too small.
        for (int i = 0; i < count; ++i)
            any |= LeavesBox(block->Child(i), depth + 1, x0, y0, x1, y1);
        if (any) return true;
    }
    return OwnOutlineBox(figure, x0, y0, x1, y1);
}

} // namespace

// The bounds start inverted and stay so when no point is found, which makes x1 >= x0 the test for
// success; a single point gives x1 == x0 and still counts. On false the outputs hold the huge
// start values, so callers must check the return before using them.
bool FigureOutlineBox(const CFigure* figure, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    LeavesBox(figure, 0, x0, y0, x1, y1);
    return x1 >= x0;
}

// Halves go up, towards positive infinity, for both signs: 0.125 gives floor(13.0) / 100 = 0.13,
// while -0.125 gives floor(-12.0) / 100 = -0.12.
double RoundHundredths(double value) {
    return std::floor(value * 100 + 0.5) / 100;
}

namespace {

JsonValue Number(double value) {
    return JsonValue::FromDouble(value);
}

JsonValue Point(double x, double y) {
    JsonValue point = JsonValue::MakeArray();
    point.Append(Number(x));
    point.Append(Number(y));
    return point;
}

// [x0, y0, x1, y1] through the rounding given; null when there are no points.
JsonValue Box(const CFigure* figure, double (*round)(double)) {
    double x0, y0, x1, y1;
    // The empty value returned here is not an array; callers test for kArray and then omit the key
    // altogether.
    if (!FigureOutlineBox(figure, x0, y0, x1, y1)) return {};
    JsonValue box = JsonValue::MakeArray();
    for (double v : {x0, y0, x1, y1})
        box.Append(Number(round(v)));
    return box;
}

double Floor(double value) {
    return std::floor(value);
}

// "none" stands for an unfilled figure, so a reader can tell it from one filled with black,
// "#000000".
std::string FillText(const CFigure* figure) {
    return figure->IsFilled() ? ColourToHex(figure->GetExportStyle().fill) : "none";
}

std::string StrokeText(const CFigure* figure) {
    return ColourToHex(figure->GetExportStyle().stroke);
}

bool IsSelected(const CDraw& drawing, const CFigure* figure) {
    return std::find(drawing.m_selection.begin(), drawing.m_selection.end(), figure) != drawing.m_selection.end();
}

// The surface flag and mesh counts of a curve that is a surface.
bool SurfaceInfo(CFigure* figure, int& vertices, int& edges) {
    auto* curve = dynamic_cast<CBezier*>(figure);
    if (!curve) return false;
    std::uint8_t surface = 0;
    curve->GetSurfaceInfo(vertices, edges, surface);
    return surface != 0;
}

// Builds one figure's entry for list_objects. The name, box, value, mesh counts and parts appear
// only for figures that have them, so a reader must expect missing keys.
JsonValue ListEntry(CDraw& drawing, CFigure* figure, bool withParts) {
    JsonValue object = JsonValue::MakeObject();
    object.Set("id", JsonValue::FromString(CStringToUtf8(figure->GetId())));
    object.Set("type", JsonValue::FromString(CStringToUtf8(FigureTypeName(figure))));
    const std::string name = figure->GetName();
    if (!name.empty()) object.Set("name", JsonValue::FromString(CStringToUtf8(name)));
    object.Set("layer", JsonValue::FromString(CStringToUtf8(figure->GetLayerRef().name)));
    JsonValue box = Box(figure, RoundHundredths);
    if (box.type == JsonValue::kArray) object.Set("box", box);
    object.Set("stroke", JsonValue::FromString(StrokeText(figure)));
    object.Set("fill", JsonValue::FromString(FillText(figure)));
    object.Set("line_width", JsonValue::FromInt(figure->GetPenWidth()));
    if (auto* dimension = dynamic_cast<CDim*>(figure)) object.Set("value", Number(dimension->MeasuredValue()));
    int vertices = 0, edges = 0;
    if (SurfaceInfo(figure, vertices, edges)) {
        object.Set("surface", JsonValue::FromBool(true));
        object.Set("mesh_vertices", JsonValue::FromInt(vertices));
        object.Set("mesh_edges", JsonValue::FromInt(edges));
    }
    if (withParts)
        if (auto* block = dynamic_cast<CLibS*>(figure)) {
            JsonValue parts = JsonValue::MakeArray();
            // At most the first 40 parts are described, and only one level down: a block within
            // the block appears as a single entry. Null children are skipped, so the array can be
            // shorter than the count.
            const int count = std::min(block->ChildCount(), 40);
            for (int i = 0; i < count; ++i) {
                const CFigure* part = block->Child(i);
                if (!part) continue;
                JsonValue entry = JsonValue::MakeObject();
                // Parts carry the raw class name, such as "CLine", where the figure itself carries
                // the translated "line".
                entry.Set("type", JsonValue::FromString(CStringToUtf8(part->GetClassNameRef())));
                entry.Set("filled", JsonValue::FromBool(part->IsFilled() != 0));
                // The fill colour is given even for an unfilled part; "filled" tells whether it
                // applies.
                entry.Set("fill", JsonValue::FromString(ColourToHex(part->GetExportStyle().fill)));
                JsonValue partBox = Box(part, Floor);
                if (partBox.type == JsonValue::kArray) entry.Set("box", partBox);
                parts.Append(entry);
            }
            object.Set("parts", parts);
        }
    object.Set("selected", JsonValue::FromBool(IsSelected(drawing, figure)));
    return object;
}

// Serves both listing tools in one pass over the drawing. The selection therefore comes out in
// drawing order, not in the order in which figures were selected, and with nothing but the id for
// each.
void ListObjects(McpToolContext& context, JsonValue& result, const JsonValue& arguments, bool selectionOnly) {
    CDraw& drawing = *context.drawing;
    // Must come before an id is read: figures without an id, or sharing one, get their own here,
    // and the ids sent out can then be handed to get_object.
    EnsureFigureIds(drawing);
    const bool withParts = arguments.Has("parts");
    // Selection lookups by set: a linear scan per figure is quadratic in a
    // drawing with many selected figures.
    std::unordered_set<const CFigure*> selected(drawing.m_selection.begin(), drawing.m_selection.end());
    JsonValue list = JsonValue::MakeArray();
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        CFigure* figure = drawing.GetFigure(i);
        if (selectionOnly) {
            if (!selected.count(figure)) continue;
            JsonValue entry = JsonValue::MakeObject();
            entry.Set("id", JsonValue::FromString(CStringToUtf8(figure->GetId())));
            list.Append(entry);
            continue;
        }
        list.Append(ListEntry(drawing, figure, withParts));
    }
    McpTextResult(result, list.Serialize(), false);
}

void RunListObjects(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    ListObjects(context, result, arguments, false);
}

void RunGetSelection(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    ListObjects(context, result, arguments, true);
}

// The default takes in the broad nib and also any kind number not known here, so StrokeEntry has
// to treat unknown kinds as nibs too.
const char* StrokeKindName(int kind) {
    switch (kind) {
    case StrokeRecipeData::kTip: return "tip";
    case StrokeRecipeData::kWidthList: return "widths";
    case StrokeRecipeData::kConstantWidth: return "line";
    default: return "nib";
    }
}

JsonValue StrokeEntry(const StrokeRecipeData& recipe, bool editingPath) {
    JsonValue stroke = JsonValue::MakeObject();
    stroke.Set("kind", JsonValue::FromText(StrokeKindName(recipe.kind)));
    JsonValue path = JsonValue::MakeArray();
    for (const PointD& p : recipe.path)
        path.Append(Point(p.x, p.y));
    stroke.Set("path_bezier_points", path);
    // Kinds outside 0 to 3 join the broad nib, in step with the name StrokeKindName gives them: a
    // kind of 7 is reported as "nib" with all four nib numbers. A width list matches no branch and
    // is told by its kind and path alone.
    if (recipe.kind == StrokeRecipeData::kBroadNib || recipe.kind < 0 || recipe.kind > 3) {
        stroke.Set("width", Number(recipe.width));
        stroke.Set("angle", Number(recipe.angle));
        stroke.Set("hairline", Number(recipe.hairline));
        stroke.Set("taper", Number(recipe.taper));
    } else if (recipe.kind == StrokeRecipeData::kConstantWidth) {
        stroke.Set("width", Number(recipe.constantWidth));
    } else if (recipe.kind == StrokeRecipeData::kTip) {
        stroke.Set("turn", JsonValue::FromBool(recipe.turn));
    }
    stroke.Set("editing_path", JsonValue::FromBool(editingPath));
    return stroke;
}

JsonValue OutlineEntry(const CFigure* figure) {
    JsonValue outline = JsonValue::MakeArray();
    for (const OutlinePoints& loop : figure->GetOutlinePolylines()) {
        const std::size_t n = loop.size();
        // Thins long loops to at most 200 points. With n = 200 the step is 1 and all are kept; n =
        // 201 gives step 2 and 101 points; n = 1000 gives step 6 and 167 points. Adding 1 after
        // the integer division is what keeps the count within the limit.
        const std::size_t step = n <= 200 ? 1 : n / 200 + 1;
        JsonValue points = JsonValue::MakeArray();
        for (std::size_t i = 0; i < n; i += step)
            points.Append(Point(RoundHundredths(loop[i].x), RoundHundredths(loop[i].y)));
        outline.Append(points);
    }
    return outline;
}

// Tells one figure in full, including its outline points, where ListEntry stays brief. An id that
// matches no figure ends in an error answer that repeats the id.
void RunGetObject(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    CDraw& drawing = *context.drawing;
    EnsureFigureIds(drawing);
    const std::string id = Utf8ToCString(arguments.GetString("id", ""));
    CFigure* figure = FindFigureById(drawing, id);
    if (!figure) {
        McpTextResult(result, "No object with id " + CStringToUtf8(id), true);
        return;
    }
    JsonValue object = JsonValue::MakeObject();
    object.Set("id", JsonValue::FromString(CStringToUtf8(figure->GetId())));
    object.Set("type", JsonValue::FromString(CStringToUtf8(FigureTypeName(figure))));
    JsonValue box = Box(figure, RoundHundredths);
    if (box.type == JsonValue::kArray) object.Set("box", box);
    object.Set("layer", JsonValue::FromString(CStringToUtf8(figure->GetLayerRef().name)));
    StrokeRecipeData recipe;
    // "stroke" has two shapes: an object with kind, path and widths when the drawing finds a
    // stroke recipe for the figure, else the plain colour string. Readers must check which one
    // they got.
    if (drawing.GetFigureStroke(figure, recipe))
        object.Set("stroke", StrokeEntry(recipe, figure->GetStrokeRecipe().trusted));
    else
        object.Set("stroke", JsonValue::FromString(StrokeText(figure)));
    object.Set("fill", JsonValue::FromString(FillText(figure)));
    object.Set("line_width", JsonValue::FromInt(figure->GetPenWidth()));
    object.Set("hidden", JsonValue::FromBool(figure->IsHidden()));
    object.Set("locked", JsonValue::FromBool(figure->IsLocked()));
    if (auto* text = dynamic_cast<CTextCad*>(figure)) {
        std::string content;
        CharFormat format;
        text->GetExportContent(content, format);
        object.Set("text", JsonValue::FromString(CStringToUtf8(content)));
        std::string face;
        int height = 0, effects = 0, alignment = 0;
        // The font keys are added only when the format can be read; the text content is reported
        // either way.
        if (text->QueryFormat(face, &height, &effects, &alignment)) {
            object.Set("font", JsonValue::FromString(CStringToUtf8(face)));
            // Bit 0 of effects is bold and bit 1 italic, so a value of 3 sets both.
            object.Set("bold", JsonValue::FromBool((effects & 1) != 0));
            object.Set("italic", JsonValue::FromBool((effects & 2) != 0));
        }
    }
    if (auto* dimension = dynamic_cast<CDim*>(figure)) object.Set("value", Number(dimension->MeasuredValue()));
    object.Set("outline", OutlineEntry(figure));
    McpTextResult(result, object.Serialize(), false);
}

} // namespace

// Appends to the shared table without clearing it, since McpToolBlocks passes one vector through
// all the families.
void AddObjectToolBlocks(std::vector<McpToolBlock>& blocks) {
    blocks.push_back({"list_objects", RunListObjects});
    blocks.push_back({"get_selection", RunGetSelection});
    blocks.push_back({"get_object", RunGetObject});
}
