// The XML reader of SVG import: what its scanner passes over, entities, CDATA,
// the parser's messages and its stack limit.

#include "formats/svg/SvgXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every action as one line: "<name a=v ...>", "text:...", "</name>", "error:...".
class Recorder : public SvgXmlHandler {
public:
    std::vector<std::string> events;
    void StartElement(const std::string& name, const std::vector<SvgAttribute>& attributes) override {
        std::string line = "<" + name;
        for (const SvgAttribute& a : attributes)
            line += " " + a.name + "=" + a.value;
        events.push_back(line + ">");
    }
    void CharacterData(const std::string& text) override { events.push_back("text:" + text); }
    void EndElement(const std::string& name) override { events.push_back("</" + name + ">"); }
    void Error(const std::string& message) override { events.push_back("error:" + message); }
};

struct ParseCase {
    const char* input;
    int result;
    std::vector<std::string> events;
};

class SvgXmlParse : public testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(SvgXmlParse, GivesTheActionsAndResult) {
    const ParseCase& c = GetParam();
    Recorder recorder;
    EXPECT_EQ(SvgParse(c.input, recorder), c.result) << c.input;
    EXPECT_EQ(recorder.events, c.events) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgXmlParse,
    testing::Values(
        ParseCase{"", 0, {}},
        // Declaration, a comment with two hyphens, a document type whose
        // internal subset holds ">": the root alone.
        ParseCase{"<?xml version=\"1.0\"?>\n<!-- a -- b -->\n<!DOCTYPE svg [ <!ENTITY x \"a>b\"> ]>\n<svg/>",
                  0,
                  {"<svg>", "</svg>"}},
        // Both quotes; entities and character references in a value.
        ParseCase{"<a x='1' y=\"&lt;&#65;&#x42;&amp;\" z=\"&#300;&nbsp;&averylongname;\"/>",
                  0,
                  {"<a x=1 y=<AB& z=?&nbsp;&averylongname;>", "</a>"}},
        // CDATA verbatim in runs, a stray "<" before a digit as text.
        ParseCase{"<text><![CDATA[a<b]]c]]>x &lt; 1 <2</text>",
                  0,
                  {"<text>", "text:a<b", "text:]", "text:]", "text:c", "text:x < 1 ", "text:<", "text:2",
                   "</text>"}},
        // A mismatched end tag is accepted; text outside the root is dropped.
        ParseCase{"before<svg><g></svg>inside</g>after", 0, {"<svg>", "<g>", "</g>", "text:inside", "</svg>"}},
        // A name without a value is dropped; a line break in a value stays.
        ParseCase{"<a checked x=\"1\n2\"/>", 0, {"<a x=1\n2>", "</a>"}},
        // An unterminated comment ends the document there.
        ParseCase{"<a/><!-- open", 0, {"<a>", "</a>"}},
        ParseCase{"<svg><g>", 1,
                  {"<svg>", "<g>", "error:syntax error, unexpected $end, expecting START_TAG or END_TAG or TEXT"}},
        ParseCase{"<a x=1>", 1, {"error:syntax error, unexpected TAG_END, expecting ATTR_VALUE"}},
        ParseCase{"<a x \"1\">", 1, {"<a>", "error:syntax error, unexpected ATTR_VALUE, expecting TAG_END or EMPTY_END"}},
        ParseCase{"</a>", 1, {"error:syntax error, unexpected END_TAG, expecting $end or START_TAG or TEXT"}},
        // A quote without its partner is passed over byte by byte.
        ParseCase{"<a \"x/>", 0, {"<a>", "</a>"}}));

TEST(SvgXml, DecodesEntitiesAndReferences) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#0;&#256;&#-1;&#;", "????"},
        {"&#99999999;&#xFFFFFFF;", "??"}, // more digits than fit: out of range
        {"&;&nbsp;&amp", "&;&nbsp;&amp"},
        {"a & b", "a & b"},
        {"&abcdefghi;", "&abcdefghi;"},   // a name of nine bytes is looked up
        {"&abcdefghij;x", "&abcdefghij;x"}, // ten are too many: the "&" is kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(SvgDecodeEntities(c.in), c.out) << c.in;
}

TEST(SvgXml, NestingBeyondTheStacksEndsWithMemoryExhausted) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<g>";
    Recorder recorder;
    EXPECT_EQ(SvgParse(deep, recorder), 2);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), "error:memory exhausted");
    // Each level takes five entries: the elements opened before stay opened.
    EXPECT_GT(recorder.events.size(), 1900u);
    EXPECT_LE(recorder.events.size(), 2001u);
}

TEST(SvgXml, AnAttributeOfManyMegabytesIsOneValue) {
    const std::string value(16 << 20, 'x');
    const std::string text = "<a v=\"" + value + "\"/>";
    class Length : public SvgXmlHandler {
    public:
        std::size_t length = 0;
        void StartElement(const std::string&, const std::vector<SvgAttribute>& attributes) override {
            length = GetSvgAttribute(attributes, "v").size();
        }
        void CharacterData(const std::string&) override {}
        void EndElement(const std::string&) override {}
        void Error(const std::string&) override {}
    } handler;
    EXPECT_EQ(SvgParse(text, handler), 0);
    EXPECT_EQ(handler.length, value.size());
}

TEST(SvgXml, AttributeLookupTakesTheFirstOfAnExactName) {
    const std::vector<SvgAttribute> attributes = {{"fill", "red"}, {"Fill", "x"}, {"fill", "blue"}};
    EXPECT_EQ(GetSvgAttribute(attributes, "fill"), "red");
    EXPECT_EQ(GetSvgAttribute(attributes, "stroke"), "");
    EXPECT_TRUE(HasSvgAttribute(attributes, "Fill"));
    EXPECT_FALSE(HasSvgAttribute(attributes, "FILL"));
}
