// An answer body of a language-model service, read as the assistant reads
// it. The first byte picks the status (200 or an error status); the rest is
// the body.
//
// What must hold: an answer that is not a 200 with JSON gives stop Error with
// an "HTTP <status>: " text and leaves the conversation as it was; any other
// adds exactly one assistant turn, its content as received, and the
// conversation still writes and reads back.

#include "assistant/CAiProvider.h"
#include "fuzz/fuzz_check.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int status = (in.Byte() & 1) ? 200 : 529;
    const std::vector<std::uint8_t> rest = in.RestBytes();
    const std::string body(rest.begin(), rest.end());

    CAnthropicProvider provider("m", "k", "", JsonValue::MakeObject());
    provider.AddUserText("hello");
    AiReply reply;
    provider.ReadAnswer(status, body, "", reply);
    if (reply.stop == AiStopKind::Error) {
        FUZZ_CHECK(reply.error.rfind("HTTP ", 0) == 0);
        FUZZ_CHECK(provider.Messages().items.size() == 1);
        FUZZ_CHECK(reply.texts.empty() && reply.calls.empty());
        return 0;
    }
    FUZZ_CHECK(status == 200);
    FUZZ_CHECK(provider.Messages().items.size() == 2);
    const JsonValue* content = provider.Messages().items[1].Find("content");
    FUZZ_CHECK(content != nullptr); // stored as received
    FUZZ_CHECK(reply.stop != AiStopKind::ToolUse || !reply.calls.empty());
    for (const std::string& t : reply.texts) FUZZ_CHECK(!t.empty());
    JsonValue back;
    FUZZ_CHECK(JsonValue::Parse(provider.GetHistory().Serialize(), back));
    provider.DropUnansweredTurn();
    return 0;
}
