#pragma once
// Makes the platform's open-file dialogs show as Qt file dialogs (runs with a screen).
void InstallOpenFileDialog();
