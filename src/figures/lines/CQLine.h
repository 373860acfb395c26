#pragma once
// The quick line: a line whose second point is constrained instead of taken
// where the pointer is. "qline": along the work plane's first or second axis;
// "qpline": parallel or perpendicular to the reference ray; "qtline": the
// same, with the length from the start to the reference ray's end. Stored,
// drawn and cloned as a line that carries the class name "CQLine".

#include <string>

#include "figures/lines/CLine.h"

class CQLine : public CLine {
public:
    // The line defaults, outline marked dirty, drag end and vector zero;
    // class name "CQLine".
    CQLine();
    ~CQLine() override;

    // 105. The line record; class name "CQLine" (the kind stays empty).
    bool Open(ByteReader& file) override;
    // 127. The input machine with the constrained second point.
    void InputPoint(const CVector& point) override;

    void SetKind(std::string kind) { m_kind = std::move(kind); }
    const std::string& GetKind() const { return m_kind; }
    // After a button-up: continues the polyline (false) when the segment
    // starts within 10 pixels (per axis) of its end, else starts a new one
    // (true). False at once when nothing was completed.
    bool CommitSegment();
    InputSnapshot SaveInput() const override;
    void RestoreInput(const InputSnapshot& snapshot) override;

private:
    // Sets the second end point from the input point p (see CQLine.cpp);
    // returns p, replaced by the reference ray's end for "qtline".
    CVector ConstrainSecondPoint(CVector p);

    CVector m_ownLastInput;
    std::string m_kind;
};
