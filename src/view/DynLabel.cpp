// The floating label beside the cursor.

#include "view/DynLabel.h"

#include <QFontMetrics>

CDynLabel::CDynLabel(QWidget* owner) : QLabel(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("DynLabel");
    // Dark slate with near-white text, the text centred on one line.
    setStyleSheet(
        "QLabel { background: rgb(31, 41, 55); color: rgb(243, 244, 246); border: none; padding: 0; }");
    setAlignment(Qt::AlignCenter);
}

void CDynLabel::ShowAt(const std::string& text, QPoint global) {
    const QString shown = QString::fromStdString(text);
    setText(shown);
    // Half the text's height of room on either side and below: w + 2 (h / 2)
    // by h + h / 2, the halves rounded toward zero.
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(shown), h = metrics.height();
    setFixedSize(w + 2 * (h / 2), h + h / 2);
    move(global);
    if (!isVisible()) show();
}
