/*
 * Builds a form of six text fields and, when the dialog is accepted, turns them into one
 * ArrayAnswer. The fields are read one after another and the first that fails ends the attempt, so
 * the answer is replaced as a whole or stays as it was.
 */
#include "dialogs/CRecArray.h"

#include "dialogs/NumberFields.h"
#include "platform/commands/control_ids.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Each string serves twice, as the label on the form and as the name handed to the reader, so the
// two cannot drift apart.
constexpr char kColumns[] = "Number of Column(s):", kRows[] = "Number of Row(s):",
               kColumnSpacing[] = "Column Spacing:", kRowSpacing[] = "Row Spacing:",
               kLevelSpacing[] = "Levels Spacing:", kLevels[] = "Number of Level(s):";
}

CRecArray::CRecArray(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogRectangularArray));
    setWindowTitle("Rectangular array copy");
    auto* form = new QFormLayout;
    m_rows = AddNumberField(form, kRectArrayRows, kRows, "1");
    m_columns = AddNumberField(form, kRectArrayColumns, kColumns, "1");
    m_columnSpacing = AddNumberField(form, kRectArrayColumnSpacing, kColumnSpacing, "0");
    m_rowSpacing = AddNumberField(form, kRectArrayRowSpacing, kRowSpacing, "0");
    m_levels = AddNumberField(form, kRectArrayLevels, kLevels, "1");
    m_levelSpacing = AddNumberField(form, kRectArrayLevelSpacing, kLevelSpacing, "0");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddOkCancelButtons(this, layout);
}

void CRecArray::done(int result) {
    if (result == QDialog::Accepted) {
        // In the order the values are exchanged: the first refused keeps the dialog.
        const auto columns = ReadWholeField(m_columns, kColumns);
        if (!columns) return;
        const auto rows = ReadWholeField(m_rows, kRows);
        if (!rows) return;
        const auto columnSpacing = ReadWholeField(m_columnSpacing, kColumnSpacing);
        if (!columnSpacing) return;
        const auto rowSpacing = ReadWholeField(m_rowSpacing, kRowSpacing);
        if (!rowSpacing) return;
        // Level spacing alone may hold a fraction; the other five fields must be whole numbers.
        const auto levelSpacing = ReadFloatField(m_levelSpacing, kLevelSpacing);
        if (!levelSpacing) return;
        const auto levels = ReadWholeField(m_levels, kLevels);
        if (!levels) return;
        // Filled by position: rows come before columns here although columns are read first, and
        // swapping the two would still compile.
        m_answer = {*rows, *columns, *columnSpacing, *rowSpacing, *levelSpacing, *levels};
    }
    // The early returns above skip this call, and that is what keeps the dialog open.
    QDialog::done(result);
}
