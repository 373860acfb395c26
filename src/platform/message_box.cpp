/*
 * Sends a message box to the answerer if one is set, else to the presenter when a window can be
 * shown, else to standard error with a default answer. One shared set of hooks also carries the
 * caption and icon of the box being shown, because a handler is given just the text and buttons
 * and fetches the other two through the accessors while it runs.
 */
#include "platform/message_box.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <utility>

#include "platform/text.h"

namespace {
struct MessageBoxHooks {
    MessageBoxHandler presenter;
    MessageBoxHandler answerer;
    std::string caption; // of the box being shown
    int icon = kMessageBoxNoIcon;
};

MessageBoxHooks& Hooks() {
    static MessageBoxHooks hooks;
    return hooks;
}

} // namespace

bool CanShowModalWindows() {
    if (!QGuiApplication::instance()) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    // A real platform can still have no screen attached; the pointer is null then.
    return QGuiApplication::primaryScreen() != nullptr;
}

int DefaultMessageBoxAnswer(int buttons) {
    switch (buttons) {
    case kMessageBoxOk:
        return kAnswerOk;
    case kMessageBoxYesNo:
        return kAnswerNo;
    // OK/Cancel and Yes/No/Cancel land here, as does a value outside the enum.
    default:
        return kAnswerCancel;
    }
}

int ShowMessageBox(const std::string& text, int buttons, const std::string& caption, int icon) {
    MessageBoxHooks& hooks = Hooks();
    // A box shown from inside another (a presenter's event loop) keeps the
    // outer caption and icon for when it returns.
    std::string outer = std::exchange(hooks.caption, caption);
    int outerIcon = std::exchange(hooks.icon, icon);
    // Puts the outer caption and icon back on every exit, an exception from a handler included. It
    // refers to the local above, so it must be declared after it.
    struct Restore {
        std::string& slot;
        std::string& value;
        int& iconSlot;
        int iconValue;
        ~Restore() {
            slot = std::move(value);
            iconSlot = iconValue;
        }
    } restore{hooks.caption, outer, hooks.icon, outerIcon};
    if (hooks.answerer) return hooks.answerer(text, buttons);
    if (hooks.presenter && CanShowModalWindows()) return hooks.presenter(text, buttons);
    if (caption.empty())
        std::fprintf(stderr, "message box: %s\n", Cp1252ToUtf8(text).c_str());
    else
        std::fprintf(stderr, "message box %s: %s\n", Cp1252ToUtf8(caption).c_str(),
                     Cp1252ToUtf8(text).c_str());
    return DefaultMessageBoxAnswer(buttons);
}

const std::string& MessageBoxCaption() {
    return Hooks().caption;
}

int MessageBoxIconShown() {
    return Hooks().icon;
}

void SetMessageBoxPresenter(MessageBoxHandler presenter) {
    Hooks().presenter = std::move(presenter);
}

void SetMessageBoxAnswerer(MessageBoxHandler answerer) {
    Hooks().answerer = std::move(answerer);
}

void ResetMessageBox() {
    Hooks().answerer = nullptr;
}
