#pragma once
// The collection: an ordered list of objects (the point lists of splines
// and polylines). Each element is held, so it lives while the list holds it.

#include "app/automation/AutoObjects.h"
#include "geometry/CVector.h"

#include <vector>

class CCadAutoCollection : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Collection;
    explicit CCadAutoCollection(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    // The element count as a 16-bit signed number (its low 16 bits).
    short Count() const { return static_cast<short>(static_cast<std::uint16_t>(m_elements.size())); }
    // Appends the object (null too), with no kind check.
    void Add(CCadAutoObject* object);
    void Clear();
    // The element at the index, or null outside the list.
    CCadAutoObject* Item(short index) const;
    const std::vector<CCadAutoObject*>& Elements() const { return m_elements; }

    // The point list: Count elements (none when Count is 0 or less), each a
    // vector read by coordinates. False, with the error in error, when one
    // is not a vector.
    bool ReadPoints(std::vector<CVector>& points, std::string& error) const;

private:
    std::vector<CCadAutoObject*> m_elements;
};
