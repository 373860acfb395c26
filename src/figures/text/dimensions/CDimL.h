#pragma once
// The linear dimension with outer arrows: two extension lines, two
// arrowheads outside them pointing inwards, a 60-unit tail behind each and
// the value. The press and the release give the measured points; the build
// (Regenerate, once) makes the children; moves with the button held then
// slide the dimension line away from the measured points. Afterwards it is an
// ordinary block. Kinds: 0 "DimL" (vertical measure), 1 "DimLH" (horizontal),
// 2 "DimLV" (along the segment). The record (type code 10) is the kind and
// the block record.
//
// Children: 0 first extension line, 1 first arrow, 2 first tail, 3 second
// tail, 4 second arrow, 5 second extension line, 6 the value.

#include <memory>
#include <string>

#include "figures/blocks/CLibS.h"
#include "figures/text/dimensions/CDimParts.h"

class ByteReader;
class ByteWriter;
class CDC;

class CDimL : public CLibS {
public:
    CDimL();
    CDimL(const CDimL& other);
    CDimL& operator=(const CDimL&) = delete;
    ~CDimL() override;

    // Null, with the reader failed, for a damaged record or a kind outside 0 to 2.
    static std::unique_ptr<CFigure> FromStream(ByteReader& file, CDC* dc);

    // "DimL" 0, "DimLH" 1, "DimLV" 2; any other name leaves the kind.
    void SetKind(const std::string& name);
    int GetKind() const { return m_kind; }
    bool IsPending() const { return !m_regenerated; }
    CVector GetMeasured1() const { return m_measured1; }
    CVector GetMeasured2() const { return m_measured2; }

    // The one-shot build: false (nothing built) without both points.
    bool Regenerate(CDC* dc) override;
    CAABB CalcBoundingBox() override;
    void OnCreateButtonDown(const CVector& point) override;
    void OnCreateButtonUp(const CVector& point) override;
    // Before the build the input line's band; after it the placing slide.
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    void Save(ByteWriter& file) override;
    // The block's: a plain CLibS.
    std::unique_ptr<CFigure> Clone() const override;
    std::unique_ptr<CFigure> CloneForUndo() const override;
    bool IsComposite() override { return true; }

private:
    CLine m_inputLine;
    CLine m_extLine1;
    CLine m_extLine2;
    CLine m_tail1;
    CLine m_tail2;
    CDimArrow m_arrow1;
    CDimArrow m_arrow2;
    CDimText m_valueText;
    int m_kind = -1;
    CVector m_measured1;
    CVector m_measured2;
    bool m_regenerated = false;
    bool m_pressed = false;
    bool m_released = false;
    CVector m_dimDirection;
    CVector m_lastCursor;
};
