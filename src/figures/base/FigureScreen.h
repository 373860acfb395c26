#pragma once
// Small screen helpers of the figures' picking and overlay code.

#include <cmath>

#include "geometry/CVector.h"
#include "platform/gdi/CDC.h"

// The work-plane length of the difference of the two points' integer pixels:
// the pixel distance of the snap and hover tests.
inline double PixelDistance(CVector a, CVector b) {
    a.WorldToScreenInPlace();
    b.WorldToScreenInPlace();
    return CVector::Length(CVector::Sub(a, b), false);
}

// A drawing point in the context's device pixels: its screen point, then LPtoDP.
inline CPoint DevicePoint(const CDC& dc, const CVector& point) {
    CPoint p = point.ToScreenPoint();
    dc.LPtoDP(&p);
    return p;
}

// Switches a context to device pixels (MM_TEXT, both origins at 0) for its
// lifetime, then puts back the mapping mode, its extents and both origins.
class DevicePixelScope {
public:
    explicit DevicePixelScope(CDC& dc)
        : m_dc(dc), m_windowExt(dc.GetWindowExt()), m_viewportExt(dc.GetViewportExt()),
          m_mapMode(dc.SetMapMode(MM_TEXT)), m_viewportOrg(dc.SetViewportOrg(0, 0)),
          m_windowOrg(dc.SetWindowOrg(0, 0)) {}
    ~DevicePixelScope() {
        m_dc.SetWindowOrg(m_windowOrg);
        m_dc.SetViewportOrg(m_viewportOrg);
        if (m_mapMode == 0) return;
        m_dc.SetMapMode(m_mapMode);
        // Setting a mode resets the extents; the scalable modes keep the caller's.
        m_dc.SetWindowExt(m_windowExt.cx, m_windowExt.cy);
        m_dc.SetViewportExt(m_viewportExt.cx, m_viewportExt.cy);
    }
    DevicePixelScope(const DevicePixelScope&) = delete;
    DevicePixelScope& operator=(const DevicePixelScope&) = delete;

private:
    CDC& m_dc;
    CSize m_windowExt;
    CSize m_viewportExt;
    int m_mapMode;
    CPoint m_viewportOrg;
    CPoint m_windowOrg;
};
