// A JSON text as any agent, provider or file could send it. The whole input
// is the text.
//
// What must hold: reading never fails hard (deep nesting included); what a
// successful read gives is written, and that text reads back. Numbers
// written with six digits may read back as whole numbers and be written
// as such once; from the second writing on the text stays the same.

#include "fuzz/fuzz_check.h"
#include "scripting/JsonValue.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    if (!JsonValue::Parse(text, value)) return 0;
    std::string written = value.Serialize();
    JsonValue again;
    FUZZ_CHECK(JsonValue::Parse(written, again));
    std::string second = again.Serialize();
    JsonValue third;
    FUZZ_CHECK(JsonValue::Parse(second, third));
    FUZZ_CHECK(third.Serialize() == second);
    return 0;
}
