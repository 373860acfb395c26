#include "app/automation/CCadAutoEdit.h"

#include "app/automation/CCAdAutoShape.h"
#include "app/automation/CCadAutoVector.h"
#include "drawing/CDraw.h"

#include <initializer_list>
#include <string>

namespace {
// What a member's arguments hold once they passed the kind check.
struct Checked {
    CDraw* drawing = nullptr;
    CFigure* figures[2] = {nullptr, nullptr};
    CVector point;
};

// The kind check: each shape argument a shape whose figure (if it has one)
// the current drawing still lists, the vector (if any) a vector; every
// argument is looked at, then one message. The vector is read by record.
AutoReply Check(AutoObjects& objects, std::initializer_list<CCadAutoObject*> shapes, CCadAutoObject* vector,
                bool wantsVector, const char* message, Checked& out) {
    out.drawing = objects.Drawing();
    bool ok = true;
    std::size_t i = 0;
    for (CCadAutoObject* object : shapes) {
        const auto* shape = AutoCast<CCAdAutoShape>(object);
        bool gone = false;
        CFigure* figure = shape != nullptr ? shape->Figure(out.drawing, &gone) : nullptr;
        ok = shape != nullptr && !gone && ok;
        if (i < 2) out.figures[i] = figure;
        ++i;
    }
    if (wantsVector) {
        const auto* v = AutoCast<CCadAutoVector>(vector);
        ok = v != nullptr && ok;
        if (v != nullptr) out.point = v->Record();
    }
    if (!ok) return AutoReply::Message(message);
    if (out.drawing == nullptr) return AutoReply::Error(kNoDrawing);
    return AutoReply::Done();
}
} // namespace

AutoReply CCadAutoEdit::Select(CCadAutoObject* shape) {
    Checked in;
    if (AutoReply reply = Check(Objects(), {shape}, nullptr, false, kNotAShape, in); !reply.Ok())
        return reply;
    if (in.figures[0] != nullptr) in.drawing->SelectFigure(in.figures[0], nullptr, false);
    return AutoReply::Done();
}

AutoReply CCadAutoEdit::Group(CCadAutoObject* a, CCadAutoObject* b) {
    Checked in;
    if (AutoReply reply = Check(Objects(), {a, b}, nullptr, false, kBadParameters, in); !reply.Ok())
        return reply;
    // The shapes serve the check only: the whole drawing becomes one block.
    in.drawing->GroupAllFigures();
    return AutoReply::Done();
}

AutoReply CCadAutoEdit::SelectNode(CCadAutoObject* shape, short /*node*/) {
    return Select(shape);
}

AutoReply CCadAutoEdit::Close(CCadAutoObject* shape) {
    Checked in;
    if (AutoReply reply = Check(Objects(), {shape}, nullptr, false, kBadMove, in); !reply.Ok()) return reply;
    if (in.figures[0] != nullptr) {
        in.drawing->EndMove();
        in.drawing->CloseShape(in.figures[0]);
    }
    return AutoReply::Done();
}

AutoReply CCadAutoEdit::Move(CCadAutoObject* shape, CCadAutoObject* v) {
    Checked in;
    if (AutoReply reply = Check(Objects(), {shape}, v, true, kBadMove, in); !reply.Ok()) return reply;
    CDraw& drawing = *in.drawing;
    // Without a figure the selection moves; either way one undo step.
    std::vector<CFigure*> moved =
        in.figures[0] != nullptr ? std::vector<CFigure*>{in.figures[0]} : drawing.ListedSelection();
    drawing.EndMove();
    drawing.PushMementosOf(moved);
    drawing.MoveSelectionBy(in.figures[0], in.point);
    drawing.EndMementoRecording();
    return AutoReply::Done();
}

AutoReply CCadAutoEdit::MoveNode(CCadAutoObject* shape, short node, CCadAutoObject* v) {
    Checked in;
    if (AutoReply reply = Check(Objects(), {shape}, v, true, kBadMove, in); !reply.Ok()) return reply;
    CDraw& drawing = *in.drawing;
    CFigure* target = in.figures[0] != nullptr ? in.figures[0] : drawing.GetFirstSelected();
    drawing.EndMove();
    if (target != nullptr) drawing.PushMementosOf({target});
    drawing.MoveNodeBy(in.figures[0], node, in.point);
    drawing.EndMementoRecording();
    return AutoReply::Done();
}

namespace {
// The two lines joined at their parameters by the drawing's fillet or
// chamfer; the drawing's own message (shown already) is the call's error.
AutoReply JoinLines(AutoObjects& objects, bool fillet, CCadAutoObject* a, float t1, CCadAutoObject* b, float t2,
                    float value) {
    Checked in;
    if (AutoReply reply = Check(objects, {a, b}, nullptr, false, kBadParameters, in); !reply.Ok())
        return reply;
    // A shape without a figure: nothing to join.
    if (in.figures[0] == nullptr || in.figures[1] == nullptr) return AutoReply::Done();
    CDraw& drawing = *in.drawing;
    const std::string shown = fillet ? drawing.Fillet(in.figures[0], t1, in.figures[1], t2, value)
                                     : drawing.Chamfer(in.figures[0], t1, in.figures[1], t2, value);
    if (!shown.empty()) return AutoReply::Error(shown);
    return AutoReply::Done();
}
} // namespace

AutoReply CCadAutoEdit::Chamfer(CCadAutoObject* a, float t1, CCadAutoObject* b, float t2, float d) {
    return JoinLines(Objects(), false, a, t1, b, t2, d);
}

AutoReply CCadAutoEdit::Fillet(CCadAutoObject* a, float t1, CCadAutoObject* b, float t2, float r) {
    return JoinLines(Objects(), true, a, t1, b, t2, r);
}

AutoReply CCadAutoEdit::Trim(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* p) {
    // The figure of a is cut by the figure of b at the point, as the Trim
    // tool cuts a clicked figure by a selected one; the answer says whether
    // it was cut.
    Checked in;
    if (AutoReply reply = Check(Objects(), {a, b}, p, true, kBadParameters, in); !reply.Ok()) return reply;
    if (in.figures[0] == nullptr || in.figures[1] == nullptr) return AutoReply::With(AutoValue::Bool(false));
    in.point.w = 1.0;
    return AutoReply::With(AutoValue::Bool(in.drawing->TrimFigure(in.figures[0], {in.figures[1]}, in.point)));
}
