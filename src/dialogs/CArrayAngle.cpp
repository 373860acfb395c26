/*
 * Shows four number fields and, on OK, turns their texts into one AngleAnswer for the caller to
 * fetch with Answer. The work is in done, which stays in the dialog until every field has been
 * accepted.
 */
#include "dialogs/CArrayAngle.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr char kAngle[] = "Angle of  Rotation:", kCopies[] = "Number of copies:",
               kDistance[] = "Distance between levels", kLevels[] = "Number of levels:";
}

CArrayAngle::CArrayAngle(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogChooseAngle));
    setWindowTitle("Choose Angle");
    auto* form = new QFormLayout;
    m_angle = AddNumberField(form, kChooseAngleRotation, kAngle, "0");
    // Starts at 0, below the accepted minimum of 1, so OK is refused until a number of copies is
    // entered.
    m_copies = AddNumberField(form, kChooseAngleCopies, kCopies, "0");
    m_levels = AddNumberField(form, kChooseAngleLevels, kLevels, "1");
    m_distance = AddNumberField(form, kChooseAngleLevelDistance, kDistance, "1");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
}

void CArrayAngle::done(int result) {
    if (result == QDialog::Accepted) {
        // In the order the values are exchanged: the first refused keeps the dialog.
        const auto angle = ReadWholeField(m_angle, kAngle);
        if (!angle) return;
        const auto copies = ReadWholeField(m_copies, kCopies, 1, 1000);
        if (!copies) return;
        // Read before the levels although it stands below them in the form; with both wrong, the
        // distance is reported first.
        const auto distance = ReadFloatField(m_distance, kDistance, 1.0, 1000.0);
        if (!distance) return;
        const auto levels = ReadWholeField(m_levels, kLevels, 1, 1000);
        if (!levels) return;
        // Set only after the last check, so a refusal or Cancel leaves the earlier answer whole.
        m_answer = {*angle, *copies, *distance, *levels};
    }
    QDialog::done(result);
}
