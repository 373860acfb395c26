#include "assistant/ChatMarkdown.h"

#include <gtest/gtest.h>

namespace {

struct BlockCase {
    const wchar_t* text;
    int kind;
    int level;
    const wchar_t* marker;
    const wchar_t* firstRun;
};

TEST(ChatMarkdown, LineKindsOfAnAssistantItem) {
    const BlockCase cases[] = {
        {L"#Title", ChatBlock::kParagraph, 0, L"", L"#Title"},
        {L"## Title", ChatBlock::kHeading, 0, L"", L"Title"},
        {L"  - item", ChatBlock::kListItem, 1, L"\u2022", L"item"},
        {L"* item", ChatBlock::kListItem, 0, L"\u2022", L"item"},
        {L"\u2022 item", ChatBlock::kListItem, 0, L"\u2022", L"item"},
        {L"10) ten", ChatBlock::kListItem, 0, L"10)", L"ten"},
        {L"3. three", ChatBlock::kListItem, 0, L"3.", L"three"},
        {L"3.x", ChatBlock::kParagraph, 0, L"", L"3.x"},
        {L"-x", ChatBlock::kParagraph, 0, L"", L"-x"},
        {L"    plain", ChatBlock::kParagraph, 0, L"", L"plain"},
    };
    for (const BlockCase& c : cases) {
        const std::vector<ChatBlock> blocks = ParseChatMarkdown(c.text, true);
        ASSERT_EQ(blocks.size(), 1u) << c.text;
        EXPECT_EQ(blocks[0].kind, c.kind) << c.text;
        EXPECT_EQ(blocks[0].level, c.level) << c.text;
        EXPECT_EQ(blocks[0].marker, c.marker) << c.text;
        ASSERT_FALSE(blocks[0].runs.empty()) << c.text;
        EXPECT_EQ(blocks[0].runs[0].text, c.firstRun) << c.text;
        EXPECT_EQ(blocks[0].runs[0].flags, c.kind == ChatBlock::kHeading ? kChatHeading : 0) << c.text;
    }
}

TEST(ChatMarkdown, CodeFencesGapsAndPlainText) {
    // An unclosed fence makes every later line code, blanks kept.
    auto code = ParseChatMarkdown(L"before\n```\n  x = 1\n\n# not a heading", true);
    ASSERT_EQ(code.size(), 4u);
    EXPECT_EQ(code[0].kind, ChatBlock::kParagraph);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(code[i].kind, ChatBlock::kCodeLine);
        EXPECT_EQ(code[i].runs[0].flags, kChatCode);
    }
    EXPECT_EQ(code[1].runs[0].text, L"  x = 1");
    EXPECT_EQ(code[3].runs[0].text, L"# not a heading");

    // Two lines around an empty one: three paragraphs as plain text, two in
    // Markdown, the second with its gap; CR before LF is dropped.
    const auto plain = ParseChatMarkdown(L"one\r\n\r\ntwo", false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1].runs[0].text, L"");
    EXPECT_EQ(plain[2].runs[0].text, L"two");
    const auto md = ParseChatMarkdown(L"one\r\n\r\ntwo", true);
    ASSERT_EQ(md.size(), 2u);
    EXPECT_FALSE(md[0].gapBefore);
    EXPECT_TRUE(md[1].gapBefore);
    // A heading has its gap without a blank line, except as the first block.
    const auto headed = ParseChatMarkdown(L"# A\ntext\n# B", true);
    EXPECT_FALSE(headed[0].gapBefore);
    EXPECT_TRUE(headed[2].gapBefore);
    // A text ending in a line feed ends with an empty line.
    EXPECT_EQ(ParseChatMarkdown(L"a\n", false).size(), 2u);
}

TEST(ChatMarkdown, InlineRuns) {
    struct Case {
        const wchar_t* line;
        std::vector<ChatRun> runs;
    };
    const Case cases[] = {
        {L"a **b** c", {{L"a ", 0}, {L"b", kChatBold}, {L" c", 0}}},
        {L"`x **y** z`", {{L"x ", kChatCode}, {L"y", kChatCode | kChatBold}, {L" z", kChatCode}}},
        {L"a * b _ c", {{L"a * b _ c", 0}}},
        {L"__open", {{L"open", kChatBold}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<ChatRun> runs = ParseInlineRuns(c.line, 0);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.line;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.line;
            EXPECT_EQ(runs[i].flags, c.runs[i].flags) << c.line;
        }
    }
    // A marker left open ends with its line; the next starts afresh.
    const auto blocks = ParseChatMarkdown(L"**open\nnext", true);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].runs[0].flags, kChatBold);
    EXPECT_EQ(blocks[1].runs[0].flags, 0);
}

} // namespace
