#pragma once
// Saved chats on disk: one JSON file per chat in "OrvoCAD/chats" of the
// user's data folder, named by the chat's id. Only names of the generated id
// form ("20260419-142501-3fa2") are ever joined into a path, so no text read
// from a file or typed by the user can reach another file. Texts in the files
// are UTF-8; the bar keeps them as wide strings.

#include "scripting/JsonValue.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What a chat file holds, as opening it reads it: missing or mistyped
// members read as empty, a message that is not an object as an empty note.
struct SavedChat {
    std::string id;
    std::wstring title;
    std::wstring drawing;
    std::string provider;
    double updated = 0;
    std::vector<std::pair<int, std::wstring>> items; // kind, text
    const JsonValue* state = nullptr;                 // inside the document read
};
SavedChat ReadSavedChat(const JsonValue& doc);

// UTF-8 and back (invalid bytes become U+FFFD).
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// True when the file was read (at most 64 MiB) and holds a JSON object.
bool ReadJsonFile(const std::wstring& path, JsonValue& out);
// Writes through a temporary sibling and a replacing rename.
bool WriteJsonFileAtomic(const std::wstring& path, const JsonValue& value);

// "user" 0, "assistant" 1, "error" 2, anything else "note" 3.
const char* ChatKindName(int kind);
int ChatKindFromName(const std::string& name);

// 8 digits, "-", 6 digits, "-", 4 lower-case hexadecimal digits.
bool IsChatId(const std::string& id);
// The id of the local time t and a tick count's low 16 bits.
std::string MakeChatId(std::time_t t, unsigned tick);
// The title a chat takes from its first message: CR, LF and TAB as blanks,
// longer than 60 characters cut at a blank (index 31 to 57) or at 57, with an
// ellipsis.
std::wstring ChatTitleFromMessage(const std::wstring& message);

// "Today 14:25", "Yesterday 23:50" or "19 Apr 2026" for the time t (seconds
// since 1970) against the clock's now, in the local zone.
std::wstring ChatTimeLabel(double seconds);
// The drawing's file name, "Unsaved drawing" for an empty path.
std::wstring ChatDrawingLabel(const std::wstring& path);

// The chats folder ("<user data>/OrvoCAD/chats"), made when missing; empty
// without a data folder.
std::wstring ChatsFolder();
// The file of a chat id in the folder; empty for a malformed id or folder.
std::wstring ChatFilePath(const std::wstring& folder, const std::string& id);

// For tests: the data folder (empty: the user's), the clock and the time
// zone (an IANA name; empty: the local one).
namespace ChatStoreTesting {
void SetDataFolder(const std::string& folder);
void SetClock(std::function<std::time_t()> now);
void SetTimeZone(const std::string& zone);
} // namespace ChatStoreTesting
