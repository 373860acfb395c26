/*
 * Runs the chat store's functions over small tables of cases: titles cut from a message, ids and
 * the paths built from them, kind names, time labels and JSON files on disk. The labels and ids
 * depend on the clock and the time zone, so tests fix these through ChatStoreTesting before they
 * call the store. Those settings outlive a single test, which is why the fixture puts them back
 * afterwards. The JSON test works in a temporary folder and checks that what is written reads back
 * the same.
 */
#include "assistant/ChatStore.h"

#include "support/temp_folder.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Takes wall-clock time in Berlin, whatever zone the machine runs in. At(2026, 4, 19, 14, 25)
// falls in summer time and so means 12:25 UTC.
std::time_t At(int y, int mo, int d, int h, int mi) {
    return static_cast<std::time_t>(
        QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(QByteArray("Europe/Berlin"))).toSecsSinceEpoch());
}

class ChatStoreTest : public testing::Test {
protected:
    // Runs after a failed test too. The clock set in the time label test refers to a local of that
    // test, so it must not stay installed.
    void TearDown() override {
        ChatStoreTesting::SetClock(nullptr);
        ChatStoreTesting::SetTimeZone("");
        ChatStoreTesting::SetDataFolder("");
    }
};

TEST_F(ChatStoreTest, TitlesFromTheFirstMessage) {
    const std::wstring sixty(60, L'a');
    const std::wstring blankAt40 = std::wstring(40, L'b') + L" " + std::wstring(30, L'c');
    const std::wstring blankAt30 = std::wstring(30, L'd') + L" " + std::wstring(40, L'e');
    struct Case {
        std::wstring message, title;
    };
    // Sixty characters still fit; the 61st cuts the title to 57 plus the ellipsis. A cut prefers a
    // blank within those 57: the one at index 40 is taken, the one at index 30 comes too early and
    // the cut stays at 57. CR, LF and tab each turn into one blank, hence the two blanks after
    // "two".
    const Case cases[] = {
        {sixty, sixty},
        {std::wstring(61, L'a'), std::wstring(57, L'a') + L"\u2026"},
        {blankAt40, std::wstring(40, L'b') + L"\u2026"},
        {blankAt30, blankAt30.substr(0, 57) + L"\u2026"},
        {L"two\r\nlines\tand a tab", L"two  lines and a tab"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChatTitleFromMessage(c.message), c.title);
}

TEST_F(ChatStoreTest, IdsKindsAndPaths) {
    ChatStoreTesting::SetTimeZone("Europe/Berlin");
    // The time part is local time, and only the low 16 bits of the number go into the id: 0x13fa2
    // ends up as 3fa2.
    const std::string id = MakeChatId(At(2026, 4, 19, 14, 25), 0x13fa2);
    EXPECT_EQ(id, "20260419-142500-3fa2");
    const struct {
        const char* id;
        bool ok;
    } ids[] = {{"20260419-142500-3fa2", true}, {"20260419-142500-3FA2", false}, {"../../../etc/passwd", false},
               {"20260419-142500-3fa", false}, {"2026041a-142500-3fa2", false}, {"20260419_142500-3fa2", false}};
    // A refused id gives an empty path, so the form of the id alone decides whether a file name is
    // built from it.
    for (const auto& c : ids) {
        EXPECT_EQ(IsChatId(c.id), c.ok) << c.id;
        EXPECT_EQ(ChatFilePath(L"/f", c.id).empty(), !c.ok) << c.id;
    }
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"user", 0}, {"assistant", 1}, {"error", 2}, {"note", 3}, {"User", 3}, {"", 3}, {"tool", 3}};
    // Names match by exact case, and an unknown one counts as a note. The reverse direction does
    // the same for a number out of range, such as 7.
    for (const auto& c : kinds) EXPECT_EQ(ChatKindFromName(c.name), c.kind) << c.name;
    EXPECT_STREQ(ChatKindName(7), "note");
    EXPECT_STREQ(ChatKindName(1), "assistant");
    EXPECT_EQ(ChatDrawingLabel(L""), L"Unsaved drawing");
    EXPECT_EQ(ChatDrawingLabel(L"/home/u/plan.ovd"), L"plan.ovd");
    EXPECT_EQ(ChatDrawingLabel(L"C:\\d\\x.ovd"), L"x.ovd");
    EXPECT_EQ(ChatDrawingLabel(L"bare.ovd"), L"bare.ovd");
}

TEST_F(ChatStoreTest, TimeLabelsAgainstTheClock) {
    ChatStoreTesting::SetTimeZone("Europe/Berlin");
    struct Case {
        std::time_t now, then;
        const wchar_t* label;
    };
    // "Yesterday" goes by the calendar day, not by 24 hours: 23:50 is only nine hours and ten
    // minutes before 9:00. Across the new year the same distance gives the full date.
    const Case cases[] = {
        {At(2026, 4, 19, 9, 0), At(2026, 4, 19, 8, 5), L"Today 08:05"},
        {At(2026, 4, 19, 9, 0), At(2026, 4, 18, 23, 50), L"Yesterday 23:50"},
        {At(2026, 4, 19, 9, 0), At(2026, 4, 10, 12, 0), L"10 Apr 2026"},
        {At(2027, 1, 1, 9, 0), At(2026, 12, 31, 23, 50), L"31 Dec 2026"},
    };
    for (const Case& c : cases) {
        ChatStoreTesting::SetClock([&c] { return c.now; });
        EXPECT_EQ(ChatTimeLabel(static_cast<double>(c.then)), c.label);
    }
    // Out-of-range times still give a label.
    EXPECT_FALSE(ChatTimeLabel(1e300).empty());
}

TEST_F(ChatStoreTest, JsonFilesReadOnlyAsObjects) {
    TempFolder dir;
    const struct {
        const char* bytes;
        bool ok;
    } files[] = {{"{\"a\":1}", true}, {"{\"a\":1} trailing", true}, {"[1,2]", false}, {"{\"a\":", false},
                 {"\xff\xfe\x00", false}, {"", false}};
    for (const auto& f : files) {
        const std::string path = dir.File("f.json");
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the read. It also empties the file left by the previous case.
        std::ofstream(path, std::ios::binary) << f.bytes;
        JsonValue v;
        EXPECT_EQ(ReadJsonFile(Utf8ToWide(path), v), f.ok) << f.bytes;
    }
    JsonValue v;
    EXPECT_FALSE(ReadJsonFile(Utf8ToWide(dir.File("missing.json")), v));
    JsonValue doc = JsonValue::MakeObject();
    doc.Set("t", JsonValue::FromText("\xc3\xa9"));
    ASSERT_TRUE(WriteJsonFileAtomic(Utf8ToWide(dir.File("w.json")), doc));
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(dir.File("w.json")), v));
    EXPECT_EQ(v.GetString("t", ""), "\xc3\xa9");
    // The writer does not create missing parent folders; it reports failure.
    EXPECT_FALSE(WriteJsonFileAtomic(Utf8ToWide(dir.File("no/such/folder/w.json")), doc));
    // The chats folder lies in the data folder and is made on demand.
    ChatStoreTesting::SetDataFolder(dir.File("data"));
    EXPECT_EQ(ChatsFolder(), Utf8ToWide(dir.File("data") + "/OrvoCAD/chats"));
    // Invalid UTF-8 comes through as replacement characters, not a crash.
    EXPECT_EQ(Utf8ToWide("a\xff"), L"a\uFFFD");
}

} // namespace
