#include "platform/message_box.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "platform/text.h"

namespace {
struct MessageBoxHooks {
    MessageBoxHandler presenter;
    MessageBoxHandler answerer;
};

MessageBoxHooks& Hooks() {
    static MessageBoxHooks hooks;
    return hooks;
}

// A modal box needs a running GUI application on a real screen.
bool CanShowWindows() {
    if (!QGuiApplication::instance()) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    return QGuiApplication::primaryScreen() != nullptr;
}
} // namespace

int DefaultMessageBoxAnswer(int buttons) {
    switch (buttons) {
    case kMessageBoxOk:
        return kAnswerOk;
    case kMessageBoxYesNo:
        return kAnswerNo;
    default:
        return kAnswerCancel;
    }
}

int ShowMessageBox(const std::string& text, int buttons) {
    MessageBoxHooks& hooks = Hooks();
    if (hooks.answerer) return hooks.answerer(text, buttons);
    if (hooks.presenter && CanShowWindows()) return hooks.presenter(text, buttons);
    std::fprintf(stderr, "message box: %s\n", Cp1252ToUtf8(text).c_str());
    return DefaultMessageBoxAnswer(buttons);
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
