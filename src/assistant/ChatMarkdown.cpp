/*
 * Turns a chat message into blocks of formatted runs in one pass over its lines. The text is first
 * split into lines; plain text then becomes one block per line, while Markdown lines are
 * classified one by one and their remaining text goes through the inline parser. Two pieces of
 * state carry over between lines: whether a code fence is open, and whether a gap is due before
 * the next block.
 */
#include "assistant/ChatMarkdown.h"

#include <cwchar>
#include <cwctype>

namespace {

// Empty text still gives one empty line, and a final newline adds one: "a\r\nb\n" gives "a", "b"
// and "".
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

// i may equal s.size(), which simply fails to match; a larger i would make compare throw.
bool StartsAt(const std::wstring& s, std::size_t i, const wchar_t* prefix) {
    return s.compare(i, std::wcslen(prefix), prefix) == 0;
}

} // namespace

// Markers toggle flags and are dropped, so an unclosed one formats the rest of the line. With
// startFlags 0, "a **b** c" gives "a " (0), "b" (kChatBold), " c" (0).
std::vector<ChatRun> ParseInlineRuns(const std::wstring& line, int startFlags) {
    std::vector<ChatRun> runs;
    std::wstring current;
    int flags = startFlags;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), flags});
        current.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if ((c == L'*' || c == L'_') && i + 1 < line.size() && line[i + 1] == c) {
            flush();
            flags ^= kChatBold;
            ++i;
        } else if (c == L'`') {
            flush();
            flags ^= kChatCode;
        } else {
            current += c;
        }
    }
    flush();
    return runs;
}

std::vector<ChatBlock> ParseChatMarkdown(const std::wstring& text, bool markdown) {
    std::vector<ChatBlock> blocks;
    const std::vector<std::wstring> lines = SplitLines(text);
    if (!markdown) {
        for (const std::wstring& line : lines) {
            ChatBlock b;
            b.runs.push_back({line, 0});
            blocks.push_back(std::move(b));
        }
        return blocks;
    }
    bool inCode = false;
    bool blankSeen = false;
    for (const std::wstring& line : lines) {
        std::size_t i = 0;
        while (i < line.size() && line[i] == L' ') ++i;
        if (StartsAt(line, i, L"```")) {
            // The whole fence line is dropped, including text after the backticks; an unclosed
            // fence turns all remaining lines into code.
            inCode = !inCode;
            blankSeen = true;
            continue;
        }
        if (inCode) {
            ChatBlock b;
            b.kind = ChatBlock::kCodeLine;
            // The untrimmed line is stored, so indentation and blank lines inside code survive.
            b.runs.push_back({line, kChatCode});
            blocks.push_back(std::move(b));
            continue;
        }
        if (i == line.size()) {
            blankSeen = true;
            continue;
        }
        ChatBlock b;
        b.gapBefore = blankSeen && !blocks.empty();
        blankSeen = false;
        const std::wstring r = line.substr(i);
        std::wstring body = r;
        if (r[0] == L'#') {
            std::size_t n = 0;
            while (n < r.size() && r[n] == L'#') ++n;
            // Without a space after the hashes, "#tag" stays a paragraph with its hash.
            if (n < r.size() && r[n] == L' ') {
                b.kind = ChatBlock::kHeading;
                body = r.substr(n + 1);
                b.gapBefore = !blocks.empty();
            }
        } else if (r.size() >= 2 && (r[0] == L'-' || r[0] == L'*' || r[0] == L'\u2022') && r[1] == L' ') {
            // The required space keeps a line opening with "**bold**" out of this branch.
            b.kind = ChatBlock::kListItem;
            // Two leading spaces make one level, rounded down: 3 give level 1, 4 give level 2.
            b.level = static_cast<int>(i / 2);
            b.marker = L"\u2022";
            body = r.substr(2);
        } else if (std::iswdigit(static_cast<wint_t>(r[0]))) {
            std::size_t d = 0;
            while (d < r.size() && std::iswdigit(static_cast<wint_t>(r[d]))) ++d;
            if (d + 1 < r.size() && (r[d] == L'.' || r[d] == L')') && r[d + 1] == L' ') {
                b.kind = ChatBlock::kListItem;
                b.level = static_cast<int>(i / 2);
                // For "12. x", d is 2, the marker is "12." and the body starts at index 4.
                b.marker = r.substr(0, d + 1);
                body = r.substr(d + 2);
            }
        }
        b.runs = ParseInlineRuns(body, b.kind == ChatBlock::kHeading ? kChatHeading : 0);
        blocks.push_back(std::move(b));
    }
    return blocks;
}
