#pragma once
// A small floating label beside the cursor: a frameless tool window that
// takes neither the focus nor mouse input, so the view under it keeps both.

#include <QLabel>
#include <string>

class CDynLabel : public QLabel {
public:
    explicit CDynLabel(QWidget* owner);
    // The text at the global point, shown.
    void ShowAt(const std::string& text, QPoint global);
};
