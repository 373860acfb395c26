/*
 * Adds labelled edits to a form and reads them back as checked numbers. The three field readers
 * trim and parse the text, test the range, and on failure hand the edit to Refuse and return
 * nothing, which tells the caller to keep its dialog open. ReadSingle does the single precision
 * conversion for ReadFloatField and shows no message itself, so a direct caller has to report the
 * failure.
 */
#include "dialogs/NumberFields.h"

#include "dialogs/DialogButtons.h"
#include "platform/format.h"
#include "platform/message_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>
#include <cstdint>

namespace {
// The field's label without its colon, for the message.
std::string FieldName(const char* label) {
    // Colons and spaces are taken off the end in any order, so "Width : " becomes "Width"; those
    // inside the label stay.
    std::string name = label;
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    return name;
}

void Refuse(QLineEdit* edit, const char* label, const std::string& what) {
    // The message comes first, so that the focus is set after it closes and the bad text is
    // selected, ready to be typed over.
    ShowMessageBox(FieldName(label) + ": " + what);
    edit->setFocus();
    edit->selectAll();
}
} // namespace

QLineEdit* AddNumberField(QFormLayout* form, int id, const char* label, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(QString::number(id));
    form->addRow(label, edit);
    return edit;
}

std::optional<float> ReadSingle(const QLineEdit* edit) {
    const std::optional<double> value = ParseDouble(edit->text().trimmed().toStdString());
    // The limit lies just under the largest float, about 3.4028e38, so the cast below cannot
    // overflow.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 3.4e38) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<int> ReadWholeField(QLineEdit* edit, const char* label, std::optional<int> min, std::optional<int> max) {
    const std::optional<std::int64_t> parsed = ParseInt(edit->text().trimmed().toStdString());
    std::optional<int> value;
    // The range is tested in 64 bits before narrowing; 4294967297 cut to 32 bits would otherwise
    // pass as 1.
    if (parsed && *parsed >= INT32_MIN && *parsed <= INT32_MAX) value = static_cast<int>(*parsed);
    const bool inRange = value && (!min || *value >= *min) && (!max || *value <= *max);
    if (inRange) return value;
    // The message with the range needs both bounds, so a field with one bound or none gets the
    // general text.
    if (min && max)
        Refuse(edit, label, Format("Please enter an integer between %d and %d.", *min, *max));
    else
        Refuse(edit, label, "Please enter an integer.");
    return std::nullopt;
}

namespace {
template <typename T>
std::optional<T> CheckedField(QLineEdit* edit, const char* label, std::optional<T> value, std::optional<double> min,
                              std::optional<double> max) {
    const bool inRange = value && (!min || *value >= *min) && (!max || *value <= *max);
    if (inRange) return value;
    if (min && max)
        Refuse(edit, label, Format("Please enter a number between %g and %g.", *min, *max));
    else
        Refuse(edit, label, "Please enter a number.");
    return std::nullopt;
}
} // namespace

std::optional<double> ReadDoubleField(QLineEdit* edit, const char* label, std::optional<double> min,
                                      std::optional<double> max) {
    std::optional<double> value = ParseDouble(edit->text().trimmed().toStdString());
    // An infinity or NaN is treated like text that did not parse. Without bounds no later test
    // would stop it.
    if (value && !std::isfinite(*value)) value.reset();
    return CheckedField(edit, label, value, min, max);
}

std::optional<float> ReadFloatField(QLineEdit* edit, const char* label, std::optional<double> min,
                                    std::optional<double> max) {
    return CheckedField(edit, label, ReadSingle(edit), min, max);
}

void AddOkCancelButtons(QDialog* dialog, QVBoxLayout* layout) { layout->addWidget(OkCancelButtons(dialog)); }
