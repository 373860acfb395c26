// A library of the older layout as a hostile file would hand it over, edited
// by the classic library bar's two commands: the first byte chooses the add
// (even) or the delete (odd) of the block "Door".
//
// What must hold: a refused file is left exactly as it was; an edited one is
// still a library of the older layout whose record count moved by one (or
// not at all for a delete that found nothing), and the reverse edit of an
// add is accepted.

#include <memory>
#include <string>
#include <vector>

#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "fuzz/fuzz_check.h"

namespace {
std::int32_t CountOf(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::int32_t>(std::uint32_t(bytes[4]) | std::uint32_t(bytes[5]) << 8 |
                                     std::uint32_t(bytes[6]) << 16 | std::uint32_t(bytes[7]) << 24);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    FuzzInput input(data, size);
    const bool remove = (input.Byte() & 1) != 0;
    const std::vector<std::uint8_t> original = input.RestBytes();
    std::vector<std::uint8_t> bytes = original;
    std::string message;
    if (remove) {
        bool found = false;
        if (!RemoveClassicBlock(bytes, "Fuzz", "Door", nullptr, found, message)) {
            FUZZ_CHECK(bytes == original && !message.empty());
            return 0;
        }
        FUZZ_CHECK(found ? CountOf(bytes) == CountOf(original) - 1 : bytes == original);
        return 0;
    }
    CLibS door("Door");
    CLine line(CVector(0, 0, 0), CVector(5, 5, 0));
    door.AddChild(&line);
    if (!AddClassicBlocks(bytes, "Fuzz", {&door}, nullptr, message)) {
        FUZZ_CHECK(bytes == original && !message.empty());
        return 0;
    }
    FUZZ_CHECK(CountOf(bytes) == CountOf(original) + 1);
    bool found = false;
    std::vector<std::uint8_t> again = bytes;
    FUZZ_CHECK(RemoveClassicBlock(again, "Fuzz", "Door", nullptr, found, message));
    FUZZ_CHECK(found);
    return 0;
}
