/*
 * Runs one typed line against a drawing: the line is normalised, scanned, parsed, and echoed with
 * its message into the caller's transcript. Execute drives this and shares the process-wide parse
 * state with the grammar, filling in the target before Parse and emptying the state at the end.
 * The text must be scanned before Parse, and the undo calls must enclose Parse so that the line's
 * changes become one step.
 */
#include "scripting/CParser.h"

#include <cctype>
#include <new>

#include "drawing/CDraw.h"
#include "platform/format.h"
#include "scripting/CommandScanner.h"

// Decides the wording of an error, not what the grammar accepts: a word listed here gets a hint to
// its help, any other is reported as unknown.
const std::string_view CommandWordTable[20] = {
    "line",   "rect",  "circle", "arc",    "spline",     "move",    "moveto",    "movenode",  "movenodeto", "rotate",
    "scale",  "scale2", "offset", "breakcurve", "angcopy", "polarcopy", "arraycopy", "text", "ellipse",    "help",
};

CommandParseState& GetCommandParseState() {
    static CommandParseState state;
    return state;
}

void ResetCommandParseState() { GetCommandParseState() = CommandParseState{}; }

void AppendCommandMessage(std::string_view text) { GetCommandParseState().message += text; }

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::string CommandFirstWord(std::string_view line) {
    const std::string_view text = Trimmed(line);
    std::string word;
    // "<" ends the word as well, so "line<0,0>" gives "line".
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '<') break;
        // The cast matters for characters above 127: passing a negative char to std::tolower is
        // undefined.
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

std::string NormalizeCommandLine(std::string_view line) {
    std::string text(Trimmed(line));
    const std::string word = CommandFirstWord(text);
    if (word != "rotate" && word != "scale") return text;
    // The axis of "rotate" and the direction of "scale" default to 0 when
    // only the angle or the factor is given.
    int depth = 0;
    int opens = 0;
    int numbers = 0;
    bool inNumber = false;
    for (std::size_t i = word.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            ++depth;
            ++opens;
            inNumber = false;
        } else if (c == '>') {
            --depth;
        } else if (depth <= 0) {
            // Signs and the decimal point count as part of a number, so "-1.5" is one run, not
            // three.
            const bool numeric = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
            if (numeric && !inNumber) ++numbers;
            inNumber = numeric;
        }
    }
    // "rotate 30" becomes "rotate 30 0" and "rotate <0,0> 30" becomes "rotate <0,0> 30 0"; "rotate
    // 30 1" has two numbers and stays as it is.
    if (opens <= 1 && numbers == 1) text += " 0";
    return text;
}

void FormatCommandError(std::string& message, std::string_view line) {
    // Help texts, notes and "memory exhausted" pass through unchanged. With a syntax error the
    // whole message is replaced, including notes from earlier commands of the line.
    if (message.find("syntax error") == std::string::npos) return;
    const std::string word = CommandFirstWord(line);
    for (std::string_view known : CommandWordTable) {
        if (known == word) {
            message = "Not understood: \"" + std::string(line) + "\". Type help " + word + " for an example.";
            return;
        }
    }
    message = "Unknown command: \"" + word + "\". Type help for the list of commands.";
}

void CParser::Execute(std::string_view line, std::string& transcript, std::string* dialogPrompt) {
    const std::string text = NormalizeCommandLine(line);
    // The comparison uses the normalised text, so a prompt holding "rotate 30 0" also stops the
    // line "rotate 30".
    if (dialogPrompt != nullptr && *dialogPrompt == text) return;

    CommandParseState& state = GetCommandParseState();
    // The lists keep their room from line to line.
    state.points.clear();
    state.knots.clear();
    state.message.clear();
    state.target = m_target;
    CDraw* draw = m_target.draw;
    if (draw == nullptr) {
        state.message = "No drawing is open.";
    } else if (!ScanCommandText(text.c_str())) {
        state.message = "memory exhausted";
    } else {
        // The command line's own lines paint the drawing again; a dialog's
        // caller repaints itself.
        if (dialogPrompt == nullptr) draw->m_dirty = true;
        // One line, one undo step: the line's entries are bound into one.
        const std::size_t before = draw->UndoEntryCount();
        // The entry count is read first and the binding done last, so entries added by the
        // commands or by the commit fall into the bound range.
        draw->TakeSelectionSnapshot();
        Parse();
        draw->CommitSelectionSnapshot();
        draw->BindEntriesSince(before);
        FormatCommandError(state.message, text);
        ResetCommandScanner();
    }

    transcript += text;
    transcript += "\r\n";
    if (dialogPrompt != nullptr) dialogPrompt->clear();
    if (!state.message.empty()) {
        transcript += state.message;
        transcript += "\r\n";
    }
    prompt = "Command: ";
    lastTranscript = transcript;
    state.points.clear();
    state.knots.clear();
    state.message.clear();
    // Drops the drawing pointer and the redraw callback, so the process-wide state does not hold
    // on to them between lines.
    state.target = CommandTarget{};
}
