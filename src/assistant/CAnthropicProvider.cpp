/*
 * Holds a conversation as a JSON array of turns and exchanges it with the messages API, directly
 * or through the relay. User texts, tool results and successful answers are appended to that one
 * array, and Send writes all of it into every request before ReadAnswer turns the response into an
 * AiReply. A failed request leaves the array as it was, so a caller may send again or drop the
 * unanswered turn. The options given at construction decide between the relay and the direct form
 * of body and headers. Nothing here locks, so calls on one object must not overlap.
 */
#include "assistant/CAiProvider.h"

#include "platform/format.h"
#include "platform/https.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char* const kMessagesPath = "/v1/messages";

// Accepts the null that Find gives for a missing member. Only a JSON boolean counts: the number 1
// or the text "true" gives false.
bool IsTrue(const JsonValue* v) { return v && v->type == JsonValue::kBool && v->boolValue; }

std::string TypeOf(const JsonValue& block) { return block.GetString("type", ""); }

// The range is tested before the cast, since converting a double that does not fit an int is
// undefined. 16000.9 gives 16000, 3e9 gives INT_MAX, and NaN or an infinity gives 0.
int ToInt32(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Expects out to begin with the opening brace. A length of 1 thus means that no member has been
// written yet, and no comma is needed.
void AppendMember(std::string& out, const char* key, const JsonValue& value) {
    if (out.size() > 1) out += ',';
    JsonWriteString(out, key);
    out += ':';
    JsonWriteValue(out, value);
}

} // namespace

CAnthropicProvider::CAnthropicProvider(const std::string& model, const std::string& key, const std::string& endpoint,
                                       const JsonValue& options)
    : m_model(model), m_key(key), m_options(options) {
    // Anything but an object is replaced before the first lookup, so every option then takes its
    // default and the client is a direct one.
    if (m_options.type != JsonValue::kObject) m_options = JsonValue::MakeObject();
    m_relay = IsTrue(m_options.Find("relay"));
    if (!endpoint.empty()) SplitUrl(endpoint, m_host, m_port, m_secure);
}

std::string CAnthropicProvider::DisplayName() const {
    if (m_relay) return m_options.GetString("label", "OrvoAI");
    return m_options.GetString("label", "Claude") + " (" + m_model + ")";
}

// Replaces the whole list; a value that is not an array leaves no tools. The caller's "schema"
// goes out under the API's name "input_schema", and is left out if the entry has none.
void CAnthropicProvider::SetTools(const JsonValue& list) {
    JsonValue tools = JsonValue::MakeArray();
    if (list.type == JsonValue::kArray) {
        tools.items.reserve(list.items.size());
        for (const JsonValue& entry : list.items) {
            JsonValue tool = JsonValue::MakeObject();
            tool.Set("name", JsonValue::FromString(entry.GetString("name", "")));
            tool.Set("description", JsonValue::FromString(entry.GetString("description", "")));
            if (const JsonValue* schema = entry.Find("schema")) tool.Set("input_schema", *schema);
            tools.items.push_back(std::move(tool));
        }
    }
    m_tools = std::move(tools);
}

void CAnthropicProvider::AddUserText(const std::string& text) {
    JsonValue turn = JsonValue::MakeObject();
    turn.Set("role", JsonValue::FromText("user"));
    // Typed text is stored as a plain string, tool results as an array. DropUnansweredTurn tells
    // the two kinds of user turn apart by this, so the form must stay.
    turn.Set("content", JsonValue::FromString(text));
    m_messages.items.push_back(std::move(turn));
}

// Used for both the body and the headers so that they agree: an empty "fallbacks" option removes
// the body member and also the default beta header that goes with it.
std::string CAnthropicProvider::FallbacksValue() const { return m_options.GetString("fallbacks", "default"); }

std::string CAnthropicProvider::RequestBody(const std::string& system) const {
    // Written member by member so that the conversation, pictures and all, is
    // written once and never copied.
    std::string body = "{";
    // The relay gets only tools and messages; the system text passed in is not used for it.
    if (!m_relay) {
        AppendMember(body, "model", JsonValue::FromString(m_model));
        AppendMember(body, "max_tokens", JsonValue::FromInt(ToInt32(m_options.GetNumber("max_tokens", 16000))));
        AppendMember(body, "system", JsonValue::FromString(system));
        // A missing option means "medium", while one set to empty text leaves the whole
        // output_config member out.
        const std::string effort = m_options.GetString("effort", "medium");
        if (!effort.empty()) {
            JsonValue config = JsonValue::MakeObject();
            config.Set("effort", JsonValue::FromString(effort));
            AppendMember(body, "output_config", config);
        }
        const std::string fallbacks = FallbacksValue();
        if (!fallbacks.empty()) AppendMember(body, "fallbacks", JsonValue::FromString(fallbacks));
    }
    AppendMember(body, "tools", m_tools);
    AppendMember(body, "messages", m_messages);
    body += '}';
    return body;
}

// The key and the option values go through CleanHeaderValue before they are joined, because a line
// break ends a header in HTTP. Every line written here carries its own CR LF, the last one
// included.
std::string CAnthropicProvider::RequestHeaders() const {
    std::string h = "Content-Type: application/json\r\n";
    const std::string key = CleanHeaderValue(m_key);
    if (m_relay) return h + "Authorization: Bearer " + key + "\r\nX-OrvoCAD-Client: 0.9\r\n";
    h += "anthropic-version: " + CleanHeaderValue(m_options.GetString("api_version", "2026-10-21")) + "\r\n";
    // An explicit "beta" option wins over the default, even when empty, in which case no beta
    // header is sent.
    const std::string beta = CleanHeaderValue(
        m_options.GetString("beta", FallbacksValue().empty() ? "" : "server-side-fallback-2026-07-01"));
    if (!beta.empty()) h += "anthropic-beta: " + beta + "\r\n";
    return h + "x-api-key: " + key + "\r\n";
}

void CAnthropicProvider::Send(AiReply& out, const std::string& system) {
    out = AiReply();
    std::string response, transportError;
    const int status = HttpsPost(m_host, m_port, kMessagesPath, RequestHeaders(), RequestBody(system), response,
                                 transportError, m_secure);
    ReadAnswer(status, response, transportError, out);
}

// Only the branch for status 200 with valid JSON touches the conversation. On any other outcome
// the last turn is still the one that was sent, which RunTurn needs for its retry.
void CAnthropicProvider::ReadAnswer(int status, const std::string& response, const std::string& transportError,
                                    AiReply& out) {
    out = AiReply();
    JsonValue answer;
    const bool parsed = JsonValue::Parse(response, answer);
    if (status == 200 && parsed) {
        JsonValue turn = JsonValue::MakeObject();
        turn.Set("role", JsonValue::FromText("assistant"));
        JsonValue* content = answer.Find("content");
        // The empty array gives the swap something to exchange with, and remains as the content if
        // the answer has none.
        turn.Set("content", JsonValue::MakeArray());
        if (content) std::swap(*turn.Find("content"), *content);
        // Refers into turn, so it may be used only until turn is moved into the conversation
        // below. Blocks of types not picked out here stay in the stored turn and go back with the
        // next request.
        const JsonValue& stored = *turn.Find("content");
        for (const JsonValue& block : stored.items) {
            const std::string type = TypeOf(block);
            if (type == "text") {
                std::string text = block.GetString("text", "");
                if (!text.empty()) out.texts.push_back(std::move(text));
            } else if (type == "tool_use") {
                AiToolCall call;
                call.id = block.GetString("id", "");
                call.name = block.GetString("name", "");
                const JsonValue* input = block.Find("input");
                call.input = input ? *input : JsonValue::MakeObject();
                out.calls.push_back(std::move(call));
            }
        }
        const std::string reason = answer.GetString("stop_reason", "");
        // A "tool_use" reason without a single call counts as Done; otherwise RunTurn would add a
        // user turn with no results in it.
        if (reason == "tool_use" && !out.calls.empty()) out.stop = AiStopKind::ToolUse;
        else if (reason == "pause_turn") out.stop = AiStopKind::PauseTurn;
        else if (reason == "refusal") out.stop = AiStopKind::Refusal;
        else if (reason == "max_tokens") out.stop = AiStopKind::MaxTokens;
        else out.stop = AiStopKind::Done;
        m_messages.items.push_back(std::move(turn));
        return;
    }
    // The service's own error message comes first, then the transport's text, then up to 300 bytes
    // of the body. A 401 with {"error":{"message":"bad key"}} gives "HTTP 401: bad key"; a 200
    // whose body is not JSON gives "HTTP 200: " and the start of that body.
    std::string message = transportError;
    if (parsed) {
        if (const JsonValue* error = answer.Find("error")) message = error->GetString("message", "");
    }
    out.stop = AiStopKind::Error;
    out.texts.clear();
    out.calls.clear();
    out.error = Format("HTTP %d: ", status) + (message.empty() ? response.substr(0, 300) : message);
}

// Puts all results into a single user turn, since the API expects them together right after the
// assistant turn that made the calls. MCP items are rewritten on the way: an image's "data" and
// "mimeType" move into a base64 "source" object, and any other item is sent as text.
void CAnthropicProvider::AddToolResults(const std::vector<AiToolResult>& results) {
    JsonValue blocks = JsonValue::MakeArray();
    blocks.items.reserve(results.size());
    for (const AiToolResult& result : results) {
        JsonValue items = JsonValue::MakeArray();
        if (result.content.type == JsonValue::kArray) {
            for (const JsonValue& item : result.content.items) {
                JsonValue block = JsonValue::MakeObject();
                if (TypeOf(item) == "image") {
                    JsonValue source = JsonValue::MakeObject();
                    source.Set("type", JsonValue::FromText("base64"));
                    source.Set("media_type", JsonValue::FromString(item.GetString("mimeType", "image/png")));
                    source.Set("data", JsonValue::FromString(item.GetString("data", "")));
                    block.Set("type", JsonValue::FromText("image"));
                    block.Set("source", source);
                } else {
                    block.Set("type", JsonValue::FromText("text"));
                    block.Set("text", JsonValue::FromString(item.GetString("text", "")));
                }
                items.items.push_back(std::move(block));
            }
        }
        JsonValue block = JsonValue::MakeObject();
        block.Set("type", JsonValue::FromText("tool_result"));
        block.Set("tool_use_id", JsonValue::FromString(result.tool_use_id));
        // The member is made with a null value and then swapped with the finished array, so large
        // picture data changes places instead of passing through Set.
        block.Set("content", JsonValue());
        std::swap(*block.Find("content"), items);
        // Written only for failures, as the API takes a missing flag to mean success.
        if (result.is_error) block.Set("is_error", JsonValue::FromBool(true));
        blocks.items.push_back(std::move(block));
    }
    JsonValue turn = JsonValue::MakeObject();
    turn.Set("role", JsonValue::FromText("user"));
    turn.Set("content", JsonValue());
    std::swap(*turn.Find("content"), blocks);
    m_messages.items.push_back(std::move(turn));
}

void CAnthropicProvider::ClearHistory() { m_messages = JsonValue::MakeArray(); }

// Takes effect with the next Send, which builds its headers afresh.
void CAnthropicProvider::SetKey(const std::string& key) { m_key = key; }

// Removes one turn at most. A user turn goes if its content is a string, that is, typed text; tool
// results are an array and stay. An assistant turn goes if it has a tool call, because the API
// rejects a conversation in which a call is not followed by its result. An assistant turn of text
// alone is a finished answer and stays.
void CAnthropicProvider::DropUnansweredTurn() {
    if (m_messages.type != JsonValue::kArray || m_messages.items.empty()) return;
    const JsonValue& last = m_messages.items.back();
    const std::string role = last.GetString("role", "");
    const JsonValue* content = last.Find("content");
    bool drop = false;
    if (role == "assistant") {
        drop = content && content->type == JsonValue::kArray &&
               std::any_of(content->items.begin(), content->items.end(),
                           [](const JsonValue& b) { return TypeOf(b) == "tool_use"; });
    } else if (role == "user") {
        drop = content && content->type == JsonValue::kString;
    }
    if (drop) m_messages.items.pop_back();
}

JsonValue CAnthropicProvider::GetHistory() const {
    // The pictures are replaced in a copy, so the running conversation keeps the one that the
    // model may still need.
    JsonValue copy = m_messages;
    JsonValue placeholder = JsonValue::MakeObject();
    placeholder.Set("type", JsonValue::FromText("text"));
    placeholder.Set("text", JsonValue::FromText("(picture not kept)"));
    for (JsonValue& turn : copy.items) {
        JsonValue* content = turn.Find("content");
        if (!content || content->type != JsonValue::kArray) continue;
        for (JsonValue& block : content->items) {
            if (TypeOf(block) != "tool_result") continue;
            JsonValue* inner = block.Find("content");
            if (!inner || inner->type != JsonValue::kArray) continue;
            for (JsonValue& item : inner->items) {
                // Replaced, not removed, so the tool result keeps its number of items and their
                // order.
                if (TypeOf(item) == "image") item = placeholder;
            }
        }
    }
    return copy;
}

void CAnthropicProvider::LoadHistory(const JsonValue& saved) {
    m_messages = saved.type == JsonValue::kArray ? saved : JsonValue::MakeArray();
    // A chat may have been saved with a question or tool call still open; dropping it here lets
    // the next user text follow a finished exchange.
    DropUnansweredTurn();
}

// Walks turns, blocks and items from the back, so the first picture met is the newest. With
// pictures A, B and C in that order, C stays and A and B become text. Running it again changes
// nothing until another picture arrives.
void CAnthropicProvider::KeepNewestPictureOnly() {
    bool newestSeen = false;
    for (auto turn = m_messages.items.rbegin(); turn != m_messages.items.rend(); ++turn) {
        JsonValue* content = turn->Find("content");
        if (!content || content->type != JsonValue::kArray) continue;
        for (auto block = content->items.rbegin(); block != content->items.rend(); ++block) {
            if (TypeOf(*block) != "tool_result") continue;
            JsonValue* inner = block->Find("content");
            if (!inner || inner->type != JsonValue::kArray) continue;
            for (auto item = inner->items.rbegin(); item != inner->items.rend(); ++item) {
                if (TypeOf(*item) != "image") continue;
                if (!newestSeen) {
                    newestSeen = true;
                    continue;
                }
                JsonValue placeholder = JsonValue::MakeObject();
                placeholder.Set("type", JsonValue::FromText("text"));
                placeholder.Set("text", JsonValue::FromText("(picture not kept)"));
                *item = std::move(placeholder);
            }
        }
    }
}
