#pragma once
// Makes the platform's message boxes show as Qt message boxes (runs with a screen).
void InstallMessageBoxDialog();
