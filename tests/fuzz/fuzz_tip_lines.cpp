// The tips file as any file named "tips.txt" could hold it. The whole input
// is the file.
//
// What must hold: reading ends (no endless going round when no line is a
// tip), every tip found is a line of at most 999 bytes that does not start
// with a blank, a line feed or ";", and once a pass found a tip the next
// reads keep finding one.

#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/tip_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "r");
    if (!file)
        return 0;
    bool found = false;
    for (int i = 0; i < 8; ++i) {
        std::string tip;
        TipRead read = ReadNextTipLine(file, tip);
        if (read != TipRead::Found) {
            FUZZ_CHECK(!found);
            FUZZ_CHECK(tip.empty());
            break;
        }
        found = true;
        FUZZ_CHECK(!tip.empty() && tip.size() <= 999);
        FUZZ_CHECK(tip[0] != ' ' && tip[0] != '\t' && tip[0] != '\n' && tip[0] != ';');
    }
    std::fclose(file);
    return 0;
}
