#include "scripting/CommandHelp.h"

#include <string>

#include <gtest/gtest.h>

#include "scripting/CommandScanner.h"
#include "support/test_data.h"

namespace {

// One text per line, a tab written \t and a carriage return and line feed
// \r\n; no text holds any other control character.
std::string Escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') {
            out += "\\t";
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\r\\n";
            ++i;
        } else {
            EXPECT_GE(static_cast<unsigned char>(text[i]), 0x20) << text;
            out += text[i];
        }
    }
    return out;
}

// The golden file holds every form as "== help <topic> (<count>)" followed
// by its texts.
TEST(CommandHelpTest, TextsAreTheRecordedOnesWhole) {
    std::string written;
    for (const CommandHelpTopic& t : CommandHelpTopics()) {
        written += "== help" + (t.topic.empty() ? std::string() : " " + std::string(t.topic)) + " (" +
                   std::to_string(t.texts.size()) + ")\n";
        for (std::string_view text : t.texts) written += Escaped(text) + "\n";
    }
    EXPECT_EQ(written, ReadTestData("command_help/help_texts.txt"));
}

TEST(CommandHelpTest, FormsAppendTheirTextsAfterWhatIsThere) {
    std::string out = "x";
    ASSERT_TRUE(AppendCommandHelp("lookat", out));
    EXPECT_EQ(out, "x Direct the camera to look at a specific point. \r\n\r\n lookat point  \r\n\r\n");
    ASSERT_TRUE(AppendCommandHelp("", out));
    EXPECT_TRUE(out.ends_with(" move, rotate, scale and offset work on the selected objects. \r\n"));
    const std::size_t before = out.size();
    EXPECT_FALSE(AppendCommandHelp("swivel", out));
    EXPECT_FALSE(AppendCommandHelp("text", out));
    EXPECT_EQ(out.size(), before);
}

// Every topic is a keyword of the scanner, so "help <topic>" can be typed.
TEST(CommandHelpTest, EveryTopicIsOneKeyword) {
    for (const CommandHelpTopic& t : CommandHelpTopics()) {
        if (t.topic.empty()) continue;
        const std::string line(t.topic);
        ASSERT_TRUE(ScanCommandText(line.c_str()));
        const int code = NextCommandToken();
        EXPECT_EQ(CommandKeywordText(code), t.topic);
        EXPECT_EQ(NextCommandToken(), kTokEnd) << t.topic;
    }
}

} // namespace
