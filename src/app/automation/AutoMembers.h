#pragma once
// The members of every automation class, in their dispatch order: names,
// kinds, argument and result types and what runs them. The bus face builds
// its dispatch, its argument checks and its introspection from these tables.
//
// Types: 'd' a number (R4: narrowed to single precision, which must stay
// finite), 'n' a 16-bit whole number, 'b' a truth value, 'o' an object, 's' a
// text. The handles that are values of any type in-process go as an object
// (a vector's "v": the vector itself) and as a text (a shape's "figure": the
// object id of its figure, which the object tools share).

#include "app/automation/AutoObjects.h"

#include <functional>
#include <string_view>
#include <vector>

struct AutoParam {
    char type;
    const char* name;
};

struct AutoMember {
    const char* name = "";
    bool property = false;
    bool writable = false;
    // The property's type, or the method's result (0: none).
    char type = 0;
    std::vector<AutoParam> params;
    // The member's failure text, shown for failed kind checks and numbers
    // that are not finite (kBadParameters when none is given).
    const char* message = nullptr;
    // The method, or the property's read.
    std::function<AutoReply(CCadAutoObject&, const std::vector<AutoValue>&)> call;
    // The property's write (none for read-only properties).
    std::function<AutoReply(CCadAutoObject&, const AutoValue&)> write;
};

// The members of the class, in order.
const std::vector<AutoMember>& AutoMembers(AutoKind kind);
// The bus interface of the class ("org.orvocad.OrvoCAD.Window", ...).
const char* AutoInterface(AutoKind kind);
// The member of that name, found without regard to case; null when none.
const AutoMember* FindAutoMember(AutoKind kind, std::string_view name, bool property);
