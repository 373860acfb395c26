#pragma once
// The light formatting of chat messages: an item's text cut into blocks
// (paragraphs, headings, list items, code lines) and each block into runs of
// equal formatting (bold, code). Only the assistant's answers are read as
// Markdown; every other item is taken line by line as plain text. No state,
// no window.

#include <string>
#include <vector>

enum ChatRunFlags : int { kChatBold = 1, kChatCode = 2, kChatHeading = 4, kChatSmall = 8 };

struct ChatRun {
    std::wstring text;
    int flags = 0;
};

struct ChatBlock {
    enum Kind : int { kParagraph = 0, kHeading = 1, kListItem = 2, kCodeLine = 3 };
    int kind = kParagraph;
    int level = 0;       // list indent level
    std::wstring marker; // list marker
    std::vector<ChatRun> runs;
    bool gapBefore = false;
};

std::vector<ChatBlock> ParseChatMarkdown(const std::wstring& text, bool markdown);
std::vector<ChatRun> ParseInlineRuns(const std::wstring& line, int startFlags);
