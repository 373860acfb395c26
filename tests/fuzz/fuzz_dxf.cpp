// A DXF file as a hostile file would hand it over, cut into tokens by the
// reader's scanner.
//
// What must hold: the scan ends; every token is a known kind whose text lies
// in the file, ends with its lines' end or the blanks after it, and the
// tokens and skipped characters never cover more than the file.

#include <string>
#include <string_view>

#include "formats/dxf/CParserDxf.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CParserDxf scanner;
    scanner.RestartScanner(text);
    std::size_t covered = 0;
    for (int token = scanner.Scan(); token != 0; token = scanner.Scan()) {
        FUZZ_CHECK(token >= kDxfHeaderStart && token <= kDxfInsertEntry);
        const std::string_view found = scanner.TokenText();
        FUZZ_CHECK(!found.empty());
        const std::size_t lf = found.find_last_of('\n');
        FUZZ_CHECK(lf != std::string_view::npos);
        FUZZ_CHECK(found.find_first_not_of(" \t", lf + 1) == std::string_view::npos);
        covered += found.size();
        FUZZ_CHECK(covered + scanner.SkippedCount() <= size);
    }
    for (const auto& [code, list] : scanner.Lists)
        for (float value : list)
            FUZZ_CHECK(value == value); // no NaN reaches a table
    for (const auto& [code, value] : scanner.Numbers)
        FUZZ_CHECK(value == value);
    return 0;
}
