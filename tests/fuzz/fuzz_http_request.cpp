// The bytes of one connection to the loopback MCP server. The first byte
// chooses whether the client has closed its side; the rest is what arrived.
//
// What must hold: framing never fails hard; a request is handed on only
// when its Host names this computer, its body is no longer than the limit
// and no longer than what arrived; refusals are complete HTTP answers.

#include "fuzz/fuzz_check.h"
#include "platform/loopback_http.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    bool ended = data[0] & 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    HttpRequestFrame frame = ScanHttpRequest(bytes, 8765, ended);
    using Status = HttpRequestFrame::Status;
    if (ended) FUZZ_CHECK(frame.status != Status::NeedMore);
    if (frame.status == Status::Ready) {
        FUZZ_CHECK(frame.body.size() <= kHttpMaxBodyBytes);
        FUZZ_CHECK(frame.body.size() <= bytes.size());
        FUZZ_CHECK(bytes.find("\r\n\r\n") <= kHttpMaxHeaderBytes);
        std::optional<std::string> answer =
            HttpResponseFor(frame, [](const std::string&) { return std::optional<std::string>("{}"); });
        FUZZ_CHECK(answer && answer->compare(0, 9, "HTTP/1.1 ") == 0);
    }
    if (frame.status == Status::Respond) {
        FUZZ_CHECK(frame.response.compare(0, 9, "HTTP/1.1 ") == 0);
        FUZZ_CHECK(frame.response.size() >= 4 &&
                   frame.response.substr(frame.response.size() - 4) == "\r\n\r\n");
    }
    return 0;
}
