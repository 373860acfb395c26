#pragma once
// PNG and JPEG export of a drawing: the size of the picture (the page at 96
// or 150 dpi when the page is shown, else the drawing's extent at 1600 pixels
// on its longer side), the job settings the page renderer takes, and the
// export itself.

#include <string>

#include "platform/screen_types.h"

class CCadView;
class CDraw;
struct PrintJobSettings;

// Whole pixels at 96 dpi: mm x 96 / 25.4 within 0.02 of a whole number.
bool IsWholePixelsAt96(double millimetres);
// False when either side would be 0 or above 20000 pixels.
bool ImageExportSize(CDraw* drawing, int& width, int& height, int& dpi);
// The job settings of a print or export of the drawing at the scale: the
// stored page set-up's; the current view of the print in progress as the
// printed area when "The current view" is chosen and that area is valid;
// with the page shown, the page's printable part (which wins).
PrintJobSettings MakePrintOptions(CDraw* drawing, double scale);
// The current view of a print: the view's client rectangle in logical
// units, valid when at least 1 unit wide and high; kept until the next.
void SetPrintArea(const CRect& area);
bool GetPrintArea(CRect& area);
// Tests: no current view.
void ResetPrintArea();
// Draws the drawing on a white picture of ImageExportSize and writes it, PNG
// or JPEG, with its dpi, whole or not at all. The view, when given, prepares
// the device context; otherwise it gets the view's default mapping. False
// with the sentence in error: "The image would be too big.", "Not enough
// memory for the image.", "There is nothing to draw." or "The image could
// not be written.".
bool ExportImage(CDraw* drawing, const std::string& path, bool jpeg, double scale, std::string& error,
                 CCadView* view = nullptr);
