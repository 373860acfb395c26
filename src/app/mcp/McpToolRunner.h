#pragma once
// Running one MCP tool call on the user-interface thread: the call context
// (frame, view, document, drawing) found through the server's target, the
// tool picked by name, and the services every tool shares: object ids, the
// "ids" argument, text results and the redraw request.

#include "scripting/JsonValue.h"

#include <string>
#include <vector>

class CCadDoc;
class CCadView;
class CDraw;
class CFigure;
class CMainFrame;
class McpToolHost;
struct McpToolCall;

// What one call works on, and the ids ReadFigureIds could not find.
struct McpToolContext {
    CMainFrame* frame = nullptr;
    CCadView* view = nullptr;
    CCadDoc* doc = nullptr;
    CDraw* drawing = nullptr;
    std::string missing;
};

// A tool: its name and the block that builds its result.
struct McpToolBlock {
    const char* name;
    void (*run)(McpToolContext& context, JsonValue& result, const JsonValue& arguments);
};
// The tools the program runs, in the order they are looked up.
const std::vector<McpToolBlock>& McpToolBlocks();

// Runs the call's tool through the target and stores its result. While
// another tool runs (in its message pump or a modal dialog) the call is
// refused as busy; an exception becomes an error result.
void McpRunToolOnUiThread(McpToolHost* target, McpToolCall& call);
// Runs one tool against the target's drawing; the result is always filled.
JsonValue& McpRunTool(McpToolHost* target, JsonValue& result, const std::string& name,
                      const JsonValue& arguments);
// Whether a tool runs now; a scope marks a tool as running.
bool McpToolRunning();
class McpToolRunScope {
public:
    McpToolRunScope();
    ~McpToolRunScope();
    McpToolRunScope(const McpToolRunScope&) = delete;
    McpToolRunScope& operator=(const McpToolRunScope&) = delete;

private:
    bool m_was;
};

// {"content":[{"type":"text","text":text}]} with "isError":true on a refusal.
JsonValue& McpTextResult(JsonValue& result, const std::string& text, bool isError);

// Gives every figure a unique id: an empty or repeated one becomes the next
// free "o%d" of the process-wide counter.
void EnsureFigureIds(CDraw& drawing);
// The first figure with the id (after EnsureFigureIds), or null.
CFigure* FindFigureById(CDraw& drawing, const std::string& id);
// The figures the "ids" array names (strings, or any other value by its JSON
// text); ids not found are listed in missing, ", " between them. Without an
// "ids" array: the selection when selectionIfAbsent, else none.
std::vector<CFigure*> ReadFigureIds(CDraw& drawing, const JsonValue& arguments, bool selectionIfAbsent,
                                    std::string& missing);
// The next paint redraws the whole view.
void McpRedrawView(CCadView* view, CDraw* drawing);

// The assistant's one-line summary of the target's drawing: its objects by
// type, their extent, the layers and the selection (UTF-8).
std::string McpDescribeDrawing(McpToolHost* target);

// Tests: the "o%d" counter back to 1.
void ResetMcpIdCounter();
