/*
 * Shows a message box modally as a QMessageBox and returns the platform's answer code for the
 * button pressed. InstallMessageBoxDialog registers PresentMessageBox as the platform's presenter.
 * The text and the button set come in as arguments, while the caption and the icon are read from
 * the platform's message box state when the box is built.
 */
#include "app/message_box_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/message_box.h"
#include "platform/text.h"

int PresentMessageBox(const std::string& text, int buttons) {
    QMessageBox box(QApplication::activeWindow());
    const std::string& caption = MessageBoxCaption();
    // The application's name stands in for an empty caption. Both strings arrive as Windows-1252
    // bytes and are widened first, or accented letters would be garbled.
    box.setWindowTitle(caption.empty() ? QApplication::applicationName()
                                       : QString::fromStdU16String(Cp1252ToUtf16(caption)));
    box.setText(QString::fromStdU16String(Cp1252ToUtf16(text)));
    switch (MessageBoxIconShown()) {
    case kMessageBoxIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kMessageBoxIconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case kMessageBoxIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (buttons) {
    case kMessageBoxOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case kMessageBoxYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case kMessageBoxYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    // An unknown button set still gets a button, so that the user can close the box.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The buttons carry their answers' ids, so a dialog answerer finds them.
    for (auto [button, id] : {std::pair{QMessageBox::Ok, kAnswerOk}, std::pair{QMessageBox::Cancel, kAnswerCancel},
                              std::pair{QMessageBox::Yes, kAnswerYes}, std::pair{QMessageBox::No, kAnswerNo}})
        if (QAbstractButton* control = box.button(button))
            control->setObjectName(QString::number(int(id)));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    // A result that is none of the four buttons becomes the platform's default answer for this
    // button set.
    default:
        return DefaultMessageBoxAnswer(buttons);
    }
}

void InstallMessageBoxDialog() {
    SetMessageBoxPresenter(PresentMessageBox);
}
