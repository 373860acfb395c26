/*
 * Builds a one-field form and takes the typed width on acceptance, storing it only when it can be
 * read.
 */
#include "dialogs/CCustomWidth.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr char kWidth[] = "Enter Width";
}

CCustomWidth::CCustomWidth(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogCustomWidth));
    setWindowTitle("Custom Width");
    auto* form = new QFormLayout(this);
    m_edit = AddNumberField(form, kCustomWidthValue, kWidth, "0");
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    AddHiddenOkCancel(this);
}

void CCustomWidth::done(int result) {
    if (result == QDialog::Accepted) {
        // An empty result returns before QDialog::done, which would hide the dialog and end its
        // loop, so the old width stays too.
        const std::optional<double> width = ReadDoubleField(m_edit, kWidth, 0.0);
        if (!width) return;
        m_width = *width;
    }
    QDialog::done(result);
}
