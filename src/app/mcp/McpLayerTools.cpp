// The MCP layer tools: list_layers, add_layer, set_current_layer,
// set_layer_visible, set_layer_locked and delete_layer. Changes go through
// the frame's layer operations and the layer bar's commands, as the user's
// clicks do, so the bar, the panel and the drawing stay in step.

#include "app/mcp/McpObjectTools.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/message_box.h"
#include "platform/message_pump.h"

namespace {

// The layer the "name" argument names, exactly; false answers "No such layer.".
bool NamedLayer(McpToolContext& context, JsonValue& result, const JsonValue& arguments, std::string& name) {
    // Converted from the UTF-8 of the JSON text before the lookup. An absent argument becomes an
    // empty name and takes the same path as any other name: the drawing's own list decides. The
    // callers return at once on false, since the error answer is already in result.
    name = Utf8ToCString(arguments.GetString("name", ""));
    if (context.drawing->HasLayer(name)) return true;
    McpTextResult(result, "No such layer.", true);
    return false;
}

// Answers an array of layers in the drawing's own order. The hidden flag is turned round into
// "shown", and "current" is found by comparing names, so names are what ties the two together.
void RunListLayers(McpToolContext& context, JsonValue& result, const JsonValue&) {
    const std::string current = context.drawing->GetCurrentLayer();
    JsonValue list = JsonValue::MakeArray();
    for (const LayerRecord& layer : context.drawing->GetLayers()) {
        JsonValue item = JsonValue::MakeObject();
        item.Set("name", JsonValue::FromString(CStringToUtf8(layer.name)));
        item.Set("shown", JsonValue::FromBool(!layer.hidden));
        item.Set("locked", JsonValue::FromBool(layer.locked));
        item.Set("current", JsonValue::FromBool(layer.name == current));
        list.Append(item);
    }
    McpTextResult(result, list.Serialize(), false);
}

// The name is trimmed before both tests, so a name of blanks counts as empty and " Walls " clashes
// with an existing "Walls". NamedLayer does not trim, so the other layer tools must be given the
// stored name.
void RunAddLayer(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::string name = McpTrim(Utf8ToCString(arguments.GetString("name", "")));
    if (name.empty() || context.drawing->HasLayer(name)) {
        McpTextResult(result, "Give a new layer name.", true);
        return;
    }
    context.drawing->AddLayerToList(&context.frame->LayerList(), name);
    McpTextResult(result, "added", false);
}

void RunSetCurrentLayer(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    std::string name;
    if (!NamedLayer(context, result, arguments, name)) return;
    context.frame->SendLayerBarCommand(kLayerBarCurrent, name);
    // Echoes the argument as it came, which is still UTF-8; name holds the converted form and
    // would need converting back.
    McpTextResult(result, "current: " + arguments.GetString("name", ""), false);
}

// The frame offers only a toggle, so the wanted state is compared with the present one first. A
// shown layer asked to be visible gives true != true and is left alone; a hidden one gives false
// != true and is toggled.
void RunSetLayerVisible(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    std::string name;
    if (!NamedLayer(context, result, arguments, name)) return;
    const bool visible = McpBool(arguments, "visible", true);
    // Walks a copy of the list, so a toggle that changes the drawing's layers cannot upset the
    // loop.
    for (const LayerRecord& layer : std::vector<LayerRecord>(context.drawing->GetLayers()))
        if (layer.name == name && !layer.hidden != visible) context.frame->ToggleLayerVisible(name);
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "done", false);
}

// Same scheme as for visibility: the lock is toggled only where it differs from the request, so
// repeating a call does not undo it.
void RunSetLayerLocked(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    std::string name;
    if (!NamedLayer(context, result, arguments, name)) return;
    const bool locked = McpBool(arguments, "locked", true);
    for (const LayerRecord& layer : std::vector<LayerRecord>(context.drawing->GetLayers()))
        if (layer.name == name && layer.locked != locked) context.frame->ToggleLayerLock(name);
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, locked ? "locked" : "unlocked", false);
}

void RunDeleteLayer(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    std::string name;
    if (!NamedLayer(context, result, arguments, name)) return;
    // Tested before an answer is armed, so this refusal leaves no dialog answer behind.
    if (context.drawing->GetLayers().size() < 2) {
        McpTextResult(result, "The last layer cannot be deleted.", true);
        return;
    }
    // Without the argument the objects are deleted together with the layer.
    const bool keep = McpBool(arguments, "keep_objects", false);
    // The bar asks Yes (delete the objects too) or No (move them) when the
    // layer holds objects; the agent's choice is the armed button.
    McpAnswerDialog({}, keep ? kAnswerNo : kAnswerYes);
    context.frame->SendLayerBarCommand(kLayerBarDelete, name);
    McpPumpMessages(100);
    McpRedrawView(context.view, context.drawing);
    // Success is judged by the drawing itself once the command has run and messages have been
    // pumped: if the name is still there, the deletion did not take place.
    if (context.drawing->HasLayer(name)) {
        McpTextResult(result, "not deleted", true);
        return;
    }
    McpTextResult(result, keep ? "deleted; its objects moved to another layer" : "deleted with its objects", false);
}

} // namespace

// The strings are the names callers use; McpRunTool compares them exactly, case included.
void AddLayerToolBlocks(std::vector<McpToolBlock>& blocks) {
    blocks.push_back({"list_layers", RunListLayers});
    blocks.push_back({"add_layer", RunAddLayer});
    blocks.push_back({"set_current_layer", RunSetCurrentLayer});
    blocks.push_back({"set_layer_visible", RunSetLayerVisible});
    blocks.push_back({"set_layer_locked", RunSetLayerLocked});
    blocks.push_back({"delete_layer", RunDeleteLayer});
}
