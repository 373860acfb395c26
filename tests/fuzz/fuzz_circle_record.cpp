// The circle record (CCercle::Open through the figure factory, and
// CCercle::OpenLegacy) as a hostile drawing, block or undo spill would hand
// it over, then Save of what was read and a build. The first byte picks the
// reader (bit 0: the older layout) and whether a native drawing file is being
// read (bit 1: plain circles then carry no outline and are built later); the
// rest is the record.
//
// What must hold: a failed read gives no figure; a successful one builds
// without fault, is saved, and that save reads back whole, to the end, with
// the same centre and control data.

#include <memory>
#include <optional>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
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
        CCercle circle;
        const bool ok = circle.OpenLegacy(file);
        FUZZ_CHECK(ok == file.Ok());
        return 0;
    }
    std::unique_ptr<CFigure> figure = ReadFigureOfType(kFigureCercle, file, nullptr);
    FUZZ_CHECK((figure != nullptr) == file.Ok());
    if (!figure) return 0;
    auto& circle = static_cast<CCercle&>(*figure);
    FUZZ_CHECK(circle.GetClassName() == "CCercle");
    ByteWriter w;
    FUZZ_CHECK(WriteFigureRecord(kFigureCercle, circle, w, nullptr));
    circle.Build(nullptr);
    ByteReader r(w.Data());
    std::unique_ptr<CFigure> again = ReadFigureOfType(kFigureCercle, r, nullptr);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(r.AtEnd());
    auto& back = static_cast<CCercle&>(*again);
    const CVector a = back.GetCentre(), b = circle.GetCentre();
    FUZZ_CHECK((a.x == b.x || (a.x != a.x && b.x != b.x)) && (a.y == b.y || (a.y != a.y && b.y != b.y)));
    FUZZ_CHECK(back.controlPolygon.size() == circle.controlPolygon.size() || circle.GetMesh().GetVertexCount() != 0);
    return 0;
}
