#pragma once
// Named settings. CProperty is the base of the snap settings pages, which the
// snap dialog hands to the drawing as a list; the object-snap page lists its
// switches as CIntP items.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CProperty {
public:
    CProperty() = default;
    explicit CProperty(std::string propertyName) : name(std::move(propertyName)) {}
    virtual ~CProperty() = default;

    // Appends this item's settings to the list. Items appended here are made
    // with new and owned by the list's holder. The base appends nothing.
    virtual void GetProperties(std::vector<CProperty*>& list) { (void)list; }
    virtual void Reserved1(void* unused) { (void)unused; }
    virtual void Reserved2(void* unused) { (void)unused; }

    std::string GetName() const { return name; }

    std::string name;

protected:
    CProperty(const CProperty&) = default;
    CProperty& operator=(const CProperty&) = default;
};

// A named integer setting.
class CIntP : public CProperty {
public:
    CIntP(std::string propertyName, std::int32_t initial)
        : CProperty(std::move(propertyName)), value(initial) {}
    CIntP(const CIntP&) = default;
    // Assigning one setting onto another copies the value; the name stays.
    CIntP& operator=(const CIntP& other) {
        value = other.value;
        return *this;
    }

    std::int32_t GetValue() const { return value; }

    std::int32_t value = 0;
};
