/*
 * Asks for one offset distance, which Distance gives out once the dialog is accepted; a refused
 * text leaves the earlier distance in place.
 */
#include "dialogs/CNumCopy.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr char kDistance[] = "Offset Distance:";
}

CNumCopy::CNumCopy(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogOffset));
    setWindowTitle("Offset");
    auto* form = new QFormLayout(this);
    m_edit = AddNumberField(form, kOffsetDistance, kDistance, "0");
    // No buttons: Enter is OK (Escape is Cancel, as in every dialog).
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    AddHiddenOkCancel(this);
}

void CNumCopy::done(int result) {
    if (result == QDialog::Accepted) {
        const auto distance = ReadFloatField(m_edit, kDistance);
        // Returning without QDialog::done keeps the dialog open for another try. Cancel skips the
        // reading, so bad text cannot block it.
        if (!distance) return;
        m_distance = *distance;
    }
    QDialog::done(result);
}
