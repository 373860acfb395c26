// A figure as the drawing file, the undo spill and block records store it:
// an int32 type code, then the record of that code's class, read through the
// figure factory whatever the code (lines, blocks, pictures and any class
// registered later). The whole input is the coded record.
//
// What must hold: a failed read returns no figure and leaves the reader with
// its error; a successful one is written again with its code, and that
// reads back whole, to the end, as a figure of the same class; a clone of it
// can be written.

#include "figures/base/CFigure.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    ByteReader file(data, size);
    const std::int32_t code = file.ReadI32();
    std::unique_ptr<CFigure> figure = ReadFigureOfType(code, file, nullptr);
    FUZZ_CHECK((figure != nullptr) == file.Ok());
    if (!figure) {
        FUZZ_CHECK(!file.Error().empty());
        return 0;
    }
    ByteWriter w;
    FUZZ_CHECK(WriteFigureWithCode(*figure, w, nullptr));
    ByteReader r(w.Data());
    std::unique_ptr<CFigure> again = ReadFigureOfType(r.ReadI32(), r, nullptr);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(again->GetClassName() == figure->GetClassName());
    // A copy (an undo snapshot, the clipboard) can be written. (A picture's
    // copy is a placed picture, fill kind 1, so it may write more.)
    std::unique_ptr<CFigure> clone = figure->Clone();
    ByteWriter cw;
    FUZZ_CHECK(WriteFigureWithCode(*clone, cw, nullptr));
    FUZZ_CHECK(cw.Ok());
    return 0;
}
