#pragma once
// The two small figures every dimension embeds: the value label CDimText (a
// text whose content is a formatted measurement) and the arrowhead CDimArrow
// (a closed triangle). Both keep their base class's name, record and clone:
// a copy of either is a plain text or line.

#include <string>

#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"

class CDC;

class CDimText : public CTextCad {
public:
    CDimText() = default;
    ~CDimText() override;
    // The value formatted by its kind (FormatDimensionValue) and set up as a
    // label at the point; without a device context only the text is set.
    void SetValue(const std::string& valueKind, CDC* dc, CVector at, float value);
};

class CDimArrow : public CLine {
public:
    CDimArrow() = default;
    ~CDimArrow() override;
    // The triangle 30 screen units long with a 10-unit base, at the view
    // scale of the moment, tip at the origin pointing along +x: parameters
    // 0 and 2 the base corners, 1 the tip, 3 the first corner again (2.5 is
    // the middle of the base).
    void BuildShape();
    // Shapes the arrow (BuildShape) and puts its point at ownParam (1 the
    // tip, 2.5 the middle of the base) on the point, its axis from the base
    // to the tip along the direction (from the tip to the base when
    // reversed). Nothing when skip is set or the direction has no length.
    void Place(bool skip, CVector at, CVector direction, float ownParam, bool reversed);
    // The points Place gives the arrow (empty for a direction without length).
    static std::vector<CVector> ShapeAt(CVector at, CVector direction, float ownParam, bool reversed);
    // The world length of a number of screen units at the present view.
    static double ScreenLength(int units);
};
