#pragma once
// The utilities object: makes vectors and collections.

#include "app/automation/AutoObjects.h"

class CCadAutoUtils : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Utils;
    explicit CCadAutoUtils(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    // A new vector holding the default point, and a new empty collection.
    CCadAutoObject* Vector();
    CCadAutoObject* Collection();
};
