// The floating label beside the cursor.

#include "view/DynLabel.h"

CDynLabel::CDynLabel(QWidget* owner) : QLabel(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("DynLabel");
    setStyleSheet("QLabel { background: #FFFFE1; color: black; border: 1px solid #767676; padding: 1px 3px; }");
}

void CDynLabel::ShowAt(const std::string& text, QPoint global) {
    setText(QString::fromStdString(text));
    adjustSize();
    move(global);
    if (!isVisible()) show();
}
