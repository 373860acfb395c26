#include "formats/svg/SvgGeometry.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

bool IsSpace(unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
bool IsLetter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// The number from first to last (sign already read) through from_chars:
// the forms the quick pass below leaves. Underflow reads as 0; overflow and
// what is not finite are no number.
[[gnu::noinline]] bool ReadLongNumber(const char* first, const char* last, bool negative, double& value) {
    double parsed = 0;
    auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        std::string copy(first, last);
        const std::size_t e = copy.find_first_of("eE");
        if (e == std::string::npos || copy.find('-', e) == std::string::npos) return false;
        parsed = 0;
        end = last;
    } else if (error != std::errc() || end != last) {
        return false;
    }
    if (!std::isfinite(parsed)) return false;
    value = negative ? -parsed : parsed;
    return true;
}

// The number at pos (after white space); pos moves behind it. False, pos
// unchanged, when there is none or it is not a finite double.
//
// The usual short decimal is read in the same pass: at most 19 significant
// digits whose integer is at most 2^53, scaled by a power of ten up to 10^22,
// is one correctly rounded operation on two exact doubles, the value
// from_chars gives. Every other form goes to from_chars.
inline bool ReadNumber(std::string_view text, std::size_t& pos, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* const data = text.data();
    std::size_t i = pos;
    const std::size_t n = text.size();
    while (i < n && IsSpace(static_cast<unsigned char>(data[i]))) ++i;
    bool negative = false;
    if (i < n && (data[i] == '+' || data[i] == '-')) {
        negative = data[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    // Every digit goes into the integer; past 19 significant digits it is
    // not used (from_chars reads the number), so its wrapping does no harm.
    std::uint64_t mantissa = 0;
    int significant = 0, scale = 0;
    std::size_t digits = 0;
    const auto digit = [&](unsigned d) {
        significant += (mantissa | d) != 0 ? 1 : 0;
        mantissa = mantissa * 10 + d;
    };
    for (; i < n && IsDigit(static_cast<unsigned char>(data[i])); ++i, ++digits) digit(unsigned(data[i] - '0'));
    if (i < n && data[i] == '.') {
        for (++i; i < n && IsDigit(static_cast<unsigned char>(data[i])); ++i, ++digits) {
            digit(unsigned(data[i] - '0'));
            --scale;
        }
    }
    if (digits == 0) return false;
    bool exponentFits = true;
    if (i < n && (data[i] == 'e' || data[i] == 'E')) {
        std::size_t j = i + 1;
        bool minus = false;
        if (j < n && (data[j] == '+' || data[j] == '-')) minus = data[j++] == '-';
        if (j < n && IsDigit(static_cast<unsigned char>(data[j]))) {
            int exponent = 0;
            for (; j < n && IsDigit(static_cast<unsigned char>(data[j])); ++j) {
                if (exponent <= 1000) exponent = exponent * 10 + (data[j] - '0');
                else exponentFits = false;
            }
            scale += minus ? -exponent : exponent;
            i = j;
        }
    }
    if (significant <= 19 && exponentFits && mantissa <= (std::uint64_t(1) << 53) &&
        (mantissa == 0 || (scale >= -22 && scale <= 22))) {
        const double m = static_cast<double>(mantissa);
        const double parsed = mantissa == 0 ? 0.0 : scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
        value = negative ? -parsed : parsed;
        pos = i;
        return true;
    }
    if (!ReadLongNumber(data + start, data + i, negative, value)) return false;
    pos = i;
    return true;
}

void SkipSeparators(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (IsSpace(static_cast<unsigned char>(text[pos])) || text[pos] == ',')) ++pos;
}

// A path number: fails without consuming at the end or at a letter; skips one
// byte when nothing can be read.
bool ReadPathNumber(std::string_view text, std::size_t& pos, double& value) {
    SkipSeparators(text, pos);
    if (pos >= text.size() || IsLetter(static_cast<unsigned char>(text[pos]))) return false;
    if (ReadNumber(text, pos, value)) return true;
    ++pos;
    return false;
}

bool ReadPathFlag(std::string_view text, std::size_t& pos, bool& flag) {
    SkipSeparators(text, pos);
    if (pos >= text.size() || (text[pos] != '0' && text[pos] != '1')) return false;
    flag = text[pos++] == '1';
    return true;
}

double VectorAngle(double px, double py, double qx, double qy) {
    return std::atan2(px * qy - py * qx, px * qx + py * qy);
}

std::string LowerTrimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsSpace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && IsSpace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string out(text.substr(b, e - b));
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

SvgSubpath& CurrentSubpath(std::vector<SvgSubpath>& subpaths, double x, double y) {
    if (subpaths.empty()) {
        subpaths.emplace_back();
        subpaths.back().x = x;
        subpaths.back().y = y;
    }
    return subpaths.back();
}

} // namespace

SvgSegment SvgSegmentList::Iterator::operator*() const {
    SvgSegment segment;
    segment.kind = *m_kind;
    if (*m_kind == 1) {
        segment.c1x = m_numbers[0];
        segment.c1y = m_numbers[1];
        segment.c2x = m_numbers[2];
        segment.c2y = m_numbers[3];
        segment.x = m_numbers[4];
        segment.y = m_numbers[5];
    } else {
        segment.x = m_numbers[0];
        segment.y = m_numbers[1];
    }
    return segment;
}

SvgSegmentList::SvgSegmentList(std::initializer_list<SvgSegment> segments) { *this = segments; }

SvgSegmentList& SvgSegmentList::operator=(std::initializer_list<SvgSegment> segments) {
    m_kinds.clear();
    m_numbers.clear();
    for (const SvgSegment& segment : segments) push_back(segment);
    return *this;
}

void SvgSegmentList::push_back(const SvgSegment& segment) {
    if (segment.kind == 1) {
        PushCubic(segment.c1x, segment.c1y, segment.c2x, segment.c2y, segment.x, segment.y);
    } else {
        m_kinds.push_back(static_cast<std::uint8_t>(segment.kind));
        m_numbers.push_back(segment.x);
        m_numbers.push_back(segment.y);
    }
}

SvgSegment SvgSegmentList::back() const {
    const std::uint8_t kind = m_kinds.back();
    return *Iterator(&m_kinds.back(), m_numbers.data() + m_numbers.size() - NumbersOf(kind));
}

void SvgSegmentList::GrowForRest(std::size_t bytesRead, std::size_t bytesLeft) {
    if (m_kinds.size() < 4096) return;
    const double read = static_cast<double>(std::max<std::size_t>(bytesRead, 1));
    // One command adds at most four segments of six numbers; a list grows at
    // most 64 times at once.
    const auto grow = [&](auto& list, std::size_t most) {
        const std::size_t size = list.size(), capacity = list.capacity();
        if (size + most <= capacity) return;
        const double rest = static_cast<double>(size) / read * static_cast<double>(bytesLeft) * 1.125;
        const std::size_t limit = capacity * 64;
        const std::size_t want = rest >= static_cast<double>(limit) ? limit : size + most + static_cast<std::size_t>(rest);
        list.reserve(std::max(want, capacity * 2));
    };
    grow(m_kinds, 4);
    grow(m_numbers, 24);
}

SvgMatrix SvgMatrix::Multiply(const SvgMatrix& p, const SvgMatrix& t) {
    SvgMatrix m;
    m.a = p.a * t.a + p.c * t.b;
    m.b = p.b * t.a + p.d * t.b;
    m.c = p.a * t.c + p.c * t.d;
    m.d = p.b * t.c + p.d * t.d;
    m.e = p.a * t.e + p.c * t.f + p.e;
    m.f = p.b * t.e + p.d * t.f + p.f;
    return m;
}

CVector SvgMatrix::Apply(double x, double y) const { return CVector(a * x + c * y + e, b * x + d * y + f, 0.0, 1.0); }

CVector SvgMatrix::ApplyLinear(double x, double y) const { return CVector(a * x + c * y, b * x + d * y, 0.0, 1.0); }

double SvgMatrix::ScaleFactor() const { return std::sqrt(std::fabs(a * d - b * c)); }

bool SvgMatrix::IsSimilarity() const {
    return std::fabs(std::fabs(a) - std::fabs(d)) < 1e-6 * (std::fabs(a) + std::fabs(d) + 1e-12) &&
           std::fabs(std::fabs(b) - std::fabs(c)) < 1e-6 * (std::fabs(a) + std::fabs(b) + 1e-12);
}

double ParseSvgNumber(std::string_view text, double fallback) {
    if (text.empty()) return fallback;
    std::size_t pos = 0;
    double value = 0;
    return ReadNumber(text, pos, value) ? value : fallback;
}

std::vector<double> ParseSvgNumberList(std::string_view text) {
    std::vector<double> numbers;
    std::size_t pos = 0;
    while (true) {
        SkipSeparators(text, pos);
        if (pos >= text.size()) break;
        double value = 0;
        if (ReadNumber(text, pos, value))
            numbers.push_back(value);
        else
            ++pos;
    }
    return numbers;
}

SvgMatrix ParseSvgTransform(std::string_view text) {
    SvgMatrix m;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('(', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(')', open);
        if (close == std::string_view::npos) break;
        std::string name = LowerTrimmed(text.substr(pos, open - pos));
        const std::size_t cut = name.find_last_of(", ");
        if (cut != std::string::npos) name = name.substr(cut + 1);
        const std::vector<double> v = ParseSvgNumberList(text.substr(open + 1, close - open - 1));
        SvgMatrix t;
        if (name == "matrix" && v.size() >= 6) {
            t = SvgMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && !v.empty()) {
            t.e = v[0];
            t.f = v.size() > 1 ? v[1] : 0;
        } else if (name == "scale" && !v.empty()) {
            t.a = v[0];
            t.d = v.size() > 1 ? v[1] : v[0];
        } else if (name == "rotate" && !v.empty()) {
            const double r = v[0] * kPi / 180;
            const SvgMatrix rotation{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            if (v.size() >= 3) {
                const SvgMatrix to{1, 0, 0, 1, v[1], v[2]}, back{1, 0, 0, 1, -v[1], -v[2]};
                t = SvgMatrix::Multiply(SvgMatrix::Multiply(to, rotation), back);
            } else {
                t = rotation;
            }
        } else if (name == "skewx" && !v.empty()) {
            t.c = std::tan(v[0] * kPi / 180);
        } else if (name == "skewy" && !v.empty()) {
            t.b = std::tan(v[0] * kPi / 180);
        }
        m = SvgMatrix::Multiply(m, t);
        pos = close + 1;
    }
    return m;
}

bool SvgArcToCubics(double x1, double y1, double rx, double ry, double rotation, bool largeArc, bool sweep,
                    double x2, double y2, SvgSubpath& subpath, SvgArc* arc) {
    if (x1 == x2 && y1 == y2) return false;
    const auto line = [&] { subpath.segments.PushLine(x2, y2); };
    if (rx == 0 || ry == 0) {
        line();
        return false;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // No rotation, the usual case, is cos 1 and sin 0 exactly.
    const double phi = rotation * kPi / 180;
    const double cosPhi = phi == 0 ? 1.0 : std::cos(phi), sinPhi = phi == 0 ? phi : std::sin(phi);
    const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    double s = den > 0 && num / den >= 0 ? std::sqrt(num / den) : 0;
    if (largeArc == sweep) s = -s;
    const double cxp = s * rx * y1p / ry;
    const double cyp = -s * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = VectorAngle(1, 0, ux, uy);
    double delta = VectorAngle(ux, uy, vx, vy);
    if (!sweep && delta > 0) delta -= 6.283185307179586;
    if (sweep && delta < 0) delta += 6.283185307179586;
    // Radii beyond the numbers leave no centre: the arc becomes its chord.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry) ||
        !std::isfinite(theta1) || !std::isfinite(delta)) {
        line();
        return false;
    }
    if (arc != nullptr) *arc = SvgArc{cx, cy, rx, ry, theta1, delta};
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / 1.5707963267948966 - 1e-9)));
    const double step = delta / n;
    const double k = 1.3333333333333333 * std::tan(step / 4);
    const auto point = [&](double p, double q, double& x, double& y) {
        x = cx + cosPhi * rx * p - sinPhi * ry * q;
        y = cy + sinPhi * rx * p + cosPhi * ry * q;
    };
    // A piece's end angle is mostly the next one's start angle to the bit;
    // its cosine and sine are then kept rather than worked out again.
    double last = 0, lastCos = 0, lastSin = 0;
    bool kept = false;
    for (int i = 0; i < n; ++i) {
        const double a1 = theta1 + i * step, a2 = a1 + step;
        const bool same = kept && std::bit_cast<std::uint64_t>(a1) == std::bit_cast<std::uint64_t>(last);
        const double cos1 = same ? lastCos : std::cos(a1), sin1 = same ? lastSin : std::sin(a1);
        const double cos2 = std::cos(a2), sin2 = std::sin(a2);
        last = a2;
        lastCos = cos2;
        lastSin = sin2;
        kept = true;
        SvgSegment segment;
        point(cos1 - k * sin1, sin1 + k * cos1, segment.c1x, segment.c1y);
        point(cos2 + k * sin2, sin2 - k * cos2, segment.c2x, segment.c2y);
        if (i == n - 1) {
            segment.x = x2;
            segment.y = y2;
        } else {
            point(cos2, sin2, segment.x, segment.y);
        }
        subpath.segments.PushCubic(segment.c1x, segment.c1y, segment.c2x, segment.c2y, segment.x, segment.y);
    }
    return true;
}

std::vector<SvgSubpath> ParseSvgPathData(std::string_view text) {
    std::vector<SvgSubpath> subpaths;
    std::size_t pos = 0;
    char command = 0, previous = 0;
    double curX = 0, curY = 0, startX = 0, startY = 0, lastCX = 0, lastCY = 0;
    const std::size_t n = text.size();
    std::size_t subpathStart = 0;
    while (true) {
        SkipSeparators(text, pos);
        if (pos >= n) break;
        if (!subpaths.empty()) subpaths.back().segments.ReserveForRest(pos - subpathStart, n - pos);
        const unsigned char ch = static_cast<unsigned char>(text[pos]);
        if (IsLetter(ch)) {
            command = static_cast<char>(ch);
            ++pos;
        } else if (command == 0) {
            ++pos;
            continue;
        }
        const bool relative = command >= 'a' && command <= 'z';
        const double baseX = relative ? curX : 0, baseY = relative ? curY : 0;
        const char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        double v[7];
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!ReadPathNumber(text, pos, v[i])) return false;
            return true;
        };
        const auto lineTo = [&](double x, double y) {
            CurrentSubpath(subpaths, curX, curY).segments.PushLine(x, y);
            curX = x;
            curY = y;
            previous = 'L';
        };
        const auto cubicTo = [&](double c1x, double c1y, double c2x, double c2y, double x, double y) {
            CurrentSubpath(subpaths, curX, curY).segments.PushCubic(c1x, c1y, c2x, c2y, x, y);
            curX = x;
            curY = y;
        };
        switch (upper) {
        case 'Z':
            if (!subpaths.empty()) subpaths.back().closed = true;
            curX = startX;
            curY = startY;
            previous = 'Z';
            command = 0;
            break;
        case 'M':
            if (!read(2)) return subpaths;
            curX = startX = baseX + v[0];
            curY = startY = baseY + v[1];
            subpaths.emplace_back();
            subpaths.back().x = curX;
            subpaths.back().y = curY;
            subpathStart = pos;
            command = relative ? 'l' : 'L';
            previous = 'M';
            break;
        case 'L':
            if (!read(2)) return subpaths;
            lineTo(baseX + v[0], baseY + v[1]);
            break;
        case 'H':
            if (!read(1)) return subpaths;
            lineTo(relative ? curX + v[0] : v[0], curY);
            break;
        case 'V':
            if (!read(1)) return subpaths;
            lineTo(curX, relative ? curY + v[0] : v[0]);
            break;
        case 'C':
        case 'S': {
            double c1x = curX, c1y = curY;
            if (upper == 'C') {
                if (!read(2)) return subpaths;
                c1x = baseX + v[0];
                c1y = baseY + v[1];
            } else if (previous == 'C') {
                c1x = 2 * curX - lastCX;
                c1y = 2 * curY - lastCY;
            }
            if (!read(4)) return subpaths;
            lastCX = baseX + v[0];
            lastCY = baseY + v[1];
            cubicTo(c1x, c1y, lastCX, lastCY, baseX + v[2], baseY + v[3]);
            previous = 'C';
            break;
        }
        case 'Q':
        case 'T': {
            double qx = curX, qy = curY;
            if (upper == 'Q') {
                if (!read(2)) return subpaths;
                qx = baseX + v[0];
                qy = baseY + v[1];
            } else if (previous == 'Q') {
                qx = 2 * curX - lastCX;
                qy = 2 * curY - lastCY;
            }
            if (!read(2)) return subpaths;
            const double ex = baseX + v[0], ey = baseY + v[1];
            const double t = 0.6666666666666666;
            cubicTo(curX + t * (qx - curX), curY + t * (qy - curY), ex + t * (qx - ex), ey + t * (qy - ey), ex, ey);
            lastCX = qx;
            lastCY = qy;
            previous = 'Q';
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!read(3) || !ReadPathFlag(text, pos, large) || !ReadPathFlag(text, pos, sweep)) return subpaths;
            if (!ReadPathNumber(text, pos, v[3]) || !ReadPathNumber(text, pos, v[4])) return subpaths;
            const double ex = baseX + v[3], ey = baseY + v[4];
            SvgSubpath& subpath = CurrentSubpath(subpaths, curX, curY);
            const std::size_t before = subpath.segments.size();
            SvgArc arc;
            if (SvgArcToCubics(curX, curY, v[0], v[1], v[2], large, sweep, ex, ey, subpath, &arc) && before == 0 &&
                std::fabs(arc.rx - arc.ry) < 1e-9 * (arc.rx + 1)) {
                subpath.arc = arc;
                subpath.arcSegments = static_cast<std::int64_t>(subpath.segments.size());
            }
            curX = ex;
            curY = ey;
            previous = 'A';
            break;
        }
        default:
            // An unknown command: the byte after it and everything up to the
            // next letter.
            if (pos < n) ++pos;
            while (pos < n && !IsLetter(static_cast<unsigned char>(text[pos]))) ++pos;
            break;
        }
    }
    return subpaths;
}

SvgSubpath SvgEllipseSubpath(double cx, double cy, double rx, double ry) {
    SvgSubpath subpath;
    subpath.x = cx + rx;
    subpath.y = cy;
    SvgArcToCubics(cx + rx, cy, rx, ry, 0, false, true, cx - rx, cy, subpath, nullptr);
    SvgArcToCubics(cx - rx, cy, rx, ry, 0, false, true, cx + rx, cy, subpath, nullptr);
    subpath.closed = true;
    return subpath;
}

std::vector<CVector> FlattenSvgSubpath(const SvgSubpath& subpath, const SvgMatrix& ctm) {
    std::vector<CVector> points;
    points.reserve(1 + subpath.segments.size() * 4);
    points.push_back(ctm.Apply(subpath.x, subpath.y));
    double px = subpath.x, py = subpath.y;
    for (const SvgSegment& segment : subpath.segments) {
        if (segment.kind == 1) {
            for (int i = 1; i <= 16; ++i) {
                const double t = i / 16.0, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                points.push_back(ctm.Apply(b0 * px + b1 * segment.c1x + b2 * segment.c2x + b3 * segment.x,
                                           b0 * py + b1 * segment.c1y + b2 * segment.c2y + b3 * segment.y));
            }
        } else {
            points.push_back(ctm.Apply(segment.x, segment.y));
        }
        px = segment.x;
        py = segment.y;
    }
    return points;
}

bool SvgPointsCoincide(const CVector& p, const CVector& q) {
    return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6;
}
