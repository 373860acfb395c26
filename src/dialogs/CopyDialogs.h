#pragma once
// The askers of the view's copy commands, showing the array, angle and
// offset dialogs over the parent.

#include "view/CopyAnswers.h"

class QWidget;

CopyDialogAskers MakeCopyDialogAskers(QWidget* parent);
