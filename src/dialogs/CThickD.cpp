#include "dialogs/CThickD.h"

#include "dialogs/DialogButtons.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {
// A finite number in single precision, or nothing.
std::optional<float> ReadFloat(const QLineEdit* edit) {
    const std::optional<double> value = ParseDouble(edit->text().trimmed().toStdString());
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 3.4e38) return std::nullopt;
    return static_cast<float>(*value);
}
} // namespace

CThickD::CThickD(QWidget* parent, bool showExtrusion) : QDialog(parent), m_showExtrusion(showExtrusion) {
    setObjectName("250");
    setWindowTitle("Thickness/Cap");
    auto* form = new QFormLayout;
    m_thicknessEdit = new QLineEdit("0");
    m_thicknessEdit->setObjectName("1066");
    form->addRow("Thickness:", m_thicknessEdit);
    m_top = new QCheckBox("Top");
    m_top->setObjectName("1095");
    m_bottom = new QCheckBox("Bottom");
    m_bottom->setObjectName("1018");
    form->addRow(m_top);
    form->addRow(m_bottom);
    m_lengthLabel = new QLabel("Extrusion:");
    m_lengthLabel->setObjectName("1100");
    m_lengthEdit = new QLineEdit("0");
    m_lengthEdit->setObjectName("1101");
    form->addRow(m_lengthLabel, m_lengthEdit);
    m_lengthLabel->setVisible(showExtrusion);
    m_lengthEdit->setVisible(showExtrusion);
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CThickD::Top() const { return m_top->isChecked(); }
bool CThickD::Bottom() const { return m_bottom->isChecked(); }

void CThickD::done(int result) {
    if (result == QDialog::Accepted) {
        // A field that holds no number keeps the dialog open.
        const std::optional<float> thickness = ReadFloat(m_thicknessEdit);
        const std::optional<float> length = m_showExtrusion ? ReadFloat(m_lengthEdit) : std::optional<float>(0.0f);
        if (!thickness || !length) {
            ShowMessageBox("Please enter a number.");
            (thickness ? m_lengthEdit : m_thicknessEdit)->setFocus();
            return;
        }
        m_thickness = *thickness;
        m_length = *length;
    }
    QDialog::done(result);
}
