/*
 * Asks for a pin name, starting from the one passed in.
 */
#include "dialogs/CPinNameDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPinNameDlg::CPinNameDlg(const std::string& name, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogAddPin));
    setWindowTitle("Add Pin");
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(QString::fromStdString(Cp1252ToUtf8(name)));
    m_nameEdit->setObjectName(QString::number(kAddPinName));
    form->addRow("Pin name", m_nameEdit);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::string CPinNameDlg::Name() const {
    // Reads the edit itself, so the text comes back after Cancel too, and the caller must go by
    // the dialog's result. It is not trimmed and may be empty.
    return Utf8ToCp1252(m_nameEdit->text().toStdString());
}
