/*
 * Keeps one shared view state and carries points between drawing, camera and screen through it. A
 * projection runs through InverseTransform, then Camera, then the window and near-plane factors to
 * viewport coordinates; FromScreenPointF goes back through InverseCamera and Transform. Round
 * trips hold only while each matrix and its counterpart are inverses, which the projections take
 * for granted. State is read afresh on each call, without a lock, so a setter takes effect from
 * the next one. Projections built on ToCameraSpace also leave its result in the vector's sx, sy
 * and sz.
 */
#include "geometry/ViewState.h"

#include "geometry/CVector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

ViewState view_state_detail::g_state;

namespace {

// A reference, not a copy: what is written here is seen by whoever reads g_state.
ViewState& g_viewState = view_state_detail::g_state;

// Pixel coordinates are clamped to this range before they become integers:
// far outside any view, and small enough that sums and differences of two
// coordinates stay within int.
constexpr double kPixelLimit = 67108864.0; // 2^26
// The missing-point marker of the geometry code.
constexpr int kNoPixel = 100000;

using Matrix = double[4][4];

using view_state_detail::kFixedPlaneAxes;

// (x, y, z, w) · M, all four components.
void MulRow(const Matrix& m, double x, double y, double z, double w, double out[4]) {
    // The row comes in by value, so out may overlay the vector's source, but not m, which is still
    // being read while out is filled.
    for (int j = 0; j < 4; ++j)
        out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + w * m[3][j];
}

void MulRowInPlace(const Matrix& m, CVector& v) {
    double r[4];
    MulRow(m, v.x, v.y, v.z, v.w, r);
    v.Set(r[0], r[1], r[2], r[3]);
}

// Step 1 of the projections: drawing -> view -> camera space; stores the
// camera-space coordinates in the vector.
void ToCameraSpace(const CVector& p, double c[4]) {
    const ViewState& vs = g_viewState;
    double v[4];
    MulRow(vs.InverseTransform, p.x, p.y, p.z, p.w, v);
    MulRow(vs.Camera, v[0], v[1], v[2], v[3], c);
    // Written through a const reference, so projecting a const vector changes it, and two threads
    // must not project the same vector at once.
    p.sx = c[0];
    p.sy = c[1];
    p.sz = c[2];
}

// The pixel coordinate rounded to single precision, then truncated.
int ToPixelSingle(double v) {
    // NaN has to go first: it fails both comparisons below and would reach the conversion to int,
    // which is undefined for it. The rounding to float can lift a value over a whole pixel:
    // 9.99999999 becomes 10 here, but 9 in ToPixel.
    if (std::isnan(v)) return kNoPixel;
    if (v > kPixelLimit) v = kPixelLimit;
    if (v < -kPixelLimit) v = -kPixelLimit;
    return static_cast<int>(static_cast<float>(v));
}

double Clamp1(double v) {
    return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
}

// The zero w makes the column a direction: multiplied by a matrix again, it picks up nothing from
// the translation row.
CVector ColumnOf(const Matrix& m, int j) {
    return CVector(m[0][j], m[1][j], m[2][j], 0.0);
}

} // namespace

void SetIdentityMatrix(double m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

void ResetViewState() {
    g_viewState = ViewState{};
}

// Truncates towards zero, so -0.7 and 0.7 both give 0. Infinities end at the limits, NaN at the
// marker.
int ToPixel(double v) {
    if (std::isnan(v)) return kNoPixel;
    if (v > kPixelLimit) v = kPixelLimit;
    if (v < -kPixelLimit) v = -kPixelLimit;
    return static_cast<int>(v);
}

void SetViewport(int width, int height) {
    ViewState& vs = g_viewState;
    // The corner is the last pixel, with y running negative; the window halves are cut to whole
    // numbers. 801 x 601 gives the corner (800, -600) and a window from -400 to 400 across and
    // -300 to 300 up.
    vs.ViewportCornerX = width - 1.0;
    vs.ViewportCornerY = 1.0 - height;
    vs.WindowRight = width / 2;
    // Widened before the sign change, since the lowest int has no positive counterpart.
    vs.WindowLeft = (-static_cast<long long>(width)) / 2;
    vs.WindowTop = height / 2;
    vs.WindowBottom = (-static_cast<long long>(height)) / 2;
}

CPoint GetViewportPoint() {
    return {ToPixel(g_viewState.ViewportCornerX), ToPixel(g_viewState.ViewportCornerY)};
}

// Divides corner and window alike, so ToScreenXY keeps its pixels per camera unit (corner over
// window width) and only the centre, half the corner, moves. k must not be 0.
void ScaleViewWindow(double k) {
    ViewState& vs = g_viewState;
    for (double* e : {&vs.ViewportCornerX, &vs.ViewportCornerY, &vs.WindowRight, &vs.WindowLeft,
                      &vs.WindowTop, &vs.WindowBottom})
        *e /= k;
}

float GetNearPlane() {
    return static_cast<float>(g_viewState.NearPlane);
}
float GetFarPlane() {
    return static_cast<float>(g_viewState.FarPlane);
}
void SetNearPlane(float v) {
    g_viewState.NearPlane = v;
}
void SetFarPlane(float v) {
    g_viewState.FarPlane = v;
}
bool IsPerspective() {
    return g_viewState.Perspective;
}
void TogglePerspective() {
    g_viewState.Perspective = !g_viewState.Perspective;
}
int GetProjectionPlane() {
    return g_viewState.ProjectionPlane;
}

std::string SetProjectionPlane(std::string_view name) {
    static const char* const kNames[] = {"front", "left", "top"};
    int& plane = g_viewState.ProjectionPlane;
    // Taken before the plane is overwritten. The position in kNames is the plane's number, and a
    // name not listed leaves 3, for which SetFixedPlaneAxis does nothing.
    std::string previous = plane >= 0 && plane < 3 ? kNames[plane] : "";
    plane = 3;
    for (int i = 0; i < 3; ++i)
        if (name == kNames[i]) plane = i;
    return previous;
}

void SetFixedPlaneAxis(CVector& v, int axis) {
    int plane = g_viewState.ProjectionPlane;
    // Leaves v as it was for a plane without fixed axes, which the SetToPlane methods rely on. w
    // is not touched in either case.
    if (plane < 0 || plane > 2 || axis < 0 || axis > 2) return;
    v.x = kFixedPlaneAxes[plane][axis][0];
    v.y = kFixedPlaneAxes[plane][axis][1];
    v.z = kFixedPlaneAxes[plane][axis][2];
}

void MoveCameraDepth(const CVector& v) {
    g_viewState.InverseCamera[3][2] += v.z;
}

void MoveCameraXY(const CVector& v) {
    g_viewState.InverseCamera[3][0] += v.x;
    g_viewState.InverseCamera[3][1] += v.y;
}

void SetCameraPosition(const CVector& v) {
    for (Matrix* m : {&g_viewState.InverseCamera, &g_viewState.Camera}) {
        (*m)[3][0] = v.x;
        (*m)[3][1] = v.y;
        (*m)[3][2] = v.z;
    }
}

// --- CVector operations on the view state ---

void CVector::SetToPlaneU() {
    // The row of Transform goes in first and stands only if the plane is not one of the three
    // fixed ones; the call after it overwrites the row otherwise. The order matters here and in
    // the two methods below.
    const Matrix& t = g_viewState.Transform;
    x = t[0][0], y = t[0][1], z = t[0][2];
    SetFixedPlaneAxis(*this, 0);
}

void CVector::SetToPlaneV() {
    const Matrix& t = g_viewState.Transform;
    x = t[1][0], y = t[1][1], z = t[1][2];
    SetFixedPlaneAxis(*this, 1);
}

void CVector::SetToPlaneNormal() {
    const Matrix& t = g_viewState.Transform;
    x = t[2][0], y = t[2][1], z = t[2][2];
    SetFixedPlaneAxis(*this, 2);
}

CVector CVector::ViewportSize() {
    return CVector(ToPixel(g_viewState.ViewportCornerX), ToPixel(g_viewState.ViewportCornerY), 0.0, 1.0);
}

CVector CVector::WindowBottomRight() {
    return CVector(g_viewState.WindowRight, g_viewState.WindowBottom, 0.0, 1.0);
}
CVector CVector::WindowBottomRightExport() {
    return WindowBottomRight();
}
CVector CVector::WindowTopLeft() {
    return CVector(g_viewState.WindowLeft, g_viewState.WindowTop, 0.0, 1.0);
}
CVector CVector::CameraAxisX() {
    return ColumnOf(g_viewState.InverseCamera, 0);
}
CVector CVector::CameraAxisY() {
    return ColumnOf(g_viewState.InverseCamera, 1);
}
CVector CVector::CameraAxisZ() {
    return ColumnOf(g_viewState.InverseCamera, 2);
}

CVector CVector::CameraPosition() {
    const Matrix& c = g_viewState.InverseCamera;
    return CVector(c[3][0], c[3][1], c[3][2], 1.0);
}

void CVector::SetToCameraPosition(CVector& out) {
    out = CameraPosition();
}

void CVector::SetToViewOrigin() {
    const Matrix& t = g_viewState.Transform;
    x = t[3][0], y = t[3][1], z = t[3][2];
}

// src.w weighs the translation row but is then kept as it came: the fourth component of the
// product is dropped and nothing is divided by it.
void CVector::MulTransform(CVector src) {
    double r[4];
    MulRow(g_viewState.Transform, src.x, src.y, src.z, src.w, r);
    Set(r[0], r[1], r[2], src.w);
}

void CVector::MulTransformProjective(CVector src) {
    MulMatrixProjective(g_viewState.Transform, src);
}

void CVector::MulMatrixProjective(const double (&m)[4][4], CVector src) {
    double hx = src.x, hy = src.y, hz = src.z;
    // x, y and z are plain coordinates beside a weight, so they are multiplied by it first. Under
    // the identity, (1, 2, 3) with w = 2 becomes (2, 4, 6, 2) and is divided back to (1, 2, 3), w
    // staying 2. A zero weight skips this step, and a zero result skips the division.
    if (src.w != 0.0) hx *= src.w, hy *= src.w, hz *= src.w;
    double q[4];
    MulRow(m, hx, hy, hz, src.w, q);
    w = q[3];
    if (q[3] != 0.0)
        x = q[0] / q[3], y = q[1] / q[3], z = q[2] / q[3];
    else
        x = q[0], y = q[1], z = q[2];
}

void CVector::ViewToWorld() {
    MulRowInPlace(g_viewState.Transform, *this);
}
void CVector::WorldToView() {
    MulRowInPlace(g_viewState.InverseTransform, *this);
}

// Only x, y and z come from src; this vector's own w weighs the translation row, so the caller
// must have set it.
void CVector::WorldToViewRows(CVector src) {
    x = src.x, y = src.y, z = src.z;
    MulRowInPlace(g_viewState.InverseTransform, *this);
}

void CVector::MulInverseCamera() {
    MulRowInPlace(g_viewState.InverseCamera, *this);
}
void CVector::MulCamera() {
    MulRowInPlace(g_viewState.Camera, *this);
}

void CVector::MulTransformAboutOrigin(CVector& out, CVector v) {
    const Matrix& t = g_viewState.Transform;
    double m[4][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = t[i][j];
    // Replaces the translation row by minus the origin run through Transform. Where t[3][3] is 1
    // the weight is 0, so a point gets its offset from the origin turned by the upper rows: with
    // unit axes and origin (5, 0, 0), the point (7, 0, 0) gives (2, 0, 0).
    MulRow(t, -t[3][0], -t[3][1], -t[3][2], 1.0 - t[3][3], m[3]);
    double r[4];
    MulRow(m, v.x, v.y, v.z, v.w, r);
    out = v;
    out.x = r[0], out.y = r[1], out.z = r[2];
}

void CVector::MulTransformLessUnit(CVector& out, CVector v) {
    double m[4][4];
    std::copy(&g_viewState.Transform[0][0], &g_viewState.Transform[0][0] + 16, &m[0][0]);
    // Changes only the fourth component, which comes out smaller by v.w; x, y and z equal those of
    // the full transform. An affine Transform thus turns w = 1 into 0.
    m[3][3] -= 1.0;
    double r[4];
    MulRow(m, v.x, v.y, v.z, v.w, r);
    out = v;
    out.Set(r[0], r[1], r[2], r[3]);
}

CVector CVector::Project() const {
    const ViewState& vs = g_viewState;
    double c[4];
    ToCameraSpace(*this, c);
    double nx, ny, depth, visibility;
    if (vs.Perspective) {
        nx = (2.0 * vs.NearPlane / (vs.WindowRight - vs.WindowLeft)) * sx;
        ny = (2.0 * vs.NearPlane / (vs.WindowTop - vs.WindowBottom)) * sy;
        // Judged before sz is replaced below, or points behind the camera would count as visible.
        // The replacement stays in the cached sz.
        visibility = sz < 0.0 ? 0.0 : 1.0;
        if (sz <= 0.0) sz = 0.1;
        nx = nx / sz;
        ny = ny / sz;
        // 0 on the near plane and 1 on the far one, negative in front of the near plane.
        depth = vs.FarPlane / (vs.FarPlane - vs.NearPlane) * (1.0 - vs.NearPlane / sz);
    } else {
        // Points outside the window are pulled to its edge here, unlike in perspective or in
        // ToScreenXY.
        nx = Clamp1(2.0 / (vs.WindowRight - vs.WindowLeft) * sx);
        ny = Clamp1(2.0 / (vs.WindowTop - vs.WindowBottom) * sy);
        depth = -sz;
        visibility = c[3];
    }
    CVector r;
    r.Set((nx + 1.0) * (vs.ViewportCornerX - 1.0) / 2.0, (ny + 1.0) * (vs.ViewportCornerY - 1.0) / 2.0, depth,
          visibility);
    return r;
}

void CVector::ToScreenXY(double& outX, double& outY) const {
    const ViewState& vs = g_viewState;
    double c[4];
    ToCameraSpace(*this, c);
    double nx, ny;
    if (vs.Perspective) {
        // A point in the camera's own plane has no screen position; it is
        // placed as if just in front of the camera rather than divided by 0.
        double depth = sz == 0.0 ? 0.1 : sz;
        nx = 2.0 * vs.NearPlane / (vs.WindowRight - vs.WindowLeft) * sx / depth;
        ny = 2.0 * vs.NearPlane / (vs.WindowTop - vs.WindowBottom) * sy / depth;
    } else {
        nx = 2.0 / (vs.WindowRight - vs.WindowLeft) * sx;
        ny = 2.0 / (vs.WindowTop - vs.WindowBottom) * sy;
    }
    outX = (nx + 1.0) * vs.ViewportCornerX / 2.0;
    outY = (ny + 1.0) * vs.ViewportCornerY / 2.0;
}

// Projects two points 1000 apart along x and divides their screen distance by 1000: ends 500
// pixels apart give 0.5. An unusable view gives 0 instead of NaN or infinity.
double CVector::ViewUnitsPerUnit() {
    double x0, y0, x1, y1;
    CVector(0, 0, 0).ToScreenXY(x0, y0);
    CVector(1000, 0, 0).ToScreenXY(x1, y1);
    const double u = std::hypot(x1 - x0, y1 - y0) / 1000.0;
    return std::isfinite(u) ? u : 0.0;
}

CPoint CVector::ToScreenPoint() const {
    double px, py;
    ToScreenXY(px, py);
    return {ToPixelSingle(px), ToPixelSingle(py)};
}

// Writes no camera-space caches, unlike ToScreenPoint, so the points stay as they were.
void ToScreenPoints(const CVector* points, std::size_t count, CPoint* out) {
    // The arithmetic of ToCameraSpace and ToScreenXY, operation for operation,
    // with the factors that do not depend on the point taken out of the loop.
    const ViewState& vs = g_viewState;
    const bool perspective = vs.Perspective;
    const double kx = perspective ? 2.0 * vs.NearPlane / (vs.WindowRight - vs.WindowLeft)
                                  : 2.0 / (vs.WindowRight - vs.WindowLeft);
    const double ky = perspective ? 2.0 * vs.NearPlane / (vs.WindowTop - vs.WindowBottom)
                                  : 2.0 / (vs.WindowTop - vs.WindowBottom);
    const double cornerX = vs.ViewportCornerX, cornerY = vs.ViewportCornerY;
    for (std::size_t i = 0; i < count; ++i) {
        const CVector& p = points[i];
        double v[4];
        MulRow(vs.InverseTransform, p.x, p.y, p.z, p.w, v);
        // Columns are worked out on demand: the third only in perspective, the fourth not at all.
        const auto camera = [&](int j) {
            return v[0] * vs.Camera[0][j] + v[1] * vs.Camera[1][j] + v[2] * vs.Camera[2][j] + v[3] * vs.Camera[3][j];
        };
        // The order of multiplication and division must follow ToScreenXY; regrouping can change
        // the last bits and so tip a coordinate into the next pixel.
        double nx = kx * camera(0), ny = ky * camera(1);
        if (perspective) {
            const double c2 = camera(2);
            const double depth = c2 == 0.0 ? 0.1 : c2;
            nx = nx / depth;
            ny = ny / depth;
        }
        out[i] = {ToPixelSingle((nx + 1.0) * cornerX / 2.0), ToPixelSingle((ny + 1.0) * cornerY / 2.0)};
    }
}

void CVector::WorldToScreenInPlace() {
    CPoint p = ToScreenPoint();
    x = p.x;
    y = p.y;
    z = 0.0;
}

CPoint CVector::MidpointToScreenPoint(CVector a, CVector b) {
    CVector m;
    m.x = (a.x + b.x) / 2.0;
    m.y = (a.y + b.y) / 2.0;
    m.z = (a.z + b.z) / 2.0;
    return m.ToScreenPoint();
}

// Takes x, y and z as they stand, without Transform or Camera, and writes no caches. A zero d
// leaves a and b undivided.
CPoint CVector::ProjectFrustum() const {
    const ViewState& vs = g_viewState;
    double a = x * 2.0 * vs.NearPlane / (vs.WindowRight - vs.WindowLeft);
    double b = y * 2.0 * vs.NearPlane / (vs.WindowTop - vs.WindowBottom);
    double d = z * (-2.0 * vs.FarPlane * vs.NearPlane / (vs.FarPlane - vs.NearPlane));
    a = Clamp1(a);
    b = Clamp1(b);
    if (d != 0.0) a /= d, b /= d;
    return {ToPixel((vs.ViewportCornerX - 1.0) * (a + 1.0) * 0.5),
            ToPixel((vs.ViewportCornerY - 1.0) * (b + 1.0) * 0.5)};
}

CVector CVector::FromScreenPoint(CPoint p) {
    return FromScreenPointF(CPointF{static_cast<double>(p.x), static_cast<double>(p.y)});
}

CVector CVector::FromScreenPointF(CPointF p) {
    const ViewState& vs = g_viewState;
    double e[4];
    // Undoes the centring of ToScreenXY and places the point at the near plane's depth. With the
    // corner (100, -100), the pixel (50, -50) gives x = 0 and y = 0.
    MulRow(vs.InverseCamera, p.x - vs.ViewportCornerX / 2.0, -p.y + vs.ViewportCornerY / 2.0, vs.NearPlane, 1.0, e);
    double r[4];
    MulRow(vs.Transform, e[0], e[1], e[2], e[3], r);
    CVector out;
    // These hold the point after InverseCamera but before Transform, not the camera-space values
    // ToCameraSpace stores.
    out.sx = e[0];
    out.sy = e[1];
    out.sz = e[2];
    out.Set(r[0], r[1], r[2], r[3]);
    return out;
}

void CVector::ScreenToWorldInPlace() {
    // Fractions of a pixel are cut off first; z is ignored on the way in and w is kept.
    CVector r = FromScreenPoint({ToPixel(x), ToPixel(y)});
    x = r.x, y = r.y, z = r.z;
}

namespace {
// A point without a position (NaN) lands on the marker pixel; it is never
// near anything, not even another such point.
bool WithinOnScreen(const CVector& a, const CVector& b, int pixels) {
    // One sum tests all three coordinates, since a NaN or infinity in any of them carries through.
    if (!std::isfinite(a.x + a.y + a.z) || !std::isfinite(b.x + b.y + b.z)) return false;
    CPoint pa = a.ToScreenPoint(), pb = b.ToScreenPoint();
    // Each axis is compared by itself, limit included: with 10 pixels, points 10 apart both ways
    // still count as near.
    return std::abs(pa.x - pb.x) <= pixels && std::abs(pa.y - pb.y) <= pixels;
}
} // namespace

bool CVector::IsNearOnScreen(CVector a, CVector b) { return WithinOnScreen(a, b, 10); }

bool CVector::IsCloseOnScreen(CVector a, CVector b) { return WithinOnScreen(a, b, 5); }

bool CVector::InViewVolume() const {
    // In perspective this also admits points somewhat nearer than the near plane: with planes at 1
    // and 101, a depth of 0.6 gives about -0.67 and passes, while 0.5 gives -1.01 and fails.
    return Project().z > -1.0;
}

// Cross product of two homogeneous plane points, which is the line through them, or of two lines,
// which is their meeting point. Plain (1, 0) and (0, 1), both with w = 1, give W = 1 and (-1, -1):
// the line -x - y + 1 = 0.
void CVector::HomogeneousCross(CVector& out, CVector b, bool plain) {
    double ax, ay, bx, by, s, t;
    if (plain) {
        ax = x, ay = y, s = w;
        bx = b.x, by = b.y, t = b.w;
    } else {
        CVector ma = WorkPlaneMap(x, y, z);
        CVector mb = WorkPlaneMap(b.x, b.y, b.z);
        ax = ma.x, ay = ma.y, s = w;
        // b.w is not read in the mapped case; b counts as a point of weight 1.
        bx = mb.x, by = mb.y, t = 1.0;
    }
    if (s != 0.0) ax *= s, ay *= s;
    if (t != 0.0) bx *= t, by *= t;
    double W = ax * by - ay * bx;
    double X = ay * t - s * by;
    double Y = s * bx - ax * t;
    CVector r;
    r.spare = W;
    // The caller's vector changes too: spare takes W, and w becomes 0 or 1 below, after s has been
    // read.
    spare = W;
    if (std::fabs(W) > 0.0) {
        r.x = X / W, r.y = Y / W, r.w = 1.0;
    } else {
        // Parallel lines or a line through the origin end here, undivided and marked by w = 0; so
        // does a NaN W, which fails the comparison.
        r.x = X, r.y = Y, r.w = 0.0;
    }
    w = w != 0.0 ? 1.0 : 0.0;
    // Assigned last, so out may be this vector. The mapped case passes on only x, y and z of r.
    out = plain ? r : WorkPlaneMap(r.x, r.y, r.z);
}
