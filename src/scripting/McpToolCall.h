#pragma once
// One MCP tool call on its way to the user-interface thread, and the host
// that runs it there (the main frame).

#include "scripting/JsonValue.h"

#include <string>

struct McpToolCall {
    std::string toolName;
    JsonValue arguments;
    JsonValue result; // null until the tool has run
};

class McpToolHost {
public:
    // Runs the call on the user-interface thread and stores its result.
    virtual void OnMcpToolCall(McpToolCall& call) = 0;
    // The one-line summary of the open drawing the assistant sends ahead of
    // each message (UTF-8), on the user-interface thread.
    virtual std::string DescribeDrawingForAi() { return "[Drawing now: no drawing is open]"; }

protected:
    ~McpToolHost() = default;
};
