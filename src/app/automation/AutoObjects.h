#pragma once
// The automation object model that other programs drive the drawing through:
// the objects, the values their members take and give, and the table that
// makes, numbers and frees them. The bus face (AutomationBus.h) reaches them
// by object path; nothing here knows the bus.
//
// The window, canvas and utilities objects (and the drawing, edit and drawing
// collection objects the canvas holds) live as long as the table. Every other
// object is made by a read (a camera, a shape, a vector, a collection), gets
// the next number N (its path is /Objects/N) and lives while a client holds
// it or a live collection holds it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CCadDoc;
class CCadView;
class CDraw;
class CFigure;
class CMainFrame;
class AutoObjects;

enum class AutoKind {
    Window,
    Canvas,
    Utils,
    Drawing,
    Edit,
    DrawingCollection,
    Camera,
    Shape,
    Vector,
    Collection
};

class CCadAutoObject {
public:
    CCadAutoObject(AutoObjects& objects, AutoKind kind) : m_objects(objects), m_kind(kind) {}
    virtual ~CCadAutoObject() = default;
    CCadAutoObject(const CCadAutoObject&) = delete;
    CCadAutoObject& operator=(const CCadAutoObject&) = delete;

    AutoKind Kind() const { return m_kind; }
    // 0 for the objects the table holds itself, else the number of /Objects/N.
    std::uint64_t Number() const { return m_number; }
    std::string Path() const;

protected:
    AutoObjects& Objects() const { return m_objects; }

private:
    friend class AutoObjects;
    AutoObjects& m_objects;
    AutoKind m_kind;
    std::uint64_t m_number = 0;
    std::map<std::string, int> m_clientRefs; // by the client's unique bus name
    int m_heldBy = 0;                        // collection slots that hold it
};

// One argument or result: a number (R4 arrives as a double), a 16-bit whole
// number, a truth value, a text or an object (null: no object).
struct AutoValue {
    enum class Type { None, Number, Short, Bool, Text, Object };
    Type type = Type::None;
    double number = 0;
    int integer = 0;
    bool flag = false;
    std::string text;
    CCadAutoObject* object = nullptr;

    static AutoValue Number(double value) {
        AutoValue v;
        v.type = Type::Number;
        v.number = value;
        return v;
    }
    static AutoValue Short(int value) {
        AutoValue v;
        v.type = Type::Short;
        v.integer = value;
        return v;
    }
    static AutoValue Bool(bool value) {
        AutoValue v;
        v.type = Type::Bool;
        v.flag = value;
        return v;
    }
    static AutoValue Text(std::string value) {
        AutoValue v;
        v.type = Type::Text;
        v.text = std::move(value);
        return v;
    }
    static AutoValue Object(CCadAutoObject* value) {
        AutoValue v;
        v.type = Type::Object;
        v.object = value;
        return v;
    }
};

// What a member answers. Message: the member's failure text, answered to the
// client as an invalid-arguments error; Error: any other failure, answered as
// the program's failed error; NotSupported: a write to a read-only property.
struct AutoReply {
    enum class Status { Ok, Message, Error, NotSupported };
    Status status = Status::Ok;
    std::string text;
    AutoValue value;

    static AutoReply Done() { return {}; }
    static AutoReply With(AutoValue value) {
        AutoReply r;
        r.value = std::move(value);
        return r;
    }
    static AutoReply Message(std::string text) { return Failed(Status::Message, std::move(text)); }
    static AutoReply Error(std::string text) { return Failed(Status::Error, std::move(text)); }
    static AutoReply Failed(Status status, std::string text) {
        AutoReply r;
        r.status = status;
        r.text = std::move(text);
        return r;
    }
    bool Ok() const { return status == Status::Ok; }
};

// The texts of the failed kind checks.
inline constexpr const char* kNotAVector = "Problem getting the vector Object";
inline constexpr const char* kNotAShape = "The object to be selected should be a shape";
inline constexpr const char* kBadMove = "Bad parameters to Move";
inline constexpr const char* kBadParameters = "Bad parameters";
// Answered while the program has no drawing or no view to act on.
inline constexpr const char* kNoDrawing = "No drawing is open.";

class CCadAutoWnd;
class CCadAutoCanvas;
class CCadAutoUtils;

class AutoObjects {
public:
    explicit AutoObjects(CMainFrame* frame);
    ~AutoObjects();
    AutoObjects(const AutoObjects&) = delete;
    AutoObjects& operator=(const AutoObjects&) = delete;

    // What every member finds when it runs: the main frame, its document,
    // view and drawing (null while there is none).
    CMainFrame* Frame() const { return m_frame; }
    CCadDoc* Document() const;
    CCadView* View() const;
    CDraw* Drawing() const;

    CCadAutoWnd& Window() const { return *m_window; }
    CCadAutoCanvas& Canvas() const { return *m_canvas; }
    CCadAutoUtils& Utils() const { return *m_utils; }

    // A new object of the class, numbered; it lives past the call that made
    // it only once a client or a collection holds it (FreeUnheld).
    template <class T> T* Make() {
        auto object = std::make_unique<T>(*this);
        T* made = object.get();
        Adopt(std::move(object));
        return made;
    }
    // The object at the path: "/" is no object (found, null); false for a
    // path that names none.
    bool Find(std::string_view path, CCadAutoObject*& object) const;
    // The paths of the objects made and still alive, in number order.
    std::vector<std::string> MadePaths() const;
    std::size_t MadeCount() const { return m_made.size(); }

    // References of clients (by unique bus name) and of collection slots.
    void AddClientRef(CCadAutoObject* object, const std::string& client);
    // False when the client held no reference to the object.
    bool ReleaseClientRef(CCadAutoObject* object, const std::string& client);
    // Every reference of the client goes (it left the bus).
    void DropClient(const std::string& client);
    void AddHold(CCadAutoObject* object);
    void DropHold(CCadAutoObject* object);
    // Frees the made objects that neither a client nor a collection holds.
    void FreeUnheld();
    // Whether a client holds any reference.
    bool HoldsAny(const std::string& client) const;

private:
    void Adopt(std::unique_ptr<CCadAutoObject> object);
    // Frees every made object that no client reaches through collections
    // (collections that hold each other included).
    void Sweep();
    void Free(std::uint64_t number);

    CMainFrame* m_frame;
    std::unique_ptr<CCadAutoCanvas> m_canvas;
    std::unique_ptr<CCadAutoWnd> m_window;
    std::unique_ptr<CCadAutoUtils> m_utils;
    std::unordered_map<std::uint64_t, std::unique_ptr<CCadAutoObject>> m_made;
    std::vector<std::uint64_t> m_fresh; // made since the last FreeUnheld
    std::uint64_t m_nextNumber = 1;
};

// Casts that answer null for another kind or no object.
template <class T> T* AutoCast(CCadAutoObject* object) {
    return object != nullptr && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
}
