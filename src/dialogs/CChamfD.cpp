#include "dialogs/CChamfD.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFormLayout>
#include <QLineEdit>
#include <string>

namespace {
constexpr char kLength[] = "Enter Length:";
}

CChamfD::CChamfD(int length, QWidget* parent) : QDialog(parent), m_length(length) {
    setObjectName(QString::number(kDialogChamfer));
    setWindowTitle("Chamfer/Fillet Length");
    auto* form = new QFormLayout(this);
    m_edit = AddNumberField(form, kChamferLength, kLength, std::to_string(length));
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    AddHiddenOkCancel(this);
}

void CChamfD::done(int result) {
    if (result == QDialog::Accepted) {
        const std::optional<int> length = ReadWholeField(m_edit, kLength);
        if (!length) return;
        m_length = *length;
    }
    QDialog::done(result);
}
