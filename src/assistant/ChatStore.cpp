/*
 * Loads and saves chats as JSON documents and derives the ids, titles and labels that go with
 * them. ChatsFolder yields the directory, ChatFilePath joins a checked id to it, and the resulting
 * path suits ReadJsonFile and WriteJsonFileAtomic; ReadSavedChat then unpacks a parsed document.
 * Text is UTF-8 in the documents and wide in titles, labels and paths, with Utf8ToWide and
 * WideToUtf8 between them. Ids and time labels depend on a zone, and labels also on a clock, which
 * the testing setters can replace.
 */
#include "assistant/ChatStore.h"

#include "platform/app_folders.h"
#include "platform/file_io.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTimeZone>

#include <cwchar>
#include <sys/stat.h>
#include <mutex>

namespace {

constexpr std::uint64_t kMaxChatFile = 64u * 1024 * 1024;

// Guards the three overrides below. It is not recursive, so code holding it must not call Now,
// Zone or a setter; an installed clock runs under it and is bound by the same rule.
std::mutex g_testMutex;
std::string g_dataFolder;
std::function<std::time_t()> g_clock;
std::string g_zone;

std::time_t Now() {
    std::lock_guard<std::mutex> lock(g_testMutex);
    return g_clock ? g_clock() : std::time(nullptr);
}

QTimeZone Zone() {
    std::lock_guard<std::mutex> lock(g_testMutex);
    if (g_zone.empty()) return QTimeZone::systemTimeZone();
    return QTimeZone(QByteArray::fromStdString(g_zone));
}

std::string Narrow(const std::wstring& path) { return WideToUtf8(path); }

// Turns Qt's date and time into the struct that wcsftime takes, whose fields count differently.
// Sunday 19 April 2026 gives year 126, month 3, day of year 108 and weekday 7 % 7 = 0.
std::tm CalendarOf(const QDateTime& t) {
    std::tm tm{};
    const QDate d = t.date();
    const QTime c = t.time();
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    tm.tm_hour = c.hour();
    tm.tm_min = c.minute();
    tm.tm_sec = c.second();
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    return tm;
}

} // namespace

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    return QString::fromStdWString(text).toUtf8().toStdString();
}

bool ReadJsonFile(const std::wstring& path, JsonValue& out) {
    // Cleared first, so that every failure leaves an empty value instead of the caller's earlier
    // one.
    out = JsonValue();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(Narrow(path), bytes, error, kMaxChatFile)) return false;
    const std::string text(bytes.begin(), bytes.end());
    // Parsed aside and moved out only once it is known to be an object; an array or a bare number
    // counts as failure.
    JsonValue parsed;
    if (!JsonValue::Parse(text, parsed) || parsed.type != JsonValue::kObject) return false;
    out = std::move(parsed);
    return true;
}

bool WriteJsonFileAtomic(const std::wstring& path, const JsonValue& value) {
    const std::string text = value.Serialize();
    std::string error;
    return WriteFileAtomically(Narrow(path), text.data(), text.size(), error);
}

SavedChat ReadSavedChat(const JsonValue& doc) {
    SavedChat chat;
    chat.id = doc.GetString("id", "");
    chat.title = Utf8ToWide(doc.GetString("title", ""));
    chat.drawing = Utf8ToWide(doc.GetString("drawing", ""));
    chat.provider = doc.GetString("provider", "");
    chat.updated = doc.GetNumber("updated", 0);
    if (const JsonValue* messages = doc.Find("messages"); messages && messages->type == JsonValue::kArray) {
        chat.items.reserve(messages->items.size());
        for (const JsonValue& m : messages->items) {
            // Keeps a place for the bad entry, so item positions still match those in the messages
            // array.
            if (m.type != JsonValue::kObject) chat.items.emplace_back(3, std::wstring());
            else chat.items.emplace_back(ChatKindFromName(m.GetString("kind", "")), Utf8ToWide(m.GetString("text", "")));
        }
    }
    // Borrowed from doc and not checked for its type: doc must outlive the returned chat and stay
    // unchanged while state is used.
    chat.state = doc.Find("state");
    return chat;
}

const char* ChatKindName(int kind) {
    switch (kind) {
    case 0: return "user";
    case 1: return "assistant";
    case 2: return "error";
    default: return "note";
    }
}

int ChatKindFromName(const std::string& name) {
    if (name == "user") return 0;
    if (name == "assistant") return 1;
    if (name == "error") return 2;
    return 3;
}

bool IsChatId(const std::string& id) {
    if (id.size() != 20) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        // In "20260419-142501-3fa2" the dashes stand at 8 and 15, decimal digits before 15 and
        // hexadecimal ones after it.
        if (i == 8 || i == 15) {
            if (c != '-') return false;
        } else if (i < 15) {
            if (c < '0' || c > '9') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The fields add up to the 20 characters IsChatId asks for: 8 + 1 + 6 + 1 + 4. The tick tells
// apart chats begun in the same second; 0x12345 is written as "2345".
std::string MakeChatId(std::time_t t, unsigned tick) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Zone());
    const QDate d = local.date();
    const QTime c = local.time();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d-%04x", d.year() % 10000, d.month(), d.day(),
                  c.hour(), c.minute(), c.second(), tick & 0xFFFFu);
    return buffer;
}

std::wstring ChatTitleFromMessage(const std::wstring& message) {
    std::wstring title = message;
    for (wchar_t& c : title)
        if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    if (title.size() <= 60) return title;
    std::size_t cut = 57;
    // The search runs backwards from index 57. A last blank at 40 cuts there, while one at 10
    // would leave too little, so the cut stays at 57.
    const std::size_t blank = title.rfind(L' ', 57);
    if (blank != std::wstring::npos && blank >= 31) cut = blank;
    return title.substr(0, cut) + L"\u2026";
}

std::wstring ChatTimeLabel(double seconds) {
    const QTimeZone zone = Zone();
    // Casting a double beyond the integer's range is undefined, so such values become 0, as does
    // NaN, which fails both comparisons.
    const qint64 whole = seconds >= -9.0e15 && seconds <= 9.0e15 ? static_cast<qint64>(seconds) : 0;
    const QDateTime then = QDateTime::fromSecsSinceEpoch(whole, zone);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(Now()), zone);
    const std::tm tm = CalendarOf(then);
    const wchar_t* format = L"%d %b %Y";
    if (then.date().year() == now.date().year()) {
        // Calendar days are compared, not elapsed hours: at 00:10 on 20 April a chat from 23:50 on
        // the 19th is already yesterday's.
        if (then.date().dayOfYear() == now.date().dayOfYear()) format = L"Today %H:%M";
        else if (then.date().dayOfYear() == now.date().dayOfYear() - 1) format = L"Yesterday %H:%M";
    }
    wchar_t buffer[64];
    const std::size_t n = std::wcsftime(buffer, 64, format, &tm);
    return std::wstring(buffer, n);
}

std::wstring ChatDrawingLabel(const std::wstring& path) {
    if (path.empty()) return L"Unsaved drawing";
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ChatsFolder() {
    std::string base;
    {
        std::lock_guard<std::mutex> lock(g_testMutex);
        base = g_dataFolder;
    }
    if (base.empty()) base = UserDataFolder();
    if (base.empty()) return std::wstring();
    // The conversations are the user's own: the folders are made readable by
    // their owner only.
    QDir().mkpath(QString::fromStdString(base));
    // mkdir makes a single level, so this folder must come before the chats folder inside it. On
    // an existing folder it fails and changes nothing, and the path is returned either way.
    const std::string program = base + "/OrvoCAD";
    ::mkdir(program.c_str(), 0700);
    const std::string folder = program + "/chats";
    ::mkdir(folder.c_str(), 0700);
    return Utf8ToWide(folder);
}

std::wstring ChatFilePath(const std::wstring& folder, const std::string& id) {
    // An empty folder would otherwise give a path at the file system's root.
    if (folder.empty() || !IsChatId(id)) return std::wstring();
    return folder + L"/" + Utf8ToWide(id) + L".json";
}

namespace ChatStoreTesting {
void SetDataFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_dataFolder = folder;
}
void SetClock(std::function<std::time_t()> now) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_clock = std::move(now);
}
void SetTimeZone(const std::string& zone) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_zone = zone;
}
} // namespace ChatStoreTesting
