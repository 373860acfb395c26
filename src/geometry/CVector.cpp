/*
 * Implements angles, distances to a line, side and equality tests and two binary record forms for
 * the vector types. The distance functions take lines through the origin, so points must be given
 * relative to a point on the line. Lengths are either plain or measured through the work plane.
 * Both record readers fetch the whole record before changing a field, so a failed read leaves the
 * vector as it was.
 */
#include "geometry/CVector.h"

#include "geometry/ViewState.h"
#include "platform/bytes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr std::size_t kWideSize = 176;
constexpr std::size_t kWideCameraOffset = 8;
constexpr std::size_t kWideCoordOffset = 112;

// Foot of p on the line through the origin along d.
CVector FootOnLine(const CVector& d, const CVector& p) {
    // d must not be zero, as its squared length is the divisor. With d = (2, 0, 0) and p = (3, 4,
    // 0), k is 6 / 4 = 1.5 and the foot is (3, 0, 0).
    double k = p.Dot(d) / d.Dot(d);
    return CVector::Scale(d, k);
}

} // namespace

void CVector::SetFromArray(const double v[4]) {
    Set(v[0], v[1], v[2], v[3]);
}

CVector& CVector::Assign(const CVector& other) {
    *this = other;
    return *this;
}

CVector CVector::Origin() {
    return CVector(0.0, 0.0, 0.0, 1.0);
}

CVector CVector::ToVector() const {
    return CVector(sx, sy, sz, 1.0);
}

void CVector::SetPolar2D(double r, double angle) {
    x = r * std::cos(angle);
    y = r * std::sin(angle);
}

CVector CVector::ScaledCopy(double k) {
    // This vector itself is scaled too, so its former value is gone after the call.
    ScaleInPlace(k);
    return *this;
}

void CVector::Normalize() {
    float len = static_cast<float>(std::sqrt(x * x + y * y + z * z));
    if (len == 0.0f) return;
    const double d = len;
    for (double* c : {&x, &y, &z}) {
        *c /= d;
        if (*c > -1e-5 && *c < 1e-5) *c = 0.0;
    }
}

double CVector::AngleTo(CVector b) const {
    float la = static_cast<float>(Length(*this, false));
    float lb = static_cast<float>(Length(b, false));
    float dot = static_cast<float>(Dot(b));
    float k = dot / (la * lb);
    // Rounding can push the quotient slightly past 1 or -1, where acos has no value; these two
    // tests catch that.
    if (k >= 1.0f) return 0.0;
    if (k <= -1.0f) return kPi;
    double a = std::acos(static_cast<double>(k));
    // The sign gives the turn from this vector to b: (1, 0, 0) to (0, 1, 0) is a quarter turn,
    // positive, and the reverse is negative.
    return Cross(b).z > 0.0 ? a : -a;
}

double CVector::DistanceToLine(CVector p, CVector* foot) const {
    CVector f = FootOnLine(*this, p);
    if (foot) *foot = f;
    return Length(Sub(f, p), false);
}

double CVector::DistanceToLine3(CVector d, CVector p, CVector* foot) {
    CVector f = FootOnLine(d, p);
    if (foot) *foot = f;
    return Length3(Sub(f, p));
}

CVector CVector::PerpendicularFrom(CVector p, CVector* foot) const {
    CVector f = FootOnLine(*this, p);
    if (foot) *foot = f;
    return Sub(f, p);
}

int CVector::SideOf(CVector a, CVector b, CVector p) {
    // For a = (0, 0), b = (1, 0) and p = (0, 1), s is 1 and the answer -1; z plays no part.
    double s = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (s > 0.0) return -1;
    if (s < 0.0) return 1;
    return 0;
}

int CVector::Differs(CVector b) const {
    // This limit is ten times that of Equals, so the two are not opposites: for a gap of 5e-6 both
    // answer 0.
    if (std::fabs(z - b.z) > 1e-5) return 1;
    if (std::fabs(x - b.x) > 1e-5) return 1;
    if (std::fabs(y - b.y) > 1e-5) return 1;
    return 0;
}

int CVector::Equals(CVector b) const {
    return std::fabs(z - b.z) < 1e-6 && std::fabs(x - b.x) < 1e-6 && std::fabs(y - b.y) < 1e-6 ? 1 : 0;
}

void CVector::Write(ByteWriter& file) const {
    file.WriteF64(x);
    file.WriteF64(y);
    file.WriteF64(z);
    file.WriteF64(w);
}

bool CVector::Read(ByteReader& file) {
    double v[4];
    if (!file.ReadBytes(v, sizeof v)) return false;
    SetFromArray(v);
    return true;
}

bool CVector::Skip(ByteReader& file) {
    return file.Skip(32);
}

void CVector::WriteWide(ByteWriter& file) const {
    unsigned char block[kWideSize] = {};
    const double cam[3] = {sx, sy, sz};
    const double coord[5] = {x, y, z, w, spare};
    std::memcpy(block + kWideCameraOffset, cam, sizeof cam);
    std::memcpy(block + kWideCoordOffset, coord, sizeof coord);
    file.WriteBytes(block, sizeof block);
}

bool CVector::ReadWide(ByteReader& file) {
    unsigned char block[kWideSize];
    if (!file.ReadBytes(block, sizeof block)) return false;
    double cam[3];
    double coord[5];
    std::memcpy(cam, block + kWideCameraOffset, sizeof cam);
    std::memcpy(coord, block + kWideCoordOffset, sizeof coord);
    sx = cam[0];
    sy = cam[1];
    sz = cam[2];
    Set(coord[0], coord[1], coord[2], coord[3]);
    spare = coord[4];
    return true;
}

CVectorm& CVectorm::CopyTriple(const CVectorm& from) {
    fx = from.fx;
    fy = from.fy;
    fz = from.fz;
    return *this;
}

CVectorm CVectorm::Negated() const {
    return CVectorm(-fx, -fy, -fz);
}

void CVectorm::Normalize() {
    float sq = fx * fx + fy * fy + fz * fz;
    // Written as a negated test so that a NaN sum returns here as well as zero.
    if (!(sq > 0.0f)) return;
    float k = 1.0f / std::sqrt(sq);
    fx *= k;
    fy *= k;
    fz *= k;
}
