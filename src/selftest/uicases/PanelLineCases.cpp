// The panel cases of typed commands: lines of the command language typed
// into the command line bar (shapes drawn, edits of a selection, a line the
// parser refuses and the one after it), and the JSON-RPC messages of an AI
// agent handed to the MCP server's request handler in process, the drawing
// checked after each tool call.
#include "selftest/uicases/PanelCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "scripting/JsonValue.h"
#include "scripting/McpServer.h"
#include "ui/CModernCommandBar.h"

#include <string>
#include <vector>

namespace {
constexpr double kBoxTolerance = 3;

Box MakeBox(double x1, double y1, double x2, double y2) {
    return Box{x1, y1, x2, y2};
}

// The command line bar, or null with "no command line (new shell off)".
CModernCommandBar* CommandLineOrFail(Ctx& ctx) {
    CModernCommandBar* bar = ctx.frame ? ctx.frame->ModernCommandBar() : nullptr;
    if (!bar) ctx.fail("no command line (new shell off)");
    return bar;
}

bool LogHasLineStarting(const std::vector<std::string>& log, const std::string& start) {
    for (const std::string& line : log)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// The frame as the server's target while the case talks to it: set only
// when the server had none, and taken away again then. The server's
// listener is never started: the requests go straight to the handler.
class TargetForCase {
public:
    explicit TargetForCase(CMainFrame* frame) : m_frame(frame) {
        McpServer& server = McpServer::Instance();
        m_set = frame && server.Target() == nullptr;
        server.EnsureTargetWindow(frame);
    }
    ~TargetForCase() {
        if (m_set) McpServer::Instance().ForgetTarget(m_frame);
    }
    TargetForCase(const TargetForCase&) = delete;
    TargetForCase& operator=(const TargetForCase&) = delete;

private:
    CMainFrame* m_frame = nullptr;
    bool m_set = false;
};

constexpr const char* kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"test","version":"1"}}})";
constexpr const char* kInitialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
constexpr const char* kToolsList = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";
constexpr const char* kRunCommand =
    R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"run_command","arguments":{"line":"rect <-100,-50> <100,50>"}}})";
constexpr const char* kListObjects =
    R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"list_objects","arguments":{}}})";
constexpr const char* kSetPropertiesHead =
    R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"set_properties","arguments":{"ids":[")";
constexpr const char* kSetPropertiesTail = R"("],"width":300}}})";
constexpr const char* kUndo = R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"undo","arguments":{}}})";
constexpr const char* kNope = R"({"jsonrpc":"2.0","id":7,"method":"nope"})";

// The steps of the case after the handshake; false where it skips to its end.
bool McpSteps(Ctx& ctx) {
    const JsonValue hello = McpCall(kInitialize);
    const JsonValue* result = hello.Find("result");
    const JsonValue* info = result ? result->Find("serverInfo") : nullptr;
    if (!info || info->GetString("name", "") != "OrvoCAD") {
        ctx.fail("initialize: no OrvoCAD server info");
        return false;
    }
    if (!McpServer::Instance().HandleRequest(kInitialized).empty()) ctx.fail("a notification got a reply");
    const JsonValue list = McpCall(kToolsList);
    const JsonValue* listed = list.Find("result");
    const JsonValue* tools = listed ? listed->Find("tools") : nullptr;
    const int toolCount = tools ? int(tools->items.size()) : -1;
    if (toolCount != 27) ctx.fail(Format("tools/list: %d tools, want 27", toolCount));

    McpCall(kRunCommand);
    ctx.redraw();
    if (ctx.count() != 1) {
        ctx.fail(Format("after run_command: %d figures, want 1", ctx.count()));
        return false;
    }
    ctx.expectBox(0, MakeBox(-100, -50, 100, 50), "the rectangle", kBoxTolerance);

    JsonValue objects;
    if (!JsonValue::Parse(McpReplyText(McpCall(kListObjects)), objects)) objects = JsonValue();
    const JsonValue* item = objects.type == JsonValue::kArray && objects.items.size() == 1 ? &objects.items[0] : nullptr;
    if (!item || item->GetString("type", "") != "rectangle") {
        ctx.fail("list_objects: not one rectangle");
        return false;
    }
    McpCall(kSetPropertiesHead + item->GetString("id", "") + kSetPropertiesTail);
    ctx.redraw();
    ctx.expectBox(0, MakeBox(-100, -50, 200, 50), "after width 300", kBoxTolerance);

    McpCall(kUndo);
    ctx.redraw();
    ctx.expectBox(0, MakeBox(-100, -50, 100, 50), "after undo", kBoxTolerance);

    if (!McpCall(kNope).Has("error")) ctx.fail("an unknown method gave no error");
    return true;
}
} // namespace

JsonValue McpCall(const std::string& request) {
    JsonValue reply;
    const std::string text = McpServer::Instance().HandleRequest(request);
    if (text.empty() || !JsonValue::Parse(text, reply)) return JsonValue();
    return reply;
}

std::string McpReplyText(const JsonValue& reply) {
    const JsonValue* result = reply.Find("result");
    const JsonValue* content = result ? result->Find("content") : nullptr;
    if (!content || content->type != JsonValue::kArray || content->items.empty()) return {};
    return content->items.front().GetString("text", "");
}

void CommandLineCase(Ctx& ctx, const Shape&) {
    CModernCommandBar* bar = CommandLineOrFail(ctx);
    if (!bar) return;
    bar->RunLine("rect <-100,-50> <100,50>");
    ctx.redraw();
    if (ctx.count() != 1) {
        ctx.fail(Format("after rect: %d figures, want 1 (%s)", ctx.count(), ctx.describe().c_str()));
        return;
    }
    ctx.expectBox(0, MakeBox(-100, -50, 100, 50), "the rectangle", kBoxTolerance);
    bar->RunLine("circle <0,0> 50");
    ctx.redraw();
    if (ctx.count() != 2) {
        ctx.fail(Format("after circle: %d figures, want 2", ctx.count()));
        return;
    }
    ctx.expectBox(1, MakeBox(-50, -50, 50, 50), "the circle", kBoxTolerance);
    const std::vector<std::string> log = bar->GetLog();
    if (!LogHasLineStarting(log, "> rect") || !LogHasLineStarting(log, "> circle"))
        ctx.fail("the log does not show both commands");
    bar->SetExpanded(true);
    ctx.redraw();
    PumpMessages(300);
    SaveWindowBitmap(ctx, "ui_cmdline.bmp");
    bar->SetExpanded(false);
}

void CommandLineEditsCase(Ctx& ctx, const Shape&) {
    CModernCommandBar* bar = CommandLineOrFail(ctx);
    if (!bar) return;
    bar->RunLine("rect <-100,-50> <100,50>");
    bar->RunLine("circle <400,0> 50");
    ctx.redraw();
    if (!ctx.clickSelect(100, 0, 1)) return;
    bar->RunLine("scale2 2");
    ctx.redraw();
    if (ctx.count() != 2) {
        ctx.fail(Format("after scale2: %d figures, want 2", ctx.count()));
        return;
    }
    ctx.expectBox(0, MakeBox(-200, -100, 200, 100), "scale2 2 (around its middle)", kBoxTolerance);
    bar->RunLine("scale <0,0> 2 1");
    ctx.expectBox(0, MakeBox(-400, -100, 400, 100), "scale <0,0> 2 1 (X only)", kBoxTolerance);
    bar->RunLine("rotate <0,0> 90");
    ctx.expectBox(0, MakeBox(-100, -400, 100, 400), "rotate <0,0> 90", kBoxTolerance);
    ctx.deselect();
    const std::string reply = bar->RunLine("rect 5");
    if (reply.find("Not understood") == std::string::npos) ctx.fail("'rect 5' answered '" + reply + "'");
    bar->RunLine("arc <0,0> <300,0> <150,100>");
    ctx.redraw();
    if (ctx.count() == 3)
        ctx.expectBox(2, MakeBox(0, 0, 300, 100), "the arc from <0,0> to <300,0> through <150,100>", kBoxTolerance);
    else
        ctx.fail(Format("after arc: %d figures, want 3", ctx.count()));
}

void McpMessagesCase(Ctx& ctx, const Shape&) {
    const TargetForCase target(ctx.frame);
    McpSteps(ctx);
    ctx.deselect();
}
