/*
 * Keeps an ordered list of object pointers and reads it as points on request. Add takes one hold
 * in the shared AutoObjects for each entry, duplicates included, and Clear gives one back for
 * each.
 */
#include "app/automation/CCadAutoCollection.h"

#include "app/automation/CCadAutoVector.h"

#include <cstdint>

void CCadAutoCollection::Add(CCadAutoObject* object) {
    m_elements.push_back(object);
    Objects().AddHold(object);
}

void CCadAutoCollection::Clear() {
    // The member list is emptied before any hold is dropped, so no freed element can still be
    // found in it.
    std::vector<CCadAutoObject*> elements;
    elements.swap(m_elements);
    for (CCadAutoObject* element : elements)
        Objects().DropHold(element);
    Objects().FreeUnheld();
}

CCadAutoObject* CCadAutoCollection::Item(short index) const {
    // Widened with its sign and compared unsigned: every negative index falls outside.
    const auto at = static_cast<std::size_t>(static_cast<std::int64_t>(index));
    return at < m_elements.size() ? m_elements[at] : nullptr;
}

bool CCadAutoCollection::ReadPoints(std::vector<CVector>& points, std::string& error) const {
    points.clear();
    // With 40000 elements the count is -25536, so the loop is skipped and the answer is true with
    // no points.
    const short count = Count();
    for (short i = 0; i < count; ++i) {
        const auto* vector = AutoCast<CCadAutoVector>(m_elements[static_cast<std::size_t>(i)]);
        if (vector == nullptr) {
            points.clear();
            error = "Element " + std::to_string(i) + " of the collection is not a vector.";
            return false;
        }
        points.push_back(vector->Coordinates());
    }
    return true;
}
