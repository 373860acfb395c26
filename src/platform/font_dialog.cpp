/*
 * Keeps one process-wide pair of handlers and lets one of them pick the face, handing back only an
 * accepted, non-empty choice.
 */
#include "platform/font_dialog.h"

#include "platform/message_box.h"

namespace {
struct FontDialogHooks {
    FontDialogHandler presenter;
    FontDialogHandler answerer;
};

FontDialogHooks& Hooks() {
    static FontDialogHooks hooks;
    return hooks;
}
} // namespace

bool ShowFontFaceDialog(std::string& face) {
    FontDialogHooks& hooks = Hooks();
    // Handlers edit a copy, so one that changes it and then cancels leaves the caller's face
    // alone.
    std::string chosen = face;
    bool ok = false;
    // An answerer's false is final: the presenter is not tried after it.
    if (hooks.answerer)
        ok = hooks.answerer(chosen);
    else if (hooks.presenter && CanShowModalWindows())
        ok = hooks.presenter(chosen);
    // A dialog closed with OK but no face chooses nothing.
    if (!ok || chosen.empty())
        return false;
    face = chosen;
    return true;
}

void SetFontDialogPresenter(FontDialogHandler presenter) {
    Hooks().presenter = std::move(presenter);
}

void SetFontDialogAnswerer(FontDialogHandler answerer) {
    Hooks().answerer = std::move(answerer);
}

void ResetFontDialog() {
    Hooks().answerer = nullptr;
}
