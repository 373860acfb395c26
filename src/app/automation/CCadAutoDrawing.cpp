/*
 * Turns automation calls into figures on the current drawing. The kind of the arguments is checked
 * first and gives a message reply; a missing drawing is noticed after that and gives an error
 * reply. Most adding methods pass their step to WithDrawing as a lambda, while splines and
 * polylines share AddFromPoints, which takes its points from a collection object. Nothing is
 * created until the checks have passed.
 */
#include "app/automation/CCadAutoDrawing.h"

#include "app/automation/CCadAutoCollection.h"
#include "app/automation/CCadAutoDrawingCollection.h"
#include "app/automation/CCadAutoVector.h"
#include "drawing/CDraw.h"

#include <functional>
#include <initializer_list>

namespace {
// The kind check of vector arguments: every one is looked at, one message.
bool AllVectors(std::initializer_list<CCadAutoObject*> objects) {
    // The cast stands to the left of the && below, so an earlier failure does not short-circuit
    // the casts that follow.
    bool ok = true;
    for (CCadAutoObject* object : objects)
        ok = AutoCast<CCadAutoVector>(object) != nullptr && ok;
    return ok;
}

// The cast result is used without a test, so the object must have passed AllVectors. The
// coordinates go through single precision (0.1 becomes about 0.1000000015) and w is 1.
CVector ByCoordinates(CCadAutoObject* object) {
    return AutoCast<CCadAutoVector>(object)->Coordinates();
}
// Needs the same earlier check, but hands on the stored doubles and the stored w; the circles
// given by a centre or by two points use this form.
CVector ByRecord(CCadAutoObject* object) {
    return AutoCast<CCadAutoVector>(object)->Record();
}
} // namespace

CCadAutoDrawing::CCadAutoDrawing(AutoObjects& objects)
    : CCadAutoObject(objects, kKind), m_collection(std::make_unique<CCadAutoDrawingCollection>(objects)) {}

CCadAutoDrawing::~CCadAutoDrawing() = default;

// The step runs before this returns, so the lambdas can capture the caller's arguments by
// reference. Done tells that the step ran, not that a figure came of it.
AutoReply CCadAutoDrawing::WithDrawing(const std::function<void(CDraw&)>& add) {
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    add(*drawing);
    return AutoReply::Done();
}

AutoReply CCadAutoDrawing::AddLine(float x1, float y1, float x2, float y2) {
    return WithDrawing([&](CDraw& drawing) { drawing.CreateLine(x1, y1, x2, y2); });
}

AutoReply CCadAutoDrawing::AddRectangle(float x1, float y1, float x2, float y2) {
    return WithDrawing([&](CDraw& drawing) { drawing.CreateRectangleXY(x1, y1, x2, y2); });
}

AutoReply CCadAutoDrawing::AddLinev(CCadAutoObject* a, CCadAutoObject* b) {
    if (!AllVectors({a, b})) return AutoReply::Message(kNotAVector);
    // Two vectors make a polyline of two points, where AddLine goes through CreateLine.
    return WithDrawing([&](CDraw& drawing) { drawing.CreatePolyline({ByCoordinates(a), ByCoordinates(b)}); });
}

AutoReply CCadAutoDrawing::AddCircle(CCadAutoObject* centre, float radius) {
    if (!AllVectors({centre})) return AutoReply::Message(kNotAVector);
    return WithDrawing([&](CDraw& drawing) { drawing.CreateCircle(ByRecord(centre), radius); });
}

AutoReply CCadAutoDrawing::AddCirclev(CCadAutoObject* a, CCadAutoObject* b) {
    if (!AllVectors({a, b})) return AutoReply::Message(kNotAVector);
    return WithDrawing([&](CDraw& drawing) { drawing.CreateCircle2P(ByRecord(a), ByRecord(b)); });
}

namespace {
// The collection's point list; an empty list adds nothing.
AutoReply AddFromPoints(CDraw* drawing, CCadAutoObject* object, bool spline) {
    const auto* collection = AutoCast<CCadAutoCollection>(object);
    // An object that is not a collection gets the same message as a wrong vector.
    if (collection == nullptr) return AutoReply::Message(kNotAVector);
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    std::vector<CVector> points;
    std::string error;
    // The whole list is read before a figure is created, so a wrong third element leaves no figure
    // made of the first two.
    if (!collection->ReadPoints(points, error)) return AutoReply::Error(error);
    if (points.empty()) return AutoReply::Done();
    if (spline)
        drawing->CreateSpline(points, true, nullptr);
    else
        drawing->CreatePolyline(points);
    return AutoReply::Done();
}
} // namespace

AutoReply CCadAutoDrawing::AddSpline(CCadAutoObject* collection) {
    return AddFromPoints(Objects().Drawing(), collection, true);
}

AutoReply CCadAutoDrawing::AddPolyLine(CCadAutoObject* collection) {
    return AddFromPoints(Objects().Drawing(), collection, false);
}

AutoReply CCadAutoDrawing::AddCircle3(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* c) {
    if (!AllVectors({a, b, c})) return AutoReply::Message(kNotAVector);
    return WithDrawing([&](CDraw& drawing) {
        drawing.CreateCircle3P(ByCoordinates(a), ByCoordinates(b), ByCoordinates(c));
    });
}

AutoReply CCadAutoDrawing::AddArc(CCadAutoObject* centre, float /*radius*/) {
    // Which arc a centre and a radius give is not settled: the centre is
    // checked, and the caller hears that nothing is added.
    if (!AllVectors({centre})) return AutoReply::Message(kNotAVector);
    return AutoReply::Error("AddArc adds nothing: use AddArc2 or AddArc3 with the arc's points.");
}

AutoReply CCadAutoDrawing::AddArc2(CCadAutoObject* a, CCadAutoObject* b) {
    if (!AllVectors({a, b})) return AutoReply::Message(kNotAVector);
    return WithDrawing([&](CDraw& drawing) { drawing.CreateArc2P(ByCoordinates(a), ByCoordinates(b)); });
}

AutoReply CCadAutoDrawing::AddArc3(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* c) {
    if (!AllVectors({a, b, c})) return AutoReply::Message(kNotAVector);
    return WithDrawing(
        [&](CDraw& drawing) { drawing.CreateArc3P(ByCoordinates(a), ByCoordinates(b), ByCoordinates(c)); });
}
