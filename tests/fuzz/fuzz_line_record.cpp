// The records of the line family (CLine::Open, CRectangle::Open and
// OpenLegacy, CQLine::Open) as a hostile drawing or undo spill would hand
// them over, then Save of what was read. The first byte picks the class (bits
// 0-1: line, rectangle, quick line), the reader (bit 2: the older layout) and
// the drawing version (bits 3-4: 0, 1 or 2); the rest is the record.
//
// What must hold: a failed read leaves no mesh and no input points behind; a
// successful one is saved, and that save reads back whole, to the end, into
// the same class and kind.

#include <memory>
#include <vector>

#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {

struct FixedVersion : MeshViewHook {
    int DrawingFormatVersion() const override { return version; }
    int version = 2;
};

std::unique_ptr<CLine> Make(int kind) {
    if (kind == 1) return std::make_unique<CRectangle>();
    if (kind == 2) return std::make_unique<CQLine>();
    return std::make_unique<CLine>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FixedVersion view;
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const int kind = (choice & 3) == 3 ? 0 : choice & 3;
    const bool legacy = (choice & 4) != 0;
    view.version = ((choice >> 3) & 3) == 3 ? 2 : (choice >> 3) & 3;
    CMesh::SetView(&view);
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);

    std::unique_ptr<CLine> figure = Make(kind);
    const bool ok = legacy ? figure->OpenLegacy(file) : figure->Open(file);
    FUZZ_CHECK(ok == file.Ok());
    if (!ok) {
        FUZZ_CHECK(figure->GetMesh().GetVertexCount() == 0);
        FUZZ_CHECK(figure->GetFirstInputs().empty() && figure->GetSecondInputs().empty());
        FUZZ_CHECK(figure->GetFillPixels() == nullptr);
        CMesh::SetView(nullptr);
        return 0;
    }
    view.version = 2;
    ByteWriter w;
    figure->Save(w);
    std::unique_ptr<CLine> again = Make(kind);
    ByteReader r(w.Data());
    FUZZ_CHECK(again->Open(r));
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(again->GetClassName() == figure->GetClassName() || legacy);
    if (kind == 1)
        FUZZ_CHECK(static_cast<CRectangle&>(*again).GetKind() == static_cast<CRectangle&>(*figure).GetKind());
    CMesh::SetView(nullptr);
    return 0;
}
