#pragma once
// Makes the platform's font dialog show as a Qt font dialog (runs with a screen).
void InstallFontFaceDialog();
