#pragma once
// The dialog answerer of agent and test runs: armed with control texts and a
// button, it looks every 50 ms for a shown dialog that has the first field's
// control (or the button when there are no fields), types the texts into
// their controls, presses the button and disarms; after 101 fruitless ticks
// it gives up. It does not wait: the dialog is usually opened right after.
// Controls are found by their numeric id (the widget's object name) through
// the finder the shell installs.

#include "platform/commands/control_ids.h"

#include <functional>
#include <string>
#include <vector>

struct DialogAnswerField {
    int controlId = 0;
    std::string text; // Windows-1252
};

struct PendingDialogAnswer {
    std::vector<DialogAnswerField> fields;
    // A control whose text is read before anything is typed (0 for none),
    // and that text as the dialog showed it (at most 126 characters).
    int readBackId = 0;
    std::string readBackText;
    int button = kControlOk;
    bool answered = false;
    int ticks = 0;
};

// Answers a shown dialog that has a control with the target id: sets the
// fields, presses the button (posted, so the dialog closes through its own
// handler) and returns true; false when no such dialog is shown.
using DialogAnswerFinder =
    std::function<bool(int targetId, const std::vector<DialogAnswerField>& fields, int button)>;
void SetDialogAnswerFinder(DialogAnswerFinder finder);
// Reads a control's text from the shown dialog the finder would take (the
// first with the target id); empty when there is none or it lacks the control.
using DialogAnswerReader = std::function<std::string(int targetId, int controlId)>;
void SetDialogAnswerReader(DialogAnswerReader reader);
// What the shell does when the ticks give up (during a tool call it closes
// with Cancel a dialog the call opened); empty for nothing.
void SetDialogAnswerGiveUp(std::function<void()> gaveUp);

// Arms the answer and starts the ticks; returns at once.
void McpAnswerDialog(const std::vector<DialogAnswerField>& fields, int button);
// Arms the answer with a read-back as well (the self-tests' answerer);
// arming again stops the ticks of the previous arming.
void ArmDialogAnswer(const std::vector<DialogAnswerField>& fields, int button, int readBackId);
// A message box of the program while the answer is armed: when the answer
// has no fields and its button is one of the box's, the box is answered with
// it (the answer then disarms and is marked answered); false otherwise.
bool AnswerMessageBoxWithArmed(int boxButtons, int& answer);
// The answer as armed (answered stays until the next arming).
const PendingDialogAnswer& McpPendingDialogAnswer();
// Whether the ticks still run.
bool McpAnswerDialogArmed();
// Stops the ticks (the tool call that armed them has ended); the answered
// flag keeps its value.
void McpDisarmDialogAnswer();
// One tick (the timer calls it; tests may too).
void McpAnswerDialogTick();
// Tests: disarms and forgets the answer, the finder and the give-up step.
void ResetDialogAnswer();
