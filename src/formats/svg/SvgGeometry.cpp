#include "formats/svg/SvgGeometry.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/large_pages.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool IsSpace(unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
bool IsLetter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// What path data and number lists pass over between numbers: white space
// and commas, one table look-up a byte.
struct SeparatorTable {
    bool separator[256] = {};
    constexpr SeparatorTable() {
        for (int ch = '\t'; ch <= '\r'; ++ch) separator[ch] = true;
        separator[int(' ')] = true;
        separator[int(',')] = true;
    }
};
constexpr SeparatorTable kSeparators;

const char* SkipSeparators(const char* p, const char* end) {
    while (p != end && kSeparators.separator[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The number from first to last (sign already read) through from_chars:
// the forms the quick pass below leaves. Underflow reads as 0; overflow and
// what is not finite are no number.
bool ReadLongNumber(const char* first, const char* last, bool negative, double& value) {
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

// The number at at (no white space before it) in every form: sign, digits,
// fraction, exponent. at moves behind it; false, at unchanged, when there is
// none or it is not a finite double. Leading zeros do not count towards the
// 19 significant digits of the exact shortcut (see ReadNumber).
[[gnu::noinline]] bool ReadAnyNumber(const char*& at, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = at;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const start = p;
    // Every digit goes into the integer; past 19 significant digits it is
    // not used (from_chars reads the number), so its wrapping does no harm.
    std::uint64_t mantissa = 0;
    long long significant = 0, scale = 0;
    std::size_t digits = 0;
    const auto digit = [&](unsigned d) {
        significant += (mantissa | d) != 0 ? 1 : 0;
        mantissa = mantissa * 10 + d;
    };
    for (; p != end && IsDigit(static_cast<unsigned char>(*p)); ++p, ++digits) digit(unsigned(*p - '0'));
    if (p != end && *p == '.') {
        for (++p; p != end && IsDigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
            digit(unsigned(*p - '0'));
            --scale;
        }
    }
    if (digits == 0) return false;
    bool exponentFits = true;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool minus = false;
        if (q != end && (*q == '+' || *q == '-')) minus = *q++ == '-';
        if (q != end && IsDigit(static_cast<unsigned char>(*q))) {
            int exponent = 0;
            for (; q != end && IsDigit(static_cast<unsigned char>(*q)); ++q) {
                if (exponent <= 1000) exponent = exponent * 10 + (*q - '0');
                else exponentFits = false;
            }
            scale += minus ? -exponent : exponent;
            p = q;
        }
    }
    if (significant <= 19 && exponentFits && mantissa <= (std::uint64_t(1) << 53) &&
        (mantissa == 0 || (scale >= -22 && scale <= 22))) {
        const double m = static_cast<double>(mantissa);
        const double parsed = mantissa == 0 ? 0.0 : scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
        value = negative ? -parsed : parsed;
        at = p;
        return true;
    }
    if (!ReadLongNumber(start, p, negative, value)) return false;
    at = p;
    return true;
}

// The leading decimal digits of the eight bytes at p, all at once: how many
// (0 to 8) and, in value, the number they write.
inline unsigned LeadingDigits(const char* p, std::uint64_t& value) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, 8);
    // A byte below '0' wraps to a high bit, one above '9' reaches it by the
    // 0x76; what a borrow or carry does to the bytes behind the first
    // non-digit does not matter.
    const std::uint64_t digits = bytes - 0x3030303030303030u;
    const std::uint64_t nonDigits = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
    const unsigned count = nonDigits == 0 ? 8 : static_cast<unsigned>(std::countr_zero(nonDigits)) / 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits to the top bytes, zeros before them; then pairs, fours and
    // the eight combined.
    std::uint64_t v = digits << (64 - 8 * count);
    v = (v * 2561) >> 8 & 0x00FF00FF00FF00FFu;
    v = (v * 6553601) >> 16 & 0x0000FFFF0000FFFFu;
    value = (v * 42949672960001u) >> 32;
    return count;
}

// The number at at (no white space before it); at moves behind it. False,
// at unchanged, when there is none or it is not a finite double.
//
// The usual short decimal is read in one pass: at most 19 significant digits
// whose integer is at most 2^53, scaled by a power of ten up to 10^22, is
// one correctly rounded operation on two exact doubles, the value from_chars
// gives. This pass takes the numbers of at most 7 integer and 7 fraction
// digits without an exponent, eight bytes at a time where the text goes on
// that far; every other form goes to ReadAnyNumber.
[[gnu::always_inline]] inline bool ReadNumber(const char*& at, const char* end, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr std::uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const char* p = at;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (end - p < 16) return ReadAnyNumber(at, end, value);
    std::uint64_t mantissa = 0;
    const unsigned digits = LeadingDigits(p, mantissa);
    if (digits == 8) return ReadAnyNumber(at, end, value);
    p += digits;
    unsigned fraction = 0;
    if (*p == '.') {
        std::uint64_t part = 0;
        fraction = LeadingDigits(++p, part);
        if (fraction == 8) return ReadAnyNumber(at, end, value);
        mantissa = mantissa * kScales[fraction] + part;
        p += fraction;
    }
    // p is still inside the text: at most 16 bytes were passed.
    if (digits + fraction == 0 || *p == 'e' || *p == 'E') return ReadAnyNumber(at, end, value);
    const double m = static_cast<double>(mantissa);
    const double parsed = fraction == 0 ? m : m / kPowers[fraction];
    value = negative ? -parsed : parsed;
    at = p;
    return true;
}

// A path number: fails without consuming at the end or at a letter; skips one
// byte when nothing can be read.
[[gnu::always_inline]] inline bool ReadPathNumber(const char*& p, const char* end, double& value) {
    p = SkipSeparators(p, end);
    if (p == end || IsLetter(static_cast<unsigned char>(*p))) return false;
    if (ReadNumber(p, end, value)) return true;
    ++p;
    return false;
}

bool ReadPathFlag(const char*& p, const char* end, bool& flag) {
    p = SkipSeparators(p, end);
    if (p == end || (*p != '0' && *p != '1')) return false;
    flag = *p++ == '1';
    return true;
}

// The angle from p to q. Where q points against p (a half circle: a zero
// sine, a negative cosine) it is the ±π atan2 gives there, without the call.
double VectorAngle(double px, double py, double qx, double qy) {
    const double sine = px * qy - py * qx, cosine = px * qx + py * qy;
    if (sine == 0 && cosine < 0) return std::copysign(kPi, sine);
    return std::atan2(sine, cosine);
}

// 4/3 tan(step / 4), the handle length of an arc piece; the quarter pieces
// of half circles, the usual case, take the values worked out once.
double HandleFactor(double step) {
    constexpr double kQuarter = 1.5707963267948966;
    static const double kForward = 1.3333333333333333 * std::tan(kQuarter / 4);
    static const double kBackward = 1.3333333333333333 * std::tan(-kQuarter / 4);
    if (step == kQuarter) return kForward;
    if (step == -kQuarter) return kBackward;
    return 1.3333333333333333 * std::tan(step / 4);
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

SvgSegmentList::SvgSegmentList(const SvgSegmentList& other) { *this = other; }

SvgSegmentList::SvgSegmentList(SvgSegmentList&& other) noexcept
    : m_kinds(other.m_kinds), m_numbers(other.m_numbers), m_size(other.m_size), m_capacity(other.m_capacity),
      m_numberCount(other.m_numberCount), m_numberCapacity(other.m_numberCapacity) {
    other.m_kinds = nullptr;
    other.m_numbers = nullptr;
    other.m_size = other.m_capacity = other.m_numberCount = other.m_numberCapacity = 0;
}

SvgSegmentList& SvgSegmentList::operator=(const SvgSegmentList& other) {
    if (this == &other) return *this;
    SvgSegmentList copy;
    if (other.m_size != 0) {
        copy.m_kinds = static_cast<std::uint8_t*>(GrowBuffer(nullptr, 0, 0, other.m_size));
        copy.m_capacity = other.m_size;
        const std::size_t bytes = other.m_numberCount * sizeof(double);
        copy.m_numbers = static_cast<double*>(GrowBuffer(nullptr, 0, 0, bytes));
        copy.m_numberCapacity = other.m_numberCount;
        std::memcpy(copy.m_kinds, other.m_kinds, other.m_size);
        std::memcpy(copy.m_numbers, other.m_numbers, bytes);
        copy.m_size = other.m_size;
        copy.m_numberCount = other.m_numberCount;
    }
    return *this = std::move(copy);
}

SvgSegmentList& SvgSegmentList::operator=(SvgSegmentList&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_kinds = other.m_kinds;
    m_numbers = other.m_numbers;
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    m_numberCount = other.m_numberCount;
    m_numberCapacity = other.m_numberCapacity;
    other.m_kinds = nullptr;
    other.m_numbers = nullptr;
    other.m_size = other.m_capacity = other.m_numberCount = other.m_numberCapacity = 0;
    return *this;
}

SvgSegmentList& SvgSegmentList::operator=(std::initializer_list<SvgSegment> segments) {
    m_size = 0;
    m_numberCount = 0;
    for (const SvgSegment& segment : segments) push_back(segment);
    return *this;
}

SvgSegmentList::~SvgSegmentList() { Release(); }

void SvgSegmentList::Release() {
    FreeBuffer(m_kinds, m_capacity);
    FreeBuffer(m_numbers, m_numberCapacity * sizeof(double));
    m_kinds = nullptr;
    m_numbers = nullptr;
    m_size = m_capacity = m_numberCount = m_numberCapacity = 0;
}

void SvgSegmentList::Grow() {
    // Both buffers double (a short list starts with room for 8 segments); a
    // large one moves its pages instead of copying them. On failure the list
    // stays as it was.
    if (m_size == m_capacity) {
        const std::size_t capacity = std::max<std::size_t>(8, m_capacity * 2);
        m_kinds = static_cast<std::uint8_t*>(GrowBuffer(m_kinds, m_size, m_capacity, capacity));
        m_capacity = capacity;
    }
    if (m_numberCount + 6 > m_numberCapacity) {
        const std::size_t capacity = std::max<std::size_t>(24, m_numberCapacity * 2);
        m_numbers = static_cast<double*>(GrowBuffer(m_numbers, m_numberCount * sizeof(double),
                                                    m_numberCapacity * sizeof(double), capacity * sizeof(double)));
        m_numberCapacity = capacity;
    }
}

void SvgSegmentList::push_back(const SvgSegment& segment) {
    if (segment.kind == 1)
        PushCubic(segment.c1x, segment.c1y, segment.c2x, segment.c2y, segment.x, segment.y);
    else
        PushLine(segment.x, segment.y);
}

SvgSegment SvgSegmentList::back() const {
    const std::uint8_t kind = m_kinds[m_size - 1];
    return *Iterator(m_kinds + m_size - 1, m_numbers + m_numberCount - NumbersOf(kind));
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
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && IsSpace(static_cast<unsigned char>(*p))) ++p;
    double value = 0;
    return ReadNumber(p, end, value) ? value : fallback;
}

std::vector<double> ParseSvgNumberList(std::string_view text) {
    std::vector<double> numbers;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        p = SkipSeparators(p, end);
        if (p == end) break;
        double value = 0;
        if (ReadNumber(p, end, value))
            numbers.push_back(value);
        else
            ++p;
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
    // No rotation, the usual case, is cos 1 and sin 0 exactly (a zero
    // rotation is its own angle, sign and all, without the division).
    const double phi = rotation == 0 ? rotation : rotation * kPi / 180;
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
    // Halving and quartering are exact, so multiplying gives the quotient's
    // bits without a division in the arc's chain of them.
    const double step = n == 1 ? delta : n == 2 ? delta * 0.5 : n == 4 ? delta * 0.25 : delta / n;
    const double k = HandleFactor(step);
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
    const char* p = text.data();
    const char* const end = p + text.size();
    char command = 0, previous = 0;
    double curX = 0, curY = 0, startX = 0, startY = 0, lastCX = 0, lastCY = 0;
    // The subpath segments go to: the last one, null until there is one.
    SvgSubpath* current = nullptr;
    const auto startSubpath = [&](double x, double y) {
        SvgSubpath& subpath = subpaths.emplace_back();
        subpath.x = x;
        subpath.y = y;
        current = &subpath;
    };
    const auto subpath = [&]() -> SvgSubpath& {
        if (current == nullptr) startSubpath(curX, curY);
        return *current;
    };
    // Numbers that each read fine can still sum the running point past the
    // doubles (relative moves): such a path is refused whole.
    bool outOfRange = false;
    double v[7];
    const auto read = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (!ReadPathNumber(p, end, v[i])) return false;
        return true;
    };
    while (true) {
        p = SkipSeparators(p, end);
        if (p == end) break;
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (IsLetter(ch)) {
            command = static_cast<char>(ch);
            ++p;
        } else if (command == 0) {
            ++p;
            continue;
        }
        const bool relative = command >= 'a' && command <= 'z';
        const double baseX = relative ? curX : 0, baseY = relative ? curY : 0;
        const char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        const auto lineTo = [&](double x, double y) {
            subpath().segments.PushLine(x, y);
            curX = x;
            curY = y;
            previous = 'L';
        };
        const auto cubicTo = [&](double c1x, double c1y, double c2x, double c2y, double x, double y) {
            if (!std::isfinite(c1x) || !std::isfinite(c1y) || !std::isfinite(c2x) || !std::isfinite(c2y))
                outOfRange = true;
            subpath().segments.PushCubic(c1x, c1y, c2x, c2y, x, y);
            curX = x;
            curY = y;
        };
        switch (upper) {
        case 'Z':
            if (current != nullptr) current->closed = true;
            curX = startX;
            curY = startY;
            previous = 'Z';
            command = 0;
            break;
        case 'M':
            if (!read(2)) return subpaths;
            curX = startX = baseX + v[0];
            curY = startY = baseY + v[1];
            startSubpath(curX, curY);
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
            if (!read(3) || !ReadPathFlag(p, end, large) || !ReadPathFlag(p, end, sweep)) return subpaths;
            if (!ReadPathNumber(p, end, v[3]) || !ReadPathNumber(p, end, v[4])) return subpaths;
            const double ex = baseX + v[3], ey = baseY + v[4];
            SvgSubpath& into = subpath();
            const std::size_t before = into.segments.size();
            SvgArc arc;
            if (SvgArcToCubics(curX, curY, v[0], v[1], v[2], large, sweep, ex, ey, into, &arc) && before == 0 &&
                std::fabs(arc.rx - arc.ry) < 1e-9 * (arc.rx + 1)) {
                into.arc = arc;
                into.arcSegments = static_cast<std::int64_t>(into.segments.size());
            }
            curX = ex;
            curY = ey;
            previous = 'A';
            break;
        }
        default:
            // An unknown command: the byte after it and everything up to the
            // next letter.
            if (p != end) ++p;
            while (p != end && !IsLetter(static_cast<unsigned char>(*p))) ++p;
            break;
        }
        if (outOfRange || !std::isfinite(curX) || !std::isfinite(curY) || !std::isfinite(lastCX) ||
            !std::isfinite(lastCY))
            return {};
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
