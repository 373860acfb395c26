#pragma once
// The drawing collection: the current drawing's figures as shape objects.

#include "app/automation/AutoObjects.h"

class CCadAutoDrawingCollection : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::DrawingCollection;
    explicit CCadAutoDrawingCollection(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    // The figure count as a 16-bit signed number (its low 16 bits).
    short Count() const;
    // A new shape on the figure at the index (counting from 0, the newest
    // last); no object for an index outside the list.
    CCadAutoObject* Item(short index);
};
