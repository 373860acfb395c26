#pragma once
// The assistant's link to a language-model service: the conversation in the
// messages API's own JSON form, one request per Send, and the records that
// pass between the assistant turn and the provider. Texts are UTF-8.

#include "scripting/JsonValue.h"

#include <string>
#include <vector>

enum class AiStopKind : int {
    Done = 0,      // any other or no "stop_reason"
    ToolUse = 1,   // "tool_use" with at least one tool call
    PauseTurn = 2, // "pause_turn"
    Refusal = 3,   // "refusal"
    MaxTokens = 4, // "max_tokens"
    Error = 5,     // no status 200, or a body that is not JSON
};

struct AiToolCall {
    std::string id;
    std::string name;
    JsonValue input; // an object
};

struct AiToolResult {
    std::string tool_use_id;
    JsonValue content; // MCP content items: {"type":"text","text"} or {"type":"image","data","mimeType"}
    bool is_error = false;
};

struct AiReply {
    AiStopKind stop = AiStopKind::Done;
    std::vector<std::string> texts; // the non-empty text blocks, in order
    std::vector<AiToolCall> calls;
    std::string error; // only with stop Error
};

class CAiProvider {
public:
    virtual ~CAiProvider() = default;
    virtual std::string DisplayName() const = 0;
    // list: objects with "name", "description" and optionally "schema".
    virtual void SetTools(const JsonValue& list) = 0;
    virtual void AddUserText(const std::string& text) = 0;
    // One request and its answer; blocks for the whole exchange.
    virtual void Send(AiReply& out, const std::string& system) = 0;
    virtual void AddToolResults(const std::vector<AiToolResult>& results) = 0;
    virtual void ClearHistory() = 0;
    virtual void SetKey(const std::string& /*key*/) {}
    // Removes a trailing user text or assistant tool call left without answer.
    virtual void DropUnansweredTurn() = 0;
    // The conversation for saving, pictures of tool results left out.
    virtual JsonValue GetHistory() const { return JsonValue::MakeArray(); }
    virtual void LoadHistory(const JsonValue& /*saved*/) {}
    // Every picture of the conversation but the newest becomes the text
    // "(picture not kept)".
    virtual void KeepNewestPictureOnly() {}
};

// The messages API client, direct to the vendor or through the relay (which
// takes the account's access token as key and picks model and limits).
class CAnthropicProvider : public CAiProvider {
public:
    // endpoint: only its scheme, host and port are used; empty: the vendor's.
    CAnthropicProvider(const std::string& model, const std::string& key, const std::string& endpoint,
                       const JsonValue& options);

    std::string DisplayName() const override;
    void SetTools(const JsonValue& list) override;
    void AddUserText(const std::string& text) override;
    void Send(AiReply& out, const std::string& system) override;
    void AddToolResults(const std::vector<AiToolResult>& results) override;
    void ClearHistory() override;
    void SetKey(const std::string& key) override;
    void DropUnansweredTurn() override;
    JsonValue GetHistory() const override;
    void LoadHistory(const JsonValue& saved) override;
    void KeepNewestPictureOnly() override;

    // Reads one answer as Send does: a 200 with JSON adds the assistant turn;
    // anything else gives stop Error with "HTTP <status>: " and a reason.
    void ReadAnswer(int status, const std::string& response, const std::string& transportError, AiReply& out);

    // The request as Send makes it (for tests and measurement).
    std::string RequestBody(const std::string& system) const;
    std::string RequestHeaders() const;
    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }
    bool Secure() const { return m_secure; }
    bool Relay() const { return m_relay; }
    const JsonValue& Messages() const { return m_messages; }

private:
    std::string FallbacksValue() const;

    std::string m_model;
    std::string m_key;
    JsonValue m_options;
    std::string m_host = "api.anthropic.com";
    int m_port = 443;
    bool m_secure = true;
    bool m_relay = false;
    JsonValue m_tools = JsonValue::MakeArray();
    JsonValue m_messages = JsonValue::MakeArray();
};
