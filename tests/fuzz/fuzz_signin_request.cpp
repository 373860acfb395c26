// What a browser, or anything else on this computer, sends to the sign-in's
// loopback listener, read as the listener reads it, with the state "S".
//
// What must hold: a code comes only from a callback carrying the state and a
// non-empty code; a cancellation only with the state, its text printable and
// short; anything with no line end within 8 KiB is too large; the answer is a
// whole HTTP head whose Content-Length is its body's length; decoding never
// grows a text and encoding decodes back to the same bytes.

#include "assistant/AccountSignIn.h"
#include "fuzz/fuzz_check.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string received(reinterpret_cast<const char*>(data), size);
    const SignInRequest request = ReadSignInRequest(received, "S");
    const std::size_t lineEnd = received.find("\r\n");
    const std::size_t lineLength = lineEnd == std::string::npos ? received.size() : lineEnd;
    FUZZ_CHECK((request.kind == SignInRequest::Kind::TooLarge) == (lineLength > 8 * 1024));
    if (request.kind == SignInRequest::Kind::Code) {
        FUZZ_CHECK(!request.value.empty());
        FUZZ_CHECK(received.find("/callback") != std::string::npos);
    }
    if (request.kind == SignInRequest::Kind::Cancelled) {
        FUZZ_CHECK(request.value.size() <= 200);
        for (char c : request.value) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    }
    const std::string answer = SignInAnswer(request.kind);
    const std::size_t head = answer.find("\r\n\r\n");
    FUZZ_CHECK(head != std::string::npos);
    const std::size_t length = answer.find("Content-Length: ");
    FUZZ_CHECK(length != std::string::npos && std::stoul(answer.substr(length + 16)) == answer.size() - head - 4);

    const std::string decoded = UrlDecode(received);
    FUZZ_CHECK(decoded.size() <= received.size());
    FUZZ_CHECK(UrlDecode(UrlEncode(received)) == received);
    const std::string value = QueryParam(received, "state");
    FUZZ_CHECK(value.size() <= received.size());
    return 0;
}
