// A typed command line: the scanner cuts any bytes into tokens, then the
// line runs on a small drawing with two selected figures. The input is the
// line (up to its first NUL).
//
// What must hold: every token is one of the scanner's codes and the stream
// ends within one token per byte; running the line echoes it, leaves the
// prompt, and one Undo takes back every figure it added.

#include <cstdint>
#include <string>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "fuzz/fuzz_check.h"
#include "scripting/CParser.h"
#include "scripting/CommandScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(ScanCommandText(line.c_str()));
    std::size_t count = 0;
    for (;;) {
        const int code = NextCommandToken();
        if (code == kTokEnd) break;
        FUZZ_CHECK(++count <= size);
        FUZZ_CHECK((code > 0 && code < 128) || (code >= kTokDelete && code <= kTokModel && code != 271));
        if (code < 128) FUZZ_CHECK(std::string("\n*+,-/<>?@[]p").find(static_cast<char>(code)) != std::string::npos);
    }
    FUZZ_CHECK(NextCommandToken() == kTokEnd);

    CDraw draw;
    CFigure* a = draw.AddOwnedFigure(MakeSquare(0, 0));
    CFigure* b = draw.AddOwnedFigure(MakeSquare(100, 50, 20));
    draw.ClearUndoHistory();
    draw.m_selection = {a, b};
    CParser parser(CommandTarget{&draw, nullptr});
    std::string transcript;
    parser.Execute(line.c_str(), transcript);
    FUZZ_CHECK(transcript.find("\r\n") != std::string::npos);
    FUZZ_CHECK(parser.GetPrompt() == "Command: ");
    draw.Undo();
    FUZZ_CHECK(draw.GetFigureCount() == 2);
    return 0;
}
