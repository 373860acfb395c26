#pragma once
// "Font": the face, size, style, effects and colour of text, started from a
// character format. The controls carry their ids as object names: the face
// 1136 (an editable list of the installed families), the size in points 1138,
// bold 1137, italic 1140, strike-out 1040, underline 1041, the colour 1139
// ("#rrggbb"), OK 1 and Cancel 2.

#include <QDialog>

#include "platform/gdi/gdi_types.h"
#include "platform/rich_text.h"

class QCheckBox;
class QLineEdit;

class CFontDlg : public QDialog {
public:
    // Without a format (no mask) the dialog shows "Arial", 12 points, black.
    explicit CFontDlg(const CharFormat& start, QWidget* parent = nullptr);

    // The choice as a format whose mask names everything the dialog shows
    // (a size that is no positive number keeps the start's), its font and
    // its colour.
    CharFormat GetCharFormat() const;
    LOGFONT GetCurrentFont() const;
    COLORREF GetColor() const;

private:
    CharFormat m_start;
    QLineEdit* m_face = nullptr;
    QLineEdit* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_strike = nullptr;
    QCheckBox* m_underline = nullptr;
    QLineEdit* m_colour = nullptr;
};
