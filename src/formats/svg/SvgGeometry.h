#pragma once
// The geometry of SVG import: the matrix that carries user coordinates into
// drawing coordinates, attribute numbers, transform lists, path data and the
// elliptical arc as cubic pieces. Numbers are read in the classic locale; one
// that overflows or is not finite reads as no number.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "geometry/CVector.h"

struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // P x T: the matrix that applies T first.
    static SvgMatrix Multiply(const SvgMatrix& p, const SvgMatrix& t);
    CVector Apply(double x, double y) const;
    // The linear part only (a direction), z 0.
    CVector ApplyLinear(double x, double y) const;
    double ScaleFactor() const;
    bool IsSimilarity() const;
};

struct SvgSegment {
    int kind = 0; // 0 line, 1 cubic
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0, x = 0, y = 0;
};

// The segments of a subpath, packed: a line keeps only its end, a cubic its
// two handles and its end, the kinds beside them. Long path data of lines
// takes a third of the memory a list of whole segments would, and a long
// path is mostly the cost of touching that memory. The buffers double
// through GrowBuffer: a large one takes large pages and grows by moving its
// pages instead of copying them.
class SvgSegmentList {
public:
    class Iterator {
    public:
        using value_type = SvgSegment;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const std::uint8_t* kind, const double* numbers) : m_kind(kind), m_numbers(numbers) {}
        SvgSegment operator*() const;
        Iterator& operator++() {
            m_numbers += NumbersOf(*m_kind++);
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_kind == other.m_kind; }
        bool operator!=(const Iterator& other) const { return m_kind != other.m_kind; }

    private:
        const std::uint8_t* m_kind = nullptr;
        const double* m_numbers = nullptr;
    };

    SvgSegmentList() = default;
    SvgSegmentList(std::initializer_list<SvgSegment> segments);
    SvgSegmentList(const SvgSegmentList& other);
    SvgSegmentList(SvgSegmentList&& other) noexcept;
    SvgSegmentList& operator=(const SvgSegmentList& other);
    SvgSegmentList& operator=(SvgSegmentList&& other) noexcept;
    SvgSegmentList& operator=(std::initializer_list<SvgSegment> segments);
    ~SvgSegmentList();

    void push_back(const SvgSegment& segment);
    void PushLine(double x, double y) {
        if (m_size == m_capacity || m_numberCount + 6 > m_numberCapacity) Grow();
        m_kinds[m_size++] = 0;
        double* out = m_numbers + m_numberCount;
        out[0] = x;
        out[1] = y;
        m_numberCount += 2;
    }
    void PushCubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        if (m_size == m_capacity || m_numberCount + 6 > m_numberCapacity) Grow();
        m_kinds[m_size++] = 1;
        double* out = m_numbers + m_numberCount;
        out[0] = c1x;
        out[1] = c1y;
        out[2] = c2x;
        out[3] = c2y;
        out[4] = x;
        out[5] = y;
        m_numberCount += 6;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The last segment; the list must not be empty.
    SvgSegment back() const;
    Iterator begin() const { return Iterator(m_kinds, m_numbers); }
    Iterator end() const { return Iterator(m_kinds + m_size, nullptr); }

private:
    // Room for at least one more cubic.
    void Grow();
    void Release();
    static int NumbersOf(std::uint8_t kind) { return kind == 1 ? 6 : 2; }

    std::uint8_t* m_kinds = nullptr;
    double* m_numbers = nullptr;
    std::size_t m_size = 0, m_capacity = 0;
    std::size_t m_numberCount = 0, m_numberCapacity = 0;
};

struct SvgArc {
    double cx = 0, cy = 0, rx = 0, ry = 0, theta1 = 0, sweep = 0;
};

struct SvgSubpath {
    double x = 0, y = 0;
    SvgSegmentList segments;
    bool closed = false;
    SvgArc arc;
    // The segments of a lone circular arc that opens the subpath, 0 when none.
    std::int64_t arcSegments = 0;
};

// A decimal number read from the first byte (leading white space, sign,
// digits, fraction, exponent); the fallback when none can be read there.
double ParseSvgNumber(std::string_view text, double fallback);
// Numbers separated by white space and commas; bytes that start no number
// are skipped.
std::vector<double> ParseSvgNumberList(std::string_view text);
SvgMatrix ParseSvgTransform(std::string_view text);
// Path data; none when the running point or a control point leaves the doubles.
std::vector<SvgSubpath> ParseSvgPathData(std::string_view text);
// Appends the arc from (x1, y1) to (x2, y2) to the subpath: nothing when the
// ends are the same, a line when a radius is 0, else up to four cubic pieces;
// arc (when given) receives the centre form with the corrected radii, and the
// result says whether it was made.
bool SvgArcToCubics(double x1, double y1, double rx, double ry, double rotation, bool largeArc, bool sweep,
                    double x2, double y2, SvgSubpath& subpath, SvgArc* arc);
SvgSubpath SvgEllipseSubpath(double cx, double cy, double rx, double ry);
// The subpath through the matrix, each cubic as 16 chords.
std::vector<CVector> FlattenSvgSubpath(const SvgSubpath& subpath, const SvgMatrix& ctm);
// x and y within 1e-6.
bool SvgPointsCoincide(const CVector& p, const CVector& q);
