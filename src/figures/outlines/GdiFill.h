#pragma once
// Helpers shared by the GDI fills of figures (CFigureGdiFill.cpp,
// CFigureScanline.cpp), with the few process-wide values they keep for tests.

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CDC;

namespace gdi_fill {

// Saves the device context and makes its logical units device pixels
// (MM_TEXT, origins at 0, no world transform); the saved state comes back
// with the end of the scope, whatever happens in between.
class DeviceUnitsScope {
public:
    explicit DeviceUnitsScope(CDC& dc);
    ~DeviceUnitsScope();
    DeviceUnitsScope(const DeviceUnitsScope&) = delete;
    DeviceUnitsScope& operator=(const DeviceUnitsScope&) = delete;
    bool Ok() const { return m_level > 0; }

private:
    CDC& m_dc;
    int m_level;
};

// Saves the device context; restores it with the end of the scope.
class SavedStateScope {
public:
    explicit SavedStateScope(CDC& dc);
    ~SavedStateScope();
    SavedStateScope(const SavedStateScope&) = delete;
    SavedStateScope& operator=(const SavedStateScope&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

// The device pixels that can be drawn on, inside the context's surface and
// clip (right and bottom exclusive); empty when nothing is visible. Call it
// inside a DeviceUnitsScope.
CRect VisibleDeviceArea(const CDC& dc);

// The polygon fill mode of a fill rule (1 non-zero winding).
inline int PolyFillModeOf(std::uint32_t fillRule) {
    return fillRule == 1 ? WINDING : ALTERNATE;
}

// A 32-bit DIB section with rows from the top; counts the sections made.
bool MakeTopDownSection(CBitmap& bitmap, int width, int height);

// Scratch sections the GDI fills made so far (tests).
std::uint64_t SectionsMade();
// Makes the next scratch allocation of the scanline pre-pass fail (tests).
void FailNextScratchAllocation(bool fail);
bool TakeScratchFailure();

// Puts the values above back (tests).
void ResetState();

} // namespace gdi_fill
