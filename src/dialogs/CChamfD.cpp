/*
 * Builds a one-field dialog and checks its text as it closes. Enter in the field calls accept(),
 * which ends in done(); that reads the field only on acceptance and stores the number for Length()
 * before the base class closes.
 */
#include "dialogs/CChamfD.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

namespace {
constexpr char kLength[] = "Enter Length:";
}

CChamfD::CChamfD(int length, QWidget* parent) : QDialog(parent), m_length(length) {
    setObjectName(QString::number(kDialogChamfer));
    const QString title = "Chamfer/Fillet Length";
    setWindowTitle(title);
    auto* form = new QFormLayout;
    m_edit = AddNumberField(form, kChamferLength, kLength, std::to_string(length));
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
    // Enter in the field is OK already: no default button answers it twice.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Room for the whole title beside the window's own buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(title) + 160);
}

void CChamfD::done(int result) {
    if (result == QDialog::Accepted) {
        const std::optional<int> length = ReadWholeField(m_edit, kLength);
        // Returning before QDialog::done keeps the dialog open and leaves m_length as it was, so
        // Length() still gives the earlier number.
        if (!length) return;
        m_length = *length;
    }
    QDialog::done(result);
}
