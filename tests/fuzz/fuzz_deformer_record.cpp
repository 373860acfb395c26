// The deformer record alone (CFFD::Open, and CFFD::OpenLegacy with the first
// byte's bit 0), as a hostile curve record would hand it over; then Save of
// what was read.
//
// What must hold: a failed read changes nothing of the lattice; a successful
// one writes back a record that reads back whole with the same lattice,
// knots and local coordinates. A read lattice then bends a small curve: the
// curve keeps finite points.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "fuzz/fuzz_check.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool legacy = (in.Byte() & 1) != 0;
    const std::vector<std::uint8_t> record = in.RestBytes();
    ByteReader file(record);
    CFFD d(nullptr, "kept");
    const bool ok = legacy ? d.OpenLegacy(file) : d.Open(file);
    FUZZ_CHECK(ok == file.Ok());
    if (!ok) {
        FUZZ_CHECK(d.kind == "kept");
        FUZZ_CHECK(d.latticePoints.empty());
        return 0;
    }
    if (legacy) {
        FUZZ_CHECK(d.latticePoints.empty());
        return 0;
    }
    FUZZ_CHECK(d.latticePoints.size() == static_cast<std::size_t>(d.PointCount()));
    ByteWriter w;
    d.Save(w);
    ByteReader r(w.Data());
    CFFD again(nullptr, "2x2x2");
    FUZZ_CHECK(again.Open(r));
    FUZZ_CHECK(r.AtEnd());
    FUZZ_CHECK(again.kind == d.kind);
    FUZZ_CHECK(again.latticePoints.size() == d.latticePoints.size());
    FUZZ_CHECK(again.localCoords.size() == d.localCoords.size());

    // The lattice on a curve of as many samples as it has coordinates, when
    // that is few enough for a fuzzing run.
    if (d.localCoords.size() > 4096 || d.localCoords.empty()) return 0;
    auto curve = CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -20, 0}, {100, 40, 0}}, false, nullptr);
    curve->deformer = d.CopyFor(curve.get());
    curve->hasDeformer = true;
    curve->Rebuild(nullptr);
    for (const auto& [id, vertex] : curve->GetMesh().VertexMap()) {
        const CVector p = vertex->GetPosition();
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    return 0;
}
