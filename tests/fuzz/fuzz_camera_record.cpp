// The camera's 200-byte record (CCAM::Open and OpenLegacy), then Save of what
// was read. The first byte picks the reader; the rest is the record.
//
// What must hold: a short record fails the reader and changes nothing; a
// whole one is consumed exactly. The legacy reader keeps the camera as it
// was. What Open read is written back as 200 bytes that read back to the
// same camera, and neither the rebuild nor the navigation after it ever puts
// a value that is not finite into the view state.

#include <cmath>
#include <vector>

#include "figures/camera/CCAM.h"
#include "fuzz/fuzz_check.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/bytes.h"

namespace {
constexpr std::size_t kRecordSize = 200;

std::vector<std::uint8_t> Saved(CCAM& cam) {
    ByteWriter w;
    cam.Save(w);
    return w.Take();
}

bool ViewStateIsFinite() {
    const ViewState& vs = GetViewState();
    for (const auto* m : {&vs.Transform, &vs.InverseTransform, &vs.InverseCamera, &vs.Camera})
        for (const auto& row : *m)
            for (double d : row)
                if (!std::isfinite(d)) return false;
    return std::isfinite(vs.NearPlane) && std::isfinite(vs.FarPlane);
}

void StartView() {
    ResetViewState();
    ResetTransformLists();
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
    GetCameraZoom() = CameraZoom{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool legacy = in.Byte() & 1;
    const std::vector<std::uint8_t> record = in.RestBytes();
    StartView();
    CCAM cam;
    cam.Reset();
    GetCameraZoom().current = 3.0f;
    const std::vector<std::uint8_t> before = Saved(cam);

    ByteReader file(record);
    const bool ok = legacy ? cam.OpenLegacy(file) : cam.Open(file);
    FUZZ_CHECK(ok == file.Ok());
    FUZZ_CHECK(ok == (record.size() >= kRecordSize));
    FUZZ_CHECK(file.Position() == (ok ? kRecordSize : 0));
    if (!ok || legacy) {
        FUZZ_CHECK(GetZoomScale() == 3.0f);
        FUZZ_CHECK(Saved(cam) == before);
        StartView();
        return 0;
    }

    FUZZ_CHECK(std::isfinite(GetZoomScale()) && GetZoomScale() > 0.0f);
    cam.RebuildViewMatrices();
    FUZZ_CHECK(ViewStateIsFinite());
    const std::vector<std::uint8_t> written = Saved(cam);
    FUZZ_CHECK(written.size() == kRecordSize);
    FUZZ_CHECK(ViewStateIsFinite());

    CCAM again;
    ByteReader back(written);
    FUZZ_CHECK(again.Open(back));
    FUZZ_CHECK(Saved(again) == written);

    cam.SetZoom(2.0f);
    cam.ResetZoom();
    cam.Pan(1, CVector(), CVector());
    cam.Pan(0, CVector(0, 0, 0), CVector(30, 12, 0));
    cam.RotateAbout(2, 0.3f, 1);
    cam.Rotate(33, CVector(1, 0, 0), CVector(0, 1, 0), 0);
    cam.LookAt(cam.GetPosition(), CVector(1, 2, 3));
    FUZZ_CHECK(ViewStateIsFinite());
    StartView();
    return 0;
}
