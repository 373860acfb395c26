#include "app/dialog_answer_widgets.h"

#include "platform/dialog_answer.h"
#include "platform/text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

bool AnswerShownDialog(int targetId, const std::vector<DialogAnswerField>& fields, int button) {
    const QString target = QString::number(targetId);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible() || !dialog->findChild<QWidget*>(target))
            continue;
        for (const DialogAnswerField& field : fields)
            if (auto* control = dialog->findChild<QWidget*>(QString::number(field.controlId)))
                SetControlText(control, QString::fromStdU16String(Cp1252ToUtf16(field.text)));
        // Posted: the dialog closes through its own handler once the tick returns.
        if (auto* pressed = dialog->findChild<QAbstractButton*>(QString::number(button)))
            QMetaObject::invokeMethod(pressed, &QAbstractButton::click, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(dialog, [dialog, button] { dialog->done(button); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}
} // namespace

void InstallDialogAnswerFinder() { SetDialogAnswerFinder(AnswerShownDialog); }
