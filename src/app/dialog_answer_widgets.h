#pragma once
// Installs the dialog answerer's finder over the application's dialogs and
// message boxes.
void InstallDialogAnswerFinder();
