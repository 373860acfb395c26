// Number text from settings and files: ParseDouble and ParseInt on any text,
// and the shortest text of what they read. The input is the text.
//
// What must hold: a parsed double is finite and its shortest text reads back
// to the very same double; a parsed integer's text reads back to it; both
// refuse text whose sign is doubled, and text with anything but spaces
// around the number.

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/format.h"

namespace {
bool HasDoubledSign(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s.size() >= 2 && (s[0] == '+' || s[0] == '-') && (s[1] == '+' || s[1] == '-');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto v = ParseDouble(text)) {
        FUZZ_CHECK(std::isfinite(*v));
        FUZZ_CHECK(!HasDoubledSign(text));
        const auto back = ParseDouble(FormatNumber(*v));
        FUZZ_CHECK(back && std::memcmp(&*back, &*v, sizeof(double)) == 0);
        FUZZ_CHECK(ParseDouble(" " + text + " ") == v);
    }
    if (const auto n = ParseInt(text)) {
        FUZZ_CHECK(!HasDoubledSign(text));
        FUZZ_CHECK(ParseInt(FormatInt(*n)) == n);
        // Every integer text is a number text too, though it may round.
        FUZZ_CHECK(ParseDouble(text).has_value());
    }
    return 0;
}
