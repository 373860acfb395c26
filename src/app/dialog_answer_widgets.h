#pragma once
// Installs the dialog answerer's finder over the application's dialogs and
// message boxes.
void InstallDialogAnswerFinder();

// A tool call that may arm the answer begins and ends: the dialogs shown at
// its start are the user's, never answered; when the answer gives up during
// the call, a dialog the call opened is closed with Cancel, so the command
// waiting on it goes on. Outside a call every shown dialog may be answered.
void BeginAnsweredCall();
void EndAnsweredCall();
