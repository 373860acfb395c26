#pragma once
// The icon of a command's menu item and toolbar button: drawn by
// PaintCommandIcon at whatever size and pixel ratio Qt asks, in the state's
// colour of the current theme (idle, hot, checked, disabled), so a theme
// switch shows at the next paint. Ids without a drawing show two letters of
// their name.

#include "platform/gdi/gdi_types.h"

class QIcon;
class QPainter;
class QRectF;

QIcon CommandIcon(unsigned id);

// The colours of the states, as the bars use them.
enum class IconState { Normal, Hot, Checked, Disabled };
COLORREF IconStateColour(IconState state);
// Paints the icon (or the letters) of the id into the square in a state; the
// pen scale follows the square (1 at 20 pixels).
void PaintCommandIconInState(QPainter& painter, unsigned id, const QRectF& square, IconState state);
