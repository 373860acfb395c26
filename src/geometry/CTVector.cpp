/*
 * Turns requests for elementary transforms into 4 x 4 matrices, kept row by row on a shared queue,
 * and folds that queue into one of two matrix pairs of the view state. The matrices act on row
 * vectors, so a translation sits in row 3 and the matrix queued first acts first within the
 * product. Folding multiplies the product onto the right of one matrix of the pair, solves for the
 * other and empties the queue. Pushing and popping a pair leaves the queue alone, so leftovers
 * stay for the next apply, whichever builder queued them.
 */
#include "geometry/CTVector.h"

#include "geometry/CMatrix.h"
#include "geometry/ViewState.h"

#include <cmath>
#include <cstring>

namespace {

TransformLists g_lists;

using Matrix = double[4][4];

void Queue(const Matrix& m) {
    for (int i = 0; i < 4; ++i)
        g_lists.PendingTransforms.emplace_back(m[i][0], m[i][1], m[i][2], m[i][3]);
}

// A matrix with the 3 x 3 part given and row 3 (0, 0, 0, 1).
void QueueLinear(const double l[3][3]) {
    Matrix m = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = l[i][j];
    m[3][3] = 1.0;
    Queue(m);
}

// I + k·n nᵀ on the 3 x 3 part.
void QueueRankOne(const CVector& n, double k) {
    // With n of length 1, the component along n is multiplied by 1 + k and the rest is kept: n =
    // (0, 0, 1) and k = -2 give the diagonal 1, 1, -1, a mirror in z.
    const double v[3] = {n.x, n.y, n.z};
    double l[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            l[i][j] = (i == j ? 1.0 : 0.0) + k * v[i] * v[j];
    QueueLinear(l);
}

void Multiply(const Matrix& a, const Matrix& b, Matrix& out) {
    // The product is formed in r first because callers pass an input as out, as in Multiply(p, m,
    // p).
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    std::memcpy(out, r, sizeof r);
}

// target := target · (product of the queue), inverse recomputed; the queue is
// emptied. Nothing happens with an empty queue.
void ComposeQueue(Matrix& target, Matrix& inverse) {
    std::vector<CVector>& q = g_lists.PendingTransforms;
    if (q.size() < 4) {
        q.clear();
        return;
    }
    Matrix p;
    for (std::size_t at = 0; at + 4 <= q.size(); at += 4) {
        Matrix m;
        for (int i = 0; i < 4; ++i) {
            const CVector& r = q[at + static_cast<std::size_t>(i)];
            m[i][0] = r.x, m[i][1] = r.y, m[i][2] = r.z, m[i][3] = r.w;
        }
        if (at == 0)
            std::memcpy(p, m, sizeof m);
        else
            Multiply(p, m, p);
    }
    q.clear();
    Multiply(target, p, target);
    InvertBySolve(target, inverse);
}

void PushPair(const Matrix& a, std::vector<CVector>& sa, const Matrix& b, std::vector<CVector>& sb) {
    for (int i = 0; i < 4; ++i) {
        sa.emplace_back(a[i][0], a[i][1], a[i][2], a[i][3]);
        sb.emplace_back(b[i][0], b[i][1], b[i][2], b[i][3]);
    }
}

void PopInto(Matrix& m, std::vector<CVector>& stack) {
    // Rows were pushed 0 to 3, so they come off 3 to 0; r refers into the stack and has to be read
    // before pop_back.
    for (int i = 3; i >= 0; --i) {
        const CVector& r = stack.back();
        m[i][0] = r.x, m[i][1] = r.y, m[i][2] = r.z, m[i][3] = r.w;
        stack.pop_back();
    }
}

// Popping more than was pushed would read rows that are no matrix: refused,
// both matrices stay as they are.
bool PopPair(Matrix& a, std::vector<CVector>& sa, Matrix& b, std::vector<CVector>& sb) {
    // Both stacks are tested before either is popped, so a pair is never half restored.
    if (sa.size() < 4 || sb.size() < 4) return false;
    PopInto(a, sa);
    PopInto(b, sb);
    return true;
}

} // namespace

TransformLists& GetTransformLists() {
    return g_lists;
}

void ResetTransformLists() {
    g_lists = TransformLists{};
}

void InvertBySolve(const double m[4][4], double out[4][4]) {
    CMatrix solver;
    double a[16];
    // The solves work on this copy, so writing out cannot disturb m's values for later columns; x
    // enters as a unit vector and returns as column j of the inverse.
    std::memcpy(a, m, sizeof a);
    for (int j = 0; j < 4; ++j) {
        double x[4] = {0, 0, 0, 0};
        x[j] = 1.0;
        solver.SolveLinearSystem(x, a, 3, 3);
        for (int i = 0; i < 4; ++i)
            out[i][j] = x[i];
    }
}

void CTVector::Translate(CVector v) {
    Matrix m;
    SetIdentityMatrix(m);
    m[3][0] = v.x, m[3][1] = v.y, m[3][2] = v.z;
    Queue(m);
}

void CTVector::Scale(double kx, double ky, double kz) {
    const double l[3][3] = {{kx, 0, 0}, {0, ky, 0}, {0, 0, kz}};
    QueueLinear(l);
}

void CTVector::RotateX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    const double l[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    QueueLinear(l);
}

void CTVector::RotateY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    const double l[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    QueueLinear(l);
}

void CTVector::RotateZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    // A positive angle turns x towards y: at 90 degrees the row vector (1, 0, 0) picks out row 0
    // and becomes (0, 1, 0), to within rounding.
    const double l[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    QueueLinear(l);
}

void CTVector::RotateAxis(CVector n, double a) {
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    const double x = n.x, y = n.y, z = n.z;
    // For n = (0, 0, 1) this reduces to the matrix of RotateZ, since z * z * t + c is then 1; an
    // axis of another length distorts the result.
    const double l[3][3] = {
        {x * x * t + c, x * y * t + z * s, x * z * t - y * s},
        {x * y * t - z * s, y * y * t + c, y * z * t + x * s},
        {x * z * t + y * s, y * z * t - x * s, z * z * t + c},
    };
    QueueLinear(l);
}

void CTVector::Shear(double a, double b) {
    const double l[3][3] = {{1, b, 0}, {a, 1, 0}, {0, 0, 1}};
    QueueLinear(l);
}

void CTVector::ScaleAlong(CVector n, float k) {
    QueueRankOne(n, static_cast<double>(k) - 1.0);
}
void CTVector::Reflect(CVector n) {
    QueueRankOne(n, -2.0);
}
void CTVector::ProjectAlong(CVector n) {
    QueueRankOne(n, -1.0);
}

void CTVector::QueueFrame(CVector u, CVector v, CVector n, CVector o) {
    Matrix m = {
        {u.x, v.x, n.x, 0},
        {u.y, v.y, n.y, 0},
        {u.z, v.z, n.z, 0},
        {0, 0, 0, 1},
    };
    for (int j = 0; j < 3; ++j)
        m[3][j] = -(o.x * m[j][0] + o.y * m[j][1] + o.z * m[j][2]);
    Queue(m);
}

void CTVector::Apply() {
    mode = 2;
    ViewState& vs = GetViewState();
    ComposeQueue(vs.Transform, vs.InverseTransform);
}

void CTVector::ApplyCompose() {
    mode = 1;
    ViewState& vs = GetViewState();
    ComposeQueue(vs.InverseCamera, vs.Camera);
}

void CTVector::ApplyReplace() {
    mode = 0;
    g_lists.PendingTransforms.clear();
}

void CTVector::PushTransform() {
    const ViewState& vs = GetViewState();
    PushPair(vs.Transform, g_lists.TransformStack, vs.InverseTransform, g_lists.InverseTransformStack);
}

bool CTVector::PopTransform() {
    ViewState& vs = GetViewState();
    return PopPair(vs.Transform, g_lists.TransformStack, vs.InverseTransform, g_lists.InverseTransformStack);
}

void CTVector::PushCamera() {
    const ViewState& vs = GetViewState();
    PushPair(vs.InverseCamera, g_lists.InverseCameraStack, vs.Camera, g_lists.CameraStack);
}

bool CTVector::PopCamera() {
    ViewState& vs = GetViewState();
    return PopPair(vs.InverseCamera, g_lists.InverseCameraStack, vs.Camera, g_lists.CameraStack);
}

void CTVector::IdentityTransform() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
    // Without this, matrices queued earlier would be composed onto the new identity by the next
    // apply.
    g_lists.PendingTransforms.clear();
}

void CTVector::ResetTransform() {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
    Translate(CVector(0.0, 0.0, vs.NearPlane));
    Apply();
}

void CTVector::GetTransformMatrix(double out[16]) const {
    std::memcpy(out, GetViewState().Transform, 16 * sizeof(double));
}

// Both matrices are stored as given, with no test that b is the inverse of a, so the caller has to
// pass a matching pair.
void CTVector::SetTransformPair(const double a[16], const double b[16]) {
    ViewState& vs = GetViewState();
    std::memcpy(vs.Transform, a, 16 * sizeof(double));
    std::memcpy(vs.InverseTransform, b, 16 * sizeof(double));
}

double CTVector::GetCameraScale() const {
    // This element equals the scale only while the camera's x axis is not turned; a rotation by a
    // about z would make it the scale times cos(a).
    return GetViewState().InverseCamera[0][0];
}

int ProjectToViewPlane(CVector& v) {
    if (GetViewState().ProjectionPlane == 3) return 0;
    CTVector builder;
    builder.PushTransform();
    builder.ProjectAlong(CVector(0.0, 0.0, 1.0));
    // The flattening matrix is singular, so InverseTransform holds no true inverse until the pop.
    // Apply also takes in whatever was already pending, so the queue should be empty on entry.
    builder.Apply();
    v.MulTransform(v);
    builder.PopTransform();
    return 1;
}
