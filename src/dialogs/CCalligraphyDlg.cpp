/*
 * Edits the four numbers of a calligraphic pen, holding them in m_values in the units shown on
 * screen. The constructor fills them from the pen, done replaces them when all four texts are
 * acceptable, and GetPen converts them back. After Cancel, GetPen therefore still yields the
 * values last accepted, or those from the opening.
 */
#include "dialogs/CCalligraphyDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {
// Both limits are inclusive and in the units shown, so percentages and not fractions.
struct Field {
    ControlId id;
    const char* label;
    double low;
    double high;
};
// The order is shared by m_edits, m_values, the constructor and GetPen; moving a row means
// changing them all.
constexpr Field kFields[4] = {
    {kCalligraphyNibWidth, "Nib width", 0.01, 1000000.0},
    {kCalligraphyNibAngle, "Nib angle (degrees)", -360.0, 360.0},
    {kCalligraphyThinnestLine, "Thinnest line (% of width)", 0.0, 100.0},
    {kCalligraphyTaperedEnds, "Tapered ends (% of length)", 0.0, 50.0},
};
} // namespace

CCalligraphyDlg::CCalligraphyDlg(const CalligraphyPen& pen, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogCalligraphicPen));
    setWindowTitle("Calligraphic Pen");
    m_values[0] = pen.width;
    m_values[1] = pen.angle;
    // A fraction of 0.25 is shown as 25, and GetPen divides it back to 0.25.
    m_values[2] = pen.hairline * 100.0;
    m_values[3] = pen.taper * 100.0;
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = new QLineEdit(QString::fromStdString(FormatNumber(m_values[i])));
        m_edits[i]->setObjectName(QString::number(kFields[i].id));
        form->addRow(kFields[i].label, m_edits[i]);
    }
    auto* note = new QLabel("Any tip shape: select a closed shape, then choose the pen.");
    note->setWordWrap(true);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void CCalligraphyDlg::GetPen(CalligraphyPen& pen) const {
    pen.width = m_values[0];
    pen.angle = m_values[1];
    pen.hairline = m_values[2] / 100.0;
    pen.taper = m_values[3] / 100.0;
}

void CCalligraphyDlg::done(int result) {
    if (result == QDialog::Accepted) {
        // Collected aside, so that a refusal at the third field doesn't leave the first two
        // already changed.
        double read[4] = {};
        for (int i = 0; i < 4; ++i) {
            const std::optional<double> value = ParseDouble(m_edits[i]->text().trimmed().toStdString());
            // NaN would pass both range comparisons, as each is false for it, hence the separate
            // test for finiteness.
            if (!value || !std::isfinite(*value) || *value < kFields[i].low || *value > kFields[i].high) {
                ShowMessageBox(Format("Please enter a number between %s and %s.",
                                      FormatNumber(kFields[i].low).c_str(), FormatNumber(kFields[i].high).c_str()));
                m_edits[i]->setFocus();
                return;
            }
            read[i] = *value;
        }
        for (int i = 0; i < 4; ++i) m_values[i] = read[i];
    }
    QDialog::done(result);
}
