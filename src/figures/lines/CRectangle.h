#pragma once
// The rectangle: a closed four-sided line through two opposite corners, its
// sides along the work plane's first and second axes (a plane rectangle,
// kind 1), or the selection frame dragged on the screen (a screen rectangle,
// kind 0, which only its rubber band tells apart). Its record is the kind
// (int32) followed by the line record.

#include <array>

#include "figures/lines/CLine.h"

class CDC;

class CRectangle : public CLine {
public:
    // The line defaults; record kind word 0, fill colour 0, not filled; kind
    // 1; class name "CRectangle".
    CRectangle();
    // The corners as the last input points, then RebuildOutline.
    CRectangle(const CVector& p1, const CVector& p2);
    // The line copy, then the kind and the band corners.
    CRectangle(const CRectangle& other);
    CRectangle& operator=(const CRectangle& other);
    ~CRectangle() override;

    // 13. A new rectangle copying the figure part (kind and band corners keep
    // their defaults).
    std::unique_ptr<CFigure> Clone() const override;
    // 68. Ignored.
    void SetTag(std::string tag) override;
    // 89. The XOR band of the rectangle (filled: inside a path, so the brush
    // fills it); with mode not 0 the band last drawn is erased first. The mix
    // mode, pen and brush come back as they were. True.
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    // 103. Skips the 4-byte kind (the kind stays), then the older figure record.
    bool OpenLegacy(ByteReader& file) override;
    // 105. The kind, then the line record; class name "CRectangle". A damaged
    // record fails, the kind unchanged.
    bool Open(ByteReader& file) override;
    // 106. The kind, then the line record.
    void Save(ByteWriter& file) override;
    // 119. Both outline lists become the screen-aligned rectangle between the
    // first and second end points (no refresh, the mesh untouched).
    void AppendEndPoints() override;
    // 127. The two-step machine: a button-down takes the first corner, a
    // button-up the second, which marks the outline dirty.
    void InputPoint(const CVector& point) override;

    // Sets the redraw mark, clears the selected mark, then InputPoint.
    void InputPointPreview(bool redraw, const CVector& point);
    // 0 makes a plane rectangle (kind 1), 1 a screen rectangle (kind 0);
    // other values change nothing.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    // Replaces the input points by the two corners and rebuilds the outline.
    void SetCorners(const CVector& a, const CVector& b);
    // The outline and mesh through the last two input corners along the work
    // plane's U and V; false at once unless a corner was completed since.
    bool RebuildOutline();
    // Grid lines across the rectangle at the spacing, both ways from its
    // middle lines, with the context's pen. Nothing for a spacing that is not
    // finite and above 0, or for more than a million lines a side.
    void DrawGrid(CDC* dc, float spacing);

private:
    int m_kind = 1;
    std::array<CVector, 4> m_bandCorners;
};
