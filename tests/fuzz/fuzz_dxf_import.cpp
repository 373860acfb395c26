// A DXF file as a hostile file would hand it over, read into a fresh drawing
// in full and in library mode.
//
// What must hold: the load ends with a known result, an error with the line
// it stands on; the figure list and its count agree, every figure of the list
// has its "create" entry and one Undo takes the whole import back (one Redo
// brings it again); library mode adds no figure and no entry, and the
// current layer is the one from before the load.

#include <cmath>
#include <string>
#include <string_view>

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfImport.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool blocksOnly : {false, true}) {
        CDraw drawing;
        // Inserts copy at most a few hundred figures, so a run stays quick.
        drawing.m_dxfCopyLimit = 400;
        const std::string layer = drawing.GetCurrentLayer();
        std::string messages;
        const DxfLoadResult result = ImportDxf(drawing, nullptr, std::string(text), blocksOnly, messages);
        FUZZ_CHECK(result.result >= 0 && result.result <= 2);
        FUZZ_CHECK((result.result == 0) == result.error.empty());
        FUZZ_CHECK(result.result == 0 || result.line >= 1);
        FUZZ_CHECK(drawing.GetCurrentLayer() == layer);
        FUZZ_CHECK(drawing.m_figureCount == static_cast<int>(drawing.m_figures.size()));
        FUZZ_CHECK(drawing.m_undoNames.size() == drawing.m_figures.size());
        for (int i = 0; i < drawing.m_figureCount; ++i) {
            const CAABB box = drawing.GetFigure(i)->GetBoundingBox();
            FUZZ_CHECK(std::isfinite(box.min.x) && std::isfinite(box.max.y));
        }
        if (blocksOnly) {
            FUZZ_CHECK(drawing.m_figureCount == 0);
            continue;
        }
        const int figures = drawing.m_figureCount;
        if (figures == 0) continue;
        drawing.Undo();
        FUZZ_CHECK(drawing.m_figureCount == 0 && drawing.m_undoNames.empty());
        drawing.Redo();
        FUZZ_CHECK(drawing.m_figureCount == figures);
    }
    return 0;
}
