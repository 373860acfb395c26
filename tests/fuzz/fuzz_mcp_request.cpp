// The body of one MCP request as any local client could post it. The whole
// input is the body; the server has no tool host, so nothing runs.
//
// What must hold: every body is answered without a hard failure; an answer,
// when there is one, is JSON: an object with "jsonrpc" "2.0" or an array of
// such objects.

#include "fuzz/fuzz_check.h"
#include "scripting/McpServer.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::string reply = McpServer::Instance().HandleRequest(body);
    if (reply.empty()) return 0;
    JsonValue value;
    FUZZ_CHECK(JsonValue::Parse(reply, value));
    if (value.type == JsonValue::kArray) {
        FUZZ_CHECK(!value.items.empty());
        for (const JsonValue& item : value.items)
            FUZZ_CHECK(item.GetString("jsonrpc", "") == "2.0");
    } else {
        FUZZ_CHECK(value.GetString("jsonrpc", "") == "2.0");
    }
    return 0;
}
