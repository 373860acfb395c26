#pragma once
// The OK (id 1) and Cancel (id 2) buttons of the program's small dialogs,
// wired to accept and reject.

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);
