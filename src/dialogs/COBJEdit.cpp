/*
 * Edits a figure's texts and cost, and manages the constraints that involve it. The two halves
 * commit differently: done takes the texts and the cost from the controls on OK, while Rename and
 * Delete change the drawing at once, so Cancel does not take them back. List lines hold bare
 * constraint addresses, so the handlers go through SelectedConstraint, which checks them against
 * the drawing. The list is filled again after a rename or a delete.
 */
#include "dialogs/COBJEdit.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/NumberFields.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr char kCost[] = "Estimated cost";

QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }
std::string FromQt(const QString& text) { return Utf16ToCp1252(text.toStdU16String()); }

// The item data of a list line: the constraint's address, never read
// through before the drawing confirms it still holds it.
CConstraint* ConstraintOf(const QListWidgetItem* item) {
    // Reads back the void* that FillConstraintList stores. The cast is right because the pointer
    // was a CConstraint* when it was stored.
    return item ? static_cast<CConstraint*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}
} // namespace

COBJEdit::COBJEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogProperties));
    setWindowTitle("Properties");
    auto* form = new QFormLayout;
    m_nameEdit = Named(new QLineEdit, kPropertiesName);
    form->addRow("Name", m_nameEdit);
    m_authorEdit = Named(new QLineEdit, kPropertiesAuthor);
    form->addRow("Author", m_authorEdit);
    m_descriptionEdit = Named(new QPlainTextEdit, kPropertiesDescription);
    // Otherwise Tab would type a tab character into the description instead of moving on.
    m_descriptionEdit->setTabChangesFocus(true);
    form->addRow("Description", m_descriptionEdit);
    // The pattern set below also passes an empty text and a lone ".", so done still has to check
    // the number.
    m_costEdit = Named(new QLineEdit("0"), kPropertiesCost);
    // Digits (and one decimal point) as the user types.
    m_costEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), m_costEdit));
    form->addRow(kCost, m_costEdit);

    m_list = Named(new QListWidget, kPropertiesConstraints);
    m_labelEdit = Named(new QLineEdit, kPropertiesConstraintName);
    m_rename = Named(new QPushButton("Rename"), kPropertiesRename);
    m_delete = Named(new QPushButton("Delete"), kPropertiesDelete);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press Rename or Delete
    // instead of OK.
    m_rename->setAutoDefault(false);
    m_delete->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_labelEdit, 1);
    row->addWidget(m_rename);
    row->addWidget(m_delete);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Constraints"));
    layout->addWidget(m_list);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(this));

    // One click can raise both signals. That does no harm, as OnSelectionChanged only sets the
    // controls from the current selection.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    FillConstraintList();
}

void COBJEdit::SetValues(const std::string& author, const std::string& description, const std::string& name,
                         double cost) {
    // The members are set along with the controls, so after a Cancel the getters still return what
    // was passed in here.
    m_author = author;
    m_description = description;
    m_name = name;
    m_cost = cost;
    m_authorEdit->setText(ToQt(author));
    m_descriptionEdit->setPlainText(ToQt(description));
    m_nameEdit->setText(ToQt(name));
    m_costEdit->setText(QString::fromStdString(FormatNumber(cost)));
}

void COBJEdit::SetTarget(CDraw* drawing, CFigure* figure) {
    // One null clears both, which is why SelectedConstraint needs to test only m_drawing.
    m_drawing = drawing && figure ? drawing : nullptr;
    m_figure = drawing && figure ? figure : nullptr;
    FillConstraintList();
}

void COBJEdit::FillConstraintList(const CConstraint* keep) {
    // Signals stay off while the lines are replaced, so OnSelectionChanged does not run on a
    // half-built list. The name edit and the buttons are therefore reset by hand below.
    m_list->blockSignals(true);
    m_list->clear();
    int keepRow = -1;
    // A figure that is no longer in the drawing gives an empty list.
    if (m_drawing != nullptr && m_figure != nullptr && m_drawing->m_figures.IndexOf(m_figure) >= 0) {
        for (const auto& [owner, constraint] : m_drawing->ConstraintsOf(m_figure)) {
            auto* item = new QListWidgetItem(ToQt(constraint->Describe()));
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(constraint)));
            m_list->addItem(item);
            // Only the addresses are compared; keep is not read through, so a constraint that has
            // gone just selects nothing.
            if (constraint == keep) keepRow = m_list->count() - 1;
        }
    }
    m_list->blockSignals(false);
    m_labelEdit->clear();
    m_rename->setEnabled(false);
    m_delete->setEnabled(false);
    // This comes after the reset and with signals on again: the selection it makes runs
    // OnSelectionChanged, which enables the buttons and fills in the name.
    if (keepRow >= 0) m_list->setCurrentRow(keepRow);
}

CConstraint* COBJEdit::SelectedConstraint() const {
    if (m_drawing == nullptr) return nullptr;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    CConstraint* constraint = selected.isEmpty() ? nullptr : ConstraintOf(selected.front());
    // One deleted elsewhere (an undo, another command) is no longer there.
    if (constraint == nullptr || !CConstraint::IsLive(constraint) || !m_drawing->ContainsConstraint(constraint))
        return nullptr;
    return constraint;
}

void COBJEdit::OnSelectionChanged() {
    // The buttons follow the selected line, even when its constraint has gone; pressing one then
    // merely refreshes the list.
    const bool any = !m_list->selectedItems().isEmpty();
    m_rename->setEnabled(any);
    m_delete->setEnabled(any);
    if (CConstraint* constraint = SelectedConstraint()) m_labelEdit->setText(ToQt(constraint->GetLabel()));
}

void COBJEdit::OnRename() {
    if (m_list->selectedItems().isEmpty()) return;
    CConstraint* constraint = SelectedConstraint();
    // A "cname" entry: Undo gives the old name back.
    if (constraint != nullptr) m_drawing->SetConstraintName(constraint, FromQt(m_labelEdit->text().trimmed()));
    // Passing the constraint keeps its line selected under the new name. Null, for one that has
    // gone, leaves nothing selected.
    FillConstraintList(constraint);
}

void COBJEdit::OnDelete() {
    if (m_list->selectedItems().isEmpty()) return;
    if (CConstraint* constraint = SelectedConstraint()) {
        // A "cdel" entry: Undo brings it back.
        if (m_drawing->RemoveConstraint(constraint, true)) m_drawing->m_modified = true;
    }
    FillConstraintList();
}

void COBJEdit::done(int result) {
    if (result == QDialog::Accepted) {
        // The cost is checked before any member is written, so a refused cost keeps the dialog
        // open with all the getters unchanged.
        const std::optional<double> cost = ReadDoubleField(m_costEdit, kCost, 0.0);
        if (!cost) return;
        m_cost = *cost;
        m_author = FromQt(m_authorEdit->text());
        m_description = FromQt(m_descriptionEdit->toPlainText());
        m_name = FromQt(m_nameEdit->text());
    }
    QDialog::done(result);
}
