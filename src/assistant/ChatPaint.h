#pragma once
// The small drawing helpers the assistant bar and its chat view share.

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"
#include "ui/UiPaint.h"

#include <string>

class QPainter;
class QWidget;

// The error tint: light red in the dark theme, dark red in the light one.
COLORREF ErrorColour();
// An antialiased rounded rectangle filled with fill, outlined when border is
// not -1 (colours as COLORREFs).
void FillRoundRect(QPainter& painter, const CRect& rect, int radius, COLORREF fill, long border = -1,
                   double borderWidth = 1.0);
// Puts the text on the clipboard (nothing without one).
void CopyTextToClipboard(QWidget* owner, const std::wstring& text);
