// The text conversions between Windows-1252 and UTF-8 and UTF-16. The input
// is read as UTF-8, as Windows-1252 and as UTF-16 (byte pairs).
//
// What must hold: Windows-1252 text survives both round trips; decoding
// UTF-8 gives one byte per character, never more bytes than it was given, and
// never an ASCII character that the input did not spell with that very byte
// (no overlong form slips a '/' or a NUL past a check made on the bytes).

#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    FUZZ_CHECK(Utf8ToCp1252(Cp1252ToUtf8(bytes)) == bytes);
    FUZZ_CHECK(Utf16ToCp1252(Cp1252ToUtf16(bytes)) == bytes);

    const std::string decoded = Utf8ToCp1252(bytes);
    FUZZ_CHECK(decoded.size() <= bytes.size());
    std::size_t inputCount[128] = {};
    std::size_t outputCount[128] = {};
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 128) ++inputCount[static_cast<unsigned char>(c)];
    for (char c : decoded)
        if (static_cast<unsigned char>(c) < 128) ++outputCount[static_cast<unsigned char>(c)];
    for (int c = 0; c < 128; ++c)
        if (c != '?') FUZZ_CHECK(outputCount[c] <= inputCount[c]);
    // Decoding what was decoded changes nothing more, once re-encoded.
    FUZZ_CHECK(Utf8ToCp1252(Cp1252ToUtf8(decoded)) == decoded);

    std::u16string wide(size / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::string narrowed = Utf16ToCp1252(wide);
    FUZZ_CHECK(narrowed.size() <= wide.size());
    return 0;
}
