/*
 * Collects a thickness, two cap switches and, if the opener asks for it, an extrusion length. The
 * two numbers are parsed on OK and copied into members together, while the switches are read
 * straight from their check boxes whenever they are asked for.
 */
#include "dialogs/CThickD.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

CThickD::CThickD(QWidget* parent, bool showExtrusion) : QDialog(parent), m_showExtrusion(showExtrusion) {
    setObjectName(QString::number(kDialogThickness));
    setWindowTitle("Thickness/Cap");
    auto* form = new QFormLayout;
    m_thicknessEdit = new QLineEdit("0");
    m_thicknessEdit->setObjectName(QString::number(kThicknessValue));
    form->addRow("Thickness:", m_thicknessEdit);
    m_top = new QCheckBox("Top");
    m_top->setObjectName(QString::number(kThicknessTop));
    m_bottom = new QCheckBox("Bottom");
    m_bottom->setObjectName(QString::number(kThicknessBottom));
    form->addRow(m_top);
    form->addRow(m_bottom);
    m_lengthLabel = new QLabel("Extrusion:");
    m_lengthLabel->setObjectName(QString::number(kThicknessExtrusionLabel));
    m_lengthEdit = new QLineEdit("0");
    m_lengthEdit->setObjectName(QString::number(kThicknessExtrusion));
    form->addRow(m_lengthLabel, m_lengthEdit);
    // The label and the edit are hidden as a pair; they still exist, so other code can use the
    // pointers without a test for null.
    m_lengthLabel->setVisible(showExtrusion);
    m_lengthEdit->setVisible(showExtrusion);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
}

// Reads the live box, so unlike Thickness() it reflects a tick even when the dialog was cancelled.
bool CThickD::Top() const { return m_top->isChecked(); }
bool CThickD::Bottom() const { return m_bottom->isChecked(); }

void CThickD::done(int result) {
    if (result == QDialog::Accepted) {
        // A field that holds no number keeps the dialog open.
        const std::optional<float> thickness = ReadSingle(m_thicknessEdit);
        // A hidden length counts as 0 without being read, so it can never block OK through a field
        // the user cannot see.
        const std::optional<float> length = m_showExtrusion ? ReadSingle(m_lengthEdit) : std::optional<float>(0.0f);
        // Both are parsed before the test; if both fail, the focus goes to thickness, the upper
        // one.
        if (!thickness || !length) {
            ShowMessageBox("Please enter a number.");
            (thickness ? m_lengthEdit : m_thicknessEdit)->setFocus();
            return;
        }
        // Written only once both numbers are valid, so a refused OK never changes just one of
        // them.
        m_thickness = *thickness;
        m_length = *length;
    }
    QDialog::done(result);
}
