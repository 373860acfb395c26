#pragma once
// The OK (id 1) and Cancel (id 2) buttons of the small dialogs, wired to
// accept and reject.

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* OkCancelButtons(QDialog* dialog);
