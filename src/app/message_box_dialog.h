#pragma once
#include <string>
// Makes the platform's message boxes show as Qt message boxes (runs with a screen).
void InstallMessageBoxDialog();
// The box itself, shown modally whatever the platform (tests on the
// offscreen platform show it through an answerer of their own).
int PresentMessageBox(const std::string& text, int buttons);
