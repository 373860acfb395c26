#pragma once
#include <string>

class QWidget;

// Installs the dialog answerer's finder over the application's dialogs and
// message boxes.
void InstallDialogAnswerFinder();

// A tool call that may arm the answer begins and ends: the dialogs shown at
// its start are the user's, never answered; when the answer gives up during
// the call, a dialog the call opened is closed with Cancel, so the command
// waiting on it goes on. Outside a call every shown dialog may be answered.
void BeginAnsweredCall();
void EndAnsweredCall();

// The text a control shows (a field's, a label's, a button's, a list's or a
// drop-down's current entry, a window's title), in Windows-1252; empty for
// other widgets.
std::string ControlText(const QWidget* control);
// ControlText as a log may show it: a password field as "***".
std::string LoggedControlText(const QWidget* control);
