#pragma once
// The interpreter of the typed command language: runs one line such as
// "rect <0,0> <100,50>" against a drawing and appends the echo of the line
// and any message (help, notes, errors) to the caller's transcript.
//
// The parser sees neither view nor document: it works on the target the
// document sets (the drawing and a full-redraw request). The parse state is
// process-wide, so one line runs at a time, on the user-interface thread,
// and no command runs a command line itself.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/CVector.h"

class CDraw;

struct CommandTarget {
    CDraw* draw = nullptr;
    std::function<void()> requestRedraw; // the whole view, background erased
};

// What one line's parse works on: the target, the command's points and
// knot values, and the message the line leaves.
struct CommandParseState {
    CommandTarget target;
    std::vector<CVector> points;
    std::vector<double> knots;
    std::string message;
};

// The one parse state of the process.
CommandParseState& GetCommandParseState();
void ResetCommandParseState();

class CParser {
public:
    CParser() = default;
    explicit CParser(CommandTarget target) : m_target(std::move(target)) {}

    // Runs the line: the echo ("\r\n" ended) and the message ("\r\n" ended,
    // when there is one) are appended to the transcript, and the line's
    // changes become one undo step. With a dialog prompt that equals the
    // normalised line nothing happens; otherwise the prompt is emptied.
    void Execute(std::string_view line, std::string& transcript, std::string* dialogPrompt = nullptr);

    // Parses the scanner's current input with the parse state set up: 0 when
    // the whole line was accepted, 1 after a syntax error, 2 when a command
    // held too much ("memory exhausted").
    static int Parse();

    const std::string& GetPrompt() const { return prompt; }

    std::string prompt;         // empty until the first line, then "Command: "
    std::string lastTranscript; // the transcript as the last line left it

private:
    CommandTarget m_target;
};

// The trimmed line, with " 0" appended to "rotate" and "scale" lines that
// give one number and at most one point.
std::string NormalizeCommandLine(std::string_view line);
// The trimmed line's first word (up to a space, tab or "<"), in lower case.
std::string CommandFirstWord(std::string_view line);
// Rewrites a message holding "syntax error" into the reader's text.
void FormatCommandError(std::string& message, std::string_view line);
// Appends the text to the parse state's message.
void AppendCommandMessage(std::string_view text);

// The command words FormatCommandError knows.
extern const std::string_view CommandWordTable[20];
