// The native drawing file as a hostile file would hand it over: the first
// byte chooses the layout (even: the native file, odd: the older stream),
// the rest is the file.
//
// What must hold: a failed read leaves the drawing empty, with no undo entry,
// and the reader with one error (an older stream of an unknown version read
// no further than its version); a successful one leaves the constraint
// serials room to count on, is written again, and that file reads back whole
// with the same figures and layers. The native file is also merged into a
// drawing that holds figures: a failed merge leaves it exactly as it was, a
// successful one adds one figure and one "create" entry per figure read.

#include <cstring>
#include <vector>

#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    FuzzInput input(data, size);
    const bool older = (input.Byte() & 1) != 0;
    const std::vector<std::uint8_t> bytes = input.RestBytes();

    if (!older) {
        CDraw target;
        target.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 0, 0)));
        target.AddFigure(new CLine(CVector(0, 5, 0), CVector(10, 5, 0)));
        const std::size_t layers = target.m_layers.size();
        ByteReader merged(bytes);
        if (target.PlaceImportedFigures(nullptr, merged)) {
            FUZZ_CHECK(target.m_figureCount >= 2);
            FUZZ_CHECK(target.m_undoNames.size() == static_cast<std::size_t>(target.m_figureCount));
        } else {
            FUZZ_CHECK(!merged.Error().empty());
            FUZZ_CHECK(target.m_figureCount == 2 && target.m_undoNames.size() == 2);
            FUZZ_CHECK(target.m_layers.size() == layers && target.m_fileVersion == 0);
        }
    }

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
