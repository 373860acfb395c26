#pragma once
// The font dialog that picks a face (CFontDialog with screen fonts, without
// style and size, on the original platform), in the manner of
// text_dialog.h: the shell installs the presenter that shows a real dialog;
// test and agent runs install an answerer that sees every dialog first. With
// neither, or without a screen, the dialog answers Cancel.

#include <functional>
#include <string>

// Gets the face to start from (Windows-1252) and leaves the chosen face in
// it; true for OK.
using FontDialogHandler = std::function<bool(std::string& face)>;

// Shows the dialog starting from the face; true, with the chosen face (not
// empty), for OK; false, the face unchanged, for Cancel.
bool ShowFontFaceDialog(std::string& face);
void SetFontDialogPresenter(FontDialogHandler presenter);
void SetFontDialogAnswerer(FontDialogHandler answerer);
// Removes the answerer (tests); the presenter stays.
void ResetFontDialog();
