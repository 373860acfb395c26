// The curve record (CBezier::Open through the figure factory, and
// CBezier::OpenLegacy) as a hostile drawing, block or undo spill would hand it
// over, then Save of what was read. The first byte picks the reader (bit 0:
// the older layout) and whether a native drawing file is being read (bit 1:
// plain curves then carry no outline and are built later); the rest is the
// record.
//
// What must hold: a failed read gives no figure; a successful one is saved,
// and that save reads back whole, to the end, with the same control data; a
// clone of what was read writes no more bytes (its grid costs what the
// record held). What was read is then tessellated (a surface re-evaluated in
// place, anything else built as a new grid) when its samples are few enough
// for a fuzzing run: a finite grid gives finite vertices.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/curves/CBezier.h"
#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const bool legacy = (choice & 1) != 0;
    std::optional<NativeFileScope> scope;
    if ((choice & 2) != 0) scope.emplace();
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);

    if (legacy) {
        CBezier curve;
        const bool ok = curve.OpenLegacy(file);
        FUZZ_CHECK(ok == file.Ok());
        if (!ok) FUZZ_CHECK(curve.GetMesh().GetVertexCount() == 0);
        return 0;
    }
    std::unique_ptr<CFigure> figure = ReadFigureOfType(kFigureBezier, file, nullptr);
    FUZZ_CHECK((figure != nullptr) == file.Ok());
    if (!figure) return 0;
    auto& curve = static_cast<CBezier&>(*figure);
    ByteWriter w;
    FUZZ_CHECK(WriteFigureRecord(kFigureBezier, curve, w, nullptr));
    ByteReader r(w.Data());
    std::unique_ptr<CFigure> again = ReadFigureOfType(kFigureBezier, r, nullptr);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(static_cast<CBezier&>(*again).ControlPointCount() == curve.ControlPointCount());
    FUZZ_CHECK(static_cast<CBezier&>(*again).uKnots.size() == curve.uKnots.size());
    std::unique_ptr<CFigure> clone = curve.Clone();
    ByteWriter cw;
    FUZZ_CHECK(WriteFigureRecord(kFigureBezier, *clone, cw, nullptr));
    FUZZ_CHECK(cw.Size() <= w.Size());

    const std::int64_t samples = (std::int64_t{curve.uSampleCount} + 1) * (std::int64_t{curve.vSampleCount} + 1) *
                                 (std::int64_t{curve.wSampleCount} + 1);
    if (curve.uSampleCount >= 0 && curve.vSampleCount >= 0 && curve.wSampleCount >= 0 && samples <= (1 << 14)) {
        const bool finite = curve.HasFiniteGrid();
        curve.rasterDirty = true;
        curve.Tessellate(nullptr);
        if (finite && curve.IsSurface())
            for (const auto& [id, vertex] : curve.GetMesh().VertexMap()) {
                const CVector p = vertex->GetPosition();
                FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
    }
    return 0;
}
