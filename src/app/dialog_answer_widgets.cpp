#include "app/dialog_answer_widgets.h"

#include "platform/dialog_answer.h"
#include "platform/text.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {
// A check box or radio button takes "1" or "0" and is clicked when its state
// must change, so its handlers run; a list or drop-down takes an entry index
// (an editable drop-down the text) and a slider a value. Other controls take
// the text.
void SetControlText(QWidget* control, const QString& text) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && button->isCheckable() && (text == "1" || text == "0")) {
        if (button->isChecked() != (text == "1")) button->click();
        // A radio button of an exclusive group cannot be unchecked by a click.
        if (text == "0" && button->isChecked()) {
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(exclusive);
        }
        return;
    }
    bool number = false;
    const int index = text.toInt(&number);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
        // An editable drop-down takes the text as typed (its handlers see an edit).
        combo->setEditText(text);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && number) {
        combo->setCurrentIndex(index);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(control); list && number) {
        list->setCurrentRow(index);
        return;
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(control); slider && number) {
        slider->setValue(index);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (button != nullptr)
        button->setText(text);
}

// A control of the dialog by its id: one that is shown first, so that on a
// sheet of pages whose templates share ids the current page's is taken.
template <typename W = QWidget> W* FindControl(QDialog* dialog, int id) {
    const QList<W*> found = dialog->findChildren<W*>(QString::number(id));
    for (W* control : found)
        if (control->isVisible()) return control;
    return found.isEmpty() ? nullptr : found.front();
}

// The tool call under way, and the dialogs shown when it began: they were
// opened by someone else (the user) and are never answered or closed.
struct AnsweredCall {
    bool running = false;
    std::vector<QPointer<QDialog>> shownBefore;
};
AnsweredCall& Call() {
    static AnsweredCall call;
    return call;
}

bool ShownBeforeTheCall(const QDialog* dialog) {
    for (const QPointer<QDialog>& shown : Call().shownBefore)
        if (shown == dialog) return true;
    return false;
}

// The shown dialogs the answer may take.
std::vector<QDialog*> AnswerableDialogs() {
    std::vector<QDialog*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top);
            dialog && dialog->isVisible() && !ShownBeforeTheCall(dialog))
            found.push_back(dialog);
    return found;
}

// The answer gave up during a call: a dialog that waits for it would keep
// the call's command waiting for ever, so it is cancelled.
void CancelTheCallsDialogs() {
    if (!Call().running) return;
    for (QDialog* dialog : AnswerableDialogs())
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}

bool AnswerShownDialog(int targetId, const std::vector<DialogAnswerField>& fields, int button) {
    const QString target = QString::number(targetId);
    for (QDialog* dialog : AnswerableDialogs()) {
        if (!dialog->findChild<QWidget*>(target)) continue;
        for (const DialogAnswerField& field : fields)
            if (auto* control = FindControl(dialog, field.controlId))
                SetControlText(control, QString::fromStdU16String(Cp1252ToUtf16(field.text)));
        // Posted: the dialog closes through its own handler once the tick returns.
        if (auto* pressed = FindControl<QAbstractButton>(dialog, button))
            QMetaObject::invokeMethod(pressed, &QAbstractButton::click, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(
                dialog, [dialog, button] { dialog->done(button); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

std::string ReadShownDialog(int targetId, int controlId) {
    const QString target = QString::number(targetId);
    for (QDialog* dialog : AnswerableDialogs())
        if (dialog->findChild<QWidget*>(target)) {
            const QWidget* control = FindControl(dialog, controlId);
            return control ? ControlText(control) : std::string();
        }
    return {};
}
} // namespace

std::string ControlText(const QWidget* control) {
    QString text;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        text = edit->text();
    else if (auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(control))
        text = combo->currentText();
    else if (auto* list = qobject_cast<const QListWidget*>(control))
        text = list->currentItem() ? list->currentItem()->text() : QString();
    else if (auto* rich = qobject_cast<const QTextEdit*>(control))
        text = rich->toPlainText();
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        text = plain->toPlainText();
    else if (control && control->isWindow())
        text = control->windowTitle();
    return Utf16ToCp1252(text.toStdU16String());
}

std::string LoggedControlText(const QWidget* control) {
    auto* edit = qobject_cast<const QLineEdit*>(control);
    if (edit && edit->echoMode() != QLineEdit::Normal && !edit->text().isEmpty()) return "***";
    return ControlText(control);
}

void InstallDialogAnswerFinder() {
    SetDialogAnswerFinder(AnswerShownDialog);
    SetDialogAnswerReader(ReadShownDialog);
    SetDialogAnswerGiveUp(CancelTheCallsDialogs);
}

void BeginAnsweredCall() {
    AnsweredCall& call = Call();
    call.running = true;
    call.shownBefore.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            call.shownBefore.emplace_back(dialog);
}

void EndAnsweredCall() {
    McpDisarmDialogAnswer();
    Call() = AnsweredCall();
}
