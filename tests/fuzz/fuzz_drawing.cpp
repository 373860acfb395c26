// The native drawing file as a hostile file would hand it over: the first
// byte chooses the layout (even: the native file, odd: the older stream),
// the rest is the file.
//
// What must hold: a failed read leaves the drawing empty, with no undo entry,
// and the reader with one error (an older stream of an unknown version read
// no further than its version); a successful one leaves the constraint
// serials room to count on, is written again, and that file reads back whole
// with the same figures and layers.

#include <cstring>
#include <vector>

#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    FuzzInput input(data, size);
    const bool older = (input.Byte() & 1) != 0;
    const std::vector<std::uint8_t> bytes = input.RestBytes();

    ResetConstraintSerial();
    CDraw drawing;
    ByteReader file(bytes);
    const bool read = older ? drawing.ReadOlderDrawing(nullptr, file) : drawing.ReadDrawing(nullptr, file);
    if (!read) {
        FUZZ_CHECK(!file.Error().empty());
        if (older && bytes.size() >= 4) {
            std::int32_t version = 0;
            std::memcpy(&version, bytes.data(), 4);
            if (version < 0 || version > 2) FUZZ_CHECK(file.Position() == 4);
        }
        FUZZ_CHECK(drawing.m_figureCount == 0);
        FUZZ_CHECK(drawing.m_undoNames.empty() && drawing.m_undoMementos.empty());
        return 0;
    }
    FUZZ_CHECK(file.Ok());
    FUZZ_CHECK(drawing.m_figureCount == static_cast<int>(drawing.m_figures.size()));
    FUZZ_CHECK(drawing.m_undoNames.size() == drawing.m_figures.size());
    {
        // Serials read leave the counter room for the constraints made next.
        CConstraint next(nullptr, nullptr);
        FUZZ_CHECK(next.m_serial > 0);
    }

    ByteWriter w;
    FUZZ_CHECK(drawing.WriteDrawing(nullptr, w));
    CDraw again;
    ByteReader r(w.Data());
    FUZZ_CHECK(again.ReadDrawing(nullptr, r));
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(again.m_figureCount == drawing.m_figureCount);
    FUZZ_CHECK(again.m_layers.size() == drawing.m_layers.size());
    for (int i = 0; i < drawing.m_figureCount; ++i)
        FUZZ_CHECK(again.GetFigure(i)->GetClassName() == drawing.GetFigure(i)->GetClassName());
    return 0;
}
