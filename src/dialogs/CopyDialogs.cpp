/*
 * Builds the callbacks through which the copy commands ask for their numbers; each call runs a
 * fresh modal dialog and fills the caller's answer only after it was accepted.
 */
#include "dialogs/CopyDialogs.h"

#include "dialogs/CArrayAngle.h"
#include "dialogs/CNumCopy.h"
#include "dialogs/CRecArray.h"

// The callbacks keep the bare parent pointer, so the parent must still exist whenever one of them
// is called.
CopyDialogAskers MakeCopyDialogAskers(QWidget* parent) {
    CopyDialogAskers askers;
    askers.array = [parent](ArrayAnswer& answer) {
        CRecArray dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        answer = dialog.Answer();
        return true;
    };
    askers.angle = [parent](AngleAnswer& answer) {
        CArrayAngle dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        answer = dialog.Answer();
        return true;
    };
    askers.offset = [parent](float& distance) {
        CNumCopy dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        distance = dialog.Distance();
        return true;
    };
    return askers;
}
