// The MCP tools that add content: list_library, place_block, add_text and
// add_stroke.

#include "app/mcp/McpObjectTools.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "figures/text/CTextCad.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/PointPath.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/gdi/CDC.h"
#include "platform/rich_text.h"
#include "ui/CLibdialog.h"
#include "view/CCadView.h"

#include <cmath>

namespace {

// Null when the frame has no library bar.
const LibraryTreeControl* LibraryTree(const McpToolContext& context) {
    CLibdialog* bar = context.frame->LibraryBar();
    return bar ? bar->Tree() : nullptr;
}

// The answer is a JSON array sent as text, such as [{"library":"A","blocks":["B","C"]}]. A library
// without items keeps its entry, with an empty blocks array.
void RunListLibrary(McpToolContext& context, JsonValue& result, const JsonValue&) {
    JsonValue list = JsonValue::MakeArray();
    for (const LibraryListing& library : ListLibraries(LibraryTree(context))) {
        JsonValue entry = JsonValue::MakeObject();
        entry.Set("library", JsonValue::FromString(CStringToUtf8(library.name)));
        JsonValue blocks = JsonValue::MakeArray();
        for (const std::string& item : library.items)
            blocks.Append(JsonValue::FromString(CStringToUtf8(item)));
        entry.Set("blocks", blocks);
        list.Append(entry);
    }
    McpTextResult(result, list.Serialize(), false);
}

void RunPlaceBlock(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    // Success is judged by the figure count: 12 before and 13 after means placed, and an unchanged
    // count is reported as an unknown block.
    const int before = context.drawing->GetFigureCount();
    {
        // The device context lives only inside these braces, so it is gone before the view is
        // redrawn.
        std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
        const CVector point(McpNumber(arguments, "x", 0), McpNumber(arguments, "y", 0), 0, 1);
        context.drawing->InsertBlock(dc.get(), Utf8ToCString(arguments.GetString("library", "")),
                                     Utf8ToCString(arguments.GetString("block", "")), point);
    }
    McpRedrawView(context.view, context.drawing);
    if (context.drawing->GetFigureCount() > before)
        McpTextResult(result, "placed", false);
    else
        McpTextResult(result, "No such block (see list_library).", true);
}

void RunAddText(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::string text = Utf8ToCString(arguments.GetString("text", ""));
    if (text.empty()) {
        McpTextResult(result, "Give the text.", true);
        return;
    }
    const double x = McpNumber(arguments, "x", 0), y = McpNumber(arguments, "y", 0);
    const double width = McpNumber(arguments, "width", 1000), height = McpNumber(arguments, "height", 300);
    auto figure = std::make_unique<CTextCad>();
    // The box as a drag of the text tool makes it: (x, y) its lower left.
    figure->OnCreateButtonDown(CVector(x, y + height, 0, 1));
    // With x 100, y 50, width 1000 and height 300 the drag runs from (100, 350) to (1100, 50).
    figure->OnCreateButtonUp(CVector(x + width, y, 0, 1));
    figure->UpdateFrame();
    // Kept because release gives up the pointer in the next step; text and size are set only after
    // the drawing has accepted the figure.
    CTextCad* added = figure.get();
    if (!context.drawing->AddFigure(figure.release())) {
        McpTextResult(result, "Give the text.", true);
        return;
    }
    {
        std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
        added->SetText(dc.get(), text, 0);
        if (arguments.Has("size")) {
            CharFormat format;
            // The mask names the size alone, so the other fields of the format are not applied.
            // Without a size argument this step is skipped.
            format.dwMask = CFM_SIZE;
            format.yHeight = McpFontHeight(McpNumber(arguments, "size", 0));
            added->ApplyCharFormat(dc.get(), format);
        }
    }
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "added", false);
}

// The numbers of an array member in pairs; an odd last one is left out.
std::vector<PointD> PointPairs(const JsonValue* member) {
    // A missing member or one that is not an array gives an empty list, which the two-point
    // minimum of add_stroke then refuses. The numbers 0, 0, 10, 5, 7 give (0, 0) and (10, 5).
    std::vector<PointD> points;
    if (!member || member->type != JsonValue::kArray) return points;
    const std::vector<JsonValue>& items = member->items;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        points.push_back({items[i].number, items[i + 1].number});
    return points;
}

// One NaN or infinity in either coordinate refuses the whole list; an empty list passes, so the
// number of points has to be checked separately.
bool AllFinite(const std::vector<PointD>& points) {
    for (const PointD& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// Fills a local recipe in three steps: the path, one kind of pen, the colour. The drawing is
// touched only after all of them, so an argument error leaves it as it was. A usable tip wins over
// widths, and widths over the broad nib.
void RunAddStroke(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    static const char* kPointsError = "points: two points at least, flat [x0, y0, x1, y1, ...]";
    const std::vector<PointD> points = PointPairs(arguments.Find("points"));
    if (points.size() < 2 || !AllFinite(points)) {
        McpTextResult(result, kPointsError, true);
        return;
    }
    // Only the sign of the number counts: 1 and 20 give the same curve, 0 or less gives straight
    // segments, and a missing value counts as 8, which is smooth.
    const bool smooth = McpNumber(arguments, "smooth", 8) > 0;
    StrokeRecipeData recipe;
    recipe.path = smooth ? CatmullRomToBezier(points) : PolylineToBezier(points);

    const JsonValue* tip = arguments.Find("tip");
    const JsonValue* widths = arguments.Find("widths");
    // Six numbers are three points, the fewest that can enclose an area. A shorter tip is no
    // error: the choice falls to widths or the nib.
    if (tip && tip->type == JsonValue::kArray && tip->items.size() >= 6) {
        const std::vector<PointD> tipPoints = PointPairs(tip);
        if (!AllFinite(tipPoints)) {
            McpTextResult(result, kPointsError, true);
            return;
        }
        recipe.kind = StrokeRecipeData::kTip;
        recipe.tip = SamplePathAroundCentre(tipPoints, 96);
        const JsonValue* turn = arguments.Find("turn");
        // Only a JSON true turns this on; a number or a string leaves it false.
        recipe.turn = turn && turn->type == JsonValue::kBool && turn->boolValue;
        recipe.tipTaper = McpNumber(arguments, "taper", 0);
    } else if (widths && widths->type == JsonValue::kArray && !widths->items.empty()) {
        // A single width is enough to choose this kind. A value that is not finite ends the call,
        // and the partly filled recipe goes with it.
        recipe.kind = StrokeRecipeData::kWidthList;
        for (const JsonValue& item : widths->items) {
            if (!std::isfinite(item.number)) {
                McpTextResult(result, kPointsError, true);
                return;
            }
            recipe.widths.push_back(item.number);
        }
    } else {
        recipe.kind = StrokeRecipeData::kBroadNib;
        // The recipe's own initial values serve as the defaults, so an argument left out keeps
        // what the recipe was constructed with.
        recipe.width = McpNumber(arguments, "width", recipe.width);
        recipe.angle = McpNumber(arguments, "angle", recipe.angle);
        recipe.hairline = McpNumber(arguments, "hairline", recipe.hairline);
        recipe.taper = McpNumber(arguments, "taper", recipe.taper);
    }

    COLORREF colour = 0xFFFFFFFFu; // none: the layer's colours
    // A missing colour keeps the value for none, while one that is given must parse or the call
    // ends here.
    if (arguments.Has("color") && !McpParseColour(arguments.GetString("color", ""), colour)) {
        McpTextResult(result, "color: #rrggbb", true);
        return;
    }
    CFigure* figure = context.drawing->AddStrokeFigure(recipe, colour);
    if (!figure) {
        McpTextResult(result, "No shape (the points are too close together?)", true);
        return;
    }
    // Reached only once a figure exists, so a failed call does not mark the document as modified.
    context.doc->SetModifiedFlag(true);
    McpRedrawView(context.view, context.drawing);
    // The answer is the new figure's id, where place_block and add_text answer with a fixed word.
    McpTextResult(result, CStringToUtf8(figure->GetId()), false);
}

} // namespace

// Appends to the list and keeps what is already there. The handlers are local to the unnamed
// namespace, so these entries are how they are reached from outside.
void AddContentToolBlocks(std::vector<McpToolBlock>& blocks) {
    blocks.push_back({"list_library", RunListLibrary});
    blocks.push_back({"place_block", RunPlaceBlock});
    blocks.push_back({"add_text", RunAddText});
    blocks.push_back({"add_stroke", RunAddStroke});
}
