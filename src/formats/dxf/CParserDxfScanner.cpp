// The DXF scanner: the token patterns matched by hand over the file's text
// (longest match, the earlier row on a tie, one character skipped when none
// matches) and the storage step of the data tokens.

#include "formats/dxf/CParserDxf.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr std::size_t kNoMatch = std::string::npos;
constexpr int kLargestCode = 1100;

// A set of group codes.
class Codes {
public:
    Codes(std::initializer_list<int> codes, std::initializer_list<std::pair<int, int>> ranges = {}) {
        for (int c : codes)
            m_bits.set(std::size_t(c));
        for (auto [from, to] : ranges)
            for (int c = from; c <= to; ++c)
                m_bits.set(std::size_t(c));
    }
    Codes With(std::initializer_list<int> codes) const {
        Codes more = *this;
        for (int c : codes)
            more.m_bits.set(std::size_t(c));
        return more;
    }
    bool Has(int code) const { return code >= 0 && code < kLargestCode && m_bits.test(std::size_t(code)); }

private:
    std::bitset<kLargestCode> m_bits;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The position of the first LF from pos on, or kNoMatch. The lines of a
// group file are a few bytes long: the first bytes are looked at one by
// one, the rest of a long line searched by memchr.
// The high bit of each byte of the eight at p that is c.
inline std::uint64_t BytesEqual(const char* p, char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t v = word ^ (kOnes * static_cast<unsigned char>(c));
    return ~(((v & kLow) + kLow) | v) & kHigh;
}

std::size_t FindLf(std::string_view text, std::size_t pos) {
    const std::size_t size = text.size();
    if (pos >= size) return kNoMatch;
    const char* const data = text.data();
    const std::size_t near = size - pos < 32 ? size : pos + 32;
    for (std::size_t i = pos; i < near; ++i)
        if (data[i] == '\n') return i;
    if (near == size) return kNoMatch;
    const void* lf = std::memchr(data + near, '\n', size - near);
    return lf == nullptr ? kNoMatch : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
}

// The matchers over the text: each gives the position after what it matched,
// or kNoMatch.
class Matcher {
public:
    explicit Matcher(std::string_view text) : m_text(text) {}

    // The end of the line starting at pos, past its LF; kNoMatch without one.
    std::size_t LineEnd(std::size_t pos) const {
        const std::size_t lf = FindLf(m_text, pos);
        return lf == kNoMatch ? kNoMatch : lf + 1;
    }
    // A code line: optional blanks (unless refused), one code's digits
    // without leading zeros, the line end. The code in code.
    std::size_t ReadCode(std::size_t pos, int& code, bool blanks = true) const {
        if (pos == kNoMatch) return kNoMatch;
        if (blanks)
            while (pos < m_text.size() && IsBlank(m_text[pos]))
                ++pos;
        const std::size_t first = pos;
        int value = 0;
        while (pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9') {
            if (pos - first >= 5) return kNoMatch;
            value = value * 10 + (m_text[pos] - '0');
            ++pos;
        }
        if (pos == first || (m_text[first] == '0' && pos - first > 1)) return kNoMatch;
        if (pos >= m_text.size() || m_text[pos] != '\n') return kNoMatch;
        code = value;
        return pos + 1;
    }
    std::size_t CodeLine(std::size_t pos, int wanted) const {
        int code = -1;
        const std::size_t end = ReadCode(pos, code);
        return end != kNoMatch && code == wanted ? end : kNoMatch;
    }
    std::size_t CodeLine(std::size_t pos, const Codes& allowed) const {
        int code = -1;
        const std::size_t end = ReadCode(pos, code);
        return end != kNoMatch && allowed.Has(code) ? end : kNoMatch;
    }
    // A keyword line: optional blanks, the keyword, the line end.
    std::size_t Keyword(std::size_t pos, std::string_view word) const {
        if (pos == kNoMatch) return kNoMatch;
        while (pos < m_text.size() && IsBlank(m_text[pos]))
            ++pos;
        if (m_text.substr(pos, word.size()) != word) return kNoMatch;
        pos += word.size();
        return pos < m_text.size() && m_text[pos] == '\n' ? pos + 1 : kNoMatch;
    }
    // The keyword of a keyword line at pos, without its blanks; false when
    // the line has no end.
    bool KeywordText(std::size_t pos, std::string_view& word) const {
        if (pos == kNoMatch) return false;
        while (pos < m_text.size() && IsBlank(m_text[pos]))
            ++pos;
        const std::size_t end = LineEnd(pos);
        if (end == kNoMatch) return false;
        word = m_text.substr(pos, end - 1 - pos);
        return true;
    }
    std::size_t Pair(std::size_t pos, const Codes& allowed) const {
        const std::size_t value = CodeLine(pos, allowed);
        return value == kNoMatch ? kNoMatch : LineEnd(value);
    }
    // Pairs of the codes, as many as there are up to most; kNoMatch below least.
    std::size_t Pairs(std::size_t pos, const Codes& allowed, int least = 1, int most = 1 << 30) const {
        if (pos == kNoMatch) return kNoMatch;
        int count = 0;
        while (count < most) {
            const std::size_t next = Pair(pos, allowed);
            if (next == kNoMatch) break;
            pos = next;
            ++count;
        }
        return count >= least ? pos : kNoMatch;
    }
    // One or more items, each a pair of the codes or the two lines 100 and
    // the marker.
    std::size_t Items(std::size_t pos, const Codes& allowed, std::string_view marker, int least = 1) const {
        if (pos == kNoMatch) return kNoMatch;
        int count = 0;
        for (;;) {
            std::size_t next = Pair(pos, allowed);
            if (next == kNoMatch) next = Keyword(CodeLine(pos, 100), marker);
            if (next == kNoMatch) break;
            pos = next;
            ++count;
        }
        return count >= least ? pos : kNoMatch;
    }
    // "0" (with or without blanks before it), then the keyword.
    std::size_t Record(std::size_t pos, std::string_view word, bool blanks = true) const {
        int code = -1;
        const std::size_t next = ReadCode(pos, code, blanks);
        return next != kNoMatch && code == 0 ? Keyword(next, word) : kNoMatch;
    }
    // "0", "SECTION", "2", then the section's name.
    std::size_t Section(std::size_t pos, std::string_view name, bool blanks = true) const {
        return Keyword(CodeLine(Record(pos, "SECTION", blanks), 2), name);
    }
    // 100 and the subclass marker.
    std::size_t Subclass(std::size_t pos, std::string_view marker) const {
        return Keyword(CodeLine(pos, 100), marker);
    }

private:
    std::string_view m_text;
};

const Codes kL{{10, 11, 20, 21, 30, 31, 39, 210, 220, 230}};
const Codes kP{{10, 20, 38, 39, 40, 41, 42, 43, 70, 90, 91, 210, 220, 230}};
const Codes kH{{1, 2, 3, 5, 6, 7, 8, 10, 20, 30, 40, 50, 62, 70, 280, 290, 345, 346, 349, 370, 380, 390}};
const Codes kC{{10, 20, 30, 39, 40, 210, 220, 230}};
const Codes kArcPart = kC.With({50, 51, 70, 280, 281, 340});
const Codes kS{{210, 220, 230}, {{10, 13}, {20, 23}, {30, 33}, {40, 44}, {70, 74}}};
const Codes kF{{70}, {{10, 13}, {20, 23}, {30, 33}}};
const Codes kT{{1, 7, 10, 11, 20, 21, 30, 31, 39, 40, 41, 50, 51, 71, 72, 73, 100, 210, 220, 230}};
const Codes kM{{1, 3, 7, 10, 11, 20, 21, 30, 31, 48, 49, 50, 63, 71, 72, 73, 75, 76, 78, 79, 90, 100, 210, 220, 230, 441},
               {{40, 46}, {420, 424}, {426, 439}}};
const Codes kVE{{1,   10,  20,  30,  36,  37,  50,  51,  61,  63,  68,  69,  71,  72,  74,  79,  90,  91,
                 100, 110, 111, 112, 120, 121, 122, 130, 131, 132, 141, 142, 146, 170, 281, 282, 292, 331,
                 332, 333, 335, 340, 343, 344, 345, 346, 348, 361, 421, 431},
                {{12, 17}, {22, 27}, {40, 45}}};
const Codes kVT{{1, 2, 36, 37, 50, 51, 61, 63, 110, 111, 112, 121, 122, 131, 132, 141, 142, 146, 170, 281, 282, 292, 331,
                 332, 333, 345, 346, 348, 421, 431, 441},
                {{10, 17}, {20, 27}, {40, 45}, {70, 79}}};
const Codes kD{{371, 372}, {{2, 7}, {40, 48}, {70, 79}, {140, 148}, {170, 179}, {270, 289}, {340, 344}}};
const Codes kVW{{2,   10,  11,  12,  20,  21,  22,  31,  32,  41,  42,  43,  44,  50,  70,  71,  72,  73,
                 79,  110, 111, 112, 120, 121, 122, 130, 131, 132, 146, 281, 332, 334, 345, 346, 348, 361}};
const Codes kClass{{1, 2, 3, 90, 280, 281}};
const Codes kTable{{2, 5, 70, 102, 330, 360}};
const Codes kTableCommon{{5, 105, 330}};
const Codes kBlock{{1, 2, 3, 4, 5, 8, 10, 20, 30, 67, 70, 100, 102, 330}};
const Codes kBlockEnd{{5, 8, 67, 100, 102, 330, 360}};
const Codes kInsert{{2, 10, 20, 30, 41, 42, 43, 44, 45, 50, 66, 70, 71, 210, 220, 230}};
const Codes kAppId{{2, 70}};
const Codes kBlockRecord{{2, 70, 280, 281, 340}};
const Codes kLayer{{2, 6, 62, 70, 290, 347, 370, 390}};
const Codes kLtype{{2, 3, 9, 40, 44, 45, 46, 49, 50, 70, 72, 73, 75, 340}};
const Codes kStyle{{2, 3, 4, 40, 41, 42, 50, 70, 71, 1000, 1001, 1071}};
const Codes kUcs{{2, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 70, 71, 79, 146, 346}};
const Codes kODim{{13, 14, 23, 24, 33, 34}};
const Codes kAnDim{{13, 14, 15, 16, 23, 24, 25, 26, 33, 34, 35, 36}};
const Codes kRDim{{15, 25, 35, 40}};
const Codes kLrDim{{12, 13, 14, 22, 23, 24, 32, 33, 34, 50, 52}};
const Codes kAlDim{{12, 13, 14, 22, 23, 24, 32, 33, 34}};
const Codes kDim{{1, 2, 3, 10, 11, 20, 21, 30, 31, 41, 42, 51, 53, 70, 71, 72, 210, 220, 230, 280}};
// Every code but 0: the groups of a record's data part written without
// subclass markers, as release 12 writes them.
const Codes kAnyButZero{{}, {{1, kLargestCode - 1}}};
const Codes kEntityCommon{{5, 6, 8, 48, 60, 62, 67, 92, 102, 284, 310, 330, 347, 360, 370, 390, 410, 420, 430, 440}};

constexpr std::string_view kTableNames[] = {"APPID", "BLOCK_RECORD", "DIMSTYLE", "LAYER", "LTYPE",
                                            "STYLE", "UCS",          "VIEW",     "VPORT"};
constexpr std::string_view kEntityNames[] = {"3DFACE", "ARC",    "ATTRIB",     "CIRCLE", "DIMENSION",
                                             "INSERT", "LINE",   "LWPOLYLINE", "MTEXT",  "POLYLINE",
                                             "SEQEND", "SPLINE", "TEXT",       "VERTEX", "VIEWPORT"};

// The data token of a record of the kind, for its groups written without a
// subclass marker; 0 for a kind without one.
int DataTokenOf(std::string_view kind) {
    static constexpr std::pair<std::string_view, int> kinds[] = {
        {"LINE", kDxfLineEntry},
        {"LWPOLYLINE", kDxfLwPolylineEntry},
        {"INSERT", kDxfInsertEntry},
        {"CIRCLE", kDxfCircleEntry},
        {"ARC", kDxfArcEntry},
        {"SPLINE", kDxfSplineEntry},
        {"TEXT", kDxfTextEntry},
        {"ATTRIB", kDxfTextEntry},
        {"MTEXT", kDxfMTextEntry},
        {"VIEWPORT", kDxfViewportEntry},
        {"POLYLINE", kDxfPolylineEntry},
        {"VERTEX", kDxfVertexEntry},
        {"3DFACE", kDxf3DFaceEntry},
        {"VPORT", kDxfVportEntry},
        {"APPID", kDxfAppIdEntry},
        {"BLOCK_RECORD", kDxfBlockRecordEntry},
        {"DIMSTYLE", kDxfDimStyleEntry},
        {"LAYER", kDxfLayerEntry},
        {"LTYPE", kDxfLtypeEntry},
        {"STYLE", kDxfStyleEntry},
        {"UCS", kDxfUcsEntry},
        {"VIEW", kDxfViewEntry},
    };
    for (auto [name, token] : kinds)
        if (kind == name) return token;
    return 0;
}

// The keyword in upper case, as records are known by, in the buffer (no
// allocation for each record); a long word is cut, no keyword being as long.
constexpr std::size_t kKeywordBytes = 40;
std::string_view UpperKeyword(std::string_view word, char (&buffer)[kKeywordBytes]) {
    const std::size_t n = std::min(word.size(), kKeywordBytes);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = word[i];
        buffer[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return {buffer, n};
}
std::string UpperKeyword(std::string_view word) {
    char buffer[kKeywordBytes];
    return std::string(UpperKeyword(word, buffer));
}

template <std::size_t N> bool OneOf(std::string_view word, const std::string_view (&names)[N]) {
    for (std::string_view name : names)
        if (word == name) return true;
    return false;
}

// The best token at pos: its kind and end (kNoMatch when none matches).
struct Best {
    int token = 0;
    std::size_t end = kNoMatch;
    void Offer(int candidate, std::size_t candidateEnd) {
        if (candidateEnd != kNoMatch && (end == kNoMatch || candidateEnd > end)) {
            token = candidate;
            end = candidateEnd;
        }
    }
};

// The rows that begin 100 and a subclass marker, in table order.
void MatchSubclass(const Matcher& m, std::size_t pos, std::size_t afterCode, Best& best) {
    std::string_view marker;
    if (!m.KeywordText(afterCode, marker)) return;
    const std::size_t body = m.LineEnd(afterCode);
    const auto rest = [&](int token, const Codes& codes) { best.Offer(token, m.Pairs(body, codes)); };
    if (marker == "AcDbLine") rest(kDxfLineEntry, kL);
    else if (marker == "AcDbPolyline") rest(kDxfLwPolylineEntry, kP);
    else if (marker == "AcDbBlockReference") rest(kDxfInsertEntry, kInsert);
    else if (marker == "AcDbCircle") {
        // An arc: the circle's pairs, then its own subclass and pairs.
        std::size_t at = body;
        for (;;) {
            const std::size_t arc = m.Pairs(m.Subclass(at, "AcDbArc"), kArcPart);
            best.Offer(kDxfArcEntry, arc);
            const std::size_t next = m.Pair(at, kC);
            if (next == kNoMatch) break;
            at = next;
        }
        rest(kDxfCircleEntry, kC);
    } else if (marker == "AcDbSpline") rest(kDxfSplineEntry, kS);
    else if (marker == "AcDbFace") rest(kDxf3DFaceEntry, kF);
    else if (marker == "AcDbText") rest(kDxfTextEntry, kT);
    else if (marker == "AcDbMText") rest(kDxfMTextEntry, kM);
    else if (marker == "AcDbViewport") rest(kDxfViewportEntry, kVE);
    else if (marker == "AcDbViewportTableRecord") rest(kDxfVportEntry, kVT);
    else if (marker == "AcDbRegAppTableRecord") rest(kDxfAppIdEntry, kAppId);
    else if (marker == "AcDbBlockTableRecord") rest(kDxfBlockRecordEntry, kBlockRecord);
    else if (marker == "AcDbDimStyleTableRecord") rest(kDxfDimStyleEntry, kD);
    else if (marker == "AcDbLayerTableRecord") rest(kDxfLayerEntry, kLayer);
    else if (marker == "AcDbLinetypeTableRecord") best.Offer(kDxfLtypeEntry, m.Pairs(body, kLtype, 5, 14));
    else if (marker == "AcDbTextStyleTableRecord") rest(kDxfStyleEntry, kStyle);
    else if (marker == "AcDbUCSTableRecord") rest(kDxfUcsEntry, kUcs);
    else if (marker == "AcDbViewTableRecord") rest(kDxfViewEntry, kVW);
    else if (marker == "AcDbOrdinateDimension") rest(kDxfODimensionEntry, kODim);
    else if (marker == "AcDb3PointAngularDimension") rest(kDxfAnDimensionEntry, kAnDim);
    else if (marker == "AcDbRadialDimension" || marker == "AcDbDiametricDimension") rest(kDxfRDimensionEntry, kRDim);
    else if (marker == "AcDbAlignedDimension") {
        best.Offer(kDxfLrDimensionEntry, m.Pairs(m.Subclass(body, "AcDbRotatedDimension"), kLrDim));
        rest(kDxfAlDimensionEntry, kAlDim);
    } else if (marker == "AcDbDimension") rest(kDxfDimensionEntry, kDim);
    (void)pos;
}

// The rows that begin with a "0" record.
void MatchRecord(const Matcher& m, std::size_t pos, std::size_t afterCode, bool blanks, Best& best) {
    std::string_view written;
    if (!m.KeywordText(afterCode, written)) return;
    char upper[kKeywordBytes];
    const std::string_view word = UpperKeyword(written, upper);
    const std::size_t body = m.LineEnd(afterCode);
    if (word == "SECTION") {
        std::string_view name;
        const std::size_t named = m.CodeLine(body, 2);
        if (!m.KeywordText(named, name)) return;
        const std::size_t end = m.LineEnd(named);
        if (name == "HEADER") best.Offer(kDxfHeaderStart, end);
        else if (name == "CLASSES" && !blanks) best.Offer(kDxfClassStart, end);
        else if (name == "TABLES") best.Offer(kDxfTableStart, end);
        else if (name == "BLOCKS") best.Offer(kDxfBlockStart, end);
        else if (name == "ENTITIES") best.Offer(kDxfEntityStart, end);
        else if (name == "OBJECTS") best.Offer(kDxfObjectsStart, end);
    } else if (word == "CLASS") {
        if (!blanks) best.Offer(kDxfClassEntry, m.Pairs(body, kClass, 6, 6));
    } else if (word == "ENDSEC") {
        best.Offer(kDxfSectionEnd, body);
    } else if (word == "TABLE") {
        best.Offer(kDxfTableEntry, m.Items(body, kTable, "AcDbSymbolTable", 0));
    } else if (OneOf(word, kTableNames)) {
        best.Offer(kDxfTableCmnGroup, m.Items(body, kTableCommon, "AcDbSymbolTableRecord", 0));
    } else if (word == "ENDTAB") {
        best.Offer(kDxfTableEnd, body);
    } else if (word == "BLOCK") {
        best.Offer(kDxfBlockEntry, m.Pairs(body, kBlock, 0));
    } else if (word == "ENDBLK") {
        best.Offer(kDxfBlockEndEntry, m.Pairs(body, kBlockEnd, 0));
    } else if (OneOf(word, kEntityNames)) {
        best.Offer(kDxfEntityCmnGroup, m.Items(body, kEntityCommon, "AcDbEntity", 0));
    }
    (void)pos;
}

// ---- Storage ---------------------------------------------------------------------

bool ParseCode(std::string_view line, int& code) {
    std::size_t i = 0;
    while (i < line.size() && (IsBlank(line[i]) || line[i] == '\n' || line[i] == '\r' || line[i] == '\v' || line[i] == '\f'))
        ++i;
    if (i < line.size() && line[i] == '+') ++i;
    // The usual code line (a file's codes are mostly right-aligned in three
    // places): fewer than ten digits, whose value from_chars would give.
    {
        int value = 0;
        std::size_t digits = 0;
        while (i + digits < line.size() && digits < 10 && line[i + digits] >= '0' && line[i + digits] <= '9') {
            value = value * 10 + (line[i + digits] - '0');
            ++digits;
        }
        if (digits > 0 && digits < 10) {
            code = value;
            return true;
        }
    }
    long value = 0;
    const auto [end, error] = std::from_chars(line.data() + i, line.data() + line.size(), value);
    if (error != std::errc() || end == line.data() + i) return false;
    code = int(value);
    return true;
}

enum class Mode { kFirst, kLast, kListFirst, kListLast, kTextReplace, kTextAppend, kAllText, kCommon };

} // namespace

bool ParseDxfNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-') return false;
    }
    double parsed = 0;
    const char* first = text.data() + i;
    const char* const last = text.data() + text.size();
    // The usual value, a plain decimal of at most 19 significant digits whose
    // integer is at most 2^53 with at most 22 decimals, is one correctly
    // rounded division of two exact doubles: the value from_chars gives.
    {
        const char* at = first;
        const bool negative = at < last && *at == '-';
        if (negative) ++at;
        std::uint64_t mantissa = 0;
        int significant = 0, decimals = 0, digits = 0;
        const auto digit = [&](unsigned d) {
            significant += (mantissa | d) != 0 ? 1 : 0;
            mantissa = mantissa * 10 + d;
            ++digits;
        };
        for (; at < last && *at >= '0' && *at <= '9'; ++at) digit(unsigned(*at - '0'));
        if (at < last && *at == '.')
            for (++at; at < last && *at >= '0' && *at <= '9'; ++at, ++decimals) digit(unsigned(*at - '0'));
        if (digits > 0 && !(at < last && (*at == 'e' || *at == 'E')) && significant <= 19 && decimals <= 22 &&
            mantissa <= (std::uint64_t(1) << 53)) {
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            parsed = static_cast<double>(mantissa) / kPowers[decimals];
            value = negative ? -parsed : parsed;
            return true;
        }
    }
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (end == first || error == std::errc::invalid_argument) return false;
    if (error == std::errc::result_out_of_range || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

const char* DxfTokenName(int token) {
    static const char* const names[] = {
        "HEADER_START",       "HEADER_VAR",
        "SECTION_END",        "EOL",
        "VAR_NAME",           "VALUE",
        "GROUP_CODE",         "TABLE_END",
        "TABLE_CMN_GROUP",    "TABLE_START",
        "TABLE_ENTRY",        "CLASS_ENTRY",
        "CLASS_START",        "error2",
        "BLOCK_START",        "BLOCK_ENTRY",
        "BLOCKEND_ENTRY",     "APPID_ENTRY",
        "BLOCK_RECORD_ENTRY", "DIMSTYLE_ENTRY",
        "LAYER_ENTRY",        "LTYPE_ENTRY",
        "STYLE_ENTRY",        "UCS_ENTRY",
        "VIEW_ENTRY",         "VPORT_ENTRY",
        "ENTITY_CMN_GROUP",   "ENTITY_START",
        "LINE_GROUP_CODE",    "DIMENSION_ENTRY",
        "ALDIMENSION_ENTRY",  "LRDIMENSION_ENTRY",
        "RDIMENSION_ENTRY",   "ANDIMENSION_ENTRY",
        "ODIMENSION_ENTRY",   "OBJECTS_START",
        "ARC_ENTRY",          "CIRCLE_ENTRY",
        "LINE_ENTRY",         "SPLINE_ENTRY",
        "TEXT_ENTRY",         "MTEXT_ENTRY",
        "VIEWPORT_ENTRY",     "LWPOLYLINE_ENTRY",
        "INSERT_ENTRY",       "POLYLINE_ENTRY",
        "VERTEX_ENTRY",       "3DFACE_ENTRY",
    };
    if (token == 0) return "$end";
    if (token < kDxfHeaderStart || token > kDxfLastToken) return "$undefined";
    return names[token - kDxfHeaderStart];
}

void DropCrBeforeLf(std::string& text) {
    text.resize(DropCrBeforeLf(text.data(), text.size()));
}

std::size_t DropCrBeforeLf(char* const bytes, const std::size_t size) {
    // In place. The lines of a group file are a few bytes long, so the bytes
    // are moved down eight at a time, a word with CRs before LFs packed
    // without them; what is left at the end goes one by one without a branch.
    const void* first = size != 0 ? std::memchr(bytes, '\r', size) : nullptr;
    std::size_t kept = first != nullptr ? static_cast<std::size_t>(static_cast<const char*>(first) - bytes) : size;
    std::size_t from = kept;
    if constexpr (std::endian::native == std::endian::little) {
        // Each word and the byte after it lie in the text, and a word is
        // written at most eight bytes from where it was read: never past it.
        for (; from + 8 < size; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + from, 8);
            const std::uint64_t lfAfter =
                BytesEqual(bytes + from, '\n') >> 8 | (bytes[from + 8] == '\n' ? std::uint64_t{1} << 63 : 0);
            std::uint64_t drop = BytesEqual(bytes + from, '\r') & lfAfter;
            std::uint64_t out = word;
            unsigned length = 8;
            if (drop != 0 && (drop & (drop - 1)) == 0) {
                // One CR to drop, the usual case: the bytes above it move down.
                const unsigned at = static_cast<unsigned>(std::countr_zero(drop)) / 8;
                const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
                out = (word & below) | ((word >> 8) & ~below);
                length = 7;
            } else if (drop != 0) {
                out = 0;
                length = 0;
                unsigned start = 0;
                for (; drop != 0; drop &= drop - 1) {
                    const unsigned at = static_cast<unsigned>(std::countr_zero(drop)) / 8;
                    if (at > start) {
                        const std::uint64_t below = (std::uint64_t{1} << (8 * (at - start))) - 1;
                        out |= ((word >> (8 * start)) & below) << (8 * length);
                        length += at - start;
                    }
                    start = at + 1;
                }
                if (start < 8) {
                    out |= (word >> (8 * start)) << (8 * length);
                    length += 8 - start;
                }
            }
            std::memcpy(bytes + kept, &out, 8);
            kept += length;
        }
    }
    for (; from + 1 < size; ++from) {
        const char c = bytes[from];
        bytes[kept] = c;
        kept += (c == '\r') & (bytes[from + 1] == '\n') ? 0 : 1;
    }
    if (kept < size) bytes[kept++] = bytes[size - 1];
    return kept;
}

void CParserDxf::RestartScanner(std::string text, bool crsDropped) {
    // In place: the text is the only copy of the file the reader holds.
    if (!crsDropped) DropCrBeforeLf(text);
    m_text = std::move(text);
    m_pos = 0;
    m_token = {};
    m_condition = Condition::kInitial;
    m_skipped = 0;
    m_skippedKinds.clear();
    m_record.clear();
    m_dataDone = false;
    m_inFigures = false;
}

void CParserDxf::FlushScanner() {
    m_text.clear();
    m_pos = 0;
    m_token = {};
}

int CParserDxf::Scan() {
    const Matcher m(m_text);
    while (m_pos < m_text.size()) {
        const std::size_t pos = m_pos;
        Best best;
        int code = -1;
        const std::size_t afterCode = m.ReadCode(pos, code);
        if (afterCode != kNoMatch) {
            const bool blanks = IsBlank(m_text[pos]);
            if (code == 100)
                MatchSubclass(m, pos, afterCode, best);
            else if (code == 0)
                MatchRecord(m, pos, afterCode, blanks, best);
            else if (code == 9 && !blanks && m_condition == Condition::kHeader) {
                // The variable's name: one line that is not empty.
                const std::size_t name = m.LineEnd(afterCode);
                if (name != kNoMatch && name - afterCode > 1) best.Offer(kDxfHeaderVar, m.Pairs(name, kH));
            }
            // A record's groups written without a subclass marker, or with
            // one the patterns do not know: its kind's data token, whole.
            if (best.end == kNoMatch && code != 0 && !m_dataDone)
                if (const int data = DataTokenOf(m_record)) best.Offer(data, m.Pairs(pos, kAnyButZero));
            if (best.end == kNoMatch && code == 0 && SkipRecord(pos)) continue;
            if (best.end == kNoMatch && code != 0) {
                // A group no pattern takes: skipped as a whole pair.
                const std::size_t next = m.LineEnd(afterCode);
                if (next != kNoMatch) {
                    m_skipped += next - pos;
                    m_pos = next;
                    continue;
                }
            }
        }
        if (best.end == kNoMatch) {
            ++m_pos; // matched by no pattern: skipped
            ++m_skipped;
            continue;
        }
        std::size_t end = best.end;
        while (end < m_text.size() && IsBlank(m_text[end]))
            ++end;
        m_token = std::string_view(m_text).substr(pos, end - pos);
        m_pos = end;
        switch (best.token) {
        case kDxfHeaderStart:
            m_condition = Condition::kHeader;
            break;
        case kDxfTableStart:
            m_condition = Condition::kTable;
            break;
        case kDxfClassStart:
            m_condition = Condition::kInitial;
            break;
        default:
            break;
        }
        if (code == 0) {
            // A record starts: its kind names the data token of groups
            // without a marker.
            std::string_view word;
            m.KeywordText(afterCode, word);
            char upper[kKeywordBytes];
            m_record.assign(UpperKeyword(word, upper));
            m_dataDone = false;
            if (best.token == kDxfBlockStart || best.token == kDxfEntityStart)
                m_inFigures = true;
            else if (best.token == kDxfSectionEnd || best.token == kDxfHeaderStart ||
                     best.token == kDxfTableStart || best.token == kDxfClassStart ||
                     best.token == kDxfObjectsStart)
                m_inFigures = false;
        } else {
            m_dataDone = true;
        }
        Store(best.token);
        return best.token;
    }
    m_token = {};
    return kDxfEnd;
}

bool CParserDxf::SkipRecord(std::size_t pos) {
    const Matcher m(m_text);
    int code = -1;
    const std::size_t afterCode = m.ReadCode(pos, code);
    std::string_view word;
    if (afterCode == kNoMatch || code != 0 || !m.KeywordText(afterCode, word)) return false;
    const std::string kind = UpperKeyword(word);
    std::size_t at = m.LineEnd(afterCode);
    if (at == kNoMatch) return false;
    std::string section;
    if (kind == "SECTION") {
        // A section of a name the reader does not know: up to its ENDSEC.
        std::string_view name;
        const std::size_t named = m.CodeLine(at, 2);
        if (m.KeywordText(named, name)) section = UpperKeyword(name);
    }
    // Pair by pair to the next 0 group (past the ENDSEC of a section).
    for (;;) {
        int next = -1;
        const std::size_t value = m.ReadCode(at, next);
        if (value == kNoMatch) break;
        if (next == 0) {
            if (section.empty()) break;
            std::string_view end;
            if (m.KeywordText(value, end) && UpperKeyword(end) == "ENDSEC") {
                const std::size_t after = m.LineEnd(value);
                at = after == kNoMatch ? m_text.size() : after;
                break;
            }
        }
        const std::size_t after = m.LineEnd(value);
        if (after == kNoMatch) {
            at = m_text.size();
            break;
        }
        at = after;
    }
    m_skipped += at - pos;
    m_pos = at;
    m_record.clear();
    m_dataDone = false;
    static constexpr std::string_view kKnownSections[] = {"HEADER", "CLASSES",  "TABLES",
                                                          "BLOCKS", "ENTITIES", "OBJECTS"};
    if (!section.empty() && !OneOf(std::string_view(section), kKnownSections)) {
        CountSkipped(section + " section");
        m_inFigures = false;
    } else if (section.empty() && m_inFigures && kind != "EOF") {
        CountSkipped(kind);
    }
    return true;
}

void CParserDxf::CountSkipped(const std::string& kind) {
    for (auto& [name, count] : m_skippedKinds)
        if (name == kind) {
            ++count;
            return;
        }
    // Bounded: a file of many made-up kinds names the first few hundred.
    if (m_skippedKinds.size() < 256) m_skippedKinds.emplace_back(kind, 1);
}

std::string CParserDxf::SkippedNote() const {
    std::string note;
    for (const auto& [name, count] : m_skippedKinds) {
        note += note.empty() ? "skipped: " : ", ";
        if (!name.ends_with(" section")) note += std::to_string(count) + " ";
        note += name;
    }
    return note;
}

void CParserDxf::Store(int token) {
    Mode mode;
    switch (token) {
    case kDxfLineEntry:
    case kDxfCircleEntry:
    case kDxfArcEntry:
    case kDxfPolylineEntry:
    case kDxfVertexEntry:
    case kDxf3DFaceEntry:
        mode = Mode::kFirst;
        break;
    case kDxfLwPolylineEntry: mode = Mode::kListFirst; break;
    case kDxfSplineEntry: mode = Mode::kListLast; break;
    case kDxfTextEntry:
    case kDxfVportEntry:
    case kDxfLayerEntry: mode = Mode::kTextReplace; break;
    case kDxfMTextEntry:
    case kDxfViewportEntry: mode = Mode::kTextAppend; break;
    case kDxfBlockRecordEntry:
    case kDxfStyleEntry:
    case kDxfInsertEntry:
    case kDxfBlockEntry: mode = Mode::kAllText; break;
    case kDxfEntityCmnGroup: mode = Mode::kCommon; break;
    default: return;
    }
    const auto isText = [&](int code) {
        switch (token) {
        case kDxfTextEntry: return code == 1 || code == 7;
        case kDxfVportEntry: return code == 2 || code == 345 || code == 346;
        case kDxfLayerEntry: return code == 2 || code == 6 || code == 347 || code == 390;
        case kDxfMTextEntry:
        case kDxfViewportEntry:
            for (int c : {1, 3, 7, 69, 91, 331, 335, 340, 343, 344, 345, 346, 361})
                if (code == c) return !(token == kDxfViewportEntry && (c == 3 || c == 7));
            return false;
        default: return false;
        }
    };
    const auto isList = [&](int code) {
        if (mode == Mode::kListFirst) return code == 10 || code == 20;
        for (int c : {10, 20, 30, 11, 21, 31, 40, 41})
            if (code == c) return true;
        return false;
    };
    int code = -1;
    double number = 0.0; // the token's previous number
    std::string_view text = m_token;
    bool codeLine = true;
    while (!text.empty()) {
        const std::size_t lf = FindLf(text, 0);
        const std::string_view line = text.substr(0, lf);
        text = lf == kNoMatch ? std::string_view() : text.substr(lf + 1);
        if (lf == kNoMatch && codeLine) break; // the blanks after the last line
        if (codeLine) {
            ParseCode(line, code);
            codeLine = false;
            continue;
        }
        codeLine = true;
        if (code == 100 && mode != Mode::kCommon) continue;
        if (mode == Mode::kCommon) {
            if (code != 0) Texts[code].assign(line);
            continue;
        }
        if (mode == Mode::kAllText) {
            Texts[code].assign(line);
            continue;
        }
        if ((mode == Mode::kTextReplace || mode == Mode::kTextAppend) && isText(code)) {
            if (mode == Mode::kTextAppend)
                Texts[code] += line;
            else
                Texts[code].assign(line);
            continue;
        }
        if (mode == Mode::kListFirst && code == 91) continue;
        double value = number;
        if (ParseDxfNumber(line, value)) number = value;
        if ((mode == Mode::kListFirst || mode == Mode::kListLast) && isList(code)) {
            Lists[code].push_back(number);
            continue;
        }
        if (mode == Mode::kFirst || mode == Mode::kListFirst)
            Numbers.emplace(code, number);
        else
            Numbers[code] = number;
    }
}

void AppendDroppingCrBeforeLf(std::string& text, std::string_view bytes) {
    if (bytes.empty()) return;
    // A CR that ended the bytes before stands right before this LF.
    if (!text.empty() && text.back() == '\r' && bytes.front() == '\n') text.pop_back();
    const std::size_t from = text.size();
    text.append(bytes);
    // The last byte stays whatever it is: the next call tells about a CR.
    text.resize(from + DropCrBeforeLf(text.data() + from, bytes.size()));
}
