#include "dialogs/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <utility>

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void AddHiddenOkCancel(QDialog* dialog) {
    for (const auto& [id, result] : {std::pair{"1", QDialog::Accepted}, {"2", QDialog::Rejected}}) {
        auto* button = new QPushButton(dialog);
        button->setObjectName(id);
        button->setAutoDefault(false);
        button->hide();
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result = result] { dialog->done(result); });
    }
}
