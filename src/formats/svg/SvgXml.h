#pragma once
// The XML reader of SVG import, written by hand: a scanner with six start
// conditions (initial, tag, comment, processing instruction, declaration,
// CDATA) that takes the longest match, and a shift-reduce parser over the
// grammar of elements, attributes and text whose actions are the handler's.
// It reads bytes, knows no namespaces and matches no end tag against its
// start tag.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SvgAttribute {
    std::string name;
    std::string value;
};

// The first attribute of exactly that name, or an empty string.
std::string_view GetSvgAttribute(const std::vector<SvgAttribute>& attributes, std::string_view name);
bool HasSvgAttribute(const std::vector<SvgAttribute>& attributes, std::string_view name);

// The byte range with the five entities and character references replaced;
// a reference outside 1..255 gives "?".
std::string SvgDecodeEntities(std::string_view text);

enum SvgToken {
    kSvgEnd = 0,
    kSvgStartTag = 258,
    kSvgAttrName = 259,
    kSvgAttrValue = 260,
    kSvgEndTag = 261,
    kSvgText = 262,
    kSvgTagEnd = 263,
    kSvgEmptyEnd = 264,
    kSvgEquals = 61,
};

// The token's name as the parser's messages write it.
const char* SvgTokenName(int token);

class SvgScanner {
public:
    explicit SvgScanner(std::string_view input) : m_input(input) {}
    // The next token; its value (names, values, text) in value.
    int Scan(std::string& value);

private:
    enum Condition { kInitial, kTag, kComment, kInstruction, kDeclaration, kCdata };
    std::string_view m_input;
    std::size_t m_pos = 0;
    Condition m_condition = kInitial;
    // Where no later "]" or quote exists: a second search for one stops at once.
    std::size_t m_noBracketFrom = std::string_view::npos;
    std::size_t m_noQuoteFrom[2] = {std::string_view::npos, std::string_view::npos};
};

class SvgXmlHandler {
public:
    virtual ~SvgXmlHandler() = default;
    virtual void StartElement(const std::string& name, const std::vector<SvgAttribute>& attributes) = 0;
    virtual void CharacterData(const std::string& text) = 0;
    virtual void EndElement(const std::string& name) = 0;
    virtual void Error(const std::string& message) = 0;
};

// The parser's stacks hold at most this many entries.
constexpr std::size_t kSvgParserStackLimit = 10000;

// Parses the whole input through the handler: 0 accepted, 1 abandoned at a
// syntax error, 2 when the stacks were exhausted ("memory exhausted").
int SvgParse(std::string_view input, SvgXmlHandler& handler);
