// The figure record (CFigure::Open and CFigure::OpenLegacy) as a hostile
// drawing or undo spill would hand it over, then Save of what was read. The
// first byte picks the drawing version (0, 1 or 2) and the reader; the rest
// is the record.
//
// What must hold: a failed read leaves the figure as ResetForRead leaves it
// (no pixels, no mesh, no outline); a successful one is saved, and that save
// reads back whole, to the end, and saves to the same bytes.

#include <vector>

#include "figures/base/CFigure.h"
#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {

struct FixedVersion : MeshViewHook {
    int DrawingFormatVersion() const override { return version; }
    int version = 2;
};

std::vector<std::uint8_t> Saved(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

void ExpectBare(const CFigure& figure) {
    FUZZ_CHECK(figure.GetFillPixels() == nullptr);
    FUZZ_CHECK(figure.GetFillRows() == 0 && figure.GetFillCols() == 0);
    FUZZ_CHECK(figure.GetMesh().GetVertexCount() == 0);
    FUZZ_CHECK(figure.GetId().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FixedVersion view;
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    view.version = (choice & 3) == 3 ? 2 : choice & 3;
    CMesh::SetView(&view);
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);

    CFigure figure;
    figure.SetId("before");
    const bool ok = (choice & 4) ? figure.OpenLegacy(file) : figure.Open(file);
    FUZZ_CHECK(ok == file.Ok());
    if (!ok) {
        ExpectBare(figure);
        CMesh::SetView(nullptr);
        return 0;
    }
    // What was read is written in the full layout, which reads back whole.
    view.version = 2;
    const std::vector<std::uint8_t> saved = Saved(figure);
    CFigure again;
    ByteReader r(saved);
    FUZZ_CHECK(again.Open(r));
    FUZZ_CHECK(r.AtEnd());
    // The mesh record may renumber what it rebuilds; the figure part is stable.
    ByteWriter meshRecord;
    figure.GetMesh().Save(meshRecord);
    const std::vector<std::uint8_t> resaved = Saved(again);
    FUZZ_CHECK(resaved.size() == saved.size());
    FUZZ_CHECK(std::equal(saved.begin(), saved.end() - static_cast<std::ptrdiff_t>(meshRecord.Size()), resaved.begin()));
    CMesh::SetView(nullptr);
    return 0;
}
