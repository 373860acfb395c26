#pragma once
// The edit object: selects, groups, closes and moves figures given as
// shapes. A change is one undo step and repaints nothing.

#include "app/automation/AutoObjects.h"

class CCadAutoEdit : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Edit;
    explicit CCadAutoEdit(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    AutoReply Select(CCadAutoObject* shape);
    AutoReply Group(CCadAutoObject* a, CCadAutoObject* b);
    // Exactly as Select: the node has no effect.
    AutoReply SelectNode(CCadAutoObject* shape, short node);
    AutoReply Close(CCadAutoObject* shape);
    AutoReply Move(CCadAutoObject* shape, CCadAutoObject* v);
    AutoReply MoveNode(CCadAutoObject* shape, short node, CCadAutoObject* v);
    AutoReply Chamfer(CCadAutoObject* a, float t1, CCadAutoObject* b, float t2, float d);
    AutoReply Fillet(CCadAutoObject* a, float t1, CCadAutoObject* b, float t2, float r);
    // Checks its arguments and trims nothing; answers true.
    AutoReply Trim(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* p);
};
