// A typed command line: the scanner cuts any bytes into tokens. The input
// is the line (up to its first NUL).
//
// What must hold: every token is one of the scanner's codes, the stream
// ends, and it ends within one token per byte.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "scripting/CommandScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(ScanCommandText(line.c_str()));
    std::size_t count = 0;
    for (;;) {
        const int code = NextCommandToken();
        if (code == kTokEnd) break;
        FUZZ_CHECK(++count <= size);
        FUZZ_CHECK((code > 0 && code < 128) || (code >= kTokDelete && code <= kTokModel && code != 271));
        if (code < 128) FUZZ_CHECK(std::string("\n*+,-/<>?@[]p").find(static_cast<char>(code)) != std::string::npos);
    }
    FUZZ_CHECK(NextCommandToken() == kTokEnd);
    return 0;
}
