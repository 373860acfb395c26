/*
 * Keeps one pending answer in a static state and tries it from a repeating timer against the
 * dialogs on screen. Arming overwrites the pending answer and starts the timer; a tick hands it to
 * the installed finder, and success stops the timer. Message boxes take a shorter path: they ask
 * for the armed answer directly, without the finder. Nothing here locks the state, so arming,
 * ticks and reset must run on one thread.
 */
#include "platform/dialog_answer.h"

#include "platform/message_box.h"
#include "platform/ui_timer.h"

#include <memory>

namespace {
struct AnswerState {
    PendingDialogAnswer pending;
    DialogAnswerFinder finder;
    DialogAnswerReader reader;
    std::function<void()> gaveUp;
    std::unique_ptr<RepeatingTimer> timer;
};
AnswerState& State() {
    static AnswerState state;
    return state;
}
constexpr int kTickMs = 50;
// The counter has to exceed this, so the 101st fruitless tick gives up, about 5 seconds after
// arming (101 x 50 ms).
constexpr int kMaxFruitlessTicks = 100;
constexpr std::size_t kMaxReadBack = 126;

// The buttons a message box of the given kind shows.
bool BoxHasButton(int boxButtons, int button) {
    switch (boxButtons) {
    case kMessageBoxOk:
        return button == kAnswerOk;
    case kMessageBoxOkCancel:
        return button == kAnswerOk || button == kAnswerCancel;
    case kMessageBoxYesNoCancel:
        return button == kAnswerYes || button == kAnswerNo || button == kAnswerCancel;
    case kMessageBoxYesNo:
        return button == kAnswerYes || button == kAnswerNo;
    default:
        return false;
    }
}
} // namespace

void SetDialogAnswerFinder(DialogAnswerFinder finder) {
    State().finder = std::move(finder);
}

void SetDialogAnswerGiveUp(std::function<void()> gaveUp) {
    State().gaveUp = std::move(gaveUp);
}

void SetDialogAnswerReader(DialogAnswerReader reader) {
    State().reader = std::move(reader);
}

void McpAnswerDialog(const std::vector<DialogAnswerField>& fields, int button) {
    ArmDialogAnswer(fields, button, 0);
}

void ArmDialogAnswer(const std::vector<DialogAnswerField>& fields, int button, int readBackId) {
    AnswerState& s = State();
    s.pending.fields = fields;
    s.pending.readBackId = readBackId;
    s.pending.readBackText.clear();
    s.pending.button = button;
    s.pending.answered = false;
    s.pending.ticks = 0;
    if (!s.timer) s.timer = MakeRepeatingTimer();
    s.timer->Start(kTickMs, [] { McpAnswerDialogTick(); });
}

const PendingDialogAnswer& McpPendingDialogAnswer() {
    return State().pending;
}

bool McpAnswerDialogArmed() {
    return State().timer && State().timer->IsActive();
}

void McpDisarmDialogAnswer() {
    if (State().timer) State().timer->Stop();
}

void McpAnswerDialogTick() {
    AnswerState& s = State();
    PendingDialogAnswer& p = s.pending;
    // The id that identifies the dialog: with a first field for control 1000 it is 1000, with no
    // fields and button 1 it is 1.
    int target = p.fields.empty() ? p.button : p.fields.front().controlId;
    // Read before the finder types, so the text is the one the dialog opened with.
    std::string readBack = p.readBackId != 0 && s.reader ? s.reader(target, p.readBackId) : std::string();
    if (s.finder && s.finder(target, p.fields, p.button)) {
        if (s.timer) s.timer->Stop();
        p.answered = true;
        if (p.readBackId != 0) p.readBackText = readBack.substr(0, kMaxReadBack);
        return;
    }
    // Without a finder every tick counts as fruitless. The timer stops before the give-up step
    // runs, so that step finds the answer disarmed. A tick called by hand while the timer is
    // stopped still counts but never gives up.
    if (++p.ticks > kMaxFruitlessTicks && s.timer && s.timer->IsActive()) {
        s.timer->Stop();
        if (s.gaveUp) s.gaveUp();
    }
}

bool AnswerMessageBoxWithArmed(int boxButtons, int& answer) {
    AnswerState& s = State();
    PendingDialogAnswer& p = s.pending;
    // An answer with fields is meant for a dialog, so a box leaves it armed. The armed check also
    // guarantees that the timer used below exists.
    if (!McpAnswerDialogArmed() || !p.fields.empty() || !BoxHasButton(boxButtons, p.button)) return false;
    s.timer->Stop();
    p.answered = true;
    answer = p.button;
    return true;
}

void ResetDialogAnswer() {
    AnswerState& s = State();
    s.timer.reset();
    s.pending = PendingDialogAnswer();
    s.finder = nullptr;
    s.reader = nullptr;
    s.gaveUp = nullptr;
}
