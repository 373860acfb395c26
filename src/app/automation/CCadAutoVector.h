#pragma once
// The vector object: a point that clients fill and hand to the drawing,
// edit and camera members. It holds one whole point record; x, y and z pass
// through single precision as the members' R4 numbers do.

#include "app/automation/AutoObjects.h"
#include "geometry/CVector.h"

class CCadAutoVector : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Vector;
    // The default point (z is the near plane's while the view is in perspective).
    explicit CCadAutoVector(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    float X() const { return static_cast<float>(m_point.x); }
    float Y() const { return static_cast<float>(m_point.y); }
    float Z() const { return static_cast<float>(m_point.z); }
    void SetX(float x) { m_point.x = x; }
    void SetY(float y) { m_point.y = y; }
    void SetZ(float z) { m_point.z = z; }
    // x, y and z widened, w 1.
    void Init(float x, float y, float z) { m_point.Set(x, y, z, 1); }

    // The point by record: every double as stored.
    const CVector& Record() const { return m_point; }
    // The point by coordinates: x, y and z through single precision, w 1.
    CVector Coordinates() const { return CVector(X(), Y(), Z(), 1); }

private:
    CVector m_point;
};
