#pragma once
// The local MCP server: JSON-RPC 2.0 over HTTP POST on 127.0.0.1 for AI
// agents on this computer, and the same request handler for the assistant
// and the self-tests in process. Tool calls run on the user-interface thread
// through the target (the main frame); every other method is answered where
// the request arrives.

#include "platform/loopback_http.h"
#include "platform/ui_thread.h"
#include "scripting/JsonValue.h"
#include "scripting/McpToolCall.h"

#include <atomic>
#include <optional>
#include <string>

class McpServer {
public:
    static McpServer& Instance();
    ~McpServer();

    // Starts listening on 127.0.0.1:port with target running the tools;
    // true when listening (also when it already was: nothing changes then).
    // target and port are kept even when the start fails.
    bool Start(McpToolHost* target, int port);
    // Stops listening without waiting on any tool: a call waiting for the
    // user-interface thread is abandoned (its connection closed, the tool
    // never run); the accept thread is joined. Nothing when stopped.
    void Stop();
    bool IsRunning() const;
    // The port of the last start made while stopped.
    int GetPort() const;

    McpToolHost* Target() const { return m_target.load(); }
    // The target's summary of its drawing, on the user-interface thread.
    std::string DescribeDrawingForAi() const;
    // Sets the target only while there is none.
    void EnsureTargetWindow(McpToolHost* target);
    // The target goes away: tool calls answer with a null result again.
    void ForgetTarget(McpToolHost* target);

    // The reply text to one request body (empty when nothing is to be
    // answered). Any thread; tool calls wait for the user-interface thread
    // and run at once on it.
    std::string HandleRequest(const std::string& body);
    // The same, with tool calls handed over through the caller's group: its
    // owner closes it to abandon them (a worker that must end) without
    // touching the socket clients' calls. A request whose tool call was
    // abandoned gives an empty text.
    std::string HandleRequest(const std::string& body, UiThreadCalls& calls);
    // Answers one request: reply is due when the request had an id.
    JsonValue& Dispatch(const JsonValue& request, JsonValue& reply, bool& replyDue);
    // The answer to tools/list.
    static JsonValue ListTools();

    // Tool calls handed to the user-interface thread and not yet run.
    int WaitingToolCalls() const { return m_calls.Waiting(); }
    // Tests: the idle and whole-request time-outs of a connection.
    void SetConnectionTimeouts(int idleMs, int totalMs) { m_listener.SetTimeouts(idleMs, totalMs); }
    // Tests: stopped, no target, the first port again.
    void Reset();

private:
    McpServer() = default;
    // nullopt when a tool call of the request was abandoned.
    std::optional<std::string> Handle(const std::string& body, UiThreadCalls& calls);
    bool DispatchOne(const JsonValue& request, JsonValue& reply, bool& replyDue, UiThreadCalls& calls);
    bool RunToolCall(const std::string& name, const JsonValue& arguments, JsonValue& result, UiThreadCalls& calls);

    std::atomic<McpToolHost*> m_target{nullptr};
    LoopbackHttpServer m_listener;
    UiThreadCalls m_calls;
};

// The JSON-RPC error reply: id copied (null when none), code and message.
JsonValue& JsonRpcError(JsonValue& out, const JsonValue* id, int code, const char* message);
