// The MCP tools that act on existing objects: run_command, select,
// delete_objects, set_properties, undo, redo and set_dimension_value.

#include "app/mcp/McpObjectTools.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/rich_text.h"
#include "scripting/CParser.h"
#include "ui/CModernCommandBar.h"
#include "view/CCadView.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace {

// An empty list gives an empty text, so callers append the result without testing for it first.
std::string NotFound(const std::string& missing) {
    return missing.empty() ? std::string() : "; not found: " + CStringToUtf8(missing);
}

// Each figure once, in the order first named.
std::vector<CFigure*> Distinct(const std::vector<CFigure*>& figures) {
    // Ids a, b, a come out as a, b. The set only answers whether a pointer was seen before, since
    // its own order is arbitrary; the vector keeps the order. The size of this vector is the
    // number that select and delete_objects report.
    std::vector<CFigure*> out;
    std::unordered_set<CFigure*> seen;
    for (CFigure* figure : figures)
        if (seen.insert(figure).second) out.push_back(figure);
    return out;
}

// Runs one typed command line and returns its answer text, or "done" when the command said
// nothing. The line is trimmed first, so one made of blanks alone is refused like a missing one.
void RunCommandLine(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::string line = McpTrim(Utf8ToCString(arguments.GetString("line", "")));
    if (line.empty()) {
        McpTextResult(result, "Give a command line.", true);
        return;
    }
    const int before = context.drawing->GetFigureCount();
    std::string answer;
    // With a command bar present the line goes through the bar; without one the document's parser
    // executes it directly. Both leave their reply in answer.
    if (CModernCommandBar* bar = context.frame->ModernCommandBar()) {
        answer = bar->RunLine(line);
    } else {
        context.doc->Parser().Execute(line, answer);
    }
    McpRedrawView(context.view, context.drawing);
    const int after = context.drawing->GetFigureCount();
    McpTextResult(result,
                  (answer.empty() ? std::string("done") : CStringToUtf8(answer)) +
                      Format("\n(%d object(s) before, %d now)", before, after),
                  false);
}

// Replaces the selection with the named figures. It counts as an error only when ids were given
// and none was found: two known ids and one unknown succeed, with the unknown one named in the
// text. An empty list with nothing missing reports "0 selected" as a success.
void RunSelect(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::vector<CFigure*> figures = Distinct(ReadFigureIds(*context.drawing, arguments, false, context.missing));
    McpSelectExactly(context, figures);
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, Format("%d selected", int(figures.size())) + NotFound(context.missing),
                  figures.empty() && !context.missing.empty());
}

void RunDeleteObjects(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::vector<CFigure*> figures = Distinct(ReadFigureIds(*context.drawing, arguments, false, context.missing));
    if (figures.empty()) {
        McpTextResult(result, "Nothing to delete" + NotFound(context.missing), true);
        return;
    }
    // The delete command takes no list and works on the selection, so the figures have to be
    // selected before it runs.
    McpSelectExactly(context, figures);
    Commands().Run(kIdEditDelete);
    McpRedrawView(context.view, context.drawing);
    // Only the size of the vector is read here. After the delete command its pointers must not be
    // followed.
    McpTextResult(result, Format("%d deleted", int(figures.size())), false);
}

// True only for a JSON true. An absent key, the text "true" or the number 1 all give false, so
// callers test Has first to tell "switch off" from "leave alone".
bool Flag(const JsonValue& arguments, const char* key) {
    const JsonValue* member = arguments.Find(key);
    return member && member->type == JsonValue::kBool && member->boolValue;
}

// The line-style command of a name, 0 for none.
unsigned LineStyleCommand(const std::string& style) {
    // The caller takes 0 as "no such style", so a command added to this table must have an id
    // other than 0.
    static const struct {
        const char* name;
        unsigned id;
    } kStyles[] = {{"solid", kIdStyleSolid},
                   {"dot", kIdStyleDot},
                   {"dash", kIdStyleDash},
                   {"dash_dot", kIdStyleDashDot},
                   {"dash_dot_dot", kIdStyleDashDotDot}};
    for (const auto& entry : kStyles)
        if (style == entry.name) return entry.id;
    return 0;
}

// Applies each property whose key is present and leaves the others alone. The figures are selected
// first because most steps below act on the selection, while hidden, locked and the text keys walk
// the figure list itself. Each step adds a word to the answer, in the order of the code, so the
// caller can read what was handled.
void RunSetProperties(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    CDraw& drawing = *context.drawing;
    const std::vector<CFigure*> figures = Distinct(ReadFigureIds(drawing, arguments, true, context.missing));
    if (figures.empty()) {
        McpTextResult(result, "Nothing to change (no ids, nothing selected)" + NotFound(context.missing), true);
        return;
    }
    McpSelectExactly(context, figures);
    std::string words;
    auto word = [&words](const char* text) { (words += text) += ' '; };

    // A side that is not given falls back to its present length. For a selection of 100 by 50, a
    // width of 200 alone asks for 200 by 50, so the proportions are not kept.
    if (arguments.Has("width") || arguments.Has("height")) {
        double minX, minY, maxX, maxY;
        if (drawing.SelectionBounds(minX, minY, maxX, maxY))
            drawing.ResizeSelection(McpNumber(arguments, "width", maxX - minX), McpNumber(arguments, "height", maxY - minY));
        word("size");
    }
    // The bounds are read afresh, since the resize above may have changed them. x and y name the
    // minimum corner, while MoveSelection takes a distance: with minX at 4, an x of 10 moves by 6,
    // and an absent y moves by 0.
    if (arguments.Has("x") || arguments.Has("y")) {
        double minX, minY, maxX, maxY;
        if (drawing.SelectionBounds(minX, minY, maxX, maxY))
            drawing.MoveSelection(McpNumber(arguments, "x", minX) - minX, McpNumber(arguments, "y", minY) - minY);
        word("position");
    }
    if (arguments.Has("line_width")) {
        // Adding a half and truncating rounds positive widths to the nearest whole: 2.4 becomes 2
        // and 2.6 becomes 3. The range test has to come before the cast, because converting a
        // double beyond the int range is undefined.
        const double w = McpNumber(arguments, "line_width", 0) + 0.5;
        // Beyond the int range counts as absent: no width changes.
        if (std::fabs(w) < 1e9) drawing.SetSelectionLineWidth(int(std::trunc(w)));
        word("line width");
    }
    if (arguments.Has("layer"))
        word(drawing.MoveSelectionToLayer(Utf8ToCString(arguments.GetString("layer", ""))) ? "layer"
                                                                                             : "(no such layer)");
    // A name is meant for one figure; with several the key is passed over and adds no word to the
    // answer.
    if (arguments.Has("name") && figures.size() == 1) {
        // The name has no undo of its own: a snapshot first, so undo takes
        // back this change and not an earlier one.
        drawing.PushMementosOf(figures);
        // The setter takes all four fields together, so author, description and cost are read back
        // and handed in unchanged; otherwise setting the name would overwrite them.
        const FigureNameSet record = drawing.GetSelectionProperties();
        drawing.SetSelectionProperties(record.author, record.description,
                                       Utf8ToCString(arguments.GetString("name", "")), record.cost);
        context.doc->SetModifiedFlag(true);
        word("name");
    }
    COLORREF stroke = 0, fill = 0;
    // A colour that does not parse is treated like an absent key. The zero start values, which
    // would mean black, are therefore never applied by themselves.
    const bool strokeParsed = arguments.Has("stroke") && McpParseColour(arguments.GetString("stroke", ""), stroke);
    const bool fillParsed = arguments.Has("fill") && McpParseColour(arguments.GetString("fill", ""), fill);
    if (strokeParsed || fillParsed) {
        std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
        if (strokeParsed) {
            drawing.SetSelectionColour(dc.get(), false, stroke);
            word("stroke");
        }
        if (fillParsed) {
            drawing.SetSelectionColour(dc.get(), true, fill);
            word("fill");
        }
        context.doc->SetModifiedFlag(true);
        context.view->InvalidateAll();
    }
    if (arguments.Has("line_style")) {
        // The snapshot must precede the command, so that it holds the old style. An unknown name
        // gives 0 and takes the else branch without touching the drawing.
        if (const unsigned id = LineStyleCommand(arguments.GetString("line_style", ""))) {
            drawing.PushMementosOf(figures);
            Commands().Run(id);
            context.doc->SetModifiedFlag(true);
            word("line style");
        } else {
            word("(unknown line style)");
        }
    }
    if (arguments.Has("opacity")) {
        drawing.SetSelectionOpacity(McpNumber(arguments, "opacity", 0));
        word("opacity");
    }
    if (arguments.Has("hidden")) {
        const bool hidden = Flag(arguments, "hidden");
        for (CFigure* figure : figures)
            drawing.SetFigureHidden(figure, hidden);
        word("hidden");
    }
    if (arguments.Has("locked")) {
        const bool locked = Flag(arguments, "locked");
        for (CFigure* figure : figures)
            drawing.SetFigureLocked(figure, locked);
        word("locked");
    }
    const bool textKeys = arguments.Has("font") || arguments.Has("text_height") || arguments.Has("bold") ||
                          arguments.Has("italic") || arguments.Has("align");
    if (textKeys) {
        // Other kinds of figure are dropped here, and the static_cast in the loop below relies on
        // this filter.
        std::vector<CFigure*> texts;
        for (CFigure* figure : figures)
            if (dynamic_cast<CTextCad*>(figure)) texts.push_back(figure);
        drawing.PushMementosOf(texts);
        std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
        for (CFigure* figure : texts) {
            auto* text = static_cast<CTextCad*>(figure);
            if (arguments.Has("font")) text->SetFaceName(dc.get(), Utf8ToCString(arguments.GetString("font", "")));
            CharFormat format;
            if (arguments.Has("text_height")) {
                format.dwMask |= CFM_SIZE;
                format.yHeight = McpFontHeight(McpNumber(arguments, "text_height", 0));
            }
            if (arguments.Has("bold")) {
                // The mask says which attributes the format speaks for, and the effects give their
                // state. Mask set with the effect left clear therefore means "remove bold";
                // without the mask bit, bold would stay as it is. Italic works the same way.
                format.dwMask |= CFM_BOLD;
                if (Flag(arguments, "bold")) format.dwEffects |= CFE_BOLD;
            }
            if (arguments.Has("italic")) {
                format.dwMask |= CFM_ITALIC;
                if (Flag(arguments, "italic")) format.dwEffects |= CFE_ITALIC;
            }
            if (format.dwMask != 0) text->ApplyCharFormat(dc.get(), format);
            if (arguments.Has("align")) {
                const std::string align = arguments.GetString("align", "");
                // Everything other than "center" and "right" ends as 1, an unknown word included.
                text->SetParagraphAlignment(dc.get(), align == "center" ? 3 : align == "right" ? 2 : 1);
            }
        }
        if (!texts.empty()) context.doc->SetModifiedFlag(true);
        word(texts.empty() ? "(no text selected)" : "text");
    }
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "changed: " + (words.empty() ? std::string("nothing") : words) + NotFound(context.missing),
                  false);
}

void RunUndo(McpToolContext& context, JsonValue& result, const JsonValue&) {
    // A zoom to fit after the last edit is the step taken back: it recorded the camera.
    CDraw* drawing = context.drawing;
    // Camera steps are taken back directly on the drawing, edits by the undo command. Since the
    // first path bypasses the command, the matrices are rebuilt and the drawing is marked dirty
    // here.
    if (drawing != nullptr && drawing->CameraStepIsNewest()) {
        drawing->UndoCameraStep(true);
        drawing->m_camera.RebuildViewMatrices();
        drawing->m_dirty = true;
    } else {
        Commands().Run(kIdEditUndo);
    }
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "done", false);
}

void RunRedo(McpToolContext& context, JsonValue& result, const JsonValue&) {
    Commands().Run(kIdEditRedo);
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "done", false);
}

void RunSetDimensionValue(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const JsonValue* id = arguments.Find("id");
    // Only a string is accepted as an id. A null pointer also fails the dynamic_cast below, so
    // that one test covers a missing id, one of the wrong type and a figure that is no dimension.
    CFigure* figure = id && id->type == JsonValue::kString
                          ? FindFigureById(*context.drawing, Utf8ToCString(id->text))
                          : nullptr;
    if (!dynamic_cast<CDim*>(figure)) {
        McpTextResult(result, "No dimension with that id.", true);
        return;
    }
    const bool changed = context.drawing->SetDimensionValue(figure, McpNumber(arguments, "value", 0));
    McpRedrawView(context.view, context.drawing);
    if (changed)
        McpTextResult(result, "done", false);
    else
        McpTextResult(result, "This dimension is not tied to a shape it can change.", true);
}

} // namespace

// The test for npos must come before substr, which throws when its start lies past the end. For "
// ab " first is 2 and the last kept position is 3, giving a length of 2.
std::string McpTrim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Makes the given figures the selection, using a drawing context that lives for this call only.
// Tools whose next step acts on the selection call this first.
void McpSelectExactly(McpToolContext& context, const std::vector<CFigure*>& figures) {
    std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
    context.drawing->SelectFigures(figures, dc.get());
}

// The default applies only to an absent key. A key that is present but not a boolean gives false
// even when the default is true.
bool McpBool(const JsonValue& arguments, const char* key, bool absent) {
    const JsonValue* member = arguments.Find(key);
    if (!member) return absent;
    return member->type == JsonValue::kBool && member->boolValue;
}

// Replaces NaN and infinity by the fallback, so callers can do arithmetic on the value. The
// fallback itself is returned unchecked, and large finite values pass, so range limits stay with
// the caller.
double McpNumber(const JsonValue& arguments, const char* key, double fallback) {
    const double value = arguments.GetNumber(key, fallback);
    return std::isfinite(value) ? value : fallback;
}

// Reads RRGGBB with or without a leading '#'. A text of another length returns false and leaves
// colour as it was.
bool McpParseColour(const std::string& text, COLORREF& colour) {
    std::string digits = text;
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    if (digits.size() != 6) return false;
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
    // COLORREF keeps red in the lowest byte, the reverse of the text. For "#FF8000", FF moves to
    // the bottom, 80 stays in the middle and 00 goes to the top, giving 0x0080FF.
    colour = COLORREF(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
    return true;
}

// Turns a height in drawing units into a font height by measuring how many pixels 100 units along
// x cover. The result thus follows the current projection: at 0.5 pixels a unit, a value of 30
// gives 30 * 0.5 * 10 = 150.
int McpFontHeight(double value) {
    const CPoint a = CVector(0, 0, 0, 1).ToScreenPoint();
    const CPoint b = CVector(100, 0, 0, 1).ToScreenPoint();
    double scale = std::hypot(double(b.x - a.x), double(b.y - a.y)) / 100;
    // Both points can fall on the same pixel, which makes the scale 0 and would flatten every
    // height to the minimum. The negated comparison would also catch NaN.
    if (!(scale > 0)) scale = 0.44;
    const double height = value * scale * 10 + 0.5;
    // Not finite or beyond the int range: the smallest height.
    if (!(std::fabs(height) < 1e9)) return 20;
    // The floor of 20 also takes in zero and negative values.
    return std::max(20, int(std::trunc(height)));
}

// Ties each tool name to its handler. The handlers share one signature, so a new tool needs only a
// function of that form and a line here.
void AddEditToolBlocks(std::vector<McpToolBlock>& blocks) {
    blocks.push_back({"run_command", RunCommandLine});
    blocks.push_back({"select", RunSelect});
    blocks.push_back({"set_properties", RunSetProperties});
    blocks.push_back({"delete_objects", RunDeleteObjects});
    blocks.push_back({"set_dimension_value", RunSetDimensionValue});
    blocks.push_back({"undo", RunUndo});
    blocks.push_back({"redo", RunRedo});
}
