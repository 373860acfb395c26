// A chat message's text, as the transcript view formats it: the bytes read as
// UTF-8 (invalid sequences become U+FFFD), the first byte choosing Markdown
// (odd) or plain text.
//
// What must hold: plain text gives one paragraph per line holding the line;
// Markdown gives blocks of the four kinds whose runs are never empty and
// carry only the bold, code and heading flags; no run text holds a line feed.

#include "assistant/ChatMarkdown.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool markdown = in.Byte() & 1;
    const std::vector<std::uint8_t> rest = in.RestBytes();
    const std::wstring text =
        QString::fromUtf8(reinterpret_cast<const char*>(rest.data()), static_cast<qsizetype>(rest.size()))
            .toStdWString();
    const std::vector<ChatBlock> blocks = ParseChatMarkdown(text, markdown);
    std::size_t lines = 1;
    for (wchar_t c : text) lines += c == L'\n';
    if (!markdown) FUZZ_CHECK(blocks.size() == lines);
    else FUZZ_CHECK(blocks.size() <= lines);
    for (const ChatBlock& b : blocks) {
        FUZZ_CHECK(b.kind >= ChatBlock::kParagraph && b.kind <= ChatBlock::kCodeLine);
        FUZZ_CHECK(b.level >= 0);
        FUZZ_CHECK(!markdown || b.runs.size() <= 1 || b.kind != ChatBlock::kCodeLine);
        for (const ChatRun& r : b.runs) {
            FUZZ_CHECK((r.flags & ~(kChatBold | kChatCode | kChatHeading)) == 0);
            FUZZ_CHECK(r.text.find(L'\n') == std::wstring::npos);
            if (markdown && b.kind != ChatBlock::kCodeLine) FUZZ_CHECK(!r.text.empty());
        }
    }
    return 0;
}
