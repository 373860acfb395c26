#pragma once
// Where a drawing lands on printed pages: the settings of one print or export
// job, the device it goes to, and the placement of the drawing (or a chosen
// area of it) on one page or over a grid of overlapping pages.
//
// Two kinds of coordinates meet here: view units, the integer logical
// coordinates the current view transform gives a drawing point (every figure
// draws itself in them), and device pixels of the target, measured from the
// top-left corner of its printable area, y down.

#include "platform/gdi/gdi_types.h"

class CDC;
class CDraw;
struct PrintSettings;

// The settings of one print or image-export job.
struct PrintJobSettings {
    bool fit = true;            // fit into the region inside the margins; the scale is computed
    double scale = 0.1;         // paper mm per drawing mm; 0 or less behaves like fit
    double defaultMargin = 10.0;
    double margins[4] = {-1, -1, -1, -1}; // left, top, right, bottom (mm); negative: the default margin
    bool centre = true;
    int colourMode = 0;         // 0 as drawn, 1 greyscale, 2 black lines and text with grey fills
    bool severalPages = false;  // spread a large drawing over a grid of pages
    double overlap = 10.0;      // mm between neighbouring pages; 0 or less: none
    int pageIndex = 0;          // the page to produce on a tiled job
    bool useArea = false;       // print the area below instead of the drawing's extent
    CRect area;                 // view units

    // The stored margin when it is 0 or more, else the default margin.
    double Margin(int index) const;
};

// The target device: resolution, the paper, and the printable area on it,
// all in device pixels.
struct DeviceMetrics {
    int dpiX = 96;
    int dpiY = 96;
    CSize paper;
    CPoint printableOffset;
    CSize printable;
};

// Where the drawing lands on one page.
struct PrintPlacement {
    CRect area;            // what is printed, view units, with its edge room
    CRect target;          // the device rectangle the area maps onto; beyond the page when tiled
    double scale = 0;      // paper mm per drawing mm used
    bool overflow = false; // one page only, and the drawing is larger than the region
    int dpiX = 0;
    int dpiY = 0;
    double paperWidth = 0; // mm
    double paperHeight = 0;
    int columns = 1;
    int rows = 1;
    int column = 0;
    int row = 0;
    CRect printable;       // the region inside the margins, device pixels
    double overlapX = 0;   // device pixels; 0 when not tiled
    double overlapY = 0;
    // The grid the drawing would need without the cap of 50 x 50 pages.
    double neededColumns = 1;
    double neededRows = 1;

    int PageCount() const { return columns * rows; }
};

// The job settings from the drawing's stored page set-up, the scale taken
// as unit factor x paper / drawing.
PrintJobSettings MakePrintSettings(const PrintSettings& stored, double unitFactor);
// View units per drawing millimetre under the current view transform.
double ViewUnitsPerMm();
// The automatic orientation: true (landscape) when the drawing's extent is
// wider than tall and its page frame is not shown.
bool IsDrawingWide(CDraw* drawing);
// The device's resolution, paper and printable area; a device without a
// physical page (a screen or a bitmap) is a page of its printable size.
DeviceMetrics MeasureDevice(const CDC* dc);
// Places the area (view units) on the page of the settings' page index. The
// device context only measures the device, and only when metrics is null.
// False when the area is empty in both directions.
bool ComputePageTiling(const CDC* dc, CRect area, double unitsPerMm, const PrintJobSettings& settings,
                       PrintPlacement& placement, const DeviceMetrics* metrics);
// The pages a job takes: at least 1. grid, when given, receives the
// placement of the first page (its needed columns and rows among it).
int GetPrintPageCount(const CDC* dc, CDraw* drawing, const PrintJobSettings& settings,
                      const DeviceMetrics* metrics, PrintPlacement* grid = nullptr);
