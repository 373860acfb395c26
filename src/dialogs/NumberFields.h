#pragma once
// The number fields of the small dialogs: an edit with its control id as
// object name, read back as the dialog's data exchange does. A value that
// does not parse, or lies outside its range, keeps the dialog open with a
// message that names the field, and the focus goes to that edit.

#include <optional>
#include <string>

class QFormLayout;
class QLineEdit;

// A new edit holding the text, named by the id, added to the form under the label.
QLineEdit* AddNumberField(QFormLayout* form, int id, const char* label, const std::string& text);

// A whole number (optionally within min..max).
std::optional<int> ReadWholeField(QLineEdit* edit, const char* label, std::optional<int> min = std::nullopt,
                                  std::optional<int> max = std::nullopt);
// A finite number in single precision (optionally within min..max).
std::optional<float> ReadFloatField(QLineEdit* edit, const char* label, std::optional<double> min = std::nullopt,
                                    std::optional<double> max = std::nullopt);
// A finite number in double precision (optionally within min..max).
std::optional<double> ReadDoubleField(QLineEdit* edit, const char* label, std::optional<double> min = std::nullopt,
                                      std::optional<double> max = std::nullopt);
// The same, with the message as given (no field named).
std::optional<float> ReadSingle(const QLineEdit* edit);

class QDialog;
class QVBoxLayout;
// "OK" (kControlOk) and "Cancel" (kControlCancel) under the layout, wired to the dialog.
void AddOkCancelButtons(QDialog* dialog, QVBoxLayout* layout);
