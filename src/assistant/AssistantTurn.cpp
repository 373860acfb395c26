// The assistant turn: on the bar's worker thread, the tool list from the MCP
// request handler, then up to 40 exchanges with the provider, each running
// the model's tool calls through the same handler. Transcript items and the
// end of the turn reach the bar as calls queued to it.

#include "assistant/AccountSignIn.h"
#include "assistant/CAiProvider.h"
#include "assistant/CAssistantWnd.h"
#include "assistant/CChatView.h"
#include "assistant/ChatStore.h"
#include "platform/https.h"
#include "scripting/McpServer.h"

#include <QMetaObject>

namespace {

// Counts answers that lead to another request. The one retry after a 401 skips the increment, so
// it does not use up an exchange.
constexpr int kMaxExchanges = 40;

JsonValue TextItem(const char* text) {
    JsonValue item = JsonValue::MakeObject();
    item.Set("type", JsonValue::FromText("text"));
    item.Set("text", JsonValue::FromText(text));
    return item;
}

} // namespace

// The join comes first for two reasons: assigning to a std::thread that is still joinable ends the
// program, and clearing m_stop earlier could let the old worker run on.
void CAssistantWnd::StartTurn() {
    JoinWorker(); // the last turn's thread has posted its end already
    m_stop = false;
    SetBusy(true);
    m_worker = std::thread([this] {
        RunTurn();
        // Queued behind the items that RunTurn posted to the same object, so the bar shows the
        // last of them before it leaves the busy state.
        QMetaObject::invokeMethod(this, [this] { OnTurnFinished(); }, Qt::QueuedConnection);
    });
}

// Kind and text travel as one string, split again by OnTranscriptItem at the first line feed. The
// kind must therefore hold none, while the text may have several.
void CAssistantWnd::PostItem(const char* kind, const std::string& text) {
    std::string message = std::string(kind) + "\n" + text;
    QMetaObject::invokeMethod(this, [this, message = std::move(message)] { OnTranscriptItem(message); },
                              Qt::QueuedConnection);
}

// "Note\nSigned in." becomes kind "Note" and text "Signed in.". A message without a line feed
// serves as both kind and text, and AddItem gives it the kind of a note unless it is one of the
// names it knows.
void CAssistantWnd::OnTranscriptItem(const std::string& message) {
    const std::size_t lf = message.find('\n');
    if (lf == std::string::npos) {
        AddItem(message, Utf8ToWide(message));
        return;
    }
    AddItem(message.substr(0, lf), Utf8ToWide(message.substr(lf + 1)));
}

// RunTurn has returned by now, so the worker no longer changes the conversation while it is being
// saved.
void CAssistantWnd::OnTurnFinished() {
    SetBusy(false);
    SaveChat();
    if (m_input) m_input->setFocus();
}

void CAssistantWnd::RunTurn() {
    // Transfers and the sign-in wait of this thread end with a stop or when
    // the bar goes.
    HttpsThreadStop stopScope(&m_stop);
    const bool relay = IsRelayProvider();
    const std::string provider = CurrentProviderName();
    McpServer& mcp = McpServer::Instance();

    // Reads and clears the flag in one step, so the request for a mere sign-in holds for one turn
    // and the model is not asked anything.
    if (m_signInOnly.exchange(false)) {
        PostItem("Note", "Opening the OrvoCAD sign-in page in your browser...");
        std::string error;
        if (SignInWithBrowser(provider, error)) PostItem("Note", "Signed in.");
        else PostItem("Error", "Sign-in: " + error);
        return;
    }
    if (!m_provider) return;

    // Stays an empty array if the handler's answer does not parse or has no tool list; the turn
    // then goes on without tools.
    JsonValue tools = JsonValue::MakeArray();
    {
        JsonValue response;
        if (JsonValue::Parse(mcp.HandleRequest("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\"}", m_toolCalls),
                             response)) {
            const JsonValue* result = response.Find("result");
            const JsonValue* list = result ? result->Find("tools") : nullptr;
            if (list && list->type == JsonValue::kArray) {
                for (const JsonValue& tool : list->items) {
                    JsonValue d = JsonValue::MakeObject();
                    d.Set("name", JsonValue::FromString(tool.GetString("name", "")));
                    d.Set("description", JsonValue::FromString(tool.GetString("description", "")));
                    if (const JsonValue* schema = tool.Find("inputSchema")) d.Set("schema", *schema);
                    tools.items.push_back(std::move(d));
                }
            }
        }
    }
    m_provider->SetTools(tools);

    int exchange = 0;
    bool retried401 = false;
    while (exchange < kMaxExchanges && !m_stop) {
        if (relay) {
            std::string error;
            // Asked for before each exchange, not once per turn, so that the retry after
            // ExpireAccountToken does not go out with the key set before.
            std::string token = GetAccountToken(provider, error);
            if (token.empty()) {
                // An account without a token ends the turn with an error. Only when there is no
                // account at all does the browser sign-in start.
                if (HasAccount(provider)) {
                    PostItem("Error", error.empty() ? "AI needs the internet." : error);
                    m_provider->DropUnansweredTurn();
                    return;
                }
                PostItem("Note", "Opening the OrvoCAD sign-in page in your browser...");
                if (!SignInWithBrowser(provider, error)) {
                    PostItem("Error", "Sign-in: " + error);
                    m_provider->DropUnansweredTurn();
                    return;
                }
                PostItem("Note", "Signed in.");
                token = GetAccountToken(provider, error);
            }
            m_provider->SetKey(token);
        }
        m_provider->KeepNewestPictureOnly();
        AiReply reply;
        m_provider->Send(reply, kAssistantSystemPrompt);
        // Tested before the reply is looked at, because a stop can end the transfer early and
        // would otherwise show up as an error item.
        if (m_stop) break;
        for (const std::string& text : reply.texts) PostItem("Assistant", text);
        switch (reply.stop) {
        case AiStopKind::Error:
            // ReadAnswer starts its errors with "HTTP <status>: ", so eight characters are enough
            // to tell a 401. A failed Send adds nothing to the conversation, so the same request
            // can go out again, once per turn.
            if (relay && !retried401 && reply.error.compare(0, 8, "HTTP 401") == 0) {
                ExpireAccountToken(provider);
                retried401 = true;
                continue;
            }
            PostItem("Error", reply.error);
            m_provider->DropUnansweredTurn();
            return;
        case AiStopKind::ToolUse: {
            std::vector<AiToolResult> results;
            // Each call yields exactly one result, whatever goes wrong, because the messages API
            // wants an answer to every tool call in the next user turn.
            for (const AiToolCall& call : reply.calls) {
                JsonValue request = JsonValue::MakeObject();
                request.Set("jsonrpc", JsonValue::FromText("2.0"));
                // The same id can serve all calls: they run one after another and each answer is
                // the return value of its own request.
                request.Set("id", JsonValue::FromInt(2));
                request.Set("method", JsonValue::FromText("tools/call"));
                JsonValue params = JsonValue::MakeObject();
                params.Set("name", JsonValue::FromString(call.name));
                params.Set("arguments", call.input);
                request.Set("params", params);
                AiToolResult result;
                result.tool_use_id = call.id;
                result.content = JsonValue::MakeArray();
                // Failure is the starting point. Only an answer with a "result" member can clear
                // it, so a JSON-RPC error or unreadable text reaches the model as an error reading
                // "no result".
                result.is_error = true;
                JsonValue response;
                if (JsonValue::Parse(mcp.HandleRequest(request.Serialize(), m_toolCalls), response)) {
                    if (const JsonValue* r = response.Find("result")) {
                        const JsonValue* flag = r->Find("isError");
                        result.is_error = flag && flag->type == JsonValue::kBool && flag->boolValue;
                        if (const JsonValue* content = r->Find("content")) result.content = *content;
                    }
                }
                if (result.content.type != JsonValue::kArray || result.content.items.empty()) {
                    result.content = JsonValue::MakeArray();
                    result.content.Append(TextItem("no result"));
                }
                results.push_back(std::move(result));
            }
            m_provider->AddToolResults(results);
            break;
        }
        // Nothing to add: ReadAnswer has stored the partial answer, and sending the conversation
        // again lets the model carry on from it.
        case AiStopKind::PauseTurn:
            break;
        case AiStopKind::Refusal:
            PostItem("Note", "The request was declined.");
            return;
        case AiStopKind::MaxTokens:
            PostItem("Note", "The answer was cut off: it reached the length limit.");
            return;
        default:
            return;
        }
        ++exchange;
    }
    if (m_stop) {
        PostItem("Note", "Stopped.");
        // If the stop came just after an answer with tool calls, that answer is the last turn and
        // goes, as its calls were never run.
        m_provider->DropUnansweredTurn();
    }
}
