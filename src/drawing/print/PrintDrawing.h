#pragma once
// Draws the drawing as one page of a print job (or into the bitmap of an
// image export): the view units every figure draws in are mapped onto the
// page with the device context's world transform, hidden layers stay
// hidden, and a colour mode converts the colours for the length of the call.

#include "drawing/print/PageTiling.h"

#include "geometry/CTVector.h"

class CDC;
class CDraw;

// The map from drawing millimetres to view units: the view position of the
// drawing origin and the view offsets of one millimetre along x and y.
struct ViewAffine {
    double originX = 0, originY = 0;
    double xAxisX = 1, xAxisY = 0;
    double yAxisX = 0, yAxisY = 1;

    void ToView(double x, double y, double& outX, double& outY) const;
    // The inverse; (0, 0) for a singular map.
    void ToDrawing(double a, double b, double& outX, double& outY) const;
    // The box of a rectangle given in the other map's view units, in these.
    CRect MapRect(const ViewAffine& other, const CRect& rect) const;
};
// The current view transform's map.
ViewAffine GetViewAffine();

// Zooms the view transform in for the length of a print, so that figures
// draw with finer view units; the destructor puts the view back when Pop
// was not called.
class PrintZoomScope {
public:
    PrintZoomScope() = default;
    ~PrintZoomScope() { Pop(); }
    PrintZoomScope(const PrintZoomScope&) = delete;
    PrintZoomScope& operator=(const PrintZoomScope&) = delete;

    void Push(double factor);
    void Pop();
    bool Active() const { return m_active; }

private:
    CTVector m_view;
    bool m_active = false;
};

// Draws one page on the device context, which carries the view's mapping
// already. metrics, when given, stand for the device's own measurement;
// placement, when given, receives where the page went. False, drawing
// nothing, without a device context, a drawing, figures, a view scale or a
// placement. The figures' colours and layers and the device context's state
// are as before when it returns.
bool PrintDrawing(CDC* dc, CDraw* drawing, const PrintJobSettings& settings, PrintPlacement* placement,
                  const DeviceMetrics* metrics);
