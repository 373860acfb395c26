#include "platform/dialog_answer.h"

#include "platform/ui_timer.h"

#include <memory>

namespace {
struct AnswerState {
    PendingDialogAnswer pending;
    DialogAnswerFinder finder;
    std::function<void()> gaveUp;
    std::unique_ptr<RepeatingTimer> timer;
};
AnswerState& State() {
    static AnswerState state;
    return state;
}
constexpr int kTickMs = 50;
constexpr int kMaxFruitlessTicks = 100;
} // namespace

void SetDialogAnswerFinder(DialogAnswerFinder finder) { State().finder = std::move(finder); }

void SetDialogAnswerGiveUp(std::function<void()> gaveUp) { State().gaveUp = std::move(gaveUp); }

void McpAnswerDialog(const std::vector<DialogAnswerField>& fields, int button) {
    AnswerState& s = State();
    s.pending.fields = fields;
    s.pending.button = button;
    s.pending.answered = false;
    s.pending.ticks = 0;
    if (!s.timer)
        s.timer = MakeRepeatingTimer();
    s.timer->Start(kTickMs, [] { McpAnswerDialogTick(); });
}

const PendingDialogAnswer& McpPendingDialogAnswer() { return State().pending; }

bool McpAnswerDialogArmed() { return State().timer && State().timer->IsActive(); }

void McpDisarmDialogAnswer() {
    if (State().timer)
        State().timer->Stop();
}

void McpAnswerDialogTick() {
    AnswerState& s = State();
    PendingDialogAnswer& p = s.pending;
    int target = p.fields.empty() ? p.button : p.fields.front().controlId;
    if (s.finder && s.finder(target, p.fields, p.button)) {
        if (s.timer)
            s.timer->Stop();
        p.answered = true;
        return;
    }
    if (++p.ticks > kMaxFruitlessTicks && s.timer && s.timer->IsActive()) {
        s.timer->Stop();
        if (s.gaveUp)
            s.gaveUp();
    }
}

void ResetDialogAnswer() {
    AnswerState& s = State();
    s.timer.reset();
    s.pending = PendingDialogAnswer();
    s.finder = nullptr;
    s.gaveUp = nullptr;
}
