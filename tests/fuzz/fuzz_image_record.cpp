// The image figure's record (type code 7: the frame's rectangle record, then
// the figure record with the picture as fill pixels) read through the figure
// factory, as a hostile drawing, block or undo spill would hand it over, then
// written again. The whole input is the record.
//
// What must hold: a failed read gives no figure and leaves the reader with its
// error; a successful one is an image whose record reads back whole, to the
// end, with the same picture and mesh, and is written again at the same size
// (the mesh records count vertex links anew on every read, so their bytes may
// differ).

#include <vector>

#include "figures/blocks/FigureFactory.h"
#include "figures/images/CImage.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

namespace {

std::vector<std::uint8_t> Written(CFigure& figure) {
    ByteWriter w;
    FUZZ_CHECK(WriteFigureRecord(kFigureImage, figure, w, nullptr));
    return w.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    ByteReader file(data, size);
    std::unique_ptr<CFigure> figure = ReadFigureOfType(kFigureImage, file, nullptr);
    if (!figure) {
        FUZZ_CHECK(file.Failed());
        return 0;
    }
    FUZZ_CHECK(figure->GetClassName() == "CImage");
    const std::vector<std::uint8_t> once = Written(*figure);
    ByteReader again(once);
    std::unique_ptr<CFigure> back = ReadFigureOfType(kFigureImage, again, nullptr);
    FUZZ_CHECK(back != nullptr);
    FUZZ_CHECK(again.AtEnd());
    FUZZ_CHECK(back->GetFillRows() == figure->GetFillRows() && back->GetFillCols() == figure->GetFillCols());
    FUZZ_CHECK(back->GetFillPixels() == figure->GetFillPixels()); // equal texels, one pooled array
    FUZZ_CHECK(back->GetMesh().GetVertexCount() == figure->GetMesh().GetVertexCount());
    FUZZ_CHECK(Written(*back).size() == once.size());
    return 0;
}
