/*
 * Shows a starting value in an edit and, on OK, replaces it with the typed number once that passes
 * the check; Cancel leaves it as it was.
 */
#include "dialogs/CDimValueDlg.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

CDimValueDlg::CDimValueDlg(double value, QWidget* parent) : QDialog(parent), m_value(value) {
    setObjectName(QString::number(kDialogDimensionValue));
    setWindowTitle("Dimension Value");
    auto* form = new QFormLayout;
    m_edit = AddNumberField(form, kDimensionValueEdit, "Distance", FormatNumber(value));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
}

void CDimValueDlg::done(int result) {
    if (result == QDialog::Accepted) {
        const std::optional<double> value = ParseDouble(m_edit->text().toStdString());
        // Written as a negated comparison so that NaN is refused along with 0 and below; infinity
        // passes that test, so isfinite refuses it.
        if (!value || !(*value > 0) || !std::isfinite(*value)) {
            ShowMessageBox("Please enter a number greater than 0.");
            m_edit->setFocus();
            m_edit->selectAll();
            return;
        }
        m_value = *value;
    }
    QDialog::done(result);
}
