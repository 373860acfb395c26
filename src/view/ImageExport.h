#pragma once
// The size of a PNG or JPEG export of a drawing: the page at 96 or 150 dpi
// when the page is shown, else the drawing's extent at 1600 pixels on its
// longer side.

class CDraw;

// Whole pixels at 96 dpi: mm x 96 / 25.4 within 0.02 of a whole number.
bool IsWholePixelsAt96(double millimetres);
// False when either side would be 0 or above 20000 pixels.
bool ImageExportSize(CDraw* drawing, int& width, int& height, int& dpi);
