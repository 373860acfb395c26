#pragma once
// The program's message box (AfxMessageBox on the original platform). The
// shell installs the presenter that shows a real box; test and agent runs
// install an answerer that sees every box first. A run without a screen (the
// offscreen platform, or no application object) never blocks: with no
// answerer the text goes to standard error and the box answers its default.
//
// Texts are the program's Windows-1252 strings.

#include <functional>
#include <string>

// Buttons of a box, with the Windows values.
enum MessageBoxButtons : int {
    kMessageBoxOk = 0,
    kMessageBoxOkCancel = 1,
    kMessageBoxYesNoCancel = 3,
    kMessageBoxYesNo = 4,
};

// Answers, with the Windows values.
enum MessageBoxAnswer : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// Icons of a box, with the Windows values.
enum MessageBoxIcon : int {
    kMessageBoxNoIcon = 0,
    kMessageBoxIconQuestion = 0x20,
    kMessageBoxIconWarning = 0x30,
    kMessageBoxIconInformation = 0x40,
};

using MessageBoxHandler = std::function<int(const std::string& text, int buttons)>;

// Shows the box and returns the answer. The caption is the box's title; empty
// gives the program's name.
int ShowMessageBox(const std::string& text, int buttons = kMessageBoxOk, const std::string& caption = {},
                   int icon = kMessageBoxNoIcon);
// The caption of the box being shown (presenters and answerers read it while
// they run); empty outside a box and for the program's own title.
const std::string& MessageBoxCaption();
// The icon of the box being shown (MessageBoxIcon), read the same way.
int MessageBoxIconShown();

// The answer a box gets when nobody is there to press a button: OK for a box
// with only OK, otherwise Cancel, or No for a Yes/No box.
int DefaultMessageBoxAnswer(int buttons);

// Whether a modal window can be shown: a GUI application on a real screen
// (not the offscreen or minimal platform).
bool CanShowModalWindows();

// The shell's presenter (shows a modal box); used only in runs with a screen.
void SetMessageBoxPresenter(MessageBoxHandler presenter);
// Tests and self-tests: sees every box instead of the presenter. Empty removes it.
void SetMessageBoxAnswerer(MessageBoxHandler answerer);
// Removes the answerer (tests); the presenter stays.
void ResetMessageBox();
