// The block record (CLibS read through the figure factory) as a hostile
// drawing, library or undo spill would hand it over, then Save of what was
// read. The whole input is the record.
//
// What must hold: a failed read returns no figure and leaves the reader with
// its error; a successful one is saved, and that save reads back whole, to the
// end, as a block of the same shape; a clone of it can be written.

#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

namespace {

void ExpectSameShape(CFigure& a, CFigure& b) {
    FUZZ_CHECK(a.GetClassName() == b.GetClassName());
    FUZZ_CHECK(a.ChildCount() == b.ChildCount());
    for (int i = 0; i < a.ChildCount(); ++i)
        ExpectSameShape(*a.ChildAt(i), *b.ChildAt(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    ByteReader file(data, size);
    std::unique_ptr<CFigure> block = ReadFigureOfType(kFigureBlock, file, nullptr);
    FUZZ_CHECK((block != nullptr) == file.Ok());
    if (!block) {
        FUZZ_CHECK(!file.Error().empty());
        return 0;
    }
    FUZZ_CHECK(block->GetClassName() == "CLibS");

    ByteWriter w;
    block->Save(w);
    FUZZ_CHECK(w.Ok());
    ByteReader r(w.Data());
    std::unique_ptr<CFigure> again = ReadFigureOfType(kFigureBlock, r, nullptr);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(r.AtEnd());
    ExpectSameShape(*block, *again);
    // A copy (an undo snapshot, the clipboard) can be written. (A picture's
    // copy is a placed picture, fill kind 1, so it may write more.)
    std::unique_ptr<CFigure> clone = block->Clone();
    ByteWriter cw;
    clone->Save(cw);
    FUZZ_CHECK(cw.Ok());
    return 0;
}
