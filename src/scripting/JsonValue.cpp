/*
 * Turns JSON text into a tree of JsonValue and back, and looks up the tree's members by key. Parse
 * runs a JsonReader over the text: ParseValue picks a branch from the next byte, and arrays and
 * objects call it again for each element, all moving one shared read position. A false from any
 * level ends the whole read. Writing takes the opposite path: JsonWriteValue switches on the type,
 * recurses into containers and appends everything to one string. The type field alone decides
 * which of a value's other fields count. Numbers go through from_chars, to_chars or a strtod tied
 * to the "C" locale, so a decimal comma in the user's locale has no effect.
 */
#include "scripting/JsonValue.h"

#include "platform/text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>

namespace {

// strtod in the classic locale, whatever locale the process runs under.
double ClassicStrtod(const char* begin, char** end) {
    // Made once, on the first call, and kept for the life of the process, so later calls pay only
    // for the conversion.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(begin, end, classic);
}

// What the standard library's strtod reads at text[pos]: its value and the
// number of bytes it consumed (0 when none). The common decimal forms go
// through from_chars; anything it does not take as strtod would (a sign
// '+', hexadecimal, out-of-range values, leading blanks other than the four
// JSON ones) falls back to strtod itself. text is NUL-terminated.
std::size_t ReadNumber(const std::string& text, std::size_t pos, double& value) {
    const char* begin = text.c_str() + pos;
    const char* last = text.c_str() + text.size();
    auto [ptr, ec] = std::from_chars(begin, last, value, std::chars_format::general);
    if (ec == std::errc() && ptr != begin) {
        // from_chars stops early on forms strtod reads further: for "0x10" it takes the "0" and
        // leaves "x10". Looking at the byte after the match catches this, and strtod then reads
        // the whole text as 16.
        char next = ptr < last ? *ptr : '\0';
        if (next != 'x' && next != 'X' && next != '(' && next != 'p' && next != 'P')
            return std::size_t(ptr - begin);
    }
    // "+5" arrives here because from_chars takes no plus sign, and "1e999" because it is out of
    // range; strtod turns the latter into infinity and reports all five bytes as used.
    char* end = nullptr;
    double v = ClassicStrtod(begin, &end);
    if (end == begin) return 0;
    value = v;
    return std::size_t(end - begin);
}

// Picks the length from the size of the code: 0xE9 gives the two bytes C3 A9, and 0x20AC the three
// bytes E2 82 AC. Three bytes are the longest form needed, as the caller builds c from four hex
// digits and it can't pass 0xFFFF.
void AppendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Gives 0 to 15, or -1 for a byte that is no hex digit; the caller relies on the negative value to
// stop.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Recursive descent over one text. Each method starts at m_pos and, on success, leaves it just
// past what it read. After a false the position and the output may be half way through, so the
// read can't be resumed.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    bool ParseValue(JsonValue& out, int depth) {
        SkipSpace();
        if (m_pos >= m_text.size()) return false;
        char c = m_text[m_pos];
        // depth counts the containers already open around this value, 0 at the outermost. With a
        // limit of 256 the 256th nested container is still read and the 257th fails, which bounds
        // the recursion and so the stack it uses.
        if (c == '{') return depth < kMaxJsonDepth && ParseObject(out, depth + 1);
        if (c == '[') return depth < kMaxJsonDepth && ParseArray(out, depth + 1);
        if (c == '"') {
            out.type = JsonValue::kString;
            return ReadString(out.text);
        }
        // Each literal can only start with its own letter.
        if (c == 't' && MatchLiteral("true")) {
            out.type = JsonValue::kBool;
            out.boolValue = true;
            return true;
        }
        if (c == 'f' && MatchLiteral("false")) {
            out.type = JsonValue::kBool;
            out.boolValue = false;
            return true;
        }
        if (c == 'n' && MatchLiteral("null")) {
            out.type = JsonValue::kNull;
            return true;
        }
        // Whatever is not a container, a string or a literal must be a number. A stray byte such
        // as ']' or ',' uses 0 bytes here and fails, which is also how "[1,]" is refused.
        double value = 0.0;
        std::size_t used = ReadNumber(m_text, m_pos, value);
        if (used == 0) return false;
        m_pos += used;
        out.type = JsonValue::kNumber;
        out.number = value;
        return true;
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_pos;
        }
    }

    bool MatchLiteral(const char* literal) {
        std::size_t n = std::char_traits<char>::length(literal);
        // compare cuts n to what is left of the text, so a text ending in "tru" is simply unequal.
        // What follows the word is not checked here: in "[truex]" the word matches, and the 'x'
        // then fails the array's search for a comma or ']'.
        if (m_text.compare(m_pos, n, literal) != 0) return false;
        m_pos += n;
        return true;
    }

    // Takes the byte when it comes next.
    bool Take(char c) {
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }

    // The elements of an array or the members of an object, each read by
    // element, separated by commas, up to the closing byte.
    template <typename ReadElement> bool ParseContainer(char close, ReadElement element) {
        // Steps over the opening byte, which ParseValue has seen but not taken.
        ++m_pos;
        SkipSpace();
        // The empty container has to be settled before the loop, since the loop demands an element
        // first and after each comma.
        if (Take(close)) return true;
        do {
            if (!element()) return false;
            SkipSpace();
        } while (Take(','));
        return Take(close);
    }

    // Elements gather on a stack shared by every level, so each container
    // gets its vector allocated once, at its exact size.
    bool ParseObject(JsonValue& out, int depth) {
        out.type = JsonValue::kObject;
        // Entries below base belong to containers still open further out. In [1,[2,3]] the outer
        // array holds one item when the inner one starts at base 1; the inner pushes two, moves
        // them out and shrinks the stack back to 1 before it is itself pushed as the outer's
        // second item.
        const std::size_t base = m_members.size();
        bool ok = ParseContainer('}', [&] {
            SkipSpace();
            std::string key;
            if (!ReadString(key)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            // Read into a local, not into a slot on the stack: nested objects push to the same
            // vector, which may reallocate and leave a reference into it dangling. Repeated keys
            // are all kept, in order.
            JsonValue value;
            bool read = ParseValue(value, depth);
            m_members.emplace_back(std::move(key), std::move(value));
            return read;
        });
        // Runs after a failure too, so the stack is back at base for the outer levels, and out
        // keeps the members gathered so far.
        out.members.reserve(m_members.size() - base);
        std::move(m_members.begin() + std::ptrdiff_t(base), m_members.end(), std::back_inserter(out.members));
        m_members.resize(base);
        return ok;
    }

    bool ParseArray(JsonValue& out, int depth) {
        out.type = JsonValue::kArray;
        const std::size_t base = m_items.size();
        bool ok = ParseContainer(']', [&] {
            JsonValue value;
            bool read = ParseValue(value, depth);
            m_items.push_back(std::move(value));
            return read;
        });
        out.items.reserve(m_items.size() - base);
        std::move(m_items.begin() + std::ptrdiff_t(base), m_items.end(), std::back_inserter(out.items));
        m_items.resize(base);
        return ok;
    }

    // Appends to out without clearing it, so callers pass an empty string. A false means that no
    // opening quote was found or that the text ended before the closing one.
    bool ReadString(std::string& out) {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') return false;
        ++m_pos;
        const std::size_t size = m_text.size();
        while (m_pos < size) {
            // The run of plain bytes up to the next quote or backslash.
            std::size_t start = m_pos;
            const char* bytes = m_text.data();
            while (m_pos < size && bytes[m_pos] != '"' && bytes[m_pos] != '\\')
                ++m_pos;
            out.append(m_text, start, m_pos - start);
            if (m_pos >= size) return false;
            if (m_text[m_pos] == '"') {
                ++m_pos;
                return true;
            }
            ++m_pos; // the backslash
            if (m_pos >= size) return false;
            char e = m_text[m_pos++];
            switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (size - m_pos < 4) return false;
                // As strtoul with base 16: the digits up to the first other byte.
                unsigned code = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    int d = HexDigit(m_text[m_pos + i]);
                    if (d < 0) break;
                    code = code * 16 + unsigned(d);
                }
                // All four bytes are passed over even when the digits stopped early, so the
                // position doesn't depend on what they hold.
                m_pos += 4;
                AppendUtf8(out, code);
                break;
            }
            // The quote, the backslash and the slash stand for themselves after a backslash, and
            // so does any byte without a case above.
            default:
                out += e;
                break;
            }
        }
        return false;
    }

    // A reference, not a copy: the text must outlive the reader and stay unchanged while it runs.
    const std::string& m_text;
    std::size_t m_pos = 0;
    std::vector<JsonValue> m_items;
    std::vector<std::pair<std::string, JsonValue>> m_members;
};

void WriteNumber(std::string& out, double x) {
    // JSON has no spelling for infinity or NaN. Testing them first also keeps them away from the
    // integer cast below.
    if (!std::isfinite(x)) {
        out += "null";
        return;
    }
    // The shortest text that reads back to the same double, so that a value
    // written and read again (answers, chat files, settings) keeps every
    // digit; whole numbers below 1e15 in their digits, as they always were.
    char buffer[64];
    if (x == std::floor(x) && std::fabs(x) < 1e15) {
        // The cast to an integer would drop the sign of a negative zero, so it is written by hand.
        if (x == 0.0 && std::signbit(x)) {
            out += "-0";
            return;
        }
        // Below 1e15 the cast is exact. Without this branch the shortest form would turn 1000000
        // into "1e+06".
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(x));
        out.append(buffer, end);
        return;
    }
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, end);
}

} // namespace

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.type = kObject;
    return v;
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.type = kArray;
    return v;
}

JsonValue JsonValue::FromString(const std::string& value) {
    JsonValue v;
    v.type = kString;
    v.text = value;
    return v;
}

// A null pointer gives an empty string value, not a JSON null.
JsonValue JsonValue::FromText(const char* value) {
    return FromString(value ? std::string(value) : std::string());
}

JsonValue JsonValue::FromInt(int value) {
    return FromDouble(double(value));
}

JsonValue JsonValue::FromDouble(double value) {
    JsonValue v;
    v.type = kNumber;
    v.number = value;
    return v;
}

JsonValue JsonValue::FromBool(bool value) {
    JsonValue v;
    v.type = kBool;
    v.boolValue = value;
    return v;
}

// A linear search. The pointer leads into the members vector, so adding a member to this object
// may invalidate it.
const JsonValue* JsonValue::Find(const std::string& key) const {
    if (type != kObject) return nullptr;
    for (const auto& member : members)
        if (member.first == key) return &member.second;
    return nullptr;
}

// Shares the const search; casting the const away is allowed because this object is itself not
// const.
JsonValue* JsonValue::Find(const std::string& key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

// Nothing is converted: a number or a null under the key gives the default, just as a missing key
// does.
std::string JsonValue::GetString(const std::string& key, const std::string& defaultValue) const {
    const JsonValue* member = Find(key);
    return member && member->type == kString ? member->text : defaultValue;
}

double JsonValue::GetNumber(const std::string& key, double defaultValue) const {
    const JsonValue* member = Find(key);
    if (!member) return defaultValue;
    if (member->type == kNumber) return member->number;
    // Lets numbers sent as text through: "12px" gives 12.
    if (member->type == kString) return ClassicStrtod(member->text.c_str(), nullptr);
    return defaultValue;
}

// Changes only the type and the members; fields left from an earlier type stay but are not written
// out. The returned pointer holds until another member is added.
JsonValue* JsonValue::Set(const std::string& key, const JsonValue& value) {
    type = kObject;
    for (auto& member : members) {
        if (member.first == key) {
            member.second = value;
            return &member.second;
        }
    }
    members.emplace_back(key, value);
    return &members.back().second;
}

JsonValue& JsonValue::Append(const JsonValue& value) {
    type = kArray;
    items.push_back(value);
    return items.back();
}

std::string JsonValue::Serialize() const {
    std::string out;
    JsonWriteValue(out, *this);
    return out;
}

// The reader appends elements and string bytes to what out already holds, which is why out has to
// start as null.
bool JsonValue::Parse(const std::string& text, JsonValue& out) {
    JsonReader reader(text);
    return reader.ParseValue(out, 0);
}

namespace {
// The bytes a string byte takes written: 1, 2 for the short escapes, 6 for
// \u00XX.
struct EscapeWidths {
    unsigned char width[256];
    constexpr EscapeWidths() : width() {
        for (int c = 0; c < 256; ++c)
            width[c] = c < 0x20 ? 6 : 1;
        // Overwrites the 6 the loop gave these control bytes. Bytes from 0x80 up keep width 1, so
        // UTF-8 sequences pass through unchanged.
        width[int('\t')] = width[int('\n')] = width[int('\r')] = 2;
        width[int('"')] = width[int('\\')] = 2;
    }
};
constexpr EscapeWidths kEscapeWidths;
} // namespace

// Measures first, then grows out once and fills it through a pointer. For the four bytes a, quote,
// b, line feed the widths are 1+2+1+2 = 6, and out grows by 8 with the two quotes. text must not
// be out itself, since the resize may move the bytes being read.
void JsonWriteString(std::string& out, const std::string& text) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; ++i)
        written += kEscapeWidths.width[in[i]];
    const std::size_t at = out.size();
    out.resize(at + written + 2);
    char* p = out.data() + at;
    *p++ = '"';
    // Each width is at least 1, so equal sums mean that nothing needs an escape and the bytes can
    // be copied in one go.
    if (written == size) {
        std::memcpy(p, in, size);
        p += size;
    } else {
        static const char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < size; ++i) {
            unsigned char c = in[i];
            if (kEscapeWidths.width[c] == 1) {
                *p++ = char(c);
                continue;
            }
            *p++ = '\\';
            switch (c) {
            case '\t':
                *p++ = 't';
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '"':
                *p++ = '"';
                break;
            case '\\':
                *p++ = '\\';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[c >> 4];
                *p++ = hex[c & 15];
                break;
            }
        }
    }
    *p = '"';
}

void JsonWriteValue(std::string& out, const JsonValue& value) {
    switch (value.type) {
    case JsonValue::kBool:
        out += value.boolValue ? "true" : "false";
        return;
    case JsonValue::kNumber:
        WriteNumber(out, value.number);
        return;
    case JsonValue::kString:
        JsonWriteString(out, value.text);
        return;
    case JsonValue::kArray: {
        out += '[';
        bool first = true;
        for (const JsonValue& item : value.items) {
            if (!first) out += ',';
            first = false;
            JsonWriteValue(out, item);
        }
        out += ']';
        return;
    }
    case JsonValue::kObject: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.members) {
            if (!first) out += ',';
            first = false;
            JsonWriteString(out, key);
            out += ':';
            JsonWriteValue(out, member);
        }
        out += '}';
        return;
    }
    // Covers kNull and any type number outside the enum, so the output stays valid JSON.
    default:
        out += "null";
        return;
    }
}

std::string Utf8ToCString(const std::string& utf8) {
    return Utf8ToCp1252(std::string_view(utf8.c_str()));
}

// Measuring from c_str ends this text at its first NUL too, whatever the string's size says.
std::string CStringToUtf8(const std::string& cp1252) {
    return Cp1252ToUtf8(std::string_view(cp1252.c_str()));
}
