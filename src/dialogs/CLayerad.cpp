/*
 * Puts a name field above the OK and Cancel buttons; the text is turned into Windows-1252 only
 * when Name is called.
 */
#include "dialogs/CLayerad.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CLayerad::CLayerad(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogAddLayer));
    setWindowTitle("Add Layer");
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QString::number(kAddLayerName));
    form->addRow("Name", m_nameEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

// Reads the edit itself, so it must be called while the dialog object still exists.
std::string CLayerad::Name() const { return Utf8ToCp1252(m_nameEdit->text().toStdString()); }
