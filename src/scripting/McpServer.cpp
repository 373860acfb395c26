/*
 * Answers JSON-RPC requests from HTTP clients and from callers in process along one path: Handle
 * parses the body, DispatchOne picks the method, and RunToolCall hands a tool call to the
 * user-interface thread and waits. The false of an abandoned call travels back up as nullopt,
 * which the listener receives as it is and HandleRequest turns into an empty text. The target
 * pointer is atomic because a request may read it while another thread sets or clears it. The port
 * and the running flag live in mcp_state, not in the server object.
 */
#include "scripting/McpServer.h"

#include "platform/mcp_state.h"
#include "scripting/McpToolCatalogue.h"

namespace {

const char* const kDefaultProtocolVersion = "2025-06-18";
const char* const kInstructions =
    "OrvoCAD is a 2D CAD program. Coordinates are drawing units (mm), y up. Draw with run_command (the app's "
    "own "
    "command language), inspect with list_objects / get_picture, change with select, set_properties and "
    "delete_objects. Every change can be undone with undo.";

// Sends the client's own protocolVersion back when it gave one; the default serves otherwise. In
// MCP the empty tools object announces that tools are offered, so without it clients would take
// the server to have none.
JsonValue InitializeResult(const JsonValue* params) {
    std::string version = kDefaultProtocolVersion;
    if (params) version = params->GetString("protocolVersion", version);
    JsonValue result = JsonValue::MakeObject();
    result.Set("protocolVersion", JsonValue::FromString(version));
    JsonValue capabilities = JsonValue::MakeObject();
    capabilities.Set("tools", JsonValue::MakeObject());
    result.Set("capabilities", capabilities);
    JsonValue info = JsonValue::MakeObject();
    info.Set("name", JsonValue::FromText("OrvoCAD"));
    info.Set("version", JsonValue::FromText("0.9"));
    result.Set("serverInfo", info);
    result.Set("instructions", JsonValue::FromText(kInstructions));
    return result;
}

} // namespace

// out is replaced before id is read, so id must not point into out. DispatchOne keeps to this by
// passing an id that lies in the request.
JsonValue& JsonRpcError(JsonValue& out, const JsonValue* id, int code, const char* message) {
    out = JsonValue::MakeObject();
    out.Set("jsonrpc", JsonValue::FromText("2.0"));
    out.Set("id", id ? *id : JsonValue());
    JsonValue error = JsonValue::MakeObject();
    error.Set("code", JsonValue::FromInt(code));
    error.Set("message", JsonValue::FromText(message));
    out.Set("error", error);
    return out;
}

McpServer& McpServer::Instance() {
    static McpServer server;
    return server;
}

McpServer::~McpServer() {
    Stop();
}

bool McpServer::Start(McpToolHost* target, int port) {
    if (IsRunning()) return true;
    // Set before the listener starts, because a request may arrive the moment it does and would
    // find no target.
    m_target = target;
    mcp_state::SetPort(port);
    if (!m_listener.Start(port, [this](const std::string& body) { return Handle(body, m_calls); })) return false;
    // Reached only once the listener has started, so after a failed start IsRunning() is still
    // false and Start can be tried again.
    mcp_state::SetRunning(true);
    return true;
}

void McpServer::Stop() {
    if (!IsRunning()) return;
    mcp_state::SetRunning(false);
    // Closing the group makes requests blocked in RunAndWait give up. If Stop runs on the
    // user-interface thread, they would otherwise wait for the very thread that is stopping them.
    m_listener.Stop([this] { m_calls.Close(); });
    // Opened again because in-process HandleRequest calls and a later start use this same group.
    m_calls.Open();
}

bool McpServer::IsRunning() const {
    return mcp_state::IsRunning();
}

int McpServer::GetPort() const {
    return mcp_state::Port();
}

void McpServer::EnsureTargetWindow(McpToolHost* target) {
    McpToolHost* none = nullptr;
    // Test and store are one atomic step, so a target set meanwhile is not overwritten. On failure
    // the exchange writes the current target into its first argument, hence the local.
    m_target.compare_exchange_strong(none, target);
}

void McpServer::ForgetTarget(McpToolHost* target) {
    // Clears the target only if it is still this one, so a host that leaves late does not remove
    // its successor.
    m_target.compare_exchange_strong(target, nullptr);
}

void McpServer::Reset() {
    Stop();
    m_target = nullptr;
    mcp_state::SetPort(8765);
    m_listener.SetTimeouts(5000, 30000);
}

JsonValue McpServer::ListTools() {
    return McpToolList();
}

std::string McpServer::HandleRequest(const std::string& body) {
    return Handle(body, m_calls).value_or(std::string());
}

std::string McpServer::HandleRequest(const std::string& body, UiThreadCalls& calls) {
    return Handle(body, calls).value_or(std::string());
}

std::optional<std::string> McpServer::Handle(const std::string& body, UiThreadCalls& calls) {
    JsonValue request;
    if (!JsonValue::Parse(body, request)) {
        JsonValue reply;
        return JsonRpcError(reply, nullptr, -32700, "Parse error").Serialize();
    }
    if (request.type == JsonValue::kArray) {
        JsonValue replies = JsonValue::MakeArray();
        for (const JsonValue& item : request.items) {
            JsonValue reply;
            bool due = false;
            // One abandoned call gives up the whole batch: the items after it are not run, and the
            // replies gathered so far are dropped.
            if (!DispatchOne(item, reply, due, calls)) return std::nullopt;
            if (due) replies.Append(reply);
        }
        // A batch of notifications alone collects no replies and gives an empty text, not "[]".
        return replies.items.empty() ? std::string() : replies.Serialize();
    }
    JsonValue reply;
    bool due = false;
    if (!DispatchOne(request, reply, due, calls)) return std::nullopt;
    return due ? reply.Serialize() : std::string();
}

JsonValue& McpServer::Dispatch(const JsonValue& request, JsonValue& reply, bool& replyDue) {
    DispatchOne(request, reply, replyDue, m_calls);
    return reply;
}

bool McpServer::DispatchOne(const JsonValue& request, JsonValue& reply, bool& replyDue, UiThreadCalls& calls) {
    const JsonValue* id = request.Find("id");
    // The id decides only about the reply: a tools/call without one still runs its tool.
    replyDue = id != nullptr;
    const std::string method = request.GetString("method", "");
    const JsonValue* params = request.Find("params");
    // An empty object is already the whole answer to ping, which is why its branch below does
    // nothing.
    JsonValue result = JsonValue::MakeObject();
    if (method == "initialize") {
        result = InitializeResult(params);
    } else if (method == "ping") {
    } else if (method == "tools/list") {
        result = ListTools();
    } else if (method == "tools/call") {
        std::string name = params ? params->GetString("name", "") : std::string();
        const JsonValue* arguments = params ? params->Find("arguments") : nullptr;
        if (!RunToolCall(name, arguments ? *arguments : JsonValue::MakeObject(), result, calls)) return false;
    } else if (method.compare(0, 14, "notifications/") == 0) {
        // Notifications get no answer even if one carries an id, so the replyDue set above is
        // overruled.
        reply = JsonValue();
        replyDue = false;
        return true;
    } else {
        JsonRpcError(reply, id, -32601, "Method not found");
        return true;
    }
    reply = JsonValue::MakeObject();
    reply.Set("jsonrpc", JsonValue::FromText("2.0"));
    reply.Set("id", id ? *id : JsonValue());
    reply.Set("result", result);
    return true;
}

bool McpServer::RunToolCall(const std::string& name, const JsonValue& arguments, JsonValue& result,
                            UiThreadCalls& calls) {
    result = JsonValue();
    if (!m_target.load()) return true; // no one to run it: a null result
    // Shared with the lambda, so the call does not depend on this stack frame if the wait is given
    // up.
    auto call = std::make_shared<McpToolCall>();
    call->toolName = name;
    call->arguments = arguments;
    bool ran = calls.RunAndWait([this, call] {
        // Loaded again because ForgetTarget may have cleared it while the call waited; the result
        // then stays null.
        if (McpToolHost* host = m_target.load()) host->OnMcpToolCall(*call);
    });
    if (!ran) return false;
    result = std::move(call->result);
    return true;
}

std::string McpServer::DescribeDrawingForAi() const {
    McpToolHost* target = m_target.load();
    return target ? target->DescribeDrawingForAi() : "[Drawing now: no drawing is open]";
}
