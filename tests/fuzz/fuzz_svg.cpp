// An SVG file as a hostile file would hand it over, imported whole into a
// fresh drawing.
//
// What must hold: the import never ends the program and writes nothing to
// standard output; it counts the figures it added; a message follows every
// error ("SVG: ") and every skipped image; the layer current before is current
// after; every figure's box is finite; one Undo takes the whole import back
// and one Redo brings it again.

#include <cmath>
#include <string>
#include <string_view>

#include "drawing/CDraw.h"
#include "drawing/exchange/SvgImport.h"
#include "figures/blocks/FigureFactory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CDraw drawing;
    const std::string layer = drawing.GetCurrentLayer();
    std::string message;
    const int made = ImportSvg(drawing, nullptr, text, message);
    FUZZ_CHECK(made == drawing.m_figureCount);
    FUZZ_CHECK(message.empty() || message.rfind("SVG: ", 0) == 0 ||
               message.find("image/use element(s) not imported") != std::string::npos);
    FUZZ_CHECK(drawing.GetCurrentLayer() == layer);
    FUZZ_CHECK(drawing.m_figureCount == static_cast<int>(drawing.m_figures.size()));
    for (int i = 0; i < drawing.m_figureCount; ++i) {
        const CAABB box = drawing.GetFigure(i)->GetBoundingBox();
        FUZZ_CHECK(std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
                   std::isfinite(box.max.y));
    }
    if (made == 0) return 0;
    drawing.Undo();
    FUZZ_CHECK(drawing.m_figureCount == 0);
    drawing.Redo();
    FUZZ_CHECK(drawing.m_figureCount == made);
    return 0;
}
