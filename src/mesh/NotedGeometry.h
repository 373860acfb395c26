#pragma once
// A vertex's position and an edge's ends, which note every write: four
// coordinates that read as doubles, as a CVector4's do, and a vertex pointer.
// Callers that keep flat copies of mesh geometry (the inside test's points of
// a long outline) ask VertexGeometryEpoch whether any position or end may
// have changed since they made the copy, so a copy never outlives a move,
// however the position was written.

#include <atomic>
#include <cstdint>

#include "geometry/CVector.h"

class ByteReader;

// The CVector operations used on positions, for a type of four coordinates
// with Full() (the CVector of them) and an assignment from a CVector.
template <typename Four> struct FourCoordinateOps {
    CPoint ToScreenPoint() const { return Self().Full().ToScreenPoint(); }
    void ToScreenXY(double& outX, double& outY) const { Self().Full().ToScreenXY(outX, outY); }
    CVector Project() const { return Self().Full().Project(); }
    bool InViewVolume() const { return Self().Full().InViewVolume(); }
    int Differs(const CVector& b) const { return Self().Full().Differs(b); }
    int Equals(const CVector& b) const { return Self().Full().Equals(b); }
    void MulTransformProjective(const CVector& src) {
        CVector v = Self().Full();
        v.MulTransformProjective(src);
        Self() = v;
    }
    void MulMatrixProjective(const double (&m)[4][4], const CVector& src) {
        CVector v = Self().Full();
        v.MulMatrixProjective(m, src);
        Self() = v;
    }
    // As CVector::Read: a short read leaves the coordinates as they were.
    bool Read(ByteReader& file) {
        CVector v = Self().Full();
        const bool read = v.Read(file);
        Self() = v;
        return read;
    }

private:
    const Four& Self() const { return static_cast<const Four&>(*this); }
    Four& Self() { return static_cast<Four&>(*this); }
};

// The four coordinates of a CVector without its projection caches: what a
// vertex keeps of its normal, and (noted) of its position. Nothing reads a
// vertex position's caches after the projection that wrote them, so the
// projections run on a full CVector made for the call. It converts to and
// from CVector both ways.
struct CVector4 : FourCoordinateOps<CVector4> {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    CVector4() = default;
    CVector4(double x_, double y_, double z_, double w_ = 1.0) : x(x_), y(y_), z(z_), w(w_) {}
    CVector4(const CVector& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    operator CVector() const { return CVector(x, y, z, w); }
    CVector Full() const { return CVector(x, y, z, w); }

};

namespace vertex_geometry {
// Set by every write of a vertex position and every change of an edge's
// ends; cleared when VertexGeometryEpoch() takes it into account. Stored only
// when not yet set, so a loop that moves many vertices, on any thread, reads
// a line it shares with no other data and almost never writes it.
struct alignas(64) ChangeFlag {
    std::atomic<bool> set{false};
    char padding[64 - sizeof(std::atomic<bool>)]{};
};
inline ChangeFlag g_changed;
inline void NoteChange() {
    if (!g_changed.set.load(std::memory_order_relaxed)) g_changed.set.store(true, std::memory_order_relaxed);
}
} // namespace vertex_geometry

// Moves on whenever a vertex position or an edge's ends may have changed
// since the last call. Making a vertex or an edge is no change: no copy reads
// it before an edge's end is set to it or a mesh's table takes it, which is
// noted or moves the table's stamp. Callers on other threads than the
// writers order their calls against the writes as they order their reads of
// the geometry.
std::uint64_t VertexGeometryEpoch();
// The epoch without moving it on: false while a change noted since the last
// VertexGeometryEpoch() is not yet in it. It only reads, so that the painting
// threads may ask it at once while nothing writes geometry and nothing calls
// VertexGeometryEpoch (the display pass calls that before it paints).
bool SettledGeometryEpoch(std::uint64_t& epoch);

// One coordinate: a double to read, a noted change to write.
class NotedCoordinate {
public:
    NotedCoordinate() = default;
    NotedCoordinate(double value) : m_value(value) {}
    NotedCoordinate(const NotedCoordinate&) = default;
    NotedCoordinate& operator=(const NotedCoordinate& other) { return *this = other.m_value; }
    NotedCoordinate& operator=(double value) {
        m_value = value;
        vertex_geometry::NoteChange();
        return *this;
    }
    NotedCoordinate& operator+=(double d) { return *this = m_value + d; }
    NotedCoordinate& operator-=(double d) { return *this = m_value - d; }
    NotedCoordinate& operator*=(double d) { return *this = m_value * d; }
    NotedCoordinate& operator/=(double d) { return *this = m_value / d; }
    operator double() const { return m_value; }
    double Value() const { return m_value; }

private:
    friend struct NotedPosition; // sets all four, then notes once
    double m_value = 0.0;
};

struct NotedPosition : FourCoordinateOps<NotedPosition> {
    NotedCoordinate x{0.0};
    NotedCoordinate y{0.0};
    NotedCoordinate z{0.0};
    NotedCoordinate w{1.0};

    // Made, not changed: nothing is noted (see VertexGeometryEpoch).
    NotedPosition() = default;
    NotedPosition(double x_, double y_, double z_, double w_ = 1.0) : x(x_), y(y_), z(z_), w(w_) {}
    NotedPosition(const CVector& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    NotedPosition(const NotedPosition& other) = default;
    NotedPosition& operator=(const NotedPosition& other) {
        return Assign(other.x.Value(), other.y.Value(), other.z.Value(), other.w.Value());
    }
    NotedPosition& operator=(const CVector& v) { return Assign(v.x, v.y, v.z, v.w); }
    // All four coordinates, noted once.
    NotedPosition& Assign(double x_, double y_, double z_, double w_) {
        Raw(x) = x_, Raw(y) = y_, Raw(z) = z_, Raw(w) = w_;
        vertex_geometry::NoteChange();
        return *this;
    }

    operator CVector() const { return Full(); }
    operator CVector4() const { return CVector4(x, y, z, w); }
    CVector Full() const { return CVector(x, y, z, w); }


private:
    static double& Raw(NotedCoordinate& c) { return c.m_value; }
};

// An edge's end: a vertex pointer whose every change is noted, as a
// position's is, since a flat copy of a chain reads the ends' positions.
template <typename Vertex> class NotedEnd {
public:
    // Made, not changed: nothing is noted (see VertexGeometryEpoch).
    NotedEnd() = default;
    NotedEnd(Vertex* vertex) : m_vertex(vertex) {}
    NotedEnd(const NotedEnd& other) = default;
    NotedEnd& operator=(const NotedEnd& other) { return *this = other.m_vertex; }
    NotedEnd& operator=(Vertex* vertex) {
        m_vertex = vertex;
        vertex_geometry::NoteChange();
        return *this;
    }
    // Forgets the end of an edge that goes with its mesh's table, which
    // moves the table's stamp: nothing to note.
    void Drop() { m_vertex = nullptr; }
    operator Vertex*() const { return m_vertex; }
    Vertex* operator->() const { return m_vertex; }

private:
    Vertex* m_vertex = nullptr;
};
