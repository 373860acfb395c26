/*
 * Asks for three whole numbers and lets a check supplied by the opener accept or refuse them
 * together. On OK, each edit is parsed in turn, then the check sees all three, and only then do
 * the members that the getters return change. A refusal at either stage shows a message and leaves
 * both the dialog and the earlier values in place.
 */
#include "dialogs/CSmoothD.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"

#include "platform/format.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

namespace {
// A whole number, clamped to the int range (the check refuses what lies beyond).
std::optional<int> ReadInt(const QLineEdit* edit) {
    const std::optional<std::int64_t> value = ParseInt(edit->text().trimmed().toStdString());
    if (!value) return std::nullopt;
    // Clamping comes before the cast so that a large entry keeps its sign and size order:
    // 3000000000 becomes 2147483647 instead of wrapping to a negative count.
    return static_cast<int>(std::clamp<std::int64_t>(*value, INT_MIN, INT_MAX));
}
} // namespace

CSmoothD::CSmoothD(QWidget* parent, Check check) : QDialog(parent), m_check(std::move(check)) {
    setObjectName(QString::number(kDialogSmooth));
    setWindowTitle("Smooth");
    auto* form = new QFormLayout;
    auto edit = [&](ControlId id, const char* label, const char* tip) {
        auto* field = new QLineEdit("-1");
        field->setObjectName(QString::number(id));
        field->setToolTip(tip);
        form->addRow(label, field);
        return field;
    };
    m_uEdit = edit(kSmoothU, "U direction", "Increase or Decrease the number of segment");
    m_vEdit = edit(kSmoothV, "V direction", "Increase or Decrease smoothness");
    m_wEdit = edit(kSmoothW, "W direction", "Increase or Decrease depth");
    auto* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CSmoothD::done(int result) {
    if (result == QDialog::Accepted) {
        QLineEdit* edits[3] = {m_uEdit, m_vEdit, m_wEdit};
        int values[3] = {-1, -1, -1};
        for (int i = 0; i < 3; ++i) {
            const std::optional<int> value = ReadInt(edits[i]);
            if (!value) {
                ShowMessageBox("Please enter a whole number.");
                // Focus goes to the first edit that failed; those after it have not been looked at
                // yet.
                edits[i]->setFocus();
                return;
            }
            values[i] = *value;
        }
        // Without a check, any three integers are accepted.
        if (m_check) {
            const std::string why = m_check(values[0], values[1], values[2]);
            if (!why.empty()) {
                ShowMessageBox(why);
                return;
            }
        }
        // Stored last, so cancelling after a refused OK still leaves the counts at -1.
        m_u = values[0], m_v = values[1], m_w = values[2];
    }
    QDialog::done(result);
}
