/*
 * Offers the present distance for editing and keeps the number read back from the text when the
 * dialog is accepted.
 */
#include "dialogs/CDistanceDlg.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

CDistanceDlg::CDistanceDlg(double distance, QWidget* parent) : QDialog(parent), m_distance(distance) {
    setObjectName(QString::number(kDialogDistanceConstraint));
    setWindowTitle("Distance Constraint");
    auto* form = new QFormLayout;
    // Fifteen significant digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001.
    m_edit = AddNumberField(form, kDistanceConstraintValue, "Distance", Format("%.15g", distance));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
}

void CDistanceDlg::done(int result) {
    if (result == QDialog::Accepted) {
        const std::optional<double> value = ParseDouble(m_edit->text().trimmed().toStdString());
        if (!value || !(*value > 0.0)) {
            ShowMessageBox("Distance: Please enter a number above 0.");
            m_edit->setFocus();
            m_edit->selectAll();
            // Leaving before QDialog::done keeps the dialog open, with the refused text selected
            // so that typing replaces it.
            return;
        }
        m_distance = *value;
    }
    QDialog::done(result);
}
