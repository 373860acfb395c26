/*
 * Gives small dialogs their OK and Cancel, as a visible button box or as hidden buttons, with the
 * control ids as object names so that they can be found by number.
 */
#include "dialogs/DialogButtons.h"

#include "platform/commands/control_ids.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <utility>

// The box is returned without a parent; the caller has to place it in the dialog's layout, which
// then takes it over.
QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kControlOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kControlCancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void AddHiddenOkCancel(QDialog* dialog) {
    for (const auto& [id, result] :
         {std::pair{kControlOk, QDialog::Accepted}, {kControlCancel, QDialog::Rejected}}) {
        auto* button = new QPushButton(dialog);
        button->setObjectName(QString::number(id));
        // A push button in a QDialog is auto-default unless told otherwise and could become the
        // button that Enter presses.
        button->setAutoDefault(false);
        button->hide();
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result = result] { dialog->done(result); });
    }
}
