// A DXF file as a hostile file would hand it over, read into a fresh drawing
// in full and in library mode.
//
// What must hold: the load ends with a known result, an error with the line
// it stands on; the figure list and its count agree, every figure of the list
// has its "create" entry and one Undo takes the whole import back (one Redo
// brings it again); library mode adds no figure and no entry, and the
// current layer is the one from before the load. The same bytes read from a
// file (in pieces, their CRs dropped on the way) give the same figures and
// the same error line. What a successful load made exports to a file that
// reads back into a drawing whose export is that file, byte for byte.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/DxfImport.h"
#include "figures/blocks/FigureFactory.h"
#include "formats/dxf/DxfWriter.h"
#include "fuzz/fuzz_check.h"

namespace {
// One file of the process's own for the bytes read from a file, removed at exit.
const std::string& InputFile() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_dxf_import_XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return std::string();
        ::close(fd);
        std::atexit([] { std::remove(InputFile().c_str()); });
        return pattern;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool blocksOnly : {false, true}) {
        CDraw drawing;
        // Inserts copy at most a few dozen figures, so a replay of the corpus stays
        // quick; the limit itself is still reached.
        drawing.m_dxfCopyLimit = 40;
        const std::string layer = drawing.GetCurrentLayer();
        std::string messages;
        const DxfLoadResult result = ImportDxf(drawing, nullptr, std::string(text), blocksOnly, messages);
        FUZZ_CHECK(result.result >= 0 && result.result <= 4);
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
        if (std::FILE* file = InputFile().empty() ? nullptr : std::fopen(InputFile().c_str(), "wb")) {
            const bool written = std::fwrite(data, 1, size, file) == size;
            if (std::fclose(file) == 0 && written) {
                CDraw fromFile;
                fromFile.m_dxfCopyLimit = 40;
                std::string error;
                const bool read = ImportDxfFile(fromFile, nullptr, InputFile(), false, error);
                // A file whose entities made no figure is no success.
                const bool nothing = result.result == 0 && result.figures == 0 && result.entities > 0;
                FUZZ_CHECK(read == (result.result == 0 && !nothing));
                FUZZ_CHECK(read || nothing || error == kDxfBinaryMessage || result.result == 3 || result.result == 4 ||
                           error.find(" at line " + std::to_string(result.line) + ".") != std::string::npos);
                FUZZ_CHECK(fromFile.m_figureCount == drawing.m_figureCount);
                for (int i = 0; i < drawing.m_figureCount; ++i) {
                    CFigure* a = fromFile.GetFigure(i);
                    CFigure* b = drawing.GetFigure(i);
                    FUZZ_CHECK(a->GetClassNameRef() == b->GetClassNameRef());
                    const CAABB boxA = a->GetBoundingBox(), boxB = b->GetBoundingBox();
                    FUZZ_CHECK(boxA.min.x == boxB.min.x && boxA.min.y == boxB.min.y && boxA.max.x == boxB.max.x &&
                               boxA.max.y == boxB.max.y);
                }
            }
        }
        const int figures = drawing.m_figureCount;
        if (figures == 0) continue;
        if (result.result == 0) {
            DxfWriter exported;
            drawing.ExportDxf(nullptr, exported);
            const std::string first = exported.Take();
            CDraw again;
            // Each block copy is a definition and an insert of it now.
            std::string againMessages;
            const DxfLoadResult reread = ImportDxf(again, nullptr, first, false, againMessages);
            FUZZ_CHECK(reread.result == 0);
            DxfWriter second;
            again.ExportDxf(nullptr, second);
            FUZZ_CHECK(second.Text() == first);
        }
        drawing.Undo();
        FUZZ_CHECK(drawing.m_figureCount == 0 && drawing.m_undoNames.empty());
        drawing.Redo();
        FUZZ_CHECK(drawing.m_figureCount == figures);
    }
    return 0;
}
