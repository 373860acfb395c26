/*
 * Keeps one theme for the whole process and pushes its colours into Qt's palette. The choice is
 * read from the profile on first use and then served from memory, while SetDarkTheme updates
 * memory and profile together. A running application shows a new choice only after
 * ApplyThemeToApplication is called again.
 */
#include "ui/UiTheme.h"

#include "platform/Profile.h"

#include <QApplication>
#include <QPalette>

namespace {
// The flag and the colours must change together, as GetUiTheme returns the colours without
// comparing the two.
struct ThemeState {
    int remembered = -1; // -1 until the profile is read
    UiTheme theme = MakeUiTheme(false);
};
ThemeState& State() {
    static ThemeState state;
    return state;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
} // namespace

UiTheme MakeUiTheme(bool dark) {
    UiTheme t;
    t.dark = dark;
    if (dark) {
        t.window = RGB(30, 31, 34);
        t.surface = RGB(43, 45, 49);
        t.border = RGB(58, 61, 66);
        t.text = RGB(230, 231, 233);
        t.textMuted = RGB(165, 170, 178);
        t.accent = RGB(92, 150, 255);
        t.accentBack = RGB(35, 52, 84);
        t.hoverBack = RGB(50, 53, 58);
        t.pressedBack = RGB(64, 67, 73);
    } else {
        t.window = RGB(243, 244, 246);
        t.surface = RGB(255, 255, 255);
        t.border = RGB(222, 225, 230);
        t.text = RGB(31, 35, 40);
        t.textMuted = RGB(84, 92, 104);
        t.accent = RGB(47, 111, 235);
        t.accentBack = RGB(222, 233, 253);
        t.hoverBack = RGB(230, 232, 236);
        t.pressedBack = RGB(214, 218, 225);
    }
    return t;
}

bool IsDarkTheme() {
    ThemeState& s = State();
    if (s.remembered < 0) {
        // With no application object the profile is not consulted and light is taken.
        s.remembered = QCoreApplication::instance() ? GetProfileInt("UI", "Dark", 0) : 0;
        s.theme = MakeUiTheme(s.remembered != 0);
    }
    return s.remembered != 0;
}

void SetDarkTheme(bool dark) {
    ThemeState& s = State();
    s.remembered = dark ? 1 : 0;
    s.theme = MakeUiTheme(dark);
    if (QCoreApplication::instance())
        WriteProfileInt("UI", "Dark", s.remembered);
}

const UiTheme& GetUiTheme() {
    // Called for its side effect: it loads the remembered theme before the reference is handed
    // out. That reference points at shared state, so its colours change with the next
    // SetDarkTheme.
    IsDarkTheme();
    return State().theme;
}

void ApplyThemeToApplication() {
    // The cast fails for a missing application and for one without widgets; neither gets a
    // palette.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const UiTheme& t = GetUiTheme();
    QPalette palette;
    palette.setColor(QPalette::Window, ToQColor(t.window));
    palette.setColor(QPalette::Base, ToQColor(t.surface));
    palette.setColor(QPalette::AlternateBase, ToQColor(t.hoverBack));
    palette.setColor(QPalette::Button, ToQColor(t.window));
    palette.setColor(QPalette::WindowText, ToQColor(t.text));
    palette.setColor(QPalette::Text, ToQColor(t.text));
    palette.setColor(QPalette::ButtonText, ToQColor(t.text));
    palette.setColor(QPalette::PlaceholderText, ToQColor(t.textMuted));
    palette.setColor(QPalette::Highlight, ToQColor(t.accent));
    palette.setColor(QPalette::HighlightedText, ToQColor(t.surface));
    palette.setColor(QPalette::Mid, ToQColor(t.border));
    // Setting a role without a group fills all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(t.border));
    palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(t.border));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(t.border));
    QApplication::setPalette(palette);
}

// Goes back to the unread state; the stored profile value is left alone, so the next query reads
// it again.
void ResetUiTheme() { State() = ThemeState(); }
