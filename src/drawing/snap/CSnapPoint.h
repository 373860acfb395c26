#pragma once
// The point snaps of the snap engine: each pulls a point onto one kind of
// place (an end point, midpoint, intersection, nearest point or centre of a
// figure near it, or the nearest node of the snap grid) and shows what it
// found with an XOR marker on the view's device context, so that drawing the
// marker again at the same place erases it.

#include <cstdint>
#include <string>

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"

class CDC;
class CSnap;

class CSnapPoint {
public:
    explicit CSnapPoint(COLORREF markerColour) : colour(markerColour) {}
    virtual ~CSnapPoint() = default;
    CSnapPoint(const CSnapPoint&) = delete;
    CSnapPoint& operator=(const CSnapPoint&) = delete;

    // Finds the point; on success replaces the point (and, for end points,
    // midpoints and nearest points, writes the outline's direction there).
    virtual bool Find(CVector& point, CVector& direction, CDC* dc) = 0;
    // The square-marker step of mouse moves: holds while the pointer stays
    // within 20 screen units of a shown marker, else finds, erases the old
    // square and draws the new one. A null context draws nothing and leaves
    // the shown flag and the last position alone; the point still snaps.
    void Track(CVector& point, CDC* dc);
    bool IsFound() const { return found; }
    // Binds the snap to its engine and clears the found flag; the marker on
    // screen and its position stay, so the next step still erases it. The
    // spacing is not used.
    void Bind(CSnap* engine, CVector spacing);
    // A repaint wiped the marker: it is no longer on screen.
    void ForgetMark() { shown = false; }

    COLORREF colour;
    CSnap* owner = nullptr;
    bool shown = false;
    bool found = false;
    CVector lastPos{0, 0, 0, 1};
};

// A figure snap: asks its engine with its kind ("end", "mid", "inter", "near"
// or "center").
class CSnapFigureP : public CSnapPoint {
public:
    CSnapFigureP(COLORREF markerColour, const char* kind) : CSnapPoint(markerColour), m_kind(kind) {}
    bool Find(CVector& point, CVector& direction, CDC* dc) override;

private:
    const char* m_kind;
};

class CSnapEndP : public CSnapFigureP {
public:
    CSnapEndP() : CSnapFigureP(0x80FF, "end") {}
};
class CSnapMidP : public CSnapFigureP {
public:
    CSnapMidP() : CSnapFigureP(0xDB702A, "mid") {}
};
class CSnapIntP : public CSnapFigureP {
public:
    CSnapIntP() : CSnapFigureP(0xDB702A, "inter") {}
};
class CSnapNearP : public CSnapFigureP {
public:
    CSnapNearP() : CSnapFigureP(0xFF, "near") {}
};
class CSnapCentP : public CSnapFigureP {
public:
    CSnapCentP() : CSnapFigureP(0xDB702A, "center") {}
};

// The grid snap: rounds to the nodes (originX + i stepX, originY + j stepY)
// and shows a thick cross.
class CSnapGridP : public CSnapPoint {
public:
    CSnapGridP() : CSnapPoint(0xDB702A) {}
    // Rounds x and y to the nearest grid line each (half a step rounds toward
    // the origin's side); z and w stay. Always true.
    bool Find(CVector& point, CVector& direction, CDC* dc) override;
    // The cross-marker step: holds while the pointer stays within a third of
    // the X step (drawing units) of a shown cross, else rounds and moves the
    // cross. A null context draws nothing, as for the square marker.
    void Track(CVector& point, CDC* dc);
    // Binds to the engine with the grid's origin and steps.
    void Bind(CSnap* engine, CVector base, CVector spacing);

    float originX = 0.0f;
    float originY = 0.0f;
    float stepX = 0.0f;
    float stepY = 0.0f;
};

// Selects R2_NOTXORPEN, a pen and (for a brush colour) a solid brush on the
// context for the scope's life, then puts the previous ones back.
class SnapXorScope {
public:
    SnapXorScope(CDC& dc, std::uint32_t penStyle, int penWidth, COLORREF penColour, const COLORREF* brushColour);
    ~SnapXorScope();
    SnapXorScope(const SnapXorScope&) = delete;
    SnapXorScope& operator=(const SnapXorScope&) = delete;

private:
    CDC& m_dc;
    int m_oldRop;
    CPen m_oldPen;
    CBrush m_oldBrush;
    bool m_brush;
};

// Draws or erases (XOR) the marker square of the point snaps and the engine's
// on-object marker around the screen point of a world point.
void DrawSnapSquare(CDC& dc, const CVector& at);
