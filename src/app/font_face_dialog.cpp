#include "app/font_face_dialog.h"

#include <QApplication>
#include <QFontDialog>

#include "platform/font_dialog.h"
#include "platform/text.h"

void InstallFontFaceDialog() {
    SetFontDialogPresenter([](std::string& face) {
        // Only the face is taken from the answer: style and size stay the text's.
        QFontDialog dialog(QFont(QString::fromStdU16String(Cp1252ToUtf16(face))), QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        face = Utf16ToCp1252(dialog.selectedFont().family().toStdU16String());
        return true;
    });
}
