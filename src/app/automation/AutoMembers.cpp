/*
 * Builds one table of entries per kind of automation object, each entry pairing a name and its
 * argument types with a function that runs it. A caller picks a table by kind or looks up an entry
 * by name, checks the arguments against the declared types and then calls the stored function. The
 * lambdas do no such checks: they cast the object to the table's class, take arguments by position
 * and wrap the outcome in an AutoReply. The tables are built on first use, are shared from then on
 * and must follow the order of AutoKind.
 */
#include "app/automation/AutoMembers.h"

#include "app/automation/CCAdAutoShape.h"
#include "app/automation/CCadAutoCamera.h"
#include "app/automation/CCadAutoCanvas.h"
#include "app/automation/CCadAutoCollection.h"
#include "app/automation/CCadAutoDrawing.h"
#include "app/automation/CCadAutoDrawingCollection.h"
#include "app/automation/CCadAutoEdit.h"
#include "app/automation/CCadAutoUtils.h"
#include "app/automation/CCadAutoVector.h"
#include "app/automation/CCadAutoWnd.h"

#include <cctype>

namespace {
using Args = std::vector<AutoValue>;

// Only a value of type Number fills this field; in a Short it is still 0. A parameter read with F
// therefore has to be declared 'd' in its table.
float F(const AutoValue& v) {
    return static_cast<float>(v.number);
}
// The cast keeps only the low 16 bits, so 70000 would arrive as 4464. The range has to be checked
// before the call.
short S(const AutoValue& v) {
    return static_cast<short>(v.integer);
}

// An unchecked downcast: nothing here compares Kind() with T. It holds only while an entry is
// called with an object of the kind whose table it came from.
template <class T> T& As(CCadAutoObject& object) {
    return static_cast<T&>(object);
}

// Null is a valid answer: the reply is still Ok, with a value of type Object that holds no object.
AutoReply Object(CCadAutoObject* object) {
    return AutoReply::With(AutoValue::Object(object));
}
// Answers Ok and leaves the object as it was, so a client assigning such a property sees no error.
AutoReply Ignored(CCadAutoObject&, const AutoValue&) {
    return AutoReply::Done();
}

// A read-only property.
AutoMember Get(const char* name, char type, std::function<AutoReply(CCadAutoObject&)> read) {
    // The write function stays empty, and calling an empty std::function throws, so writable has
    // to be tested before a write. The name is kept as a pointer, which works because the tables
    // pass string literals.
    AutoMember member;
    member.name = name;
    member.property = true;
    member.type = type;
    member.call = [read = std::move(read)](CCadAutoObject& object, const Args&) { return read(object); };
    return member;
}
// A property that is read and written.
AutoMember GetSet(const char* name, char type, std::function<AutoReply(CCadAutoObject&)> read,
                  std::function<AutoReply(CCadAutoObject&, const AutoValue&)> write) {
    AutoMember member = Get(name, type, std::move(read));
    member.writable = true;
    member.write = std::move(write);
    return member;
}
// The parameter list fixes how many values call may index and in what order: with four entries,
// a[0] to a[3] exist and a[4] does not. The property flag keeps its default of false, which is how
// FindAutoMember tells a method from a property.
AutoMember Method(const char* name, std::vector<AutoParam> params, char result, const char* message,
                  std::function<AutoReply(CCadAutoObject&, const Args&)> call) {
    AutoMember member;
    member.name = name;
    member.type = result;
    member.params = std::move(params);
    member.message = message;
    member.call = std::move(call);
    return member;
}
// The camera properties that carry nothing: read 0, writes ignored.
AutoMember Zero(const char* name, char type) {
    // The value has to agree with the declared type: FOV, declared 'd', answers the double 0,
    // while View, declared 'n', answers a Short 0. Every letter but 'd' takes the Short branch.
    return GetSet(
        name, type,
        [type](CCadAutoObject&) {
            return AutoReply::With(type == 'd' ? AutoValue::Number(0) : AutoValue::Short(0));
        },
        Ignored);
}

std::vector<AutoMember> WindowMembers() {
    return {
        GetSet(
            "Visible", 'b',
            [](CCadAutoObject& o) { return AutoReply::With(AutoValue::Bool(As<CCadAutoWnd>(o).Visible())); },
            [](CCadAutoObject& o, const AutoValue& v) {
                As<CCadAutoWnd>(o).SetVisible(v.flag);
                return AutoReply::Done();
            }),
        Get("camera", 'o', [](CCadAutoObject& o) { return Object(As<CCadAutoWnd>(o).Camera()); }),
        Method("Refresh", {}, 0, nullptr,
               [](CCadAutoObject& o, const Args&) {
                   As<CCadAutoWnd>(o).Refresh();
                   return AutoReply::Done();
               }),
    };
}

// Drawing and Edit hand out addresses of objects the canvas holds, not newly made ones. Save
// passes the canvas's reply through, so its result and failure text are decided there.
std::vector<AutoMember> CanvasMembers() {
    return {
        Get("Drawing", 'o', [](CCadAutoObject& o) { return Object(&As<CCadAutoCanvas>(o).Drawing()); }),
        Get("Edit", 'o', [](CCadAutoObject& o) { return Object(&As<CCadAutoCanvas>(o).Edit()); }),
        Get("Transform", 'o', [](CCadAutoObject&) { return Object(nullptr); }),
        GetSet(
            "Surface", 'o', [](CCadAutoObject&) { return Object(nullptr); }, Ignored),
        Get("Shape", 'o', [](CCadAutoObject& o) { return Object(As<CCadAutoCanvas>(o).Shape()); }),
        Method("Save", {{'s', "path"}}, 'b', nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<CCadAutoCanvas>(o).Save(a[0].text); }),
    };
}

std::vector<AutoMember> UtilsMembers() {
    return {
        Get("Vector", 'o', [](CCadAutoObject& o) { return Object(As<CCadAutoUtils>(o).Vector()); }),
        Get("Collection", 'o', [](CCadAutoObject& o) { return Object(As<CCadAutoUtils>(o).Collection()); }),
    };
}

// The Add entries return the drawing's own replies, so a failure there reaches the client
// unchanged. Those that take objects carry kNotAVector, even the two that take a collection;
// AddRectanglev has no need of it, as it always answers an error.
std::vector<AutoMember> DrawingMembers() {
    using D = CCadAutoDrawing;
    // Method takes its parameters by value, so each entry gets its own copy of these lists. Their
    // order is that of the indexes below: x1 is a[0] and y2 is a[3].
    const std::vector<AutoParam> fourNumbers = {{'d', "x1"}, {'d', "y1"}, {'d', "x2"}, {'d', "y2"}};
    const std::vector<AutoParam> twoVectors = {{'o', "a"}, {'o', "b"}};
    const std::vector<AutoParam> threeVectors = {{'o', "a"}, {'o', "b"}, {'o', "c"}};
    return {
        Get("DrawingCollection", 'o',
            [](CCadAutoObject& o) { return Object(&As<D>(o).DrawingCollection()); }),
        Method("AddLine", fourNumbers, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) {
                   return As<D>(o).AddLine(F(a[0]), F(a[1]), F(a[2]), F(a[3]));
               }),
        Method("AddRectangle", fourNumbers, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) {
                   return As<D>(o).AddRectangle(F(a[0]), F(a[1]), F(a[2]), F(a[3]));
               }),
        Method("AddLinev", twoVectors, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddLinev(a[0].object, a[1].object); }),
        // Whether it should add a rectangle from two vectors is not settled:
        // the caller hears so rather than a success that changed nothing.
        Method("AddRectanglev", twoVectors, 0, nullptr,
               [](CCadAutoObject&, const Args&) {
                   return AutoReply::Error("AddRectanglev adds nothing: use AddRectangle with the corners' "
                                           "coordinates.");
               }),
        Method("AddCircle", {{'o', "centre"}, {'d', "radius"}}, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddCircle(a[0].object, F(a[1])); }),
        Method(
            "AddCirclev", twoVectors, 0, kNotAVector,
            [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddCirclev(a[0].object, a[1].object); }),
        Method("AddSpline", {{'o', "collection"}}, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddSpline(a[0].object); }),
        Method("AddPolyLine", {{'o', "collection"}}, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddPolyLine(a[0].object); }),
        Method("AddCircle3", threeVectors, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) {
                   return As<D>(o).AddCircle3(a[0].object, a[1].object, a[2].object);
               }),
        Method("AddArc", {{'o', "centre"}, {'d', "radius"}}, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddArc(a[0].object, F(a[1])); }),
        Method("AddArc2", twoVectors, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) { return As<D>(o).AddArc2(a[0].object, a[1].object); }),
        Method("AddArc3", threeVectors, 0, kNotAVector,
               [](CCadAutoObject& o, const Args& a) {
                   return As<D>(o).AddArc3(a[0].object, a[1].object, a[2].object);
               }),
    };
}

// Objects and numbers are mixed here, so the field read at each index has to match the declared
// letter: for MoveNode, a[0] is the shape, a[1] the node taken through S and a[2] the vector.
// Reading the wrong field raises no error but gives its default, 0 or null.
std::vector<AutoMember> EditMembers() {
    using E = CCadAutoEdit;
    return {
        Method("Select", {{'o', "shape"}}, 0, kNotAShape,
               [](CCadAutoObject& o, const Args& a) { return As<E>(o).Select(a[0].object); }),
        Method("Group", {{'o', "a"}, {'o', "b"}}, 0, kBadParameters,
               [](CCadAutoObject& o, const Args& a) { return As<E>(o).Group(a[0].object, a[1].object); }),
        Method("SelectNode", {{'o', "shape"}, {'n', "node"}}, 0, kNotAShape,
               [](CCadAutoObject& o, const Args& a) { return As<E>(o).SelectNode(a[0].object, S(a[1])); }),
        Method("Close", {{'o', "shape"}}, 0, kBadMove,
               [](CCadAutoObject& o, const Args& a) { return As<E>(o).Close(a[0].object); }),
        Method("Move", {{'o', "shape"}, {'o', "v"}}, 0, kBadMove,
               [](CCadAutoObject& o, const Args& a) { return As<E>(o).Move(a[0].object, a[1].object); }),
        Method("MoveNode", {{'o', "shape"}, {'n', "node"}, {'o', "v"}}, 0, kBadMove,
               [](CCadAutoObject& o, const Args& a) {
                   return As<E>(o).MoveNode(a[0].object, S(a[1]), a[2].object);
               }),
        Method("Chamfer", {{'o', "a"}, {'d', "t1"}, {'o', "b"}, {'d', "t2"}, {'d', "d"}}, 0, kBadParameters,
               [](CCadAutoObject& o, const Args& a) {
                   // Each shape is followed by its own number: a and t1 are a[0] and a[1], b and
                   // t2 are a[2] and a[3], and d is a[4]. Fillet has the same layout with r last.
                   return As<E>(o).Chamfer(a[0].object, F(a[1]), a[2].object, F(a[3]), F(a[4]));
               }),
        Method("Fillet", {{'o', "a"}, {'d', "t1"}, {'o', "b"}, {'d', "t2"}, {'d', "r"}}, 0, kBadParameters,
               [](CCadAutoObject& o, const Args& a) {
                   return As<E>(o).Fillet(a[0].object, F(a[1]), a[2].object, F(a[3]), F(a[4]));
               }),
        Method("Trim", {{'o', "a"}, {'o', "b"}, {'o', "p"}}, 'b', kBadParameters,
               [](CCadAutoObject& o, const Args& a) {
                   return As<E>(o).Trim(a[0].object, a[1].object, a[2].object);
               }),
    };
}

std::vector<AutoMember> DrawingCollectionMembers() {
    using C = CCadAutoDrawingCollection;
    return {
        Get("Count", 'n',
            [](CCadAutoObject& o) { return AutoReply::With(AutoValue::Short(As<C>(o).Count())); }),
        Method("Item", {{'n', "index"}}, 'o', nullptr,
               [](CCadAutoObject& o, const Args& a) { return Object(As<C>(o).Item(S(a[0]))); }),
    };
}

// Clients find these entries by the spelling used here, apart from case, so renaming one, LooktAt
// included, breaks the programs that call it.
std::vector<AutoMember> CameraMembers() {
    using C = CCadAutoCamera;
    return {
        Zero("fPlane", 'd'),
        Zero("nPlane", 'd'),
        Zero("FOV", 'd'),
        Zero("View", 'n'),
        Zero("Perspective", 'n'),
        Method("Zoom", {{'d', "factor"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<C>(o).Zoom(F(a[0])); }),
        Method("Rotate", {{'d', "angle"}, {'n', "axis"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<C>(o).Rotate(F(a[0]), S(a[1])); }),
        Method("LooktAt", {{'o', "a"}, {'o', "b"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<C>(o).LooktAt(a[0].object, a[1].object); }),
        // What it should set up is not settled: the caller hears so.
        Method("Init", {}, 0, nullptr,
               [](CCadAutoObject&, const Args&) {
                   return AutoReply::Error("Init sets nothing up on the camera: use Zoom, Rotate, Swivel or "
                                           "Translate.");
               }),
        Method("Translate", {{'o', "v"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<C>(o).Translate(a[0].object); }),
        Method("Swivel", {{'d', "angle"}, {'n', "axis"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) { return As<C>(o).Swivel(F(a[0]), S(a[1])); }),
    };
}

// The two member function pointers are captured by value and applied to whichever vector is passed
// at call time. A read widens the float to double, so a single-precision 0.1 is answered as about
// 0.100000001.
AutoMember Coordinate(const char* name, float (CCadAutoVector::*read)() const,
                      void (CCadAutoVector::*write)(float)) {
    return GetSet(
        name, 'd',
        [read](CCadAutoObject& o) {
            return AutoReply::With(AutoValue::Number((As<CCadAutoVector>(o).*read)()));
        },
        [write](CCadAutoObject& o, const AutoValue& v) {
            (As<CCadAutoVector>(o).*write)(F(v));
            return AutoReply::Done();
        });
}

std::vector<AutoMember> VectorMembers() {
    return {
        Coordinate("x", &CCadAutoVector::X, &CCadAutoVector::SetX),
        Coordinate("y", &CCadAutoVector::Y, &CCadAutoVector::SetY),
        Coordinate("z", &CCadAutoVector::Z, &CCadAutoVector::SetZ),
        // The handle of the point record: the vector itself.
        GetSet(
            "v", 'o', [](CCadAutoObject& o) { return Object(&o); }, Ignored),
        Method("Init", {{'d', "x"}, {'d', "y"}, {'d', "z"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) {
                   As<CCadAutoVector>(o).Init(F(a[0]), F(a[1]), F(a[2]));
                   return AutoReply::Done();
               }),
    };
}

// Both directions return the shape's own reply, so reading figure can fail as well as writing it.
std::vector<AutoMember> ShapeMembers() {
    return {
        GetSet(
            "figure", 's', [](CCadAutoObject& o) { return As<CCAdAutoShape>(o).GetFigureId(); },
            [](CCadAutoObject& o, const AutoValue& v) { return As<CCAdAutoShape>(o).SetFigureId(v.text); }),
    };
}

// Add hands its pointer on without a test, so a null object reaches the collection as it is.
std::vector<AutoMember> CollectionMembers() {
    using C = CCadAutoCollection;
    return {
        Get("Count", 'n',
            [](CCadAutoObject& o) { return AutoReply::With(AutoValue::Short(As<C>(o).Count())); }),
        // What the list's start and end should give is not settled: no object.
        Get("begin", 'o', [](CCadAutoObject&) { return Object(nullptr); }),
        Get("end", 'o', [](CCadAutoObject&) { return Object(nullptr); }),
        Method("Add", {{'o', "object"}}, 0, nullptr,
               [](CCadAutoObject& o, const Args& a) {
                   As<C>(o).Add(a[0].object);
                   return AutoReply::Done();
               }),
        Method("Clear", {}, 0, nullptr,
               [](CCadAutoObject& o, const Args&) {
                   As<C>(o).Clear();
                   return AutoReply::Done();
               }),
        Method("Item", {{'n', "index"}}, 'o', nullptr,
               [](CCadAutoObject& o, const Args& a) { return Object(As<C>(o).Item(S(a[0]))); }),
    };
}

// The length test comes first, so Count and Counts differ at once and b[i] stays within range. The
// casts are needed because std::tolower is undefined for negative values other than EOF, which a
// plain char may hold.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

// The array is filled once, on the first call, and lives until the program ends, so references to
// tables and pointers to entries stay valid. The rows follow AutoKind: Shape stands before Vector,
// although their builders are defined the other way round.
const std::vector<AutoMember>& AutoMembers(AutoKind kind) {
    static const std::vector<AutoMember> tables[] = {
        WindowMembers(),     CanvasMembers(), UtilsMembers(),
        DrawingMembers(),    EditMembers(),   DrawingCollectionMembers(),
        CameraMembers(),     ShapeMembers(),  VectorMembers(),
        CollectionMembers(),
    };
    // The kind is the index, with no bounds check: AutoKind::Vector has the value 8 and picks the
    // ninth table. A new kind needs a row at its own position here and in AutoInterface.
    return tables[static_cast<int>(kind)];
}

const char* AutoInterface(AutoKind kind) {
    static const char* const names[] = {
        "org.orvocad.OrvoCAD.Window", "org.orvocad.OrvoCAD.Canvas",
        "org.orvocad.OrvoCAD.Utils",  "org.orvocad.OrvoCAD.Drawing",
        "org.orvocad.OrvoCAD.Edit",   "org.orvocad.OrvoCAD.DrawingCollection",
        "org.orvocad.OrvoCAD.Camera", "org.orvocad.OrvoCAD.Shape",
        "org.orvocad.OrvoCAD.Vector", "org.orvocad.OrvoCAD.Collection",
    };
    return names[static_cast<int>(kind)];
}

// Returns the first entry whose name and property flag both agree, so asking for Count as a method
// gives null although the property exists. The pointer refers into the shared table and is not the
// caller's to free.
const AutoMember* FindAutoMember(AutoKind kind, std::string_view name, bool property) {
    for (const AutoMember& member : AutoMembers(kind))
        if (member.property == property && SameName(member.name, name)) return &member;
    return nullptr;
}
