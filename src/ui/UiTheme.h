#pragma once
// The shell's two palettes, light and dark, and the process-wide current
// theme, remembered in the profile as UI/"Dark".

#include "platform/gdi/gdi_types.h"

struct UiTheme {
    bool dark = false;
    COLORREF window = 0;
    COLORREF surface = 0;
    COLORREF border = 0;
    COLORREF text = 0;
    COLORREF textMuted = 0;
    COLORREF accent = 0;
    COLORREF accentBack = 0;
    COLORREF hoverBack = 0;
    COLORREF pressedBack = 0;
};

UiTheme MakeUiTheme(bool dark);
// The current theme; the first call reads UI/"Dark" (default 0, any
// non-zero value is dark).
bool IsDarkTheme();
// Switches the theme and writes UI/"Dark" as 0 or 1; repaints nothing.
void SetDarkTheme(bool dark);
const UiTheme& GetUiTheme();
// Gives the application the theme's colours (captions stay the window
// manager's).
void ApplyThemeToApplication();
// Tests: forgets the remembered choice.
void ResetUiTheme();
