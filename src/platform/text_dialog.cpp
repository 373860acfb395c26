/*
 * Keeps two handlers in one function-local static and runs the dialog through the answerer if set,
 * otherwise through the presenter when modal windows can be shown.
 */
#include "platform/text_dialog.h"

#include "platform/message_box.h"

namespace {
struct TextDialogHooks {
    TextDialogHandler presenter;
    TextDialogHandler answerer;
};

TextDialogHooks& Hooks() {
    static TextDialogHooks hooks;
    return hooks;
}
} // namespace

bool ShowTextDialog(std::string& text) {
    TextDialogHooks& hooks = Hooks();
    // The handler edits a copy, so changes made before a Cancel never reach the caller.
    std::string edited = text;
    bool ok = false;
    if (hooks.answerer)
        ok = hooks.answerer(edited);
    else if (hooks.presenter && CanShowModalWindows())
        ok = hooks.presenter(edited);
    if (ok) text = edited;
    return ok;
}

void SetTextDialogPresenter(TextDialogHandler presenter) {
    Hooks().presenter = std::move(presenter);
}

void SetTextDialogAnswerer(TextDialogHandler answerer) {
    Hooks().answerer = std::move(answerer);
}

void ResetTextDialog() {
    Hooks().answerer = nullptr;
}
