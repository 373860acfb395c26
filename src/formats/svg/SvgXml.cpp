/*
 * Turns SVG text into calls on an SvgXmlHandler. SvgParse pulls tokens one at a time from an
 * SvgScanner and drives a stack of numbered states, which decides when an element starts, receives
 * text or ends. The scanner keeps its position and start condition between calls, so what a byte
 * means depends on the tokens before it. Text outside CDATA and attribute values go through
 * SvgDecodeEntities on the way. The attribute lookups work on the list that StartElement hands
 * over.
 */
#include "formats/svg/SvgXml.h"

#include <cstring>
#include <initializer_list>

namespace {

bool IsWhite(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }
bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsNameStart(char ch) { return IsAsciiLetter(ch) || ch == ':' || ch == '_'; }
// Bytes above 127 are not name bytes, so a name ends at the first non-ASCII character.
bool IsNameByte(char ch) {
    return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}

std::size_t NameEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsNameByte(text[pos])) ++pos;
    return pos;
}

// pos must not exceed text.size(): the difference is unsigned and would wrap to a huge length.
bool At(std::string_view text, std::size_t pos, std::string_view what) {
    return text.size() - pos >= what.size() && text.compare(pos, what.size(), what) == 0;
}

// The character number of a reference name after its "#": hexadecimal after
// "x", decimal otherwise, as far as digits go; above 255 it stops counting.
int CharacterNumber(std::string_view digits, bool hex) {
    // Stopping at the first value above 255 keeps a long run of digits from overflowing: for "300"
    // the value goes 3, 30, 300 and 256 is returned, which the caller treats as out of range.
    long long value = 0;
    for (char ch : digits) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        // A byte that is no digit ends the number without voiding it, so "65z" counts as 65; no
        // digits at all give 0.
        if (digit < 0) break;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 255) return 256;
    }
    return static_cast<int>(value);
}

} // namespace

// The view points into the attribute's own string, so it is good only while the list stays
// unchanged; SvgParse clears the list once StartElement returns. An absent attribute and one with
// an empty value look alike here, and HasSvgAttribute tells them apart.
std::string_view GetSvgAttribute(const std::vector<SvgAttribute>& attributes, std::string_view name) {
    for (const SvgAttribute& attribute : attributes)
        if (attribute.name == name) return attribute.value;
    return {};
}

bool HasSvgAttribute(const std::vector<SvgAttribute>& attributes, std::string_view name) {
    for (const SvgAttribute& attribute : attributes)
        if (attribute.name == name) return true;
    return false;
}

// Works in one pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". A replacement is never longer than its reference, hence the input's size is enough to
// reserve.
std::string SvgDecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const void* amp = std::memchr(text.data() + i, '&', n - i);
        if (amp == nullptr) {
            out.append(text.substr(i));
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(amp) - text.data());
        out.append(text.substr(i, at - i));
        std::size_t semicolon = std::string_view::npos;
        // The semicolon must come within ten bytes of the ampersand, which allows names of up to
        // nine bytes and keeps a bare ampersand in long text from causing a long search.
        for (std::size_t j = at + 1; j <= at + 10 && j < n; ++j)
            if (text[j] == ';') {
                semicolon = j;
                break;
            }
        if (semicolon == std::string_view::npos) {
            // Without a semicolon in reach the ampersand stands for itself, and scanning goes on
            // with the byte after it.
            out += '&';
            i = at + 1;
            continue;
        }
        const std::string_view name = text.substr(at + 1, semicolon - at - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (!name.empty() && name[0] == '#') {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const int number = CharacterNumber(name.substr(hex ? 2 : 1), hex);
            // The number becomes a single byte, not a UTF-8 sequence: "&#xE9;" adds the byte 0xE9.
            // A reference without digits, such as "&#;", counts as 0 and gives "?".
            out += number >= 1 && number <= 255 ? static_cast<char>(number) : '?';
        } else {
            // An unknown name is copied whole, with its ampersand and semicolon. Entities declared
            // in a DOCTYPE end up here too, since the scanner skips declarations without recording
            // them.
            out.append(text.substr(at, semicolon - at + 1));
        }
        i = semicolon + 1;
    }
    return out;
}

const char* SvgTokenName(int token) {
    switch (token) {
    case kSvgEnd: return "$end";
    case kSvgStartTag: return "START_TAG";
    case kSvgAttrName: return "ATTR_NAME";
    case kSvgAttrValue: return "ATTR_VALUE";
    case kSvgEndTag: return "END_TAG";
    case kSvgText: return "TEXT";
    case kSvgTagEnd: return "TAG_END";
    case kSvgEmptyEnd: return "EMPTY_END";
    case kSvgEquals: return "'='";
    default: return "$undefined";
    }
}

// Each pass of the loop either returns a token or moves the position or condition on and
// continues. Tokens without text ("=", ">", "/>" and the end) leave value as it was, so callers
// must read it only for names, values and text. Once the input is used up, further calls keep
// answering kSvgEnd.
int SvgScanner::Scan(std::string& value) {
    const std::string_view in = m_input;
    const std::size_t n = in.size();
    while (m_pos < n) {
        const char ch = in[m_pos];
        switch (m_condition) {
        case kInitial: {
            // Text runs to the next "<" or the end of input; white space between tags is text as
            // well and reaches the parser.
            if (ch != '<') {
                const void* lt = std::memchr(in.data() + m_pos, '<', n - m_pos);
                const std::size_t end =
                    lt == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(lt) - in.data());
                value = SvgDecodeEntities(in.substr(m_pos, end - m_pos));
                m_pos = end;
                return kSvgText;
            }
            if (At(in, m_pos, "<!--")) {
                // The search for the end starts behind the four opening bytes, so "<!-->" does not
                // close itself.
                m_pos += 4;
                m_condition = kComment;
                continue;
            }
            if (At(in, m_pos, "<?")) {
                m_pos += 2;
                m_condition = kInstruction;
                continue;
            }
            if (At(in, m_pos, "<![CDATA[")) {
                m_pos += 9;
                m_condition = kCdata;
                continue;
            }
            if (At(in, m_pos, "<!") && m_pos + 2 < n && IsAsciiLetter(in[m_pos + 2])) {
                m_pos += 2;
                while (m_pos < n && IsAsciiLetter(in[m_pos])) ++m_pos;
                m_condition = kDeclaration;
                continue;
            }
            // An end tag counts only when the name is followed by optional white space and ">".
            // The check only looks ahead: "</a b>" fails it with nothing consumed, falls through
            // to the lone "<" below, and the rest follows as text.
            if (At(in, m_pos, "</") && m_pos + 2 < n && IsNameStart(in[m_pos + 2])) {
                const std::size_t nameEnd = NameEnd(in, m_pos + 2);
                std::size_t k = nameEnd;
                while (k < n && IsWhite(in[k])) ++k;
                if (k < n && in[k] == '>') {
                    value.assign(in.substr(m_pos + 2, nameEnd - m_pos - 2));
                    m_pos = k + 1;
                    return kSvgEndTag;
                }
            } else if (m_pos + 1 < n && IsNameStart(in[m_pos + 1])) {
                // Only the name is taken here; attributes and the closing ">" are scanned under
                // kTag by later calls.
                const std::size_t nameEnd = NameEnd(in, m_pos + 1);
                value.assign(in.substr(m_pos + 1, nameEnd - m_pos - 1));
                m_pos = nameEnd;
                m_condition = kTag;
                return kSvgStartTag;
            }
            // A "<" that opens nothing is text by itself, so "a < b" arrives as three tokens: "a
            // ", "<" and " b".
            value = "<";
            ++m_pos;
            return kSvgText;
        }
        case kTag: {
            if (IsWhite(ch)) {
                while (m_pos < n && IsWhite(in[m_pos])) ++m_pos;
                continue;
            }
            if (IsNameStart(ch)) {
                const std::size_t nameEnd = NameEnd(in, m_pos);
                value.assign(in.substr(m_pos, nameEnd - m_pos));
                m_pos = nameEnd;
                return kSvgAttrName;
            }
            if (ch == '=') {
                ++m_pos;
                return kSvgEquals;
            }
            // The value runs to the next quote of the same kind, so it may hold the other quote,
            // "<", ">" and line breaks. Entities are decoded after the end is found, so "&quot;"
            // inside a value does not close it.
            if (ch == '"' || ch == '\'') {
                std::size_t& none = m_noQuoteFrom[ch == '"' ? 0 : 1];
                const std::size_t close = m_pos + 1 >= none ? std::string_view::npos : in.find(ch, m_pos + 1);
                if (close != std::string_view::npos) {
                    value = SvgDecodeEntities(in.substr(m_pos + 1, close - m_pos - 1));
                    m_pos = close + 1;
                    return kSvgAttrValue;
                }
                if (m_pos + 1 < none) none = m_pos + 1;
                ++m_pos; // a quote without its partner
                continue;
            }
            if (At(in, m_pos, "/>")) {
                m_pos += 2;
                m_condition = kInitial;
                return kSvgEmptyEnd;
            }
            if (ch == '>') {
                ++m_pos;
                m_condition = kInitial;
                return kSvgTagEnd;
            }
            // Other bytes inside a tag, such as a lone "/" or a "<", are dropped without a token:
            // "<a <b>" reads as element a with an attribute name b.
            ++m_pos;
            continue;
        }
        case kComment:
        case kInstruction: {
            // Comments and instructions give no token. One that is never closed swallows the rest
            // of the input, and the parser then sees the end.
            const std::size_t close = in.find(m_condition == kComment ? "-->" : "?>", m_pos);
            if (close == std::string_view::npos) {
                m_pos = n;
                continue;
            }
            m_pos = close + (m_condition == kComment ? 3 : 2);
            m_condition = kInitial;
            continue;
        }
        case kDeclaration: {
            if (ch == '>') {
                ++m_pos;
                m_condition = kInitial;
                continue;
            }
            if (ch == '[') {
                // An internal subset, which may hold ">"; a "[" without a
                // later "]" is passed over.
                const std::size_t close =
                    m_pos + 1 >= m_noBracketFrom ? std::string_view::npos : in.find(']', m_pos + 1);
                if (close == std::string_view::npos) {
                    // Without this mark a run of "[" with no "]" would search to the end of the
                    // input for each one. If the "[" at 10 finds nothing, the mark becomes 11; the
                    // "[" at 15 then compares 16 with 11 and skips the search.
                    if (m_pos + 1 < m_noBracketFrom) m_noBracketFrom = m_pos + 1;
                    ++m_pos;
                } else {
                    m_pos = close + 1;
                }
                continue;
            }
            while (m_pos < n && in[m_pos] != '>' && in[m_pos] != '[') ++m_pos;
            continue;
        }
        case kCdata: {
            // Must be tested before the single "]" below, which would otherwise eat the first byte
            // of the closing mark.
            if (At(in, m_pos, "]]>")) {
                m_pos += 3;
                m_condition = kInitial;
                continue;
            }
            // One "]" is given out alone so that the closing mark is tested again at the next
            // byte: "a]]]>" yields "a", then "]", and the remaining "]]>" closes the section.
            if (ch == ']') {
                ++m_pos;
                value = "]";
                return kSvgText;
            }
            const void* bracket = std::memchr(in.data() + m_pos, ']', n - m_pos);
            const std::size_t end =
                bracket == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(bracket) - in.data());
            // CDATA text is taken as it stands, so "&lt;" inside it stays four characters.
            value.assign(in.substr(m_pos, end - m_pos));
            m_pos = end;
            return kSvgText;
        }
        }
    }
    return kSvgEnd;
}

// The automaton of the grammar
//   document: empty | document element | document TEXT
//   element: START_TAG attrs <start action> element_rest
//   element_rest: EMPTY_END | TAG_END content END_TAG
//   content: empty | content element | content TEXT
//   attrs: empty | attrs ATTR_NAME '=' ATTR_VALUE | attrs ATTR_NAME
// with its 18 states; a state with one reduction reduces without looking at
// the next token, so the start action runs as soon as the attributes end.
int SvgParse(std::string_view input, SvgXmlHandler& handler) {
    SvgScanner scanner(input);
    // Holds the state numbers of the grammar's automaton; the top one selects the case below. A
    // reduction pops as many states as its rule has symbols, then pushes the state that follows
    // from the one uncovered.
    std::vector<unsigned char> states;
    states.reserve(200);
    std::vector<std::string> names; // the start tags of the open elements
    std::vector<SvgAttribute> attributes;
    std::string attributeName, text;
    // -1 means that no token is held, which works because kSvgEnd is 0 and the other tokens are
    // positive. A token stays held, along with its text in value, until a state shifts it and sets
    // this back to -1.
    int lookahead = -1;
    std::string value;

    const auto fetch = [&] {
        if (lookahead < 0) lookahead = scanner.Scan(value);
    };
    // Needs a fetched lookahead. "<a b=>" gives "syntax error, unexpected TAG_END, expecting
    // ATTR_VALUE". The result 1 is what SvgParse returns, and elements still open get no
    // EndElement.
    const auto syntaxError = [&](std::initializer_list<int> expected) {
        std::string message = std::string("syntax error, unexpected ") + SvgTokenName(lookahead);
        if (expected.size() <= 4) {
            const char* joiner = ", expecting ";
            for (int token : expected) {
                message += joiner;
                message += SvgTokenName(token);
                joiner = " or ";
            }
        }
        handler.Error(message);
        return 1;
    };
    // Pops count states and pushes the state the rule goes to.
    const auto pop = [&](std::size_t count) { states.resize(states.size() - count); };

    states.push_back(0);
    while (true) {
        // An open element holds five states (2, 4, 8, 9, 13) above the first two, so 1999 nested
        // elements take 9997 entries and a 2000th ends the parse.
        if (states.size() >= kSvgParserStackLimit) {
            handler.Error("memory exhausted");
            return 2;
        }
        switch (states.back()) {
        case 0: // document: empty
            states.push_back(1);
            break;
        // The level outside all elements, and the one place where the end of input is accepted.
        // Empty input therefore succeeds, as do several top-level elements in a row.
        case 1:
            fetch();
            if (lookahead == kSvgEnd) return 0;
            if (lookahead == kSvgStartTag) {
                names.push_back(std::move(value));
                states.push_back(2);
            } else if (lookahead == kSvgText) {
                states.push_back(3);
            } else {
                return syntaxError({kSvgEnd, kSvgStartTag, kSvgText});
            }
            lookahead = -1;
            break;
        case 2: // attrs: empty
            states.push_back(4);
            break;
        case 3: // document: document TEXT (the text is dropped)
            pop(2);
            states.push_back(1);
            break;
        case 4:
            fetch();
            if (lookahead == kSvgAttrName) {
                attributeName = std::move(value);
                lookahead = -1;
                states.push_back(5);
            } else {
                // Runs for whatever token ends the attributes, before state 8 checks it. The
                // handler can thus see StartElement for a tag such as "<a b" that is cut off and
                // then reported as a syntax error.
                handler.StartElement(names.back(), attributes);
                attributes.clear();
                states.push_back(8);
            }
            break;
        case 5:
            fetch();
            if (lookahead == kSvgEquals) {
                lookahead = -1;
                states.push_back(6);
            } else { // attrs: attrs ATTR_NAME (a name without a value is dropped)
                // The token already fetched stays held for state 4, so "<a b c="1">" drops b and
                // goes on with c.
                pop(2);
                states.push_back(4);
            }
            break;
        case 6:
            fetch();
            if (lookahead != kSvgAttrValue) return syntaxError({kSvgAttrValue});
            // Duplicate names are all kept in source order, which is why the lookups find the
            // first one.
            attributes.push_back({std::move(attributeName), std::move(value)});
            lookahead = -1;
            states.push_back(7);
            break;
        case 7: // attrs: attrs ATTR_NAME '=' ATTR_VALUE
            pop(4);
            states.push_back(4);
            break;
        case 8:
            fetch();
            if (lookahead == kSvgTagEnd)
                states.push_back(9);
            else if (lookahead == kSvgEmptyEnd)
                states.push_back(10);
            else
                return syntaxError({kSvgTagEnd, kSvgEmptyEnd});
            lookahead = -1;
            break;
        case 9: // content: empty
            states.push_back(13);
            break;
        case 10: // element_rest: EMPTY_END
            pop(1);
            states.push_back(11);
            break;
        case 11: { // element: START_TAG attrs $@1 element_rest
            // The name comes from the start tag, so "<g><path></g>" reports the end of path. The
            // handler gets a reference into names, hence the entry is removed only after the call.
            handler.EndElement(names.back());
            names.pop_back();
            pop(4);
            const unsigned char below = states.back();
            // State 1 underneath means a top-level element; otherwise the element lies in the
            // content of another, where state 13 is underneath.
            states.push_back(below == 1 ? 12 : 14);
            break;
        }
        case 12: // document: document element
            pop(2);
            states.push_back(1);
            break;
        case 13:
            // Reaching the end of input here means an element is still open, which is a syntax
            // error.
            fetch();
            if (lookahead == kSvgEndTag) {
                states.push_back(15);
            } else if (lookahead == kSvgStartTag) {
                names.push_back(std::move(value));
                states.push_back(2);
            } else if (lookahead == kSvgText) {
                // The text moves to its own string because the lookahead is given up before state
                // 16 passes it on.
                text = std::move(value);
                states.push_back(16);
            } else {
                return syntaxError({kSvgStartTag, kSvgEndTag, kSvgText});
            }
            lookahead = -1;
            break;
        case 14: // content: content element
            pop(2);
            states.push_back(13);
            break;
        case 15: // element_rest: TAG_END content END_TAG (its name unread)
            pop(3);
            states.push_back(11);
            break;
        case 16: // content: content TEXT
            // Called once for each TEXT token, so a comment, a CDATA section or a stray "<" splits
            // one stretch of text over several calls; a handler that needs it whole has to join
            // the pieces.
            handler.CharacterData(text);
            pop(2);
            states.push_back(13);
            break;
        default:
            return 1;
        }
    }
}
