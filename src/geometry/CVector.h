#pragma once
// The point and vector type of the whole program: a plain value of eight
// doubles. x, y, z are millimetres in drawing space, w marks points (1) and
// directions or elements at infinity (0); sx, sy, sz cache the camera-space
// coordinates of the last projection and spare the unnormalised weight of the
// last homogeneous cross product this vector took part in.
//
// Operations that make a new vector start from the default constructor and set
// x, y, z, so such a result has w = 1 whatever the operands' weights were.
// Projection, the products with the view matrices and the vectors read from
// the view state are implemented with the view state (ViewState.cpp).

#include <cmath>

#include "geometry/ViewStateFields.h"
#include "platform/screen_types.h"

class ByteReader;
class ByteWriter;

struct CVector {
    // The projection caches are written by the const projections too.
    mutable double sx = 0.0;
    mutable double sy = 0.0;
    mutable double sz = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
    double spare = 0.0;

    // (0, 0, 0, 1); while perspective is on, z is NearPlane minus the camera
    // position's z (InverseCamera row 3, column 2).
    CVector();
    CVector(double x_, double y_, double z_, double w_ = 1.0) : x(x_), y(y_), z(z_), w(w_) {}

    // Construction and assignment.
    CVector& Set(double x_, double y_, double z_, double w_) {
        x = x_, y = y_, z = z_, w = w_;
        return *this;
    }
    void SetFromArray(const double v[4]);
    CVector& Assign(const CVector& other);
    static CVector Origin();
    CVector ToVector() const;
    void SetPolar2D(double r, double angle);

    // Arithmetic on x, y, z; results are new vectors with w = 1 (the caches
    // 0). Defined here: the geometry code runs them in its innermost loops.
    static CVector Add(const CVector& a, const CVector& b) {
        return CVector(a.x + b.x, a.y + b.y, a.z + b.z);
    }
    static CVector Sub(const CVector& a, const CVector& b) {
        return CVector(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    static CVector Scale(const CVector& a, double k) { return CVector(a.x * k, a.y * k, a.z * k); }
    CVector Divide(double k) const { return CVector(x / k, y / k, z / k); }
    static CVector Negate(const CVector& a) { return CVector(-a.x, -a.y, -a.z); }
    void AddAssign(const CVector& b) { x += b.x, y += b.y, z += b.z; }
    void SubAssign(const CVector& b) { x -= b.x, y -= b.y, z -= b.z; }
    void ScaleInPlace(double k) { x *= k, y *= k, z *= k; }
    CVector ScaledCopy(double k);
    // b - a on all four coordinates (the difference of two points has w = 0).
    static CVector CopyDiff(const CVector& a, const CVector& b) {
        return CVector(b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w);
    }
    void SetDiff(const CVector& a, const CVector& b) { Set(b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w); }
    double Dot(const CVector& b) const { return x * b.x + y * b.y + z * b.z; }
    CVector Cross(const CVector& b) const {
        return CVector(y * b.z - z * b.y, -(x * b.z - z * b.x), x * b.y - y * b.x);
    }

    // Measurements. "plain" uses x, y, z as they are; otherwise they are first
    // mapped onto the work plane (x·U + y·V + z·N).
    // Defined below: the geometry code measures in its innermost loops.
    static double Length3(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    static double Length(const CVector& v, bool plain);
    void Normalize();
    double Angle(bool plain) const;
    double AngleTo(CVector b) const;
    static CVector FromPolar(double r, double angle, bool plain);
    // This vector is the direction d of a line through the origin.
    double DistanceToLine(CVector p, CVector* foot) const;
    static double DistanceToLine3(CVector d, CVector p, CVector* foot);
    CVector PerpendicularFrom(CVector p, CVector* foot) const;
    // -1 when p lies left of the directed segment a to b, 1 right, 0 on it.
    static int SideOf(CVector a, CVector b, CVector p);

    // Comparisons on x, y, z, each with its own tolerance; they are not each
    // other's negation.
    int Differs(CVector b) const;
    int Equals(CVector b) const;

    // File forms: 32 bytes (x, y, z, w) and the circle records' 176-byte form.
    // A short read fails the reader and leaves the vector as it was.
    void Write(ByteWriter& file) const;
    bool Read(ByteReader& file);
    static bool Skip(ByteReader& file);
    void WriteWide(ByteWriter& file) const;
    bool ReadWide(ByteReader& file);

    // --- With the view state (ViewState.cpp) ---

    // Work-plane axes: x, y, z := row 0, 1 or 2 of Transform, then the fixed
    // axis of the front, left or top plane.
    void SetToPlaneU();
    void SetToPlaneV();
    void SetToPlaneNormal();

    static CVector ViewportSize();
    static CVector WindowBottomRight();
    static CVector WindowBottomRightExport();
    static CVector WindowTopLeft();
    static CVector CameraAxisX();
    static CVector CameraAxisY();
    static CVector CameraAxisZ();
    static CVector CameraPosition();
    static void SetToCameraPosition(CVector& out);
    void SetToViewOrigin();

    // Products with the view matrices (row vector times matrix).
    void MulTransform(CVector src);
    void MulTransformProjective(CVector src);
    // The same product with the matrix given instead of the view's transform.
    void MulMatrixProjective(const double (&m)[4][4], CVector src);
    void ViewToWorld();
    void WorldToView();
    void WorldToViewRows(CVector src);
    void MulInverseCamera();
    void MulCamera();
    static void MulTransformAboutOrigin(CVector& out, CVector v);
    static void MulTransformLessUnit(CVector& out, CVector v);

    // Projection to the view's pixels. Project gives (screen x, screen y,
    // depth, visibility) with clamping and a guarded depth; ToScreenXY is the
    // unclamped position that drawing and picking use.
    CVector Project() const;
    void ToScreenXY(double& outX, double& outY) const;
    // View units per drawing unit along x under the current view (1 at the
    // start view): what a length of the drawing, a pen width or a dash,
    // spans in the units the figures draw in.
    static double ViewUnitsPerUnit();
    CPoint ToScreenPoint() const;
    void WorldToScreenInPlace();
    static CPoint MidpointToScreenPoint(CVector a, CVector b);
    CPoint ProjectFrustum() const;
    static CVector FromScreenPoint(CPoint p);
    static CVector FromScreenPointF(CPointF p); // between whole units
    void ScreenToWorldInPlace();
    static bool IsNearOnScreen(CVector a, CVector b);
    static bool IsCloseOnScreen(CVector a, CVector b);
    bool InViewVolume() const;
    // 2D join of two points or meet of two lines; the result goes to out.
    void HomogeneousCross(CVector& out, CVector b, bool plain);
};

// ---- In line: the default point, the work plane's map and the measures on it ----

inline CVector::CVector() {
    const ViewState& vs = view_state_detail::g_state;
    if (vs.Perspective) z = vs.NearPlane - vs.InverseCamera[3][2];
}

// x·U + y·V + z·N with the axes of the current work plane: the coordinates
// that the plane-mapped lengths and angles measure. A new vector (w = 1).
inline CVector WorkPlaneMap(double x, double y, double z) {
    const ViewState& vs = view_state_detail::g_state;
    const int plane = vs.ProjectionPlane;
    CVector r(0.0, 0.0, 0.0, 1.0);
    if (plane >= 0 && plane <= 2) {
        const double(&a)[3][3] = view_state_detail::kFixedPlaneAxes[plane];
        r.x = x * a[0][0] + y * a[1][0] + z * a[2][0];
        r.y = x * a[0][1] + y * a[1][1] + z * a[2][1];
        r.z = x * a[0][2] + y * a[1][2] + z * a[2][2];
    } else {
        const double(&a)[4][4] = vs.Transform;
        r.x = x * a[0][0] + y * a[1][0] + z * a[2][0];
        r.y = x * a[0][1] + y * a[1][1] + z * a[2][1];
        r.z = x * a[0][2] + y * a[1][2] + z * a[2][2];
    }
    return r;
}

// The rows U, V and N of that map (the vectors SetToPlaneU, SetToPlaneV and
// SetToPlaneNormal give), read at once.
inline void WorkPlaneAxes(double axes[3][3]) {
    const ViewState& vs = view_state_detail::g_state;
    const int plane = vs.ProjectionPlane;
    const bool fixed = plane >= 0 && plane <= 2;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[i][j] = fixed ? view_state_detail::kFixedPlaneAxes[plane][i][j] : vs.Transform[i][j];
}

inline double CVector::Length(const CVector& v, bool plain) {
    if (plain) return Length3(v);
    return Length3(WorkPlaneMap(v.x, v.y, v.z));
}

inline double CVector::Angle(bool plain) const {
    if (plain) return std::atan2(y, x);
    const CVector m = WorkPlaneMap(x, y, z);
    return std::atan2(m.y, m.x);
}

inline CVector CVector::FromPolar(double r, double angle, bool plain) {
    const double c = r * std::cos(angle);
    const double s = r * std::sin(angle);
    if (plain) return CVector(c, s, 0.0, 1.0);
    double a[3][3]; // rows U and V are those SetToPlaneU and SetToPlaneV give
    WorkPlaneAxes(a);
    return CVector(c * a[0][0] + s * a[1][0], c * a[0][1] + s * a[1][1], c * a[0][2] + s * a[1][2], 1.0);
}

// Carries a vector and a single-precision triple; the box and ray tests use it
// as a ray origin or direction.
struct CVectorm {
    CVector v;
    float fx = 0.0f;
    float fy = 0.0f;
    float fz = 0.0f;

    CVectorm() = default;
    CVectorm(float x, float y, float z) : fx(x), fy(y), fz(z) {}

    CVectorm& CopyTriple(const CVectorm& from);
    CVectorm Negated() const;
    // The triple times 1 / its length when that is positive.
    void Normalize();
};
