// The camera figure: construction, copies, the frame and its view matrices,
// zoom, field of view, the 200-byte record, and navigation (pan, turns, aim,
// perspective tilt and named views).
#include "figures/camera/CCAM.h"

#include <cmath>
#include <cstring>

#include "geometry/finite.h"
#include "geometry/CAABB.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/bytes.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr float kDefaultFieldOfView = 39.598f;
constexpr std::size_t kRecordSize = 6 * 32 + 4 + 4;
constexpr float kMinZoom = 1e-6f;
constexpr float kMaxZoom = 1e6f;

CameraZoom& ZoomState() {
    static CameraZoom zoom;
    return zoom;
}

CCAM*& ProcessCameraSlot() {
    // Never destroyed: figures dying during exit may still look at it.
    static CCAM* camera = nullptr;
    return camera;
}

bool IsFinite(const CVector& v) {
    return IsFinitePoint(v) && std::isfinite(v.w);
}

// Whether the three axes span space: a zero, parallel or overflowing frame
// would make the camera pair singular.
bool IsSolidFrame(const CVector& x, const CVector& y, const CVector& z) {
    const double det = x.Dot(y.Cross(z));
    const double scale = CVector::Length3(x) * CVector::Length3(y) * CVector::Length3(z);
    return std::isfinite(det) && std::isfinite(scale) && scale > 0.0 && std::fabs(det) > 1e-12 * scale;
}

using Matrix = double[4][4];

bool IsFinite(const Matrix& m) {
    for (const auto& row : m)
        for (double d : row)
            if (!std::isfinite(d)) return false;
    return true;
}

// Runs a change of one of the view state's matrix pairs; when it leaves a
// value that is not finite (a frame or turn near the range of doubles), the
// pair is put back and the answer is false.
template <typename Change>
bool ChangePair(Matrix& a, Matrix& b, Change change) {
    Matrix savedA, savedB;
    std::memcpy(savedA, a, sizeof savedA);
    std::memcpy(savedB, b, sizeof savedB);
    change();
    if (IsFinite(a) && IsFinite(b)) return true;
    std::memcpy(a, savedA, sizeof savedA);
    std::memcpy(b, savedB, sizeof savedB);
    return false;
}

} // namespace

CCAM::CCAM() {
    m_className = "CCAM";
    SetNearFromFieldOfView();
}

CCAM::~CCAM() = default;

std::unique_ptr<CFigure> CCAM::Clone() const {
    auto copy = std::make_unique<CCAM>();
    copy->CopyFrom(*this);
    return copy;
}

void CCAM::CopyFrom(const CFigure& source) {
    if (&source == this) return;
    if (const auto* other = dynamic_cast<const CCAM*>(&source)) {
        m_position = other->m_position;
        m_fieldOfView = other->m_fieldOfView;
        m_target = other->m_target;
        m_xAxis = other->m_xAxis;
        m_yAxis = other->m_yAxis;
        m_zAxis = other->m_zAxis;
        m_rotationCenter = other->m_rotationCenter;
    }
    CFigure::CopyFrom(source);
}

void CCAM::Draw(CDC*) {}

// ---- Frame and view state ----------------------------------------------------

void CCAM::Reset() {
    SetStartFrame();
    GetCameraZoom() = CameraZoom{};
    RebuildViewMatrices();
    SetNearFromFieldOfView();
}

void CCAM::SetStartFrame() {
    SetFrame(CVector(0.0, 0.0, 0.0, 1.0), CVector(0.0, 0.0, -1.0, 1.0), CVector(1.0, 0.0, 0.0, 1.0),
             CVector(0.0, -1.0, 0.0, 1.0));
    m_fieldOfView = kDefaultFieldOfView;
}

void CCAM::SetFrame(const CVector& position, const CVector& zAxis, const CVector& xAxis, const CVector& yAxis) {
    m_position = position;
    m_target = zAxis;
    m_zAxis = zAxis;
    m_xAxis = xAxis;
    m_yAxis = yAxis;
}

void CCAM::RebuildViewMatrices() {
    ApplyFrame(m_xAxis, m_yAxis, m_zAxis, m_position);
}

bool CCAM::ApplyFrame(const CVector& x, const CVector& y, const CVector& z, const CVector& position) {
    // A camera whose frame was never set (the zero vectors of construction)
    // has no camera pair to give; the view state keeps the one it has.
    if (!IsSolidFrame(x, y, z) || !IsFinite(position)) return false;
    ViewState& vs = GetViewState();
    CTVector builder;
    if (!ChangePair(vs.InverseCamera, vs.Camera, [&] { builder.BuildCamera(x, y, z, position); })) return false;
    m_xAxis = x;
    m_yAxis = y;
    m_zAxis = z;
    m_position = position;
    return true;
}

void CCAM::Move(CVector offset) {
    if (!IsFinite(offset)) return;
    CVector next = m_position;
    next.x += offset.x;
    next.y += offset.y;
    next.z += offset.z;
    if (!IsFinite(next)) return;
    if (!ApplyFrame(m_xAxis, m_yAxis, m_zAxis, next)) m_position = next;
    m_target = CVector::Add(m_position, m_zAxis);
}

void CCAM::CenterOn(const CAABB* box) {
    if (box) {
        const CVector centre = box->Center();
        if (!IsFinite(centre)) return;
        Move(CVector::Sub(centre, m_position));
        return;
    }
    m_position = CVector(0.0, 0.0, 0.0, 1.0);
    Move(CVector(0.0, 0.0, 0.0, 1.0));
}

CVector CCAM::GetWindowTopRight() const {
    const ViewState& vs = GetViewState();
    return CVector(vs.WindowRight, vs.WindowTop, 0.0, 1.0);
}

// ---- Zoom ----------------------------------------------------------------------

void CCAM::SetZoom(float factor) {
    if (!std::isfinite(factor) || !(factor > 0.0f)) return;
    factor = std::fmin(std::fmax(factor, kMinZoom), kMaxZoom);
    CameraZoom& zoom = GetCameraZoom();
    const double undo = 1.0 / zoom.lastApplied;

    // The frame as BuildCamera wrote it (rows), scaled about the eye in the
    // camera's own x and y axes; z axis and eye stay. Reading columns instead
    // would turn a turned camera back.
    const auto& m = GetViewState().InverseCamera;
    auto row = [&m](int i, double a, double b) {
        return CVector(m[i][0] * a * b, m[i][1] * a * b, m[i][2] * a * b, 0.0);
    };
    const CVector x = row(0, undo, factor), y = row(1, undo, factor), z = row(2, 1.0, 1.0);
    const CVector position = CVector::CameraPosition();
    zoom.current = factor;
    zoom.lastApplied = zoom.current;
    // A camera pair that cannot be scaled (singular, or beyond the range of
    // doubles) stays as it is, and so does the frame.
    ApplyFrame(x, y, z, position);
}

void CCAM::ResetZoom() {
    SetZoom(1.0f / GetCameraZoom().current);
}

void CCAM::SnapToUnitScale() {
    const double lx = CVector::Length3(m_xAxis), ly = CVector::Length3(m_yAxis);
    if (!(lx > 0.0) || !(ly > 0.0) || !std::isfinite(lx) || !std::isfinite(ly)) return;
    const CVector x(m_xAxis.x / lx, m_xAxis.y / lx, m_xAxis.z / lx, m_xAxis.w);
    const CVector y(m_yAxis.x / ly, m_yAxis.y / ly, m_yAxis.z / ly, m_yAxis.w);
    ApplyFrame(x, y, m_zAxis, m_position);
}

CameraZoom& GetCameraZoom() {
    return ZoomState();
}

float GetZoomScale() {
    return ZoomState().current;
}

// ---- Field of view and clipping distances ------------------------------------------

// near = (height - 1) / (2 tan(fov / 2)), the tangent in single precision.
// Written as the double the formula gives.
void CCAM::SetNearFromFieldOfView() {
    ViewState& vs = GetViewState();
    const float a = static_cast<float>(m_fieldOfView * kPi / 180.0);
    const float t = std::tan(a / 2.0f);
    const double nearPlane = -vs.ViewportCornerY * static_cast<double>(1.0f / t) / 2.0;
    if (std::isfinite(nearPlane)) vs.NearPlane = nearPlane;
}

void CCAM::SetFieldOfView(float degrees) {
    if (!(degrees > 0.0f && degrees < 180.0f)) return;
    if (degrees != m_fieldOfView) {
        m_fieldOfView = degrees;
        SetNearFromFieldOfView();
        return;
    }
    // The same value adapts the angle to a near distance or viewport height
    // that changed since.
    const ViewState& vs = GetViewState();
    const float ratio = static_cast<float>(-2.0 * vs.NearPlane / vs.ViewportCornerY);
    const float doubled = 2.0f * std::atan(1.0f / ratio) * 180.0f;
    const float fov = static_cast<float>(doubled / kPi);
    if (fov > 0.0f && fov < 180.0f) m_fieldOfView = fov;
}

float CCAM::GetNear() const {
    return GetNearPlane();
}

float CCAM::GetFar() const {
    return GetFarPlane();
}

void CCAM::SetNear(float value) {
    if (std::isfinite(value)) SetNearPlane(value);
}

void CCAM::SetFar(float value) {
    if (std::isfinite(value)) SetFarPlane(value);
}

// ---- Record -----------------------------------------------------------------------

void CCAM::Save(ByteWriter& file) {
    for (const CVector* v : {&m_position, &m_target, &m_xAxis, &m_yAxis, &m_zAxis, &m_rotationCenter})
        v->Write(file);
    file.WriteF32(m_fieldOfView);
    file.WriteF32(GetCameraZoom().current);
    RebuildViewMatrices();
    SetNearFromFieldOfView();
}

bool CCAM::Open(ByteReader& file) {
    if (file.Failed()) return false;
    if (file.Remaining() < kRecordSize) {
        file.Fail("The camera record is cut short.");
        return false;
    }
    CVector v[6];
    for (CVector& each : v)
        each.Read(file);
    const float fieldOfView = file.ReadF32();
    float zoom = file.ReadF32();
    if (!std::isfinite(zoom) || !(zoom > 0.0f)) zoom = 1.0f;

    bool sound = fieldOfView > 0.0f && fieldOfView < 180.0f && IsSolidFrame(v[2], v[3], v[4]);
    for (const CVector& each : v)
        sound = sound && IsFinite(each);
    if (!sound) {
        // A damaged camera: the start frame, without touching the view state.
        SetStartFrame();
        GetCameraZoom().current = 1.0f;
        return true;
    }
    m_position = v[0];
    m_target = v[1];
    m_xAxis = v[2];
    m_yAxis = v[3];
    m_zAxis = v[4];
    m_rotationCenter = v[5];
    m_fieldOfView = fieldOfView;
    GetCameraZoom().current = zoom;
    return true;
}

bool CCAM::OpenLegacy(ByteReader& file) {
    if (file.Failed()) return false;
    if (file.Remaining() < kRecordSize) {
        file.Fail("The camera record is cut short.");
        return false;
    }
    return file.Skip(kRecordSize);
}

// ---- Navigation ---------------------------------------------------------------------

namespace {

constexpr double kKeyTurn = 0.1;
constexpr double kPerspectiveTilt = -0.7853981633974475; // -45 degrees

// v / its work-plane length; false for a length that is 0 or not finite.
bool Normalized(const CVector& v, CVector& out) {
    const double length = CVector::Length(v, false);
    if (!std::isfinite(length) || !(length > 0.0)) return false;
    out = v.Divide(length);
    return IsFinite(out);
}

void QueueTurn(CTVector& builder, int axis, double angle) {
    switch (axis) {
    case 1: builder.RotateX(angle); break;
    case 2: builder.RotateY(angle); break;
    case 3: builder.RotateZ(angle); break;
    default: break;
    }
}

} // namespace

void CCAM::Pan(int mode, const CVector& first, const CVector& second) {
    if (!IsFinite(first) || !IsFinite(second)) return;
    CVector next = m_position;
    if (first.Differs(second)) {
        const CPoint a = first.ToScreenPoint();
        const CPoint b = second.ToScreenPoint();
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        switch (mode) {
        case 0: next.x -= dx, next.y -= dy; break;
        case 1: next.y -= dy; break;
        case 2: next.x -= dx; break;
        default: next = CVector(next.x - dx, next.y - dy, next.z, 1.0); break;
        }
    } else {
        switch (mode) {
        case 0: next = CVector::Sub(m_position, CVector::Scale(m_xAxis, 20.0)); break;
        case 1: next = CVector::Add(m_position, CVector::Scale(m_xAxis, 20.0)); break;
        case 10: next = CVector::Sub(m_position, CVector::Scale(m_yAxis, 20.0)); break;
        case 11: next = CVector::Add(m_position, CVector::Scale(m_yAxis, 20.0)); break;
        case 20: next = CVector::Add(m_position, CVector::Scale(m_zAxis, 5.0)); break;
        case 21: next = CVector::Sub(m_position, CVector::Scale(m_zAxis, 5.0)); break;
        default: break;
        }
    }
    if (!IsFinite(next)) return;
    if (!ApplyFrame(m_xAxis, m_yAxis, m_zAxis, next)) m_position = next;
    m_target = CVector::Add(m_position, m_zAxis);
}

void CCAM::PanExactly(const CVector& first, const CVector& second) {
    if (!IsFinite(first) || !IsFinite(second)) return;
    double ax = 0, ay = 0, bx = 0, by = 0;
    first.ToScreenXY(ax, ay);
    second.ToScreenXY(bx, by);
    CVector next = m_position;
    next.x -= bx - ax;
    next.y -= by - ay;
    if (!IsFinite(next)) return;
    if (!ApplyFrame(m_xAxis, m_yAxis, m_zAxis, next)) m_position = next;
    m_target = CVector::Add(m_position, m_zAxis);
}

void CCAM::Rotate(int mode, const CVector& first, const CVector& second, std::uint8_t inPlace) {
    if (!IsFinite(first) || !IsFinite(second)) return;
    // A tenth of the drag's turn about the view origin.
    const double drag = (AngleOfVector(second) - AngleOfVector(first)) / 1000.0 * 100.0;
    switch (mode) {
    case 0: TurnBy(3, kKeyTurn, inPlace); break;
    case 1: TurnBy(3, -kKeyTurn, inPlace); break;
    case 10: TurnBy(2, kKeyTurn, inPlace); break;
    case 11: TurnBy(2, -kKeyTurn, inPlace); break;
    case 20: TurnBy(1, kKeyTurn, inPlace); break;
    case 21: TurnBy(1, -kKeyTurn, inPlace); break;
    case 31: TurnBy(1, drag, inPlace); break;
    case 32: TurnBy(2, drag, inPlace); break;
    case 33: TurnBy(3, drag, inPlace); break;
    default: TurnBy(0, 0.0, inPlace); break;
    }
}

void CCAM::RotateAbout(int axis, float angle, std::uint8_t inPlace) {
    if (!std::isfinite(angle)) return;
    TurnBy(axis, angle, inPlace);
}

// In place: the camera's axes turn (the drawing transform is saved, set to
// the turn alone and restored), then become unit length. Otherwise the
// drawing turns about the rotation centre and the camera stays.
void CCAM::TurnBy(int axis, double angle, std::uint8_t inPlace) {
    ViewState& vs = GetViewState();
    CTVector builder;
    if (!inPlace) {
        if (!IsFinite(m_rotationCenter)) return;
        builder.Translate(CVector::Negate(m_rotationCenter));
        QueueTurn(builder, axis, angle);
        builder.Translate(m_rotationCenter);
        ChangePair(vs.Transform, vs.InverseTransform, [&] { builder.Apply(); });
        return;
    }
    builder.PushTransform();
    builder.IdentityTransform();
    QueueTurn(builder, axis, angle);
    builder.Apply();
    CVector turned[3] = {m_xAxis, m_yAxis, m_zAxis};
    for (CVector& each : turned)
        each.MulTransform(each);
    builder.PopTransform();
    for (CVector& each : turned)
        if (!Normalized(each, each)) return;
    if (!ApplyFrame(turned[0], turned[1], turned[2], m_position)) {
        m_xAxis = turned[0];
        m_yAxis = turned[1];
        m_zAxis = turned[2];
    }
    m_target = CVector::Add(m_position, m_zAxis);
}

void CCAM::LookAt(const CVector& eye, const CVector& target) {
    if (!IsFinite(eye) || !IsFinite(target)) return;
    m_position = eye;
    m_target = target;
    if (target.Equals(eye)) return;
    CVector z;
    if (!Normalized(CVector::Sub(target, eye), z)) return;
    // The y axis is square to the old x axis and the new view direction; when
    // those are parallel, the old y axis, then the world x and y axes stand in.
    CVector y;
    bool found = false;
    for (const CVector& candidate :
         {m_xAxis, m_yAxis, CVector(1.0, 0.0, 0.0, 0.0), CVector(0.0, 1.0, 0.0, 0.0)}) {
        const CVector cross = candidate.Cross(z);
        const double length = CVector::Length(cross, false);
        if (std::isfinite(length) && length >= 1e-9 && Normalized(cross, y)) {
            found = true;
            break;
        }
    }
    if (!found) return;
    CVector x;
    if (!Normalized(z.Cross(y), x)) return;
    x.w = y.w = z.w = 0.0;
    if (!ApplyFrame(x, y, z, eye)) {
        m_xAxis = x;
        m_yAxis = y;
        m_zAxis = z;
    }
}

void CCAM::AlignToViewOrigin(const CAABB* box) {
    if (!box) {
        CenterOn(nullptr);
        return;
    }
    const CVector under = CVector::FromScreenPoint(CPoint{0, 0});
    const CVector centre = box->Center();
    if (!IsFinite(under) || !IsFinite(centre)) return;
    Move(CVector::Sub(centre, under));
}

void CCAM::TogglePerspectiveView(const CAABB*) {
    CTVector builder;
    if (IsPerspective()) {
        builder.ResetCamera();
        Reset();
    } else {
        builder.RotateX(kPerspectiveTilt);
        ViewState& vs = GetViewState();
        ChangePair(vs.InverseCamera, vs.Camera, [&] { builder.ApplyCompose(); });
    }
    TogglePerspective();
}

void CCAM::ApplyNamedView(std::string_view name, const CAABB* box) {
    CTVector builder;
    ViewState& vs = GetViewState();
    ChangePair(vs.Transform, vs.InverseTransform, [&] { builder.ApplyViewPreset(name, box ? *box : CAABB()); });
    if (name == "perpective") TogglePerspective();
}

// ---- Process-wide state --------------------------------------------------------------

CCAM& ProcessCamera() {
    CCAM*& camera = ProcessCameraSlot();
    if (!camera) camera = new CCAM;
    return *camera;
}

void ResetCameraState() {
    ZoomState() = CameraZoom{};
    CCAM*& camera = ProcessCameraSlot();
    delete camera;
    camera = nullptr;
}

double AngleOfVector(CVector v) {
    return std::atan2(v.y, v.x);
}
