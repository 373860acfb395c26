/*
 * Looks up the current drawing afresh on each call and presents its figures by index, each wrapped
 * in a newly made shape.
 */
#include "app/automation/CCadAutoDrawingCollection.h"

#include "app/automation/CCAdAutoShape.h"
#include "drawing/CDraw.h"

#include <cstdint>

short CCadAutoDrawingCollection::Count() const {
    CDraw* drawing = Objects().Drawing();
    const int count = drawing != nullptr ? drawing->GetFigureCount() : 0;
    return static_cast<short>(static_cast<std::uint16_t>(static_cast<unsigned>(count)));
}

CCadAutoObject* CCadAutoDrawingCollection::Item(short index) {
    CDraw* drawing = Objects().Drawing();
    // The index is compared with the full count, so 32767 is still valid among 40000 figures.
    if (drawing == nullptr || index < 0 || index >= drawing->GetFigureCount()) return nullptr;
    auto* shape = Objects().Make<CCAdAutoShape>();
    shape->SetFigure(drawing->GetFigure(index));
    return shape;
}
