#pragma once
// The program's JSON value: a small tree with a reader and a compact writer.
// Used by the MCP server, its tools, and every other reader or writer of JSON.
// Strings and keys are UTF-8 bytes, never checked. Numbers are doubles and
// are read and written with '.' whatever the locale.

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind : int { kNull = 0, kBool = 1, kNumber = 2, kString = 3, kArray = 4, kObject = 5 };

    int type = kNull;
    bool boolValue = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    JsonValue() = default;

    static JsonValue MakeObject();
    static JsonValue MakeArray();
    static JsonValue FromString(const std::string& value);
    static JsonValue FromText(const char* value);
    static JsonValue FromInt(int value);
    static JsonValue FromDouble(double value);
    static JsonValue FromBool(bool value);

    // The first member with exactly this key; null when this is not an object
    // or has none.
    const JsonValue* Find(const std::string& key) const;
    JsonValue* Find(const std::string& key);
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    // The member's text when it is a string, else the default.
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    // A number member's value; a string member's leading number (atof: 0 when
    // it has none); else the default.
    double GetNumber(const std::string& key, double defaultValue) const;

    // Makes this an object; replaces the first member with the key or
    // appends one. Returns the stored value.
    JsonValue* Set(const std::string& key, const JsonValue& value);
    // Makes this an array and appends a copy.
    JsonValue& Append(const JsonValue& value);

    // Compact text: no blanks; members in their order; non-finite numbers as
    // null.
    std::string Serialize() const;
    // Reads one value from the start of the text (what follows it is not
    // looked at); false on malformed text or nesting deeper than
    // kMaxJsonDepth. out should be null at the call.
    static bool Parse(const std::string& text, JsonValue& out);
};

// Arrays and objects nested deeper than this fail to read.
constexpr int kMaxJsonDepth = 256;

// Appends the compact text of the value, or of a string, to out.
void JsonWriteValue(std::string& out, const JsonValue& value);
void JsonWriteString(std::string& out, const std::string& text);

// The program's text (Windows-1252) and JSON's (UTF-8). Utf8ToCString ends
// the text at its first NUL; characters Windows-1252 lacks become '?'.
std::string Utf8ToCString(const std::string& utf8);
std::string CStringToUtf8(const std::string& cp1252);
