/*
 * Takes a tool call from the host, finds the tool's block by name, runs it against the open
 * drawing and hands back a text result. A call enters through McpRunToolOnUiThread, which turns
 * away a call arriving while another runs and turns exceptions into error answers; McpRunTool then
 * gathers the context and wraps the tool's work into one undo step. The file also keeps the figure
 * ids by which tools name objects, and these must be made unique before a lookup can be relied on.
 * The running flag and the id counter are shared by the whole process.
 */
#include "app/mcp/McpToolRunner.h"

#include "app/dialog_answer_widgets.h"
#include "app/mcp/McpInterfaceTools.h"
#include "app/mcp/McpObjectTools.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/format.h"
#include "scripting/McpServer.h"
#include "view/CCadView.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
// The next number to try for an "o<number>" id. It is not tied to a drawing, so EnsureFigureIds
// still checks each candidate against the ids already borne.
int g_idCounter = 1;
bool g_toolRunning = false;
} // namespace

// Built on the first call and kept for the life of the program. The lookup takes the first block
// with a matching name, so on a duplicate the family added earlier would win.
const std::vector<McpToolBlock>& McpToolBlocks() {
    static const std::vector<McpToolBlock> blocks = [] {
        std::vector<McpToolBlock> all;
        AddEditToolBlocks(all);
        AddObjectToolBlocks(all);
        AddContentToolBlocks(all);
        AddInterfaceToolBlocks(all);
        AddLayerToolBlocks(all);
        return all;
    }();
    return blocks;
}

bool McpToolRunning() {
    return g_toolRunning;
}

McpToolRunScope::McpToolRunScope() : m_was(g_toolRunning) {
    g_toolRunning = true;
}

// Sets back the value found rather than false, so an inner scope that ends does not clear the flag
// for an outer one still running.
McpToolRunScope::~McpToolRunScope() {
    g_toolRunning = m_was;
}

void ResetMcpIdCounter() {
    g_idCounter = 1;
    g_toolRunning = false;
}

// Replaces whatever result held, so a later answer wins over an earlier one. "isError" is added
// only for errors; its absence means success. The text is stored as given, so callers convert
// drawing strings to UTF-8 first.
JsonValue& McpTextResult(JsonValue& result, const std::string& text, bool isError) {
    result = JsonValue::MakeObject();
    JsonValue item = JsonValue::MakeObject();
    item.Set("type", JsonValue::FromText("text"));
    item.Set("text", JsonValue::FromString(text));
    JsonValue content = JsonValue::MakeArray();
    content.Append(item);
    result.Set("content", content);
    if (isError) result.Set("isError", JsonValue::FromBool(true));
    return result;
}

void McpRunToolOnUiThread(McpToolHost* target, McpToolCall& call) {
    // A tool may pump messages while it works, as delete_layer does, so another call could come in
    // halfway through. It is refused, not queued, and the caller has to try again.
    if (g_toolRunning) {
        McpTextResult(call.result, "OrvoCAD is busy with another tool call; try again.", true);
        return;
    }
    McpToolRunScope running;
    try {
        // The tool fills a local value that is moved out only when it returns, so an exception
        // never leaves a half-built answer in the call.
        JsonValue result;
        McpRunTool(target, result, call.toolName, call.arguments);
        call.result = std::move(result);
    } catch (...) {
        McpTextResult(call.result, "OrvoCAD hit an error running this tool.", true);
    }
}

JsonValue& McpRunTool(McpToolHost* target, JsonValue& result, const std::string& name,
                      const JsonValue& arguments) {
    McpToolContext context;
    // A null host, or one that is not the main frame, gives a null frame here and ends in the same
    // "No drawing is open." answer as a missing view or document.
    context.frame = dynamic_cast<CMainFrame*>(target);
    if (context.frame) {
        context.view = context.frame->View();
        context.doc = context.frame->Document();
    }
    if (context.doc) context.drawing = context.doc->Drawing();
    if (!context.frame || !context.view || !context.doc || !context.drawing)
        return McpTextResult(result, "No drawing is open.", true);
    for (const McpToolBlock& block : McpToolBlocks()) {
        if (name == block.name) {
            // One call, one undo step: whatever entries the tool pushed are
            // bound so that one Undo takes the whole call back.
            CDraw* drawing = context.drawing;
            const std::size_t undoCount = drawing->UndoEntryCount();
            // An answer the call arms takes only the dialogs the call opens
            // and answers nothing after it.
            struct AnsweredScope {
                AnsweredScope() { BeginAnsweredCall(); }
                ~AnsweredScope() { EndAnsweredCall(); }
            };
            {
                // The inner braces end the scope before the undo entries are bound; its destructor
                // also runs when the tool throws, so an unused dialog answer does not outlive the
                // call.
                AnsweredScope answered;
                block.run(context, result, arguments);
            }
            // A tool may leave the document with another drawing, and the count taken above means
            // nothing for that one's undo list.
            if (context.doc->Drawing() == drawing) drawing->BindEntriesSince(undoCount);
            return result;
        }
    }
    return McpTextResult(result, "Unknown tool: " + name, true);
}

// Gives an id to each figure that lacks one or repeats an earlier figure's. With the counter at 1
// and ids "", "o1", "o1", the first figure tries o1, finds it borne and takes o2; the second keeps
// o1; the third takes o3. The first bearer of a repeated id keeps it.
void EnsureFigureIds(CDraw& drawing) {
    const int count = drawing.GetFigureCount();
    {
        // Every figure has an id of its own already: nothing to give. Sorted
        // short ids take one allocation where a set takes one per id.
        std::vector<std::string> ids;
        ids.reserve(std::size_t(count));
        bool unique = true;
        for (int i = 0; i < count && unique; ++i) {
            ids.push_back(drawing.GetFigure(i)->GetId());
            unique = !ids.back().empty();
        }
        if (unique) {
            std::sort(ids.begin(), ids.end());
            // Sorting brings equal ids side by side, so no adjacent pair means no duplicates at
            // all.
            if (std::adjacent_find(ids.begin(), ids.end()) == ids.end()) return;
        }
    }
    // Every id the figures bear before the pass; a new id takes none of them
    // (the later figures keep theirs) and none given earlier in the pass.
    std::unordered_set<std::string> borne;
    borne.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        borne.insert(drawing.GetFigure(i)->GetId());
    std::unordered_set<std::string> seen;
    seen.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        CFigure* figure = drawing.GetFigure(i);
        std::string id = figure->GetId();
        if (id.empty() || seen.count(id)) {
            do {
                id = Format("o%d", g_idCounter++);
            } while (seen.count(id) || borne.count(id));
            figure->SetId(id);
        }
        seen.insert(id);
    }
}

CFigure* FindFigureById(CDraw& drawing, const std::string& id) {
    EnsureFigureIds(drawing);
    // After the pass no figure has an empty id, so an empty request can match nothing.
    if (id.empty()) return nullptr;
    const int count = drawing.GetFigureCount();
    for (int i = 0; i < count; ++i)
        if (drawing.GetFigure(i)->GetId() == id) return drawing.GetFigure(i);
    return nullptr;
}

// Figures come back in the order of the ids, and an id given twice gives its figure twice. Unknown
// ids are gathered in missing, separated by commas, while the known ones are still returned; the
// caller decides whether that is an error.
std::vector<CFigure*> ReadFigureIds(CDraw& drawing, const JsonValue& arguments, bool selectionIfAbsent,
                                    std::string& missing) {
    std::vector<CFigure*> found;
    const JsonValue* ids = arguments.Find("ids");
    // Only an absent or non-array "ids" falls back to the selection. An empty array is an explicit
    // request for no figures.
    if (!ids || ids->type != JsonValue::kArray) {
        if (selectionIfAbsent)
            for (int i = 0; i < drawing.GetSelectedCount(); ++i)
                found.push_back(drawing.GetSelected(i));
        return found;
    }
    if (ids->items.empty()) return found;
    // One id pass, then every id through a map (after the pass ids are unique).
    EnsureFigureIds(drawing);
    std::unordered_map<std::string, CFigure*> byId;
    const int count = drawing.GetFigureCount();
    byId.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        byId.emplace(drawing.GetFigure(i)->GetId(), drawing.GetFigure(i));
    for (const JsonValue& item : ids->items) {
        // An id sent as a bare number is looked up by its JSON text, so 7 finds the figure whose
        // id is "7".
        std::string text = item.type == JsonValue::kString ? item.text : item.Serialize();
        auto it = text.empty() ? byId.end() : byId.find(text);
        if (it != byId.end()) {
            found.push_back(it->second);
        } else {
            if (!missing.empty()) missing += ", ";
            missing += text;
        }
    }
    return found;
}

// Either pointer may be null; the other is still served.
void McpRedrawView(CCadView* view, CDraw* drawing) {
    if (view) view->InvalidateAll();
    if (drawing) drawing->m_dirty = true;
}
