#include "scripting/JsonValue.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Reads the text and writes the value back; "FAIL" when the read fails.
std::string RoundTrip(const std::string& text) {
    JsonValue value;
    if (!JsonValue::Parse(text, value)) return "FAIL";
    return value.Serialize();
}

std::string Written(double x) {
    return JsonValue::FromDouble(x).Serialize();
}

} // namespace

TEST(JsonValueTest, ReadsAndWritesBackAsTheReaderTakesIt) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ \t\r\n ]", "[]"},
        {"{ \n }", "{}"},
        {"[1,]", "FAIL"},
        {"{\"a\":1,}", "FAIL"},
        {"[1 2]", "FAIL"},
        {"{\"a\" 1}", "FAIL"},
        {"{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
        {"true1", "true"},
        {"[true1]", "FAIL"},
        {" 42 ", "42"},
        {"", "FAIL"},
        {"   ", "FAIL"},
        {"-", "FAIL"},
        {"+1", "1"},
        {".5", "0.5"},
        {"5.", "5"},
        {"nan", "null"},
        {"NaN", "null"},
        {"inf", "null"},
        {"-INFINITY", "null"},
        {"0x10", "16"},
        {"1e999", "null"},
        {"[1e5,-0.25,\"x\",null,false]", "[100000,-0.25,\"x\",null,false]"},
        {"\"\\u00e9\"", "\"\xC3\xA9\""},
        {"\"\\ud83d\\ude00\"", "\"\xED\xA0\xBD\xED\xB8\x80\""},
        {"\"\\q\"", "\"q\""},
        {"\"\\/\\\"\\\\\"", "\"/\\\"\\\\\""},
        {"\"abc", "FAIL"},
        {"\"\\u12\"", "FAIL"},
        {"\"\\u12G4\"", "\"\\u0012\""},
        {"\"\\", "FAIL"},
        {"\"\\u0000\"", "\"\\u0000\""},
        {"{\"a\":[{\"b\":{}}]} trailing", "{\"a\":[{\"b\":{}}]}"},
        {"{1:2}", "FAIL"},
        {"nul", "FAIL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.text), c.written) << c.text;
}

TEST(JsonValueTest, NestingIsBoundedAndDeepInputFailsWithoutCrashing) {
    std::string ok(kMaxJsonDepth, '[');
    ok += std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(RoundTrip(ok), ok);
    std::string deep(kMaxJsonDepth + 1, '[');
    deep += std::string(kMaxJsonDepth + 1, ']');
    EXPECT_EQ(RoundTrip(deep), "FAIL");
    EXPECT_EQ(RoundTrip(std::string(10000, '[')), "FAIL");
    EXPECT_EQ(RoundTrip(std::string(10000, '{')), "FAIL");
}

TEST(JsonValueTest, WritesNumbersAsTheShortestTextThatReadsBackTheSameDouble) {
    struct Case {
        double x;
        const char* written;
    } cases[] = {
        {100, "100"},
        {2022222.6, "2022222.6"},
        {2.0000000001, "2.0000000001"},
        {1234.5678, "1234.5678"},
        {123456789.5, "123456789.5"},
        {1e15, "1e+15"},
        {999999999999999.0, "999999999999999"},
        {-2.5, "-2.5"},
        {5e-10, "5e-10"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {-7, "-7"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.x), c.written) << c.x;
    // Whatever the value, reading the text back gives the same double.
    for (double x : {2022222.6, 1.0 / 3.0, 6.02214076e23, -1.7976931348623157e308, 4.9e-324, 0.1 + 0.2}) {
        JsonValue read;
        ASSERT_TRUE(JsonValue::Parse("{\"n\":" + Written(x) + "}", read)) << Written(x);
        EXPECT_EQ(read.GetNumber("n", 0), x) << Written(x);
    }
}

TEST(JsonValueTest, WritesStringsWithTheShortEscapesAndBytesAboveAsThey) {
    std::string text = "a\tb\nc\rd\"e\\f\x01g\x08h\x0ci/\x7f\xC3";
    EXPECT_EQ(JsonValue::FromString(text).Serialize(),
              "\"a\\tb\\nc\\rd\\\"e\\\\f\\u0001g\\u0008h\\u000ci/\x7f\xC3\"");
    // What is written reads back the same.
    JsonValue back;
    ASSERT_TRUE(JsonValue::Parse(JsonValue::FromString(text).Serialize(), back));
    EXPECT_EQ(back.text, text);
}

TEST(JsonValueTest, LookupsTakeTheFirstMemberAndDefaultsForOtherKinds) {
    JsonValue value;
    ASSERT_TRUE(JsonValue::Parse(
        "{\"a\":1,\"a\":2,\"s\":\"12.5\",\"w\":\"abc\",\"b\":true,\"n\":3,\"t\":\"x\"}", value));
    ASSERT_NE(value.Find("a"), nullptr);
    EXPECT_EQ(value.Find("a")->number, 1);
    EXPECT_EQ(value.Find("A"), nullptr);
    EXPECT_TRUE(value.Has("b"));
    EXPECT_EQ(value.GetNumber("s", 9), 12.5);
    EXPECT_EQ(value.GetNumber("w", 9), 0.0);
    EXPECT_EQ(value.GetNumber("b", 9), 9);
    EXPECT_EQ(value.GetNumber("none", 9), 9);
    EXPECT_EQ(value.GetString("n", "dflt"), "dflt");
    EXPECT_EQ(value.GetString("t", "dflt"), "x");

    value.Set("a", JsonValue::FromInt(7));
    EXPECT_EQ(value.Serialize(),
              "{\"a\":7,\"a\":2,\"s\":\"12.5\",\"w\":\"abc\",\"b\":true,\"n\":3,\"t\":\"x\"}");
    value.Set("z", JsonValue());
    EXPECT_EQ(value.members.back().first, "z");

    JsonValue number = JsonValue::FromInt(4);
    EXPECT_EQ(number.Find("a"), nullptr);
    EXPECT_EQ(number.GetString("a", "d"), "d");
    number.Append(JsonValue::FromBool(false));
    EXPECT_EQ(number.type, JsonValue::kArray);
    EXPECT_EQ(number.Serialize(), "[false]");

    JsonValue copy = value;
    copy.Find("t")->text = "changed";
    EXPECT_EQ(value.GetString("t", ""), "x");
}

TEST(JsonValueTest, NumbersUseTheFullStopUnderACommaLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(Written(1.5), "1.5");
    EXPECT_EQ(Written(123456789.5), "123456789.5");
    EXPECT_EQ(RoundTrip("[1.5,+2.25,0x1p1]"), "[1.5,2.25,2]");
    JsonValue value;
    ASSERT_TRUE(JsonValue::Parse("{\"s\":\"1.5\"}", value));
    EXPECT_EQ(value.GetNumber("s", 0), 1.5);
    std::setlocale(LC_ALL, old.c_str());
}

TEST(JsonValueTest, TextConversionsEndAtTheFirstNulAndMarkWhatTheCodePageLacks) {
    EXPECT_EQ(Utf8ToCString("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(Utf8ToCString("\xE2\x82\xAC"), "\x80"); // the euro sign
    EXPECT_EQ(Utf8ToCString("a\xE4\xB8\xAD"
                            "b"),
              "a?b");
    EXPECT_EQ(Utf8ToCString(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(Utf8ToCString(""), "");
    EXPECT_EQ(CStringToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(CStringToUtf8(std::string("x\0y", 3)), "x");
}
