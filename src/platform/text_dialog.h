#pragma once
// The text dialog "Enter your text" (dialog 256, a multi-line edit 1000), in
// the manner of file_dialog.h: the shell installs the presenter that shows a
// real dialog; test and agent runs install an answerer that sees every dialog
// first. With neither, or without a screen, the dialog answers Cancel.

#include <functional>
#include <string>

// Gets the text to show, leaves the edited text in it; true for OK.
using TextDialogHandler = std::function<bool(std::string& text)>;

// Shows the dialog with the text (Windows-1252, lines CR LF); true, with the
// edited text, for OK; false, the text unchanged, for Cancel.
bool ShowTextDialog(std::string& text);
void SetTextDialogPresenter(TextDialogHandler presenter);
void SetTextDialogAnswerer(TextDialogHandler answerer);
// Removes the answerer (tests); the presenter stays.
void ResetTextDialog();
