#pragma once
// The OK (kControlOk) and Cancel (kControlCancel) buttons of the small
// dialogs, wired to accept and reject.

#include <QString>

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// For dialogs without buttons, where Enter is OK and Escape Cancel: OK and
// Cancel all the same, hidden, for an answer by button alone.
// They close the dialog through done().
void AddHiddenOkCancel(QDialog* dialog);

// The widget named by its control id, for the dialog answerer and the tests.
template <typename W>
W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}
