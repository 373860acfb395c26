#include "app/message_box_dialog.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/message_box.h"
#include "platform/text.h"

namespace {
int PresentMessageBox(const std::string& text, int buttons) {
    QMessageBox box(QApplication::activeWindow());
    const std::string& caption = MessageBoxCaption();
    box.setWindowTitle(caption.empty() ? QApplication::applicationName()
                                       : QString::fromStdU16String(Cp1252ToUtf16(caption)));
    box.setText(QString::fromStdU16String(Cp1252ToUtf16(text)));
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
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    default:
        return DefaultMessageBoxAnswer(buttons);
    }
}
} // namespace

void InstallMessageBoxDialog() {
    SetMessageBoxPresenter(PresentMessageBox);
}
