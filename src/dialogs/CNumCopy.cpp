#include "dialogs/CNumCopy.h"

#include "dialogs/NumberFields.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace {
constexpr char kDistance[] = "Offset Distance:";
}

CNumCopy::CNumCopy(QWidget* parent) : QDialog(parent) {
    setObjectName("118");
    setWindowTitle("Offset");
    auto* form = new QFormLayout(this);
    m_edit = AddNumberField(form, 1000, kDistance, "0");
    // No buttons: Enter is OK (Escape is Cancel, as in every dialog). OK
    // and Cancel stay by their ids, hidden, for an answer by button alone.
    connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
    for (const auto& [id, result] : {std::pair{"1", QDialog::Accepted}, {"2", QDialog::Rejected}}) {
        auto* button = new QPushButton(this);
        button->setObjectName(id);
        button->setAutoDefault(false);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
    }
}

void CNumCopy::done(int result) {
    if (result == QDialog::Accepted) {
        const auto distance = ReadFloatField(m_edit, kDistance);
        if (!distance) return;
        m_distance = *distance;
    }
    QDialog::done(result);
}
