// The camera pair, the named view presets and the hash of the projection
// state: the operations of CTVector that set a pair wholesale.
#include "geometry/CAABB.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

using Matrix = double[4][4];

void SetRows(Matrix& m, const CVector (&rows)[4]) {
    for (int i = 0; i < 4; ++i) {
        m[i][0] = rows[i].x;
        m[i][1] = rows[i].y;
        m[i][2] = rows[i].z;
        m[i][3] = rows[i].w;
    }
}

struct AxisView {
    const char* name;
    const char* plane;
    // Transform rows 0 to 3; the translation row is (0, 0, 0, 1) + sign · NearPlane
    // on one axis.
    double rows[3][3];
    int nearAxis;
    double nearSign;
};

const AxisView kAxisViews[] = {
    {"top", "top", {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, 1, 1.0},
    {"bottom", "top", {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, 1, -1.0},
    {"left", "left", {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, 0, 1.0},
    {"right", "left", {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}}, 0, -1.0},
    {"front", "front", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 2, 1.0},
    {"back", "front", {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, 2, -1.0},
};

// Oblique views: a turn of 60 degrees about x, then φ about z, about the box's centre.
struct ObliqueView {
    const char* name;
    double phi;
};

const ObliqueView kObliqueViews[] = {
    {"NE", -0.7853981633974475},
    {"NW", 0.7853981633974475},
    {"SE", -2.3561944901923426},
    {"SW", 2.3561944901923426},
};

constexpr double kObliqueTilt = 1.0471975511965967;

} // namespace

void CTVector::BuildCamera(CVector u, CVector v, CVector n, CVector p) {
    ViewState& vs = GetViewState();
    SetRows(vs.InverseCamera, {CVector(u.x, u.y, u.z, 0.0), CVector(v.x, v.y, v.z, 0.0),
                               CVector(n.x, n.y, n.z, 0.0), CVector(p.x, p.y, p.z, p.w)});
    InvertBySolve(vs.InverseCamera, vs.Camera);
    // The solver leaves rounding residue where the axes have exact zeros.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(vs.Camera[i][j]) < 1e-5) vs.Camera[i][j] = 0.0;
}

void CTVector::BuildViewPreset(CVector r0, CVector r1, CVector r2, CVector r3) {
    ViewState& vs = GetViewState();
    SetRows(vs.Transform, {r0, r1, r2, r3});
    InvertBySolve(vs.Transform, vs.InverseTransform);
}

void CTVector::ApplyViewPreset(std::string_view name, const CAABB& box) {
    for (const AxisView& view : kAxisViews) {
        if (name != view.name) continue;
        CVector rows[4];
        for (int i = 0; i < 3; ++i)
            rows[i] = CVector(view.rows[i][0], view.rows[i][1], view.rows[i][2], 0.0);
        double t[3] = {0.0, 0.0, 0.0};
        t[view.nearAxis] = view.nearSign * GetViewState().NearPlane;
        rows[3] = CVector(t[0], t[1], t[2], 1.0);
        BuildViewPreset(rows[0], rows[1], rows[2], rows[3]);
        SetProjectionPlane(view.plane);
        return;
    }
    for (const ObliqueView& view : kObliqueViews) {
        if (name != view.name) continue;
        const CVector q = box.Center();
        ResetTransform();
        Translate(CVector(-q.x, -q.y, -q.z, 1.0));
        RotateX(kObliqueTilt);
        RotateZ(view.phi);
        Translate(CVector(q.x, q.y, q.z, 1.0));
        Apply();
        return;
    }
}

void CTVector::SetViewPreset(std::string_view name) {
    if (name == "front" || name == "left" || name == "top")
        SetProjectionPlane(name);
    else
        SetProjectionPlane("null");
}

void CTVector::IdentityCamera() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.InverseCamera);
    SetIdentityMatrix(vs.Camera);
    GetTransformLists().PendingTransforms.clear();
}

void CTVector::ResetCamera() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.InverseCamera);
    SetIdentityMatrix(vs.Camera);
    // Whatever is still queued is composed with it, before the mirror.
    QueueFrame(CVector(1.0, 0.0, 0.0, 1.0), CVector(0.0, 1.0, 0.0, 1.0), CVector(0.0, 0.0, -1.0, 1.0),
               CVector(0.0, 0.0, 0.0, 1.0));
    ApplyCompose();
}

std::uint64_t CTVector::ViewStateHash() const {
    const ViewState& vs = GetViewState();
    // A repaint asks once a figure for the same state: the bits it hashes
    // are gathered and compared with the last ones (on this thread) first,
    // which costs less than the hash's chain of multiplications.
    constexpr std::size_t kWords = 16 + 16 + 8 + 1;
    std::array<std::uint64_t, kWords> bits;
    std::size_t n = 0;
    for (const auto& row : vs.InverseTransform)
        for (double d : row)
            bits[n++] = std::bit_cast<std::uint64_t>(d);
    for (const auto& row : vs.Camera)
        for (double d : row)
            bits[n++] = std::bit_cast<std::uint64_t>(d);
    for (double d : {vs.NearPlane, vs.FarPlane, vs.WindowRight, vs.WindowLeft, vs.WindowTop, vs.WindowBottom,
                     vs.ViewportCornerX, vs.ViewportCornerY})
        bits[n++] = std::bit_cast<std::uint64_t>(d);
    bits[n++] = std::bit_cast<std::uint64_t>(vs.Perspective ? 1.0 : 0.0);
    struct Last {
        std::array<std::uint64_t, kWords> bits{};
        std::uint64_t hash = 0;
        bool valid = false;
    };
    thread_local Last last;
    if (last.valid && last.bits == bits) return last.hash;
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t word : bits)
        h = (h ^ word) * 1099511628211ull;
    last.bits = bits;
    last.hash = h;
    last.valid = true;
    return h;
}
