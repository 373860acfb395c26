// A saved chat file as another program or a damaged disk may leave it, read
// as opening a chat reads it.
//
// What must hold: a file is accepted only as a JSON object; its messages come
// back one item per element with a kind of 0 to 3; the id is joined into a
// path only when it has the generated form; saving the chat again (members
// replaced in place) writes a file that reads back with the same items.

#include "assistant/ChatStore.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& Folder() { return FuzzScratchFolder(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = Folder() + "/20260101-000000-0000.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    JsonValue doc;
    if (!ReadJsonFile(Utf8ToWide(file), doc)) return 0;
    FUZZ_CHECK(doc.type == JsonValue::kObject);
    const SavedChat chat = ReadSavedChat(doc);
    const JsonValue* messages = doc.Find("messages");
    const std::size_t expected = messages && messages->type == JsonValue::kArray ? messages->items.size() : 0;
    FUZZ_CHECK(chat.items.size() == expected);
    for (const auto& item : chat.items) FUZZ_CHECK(item.first >= 0 && item.first <= 3);
    const std::wstring path = ChatFilePath(Utf8ToWide(Folder()), chat.id);
    FUZZ_CHECK(path.empty() == !IsChatId(chat.id));
    if (!path.empty()) FUZZ_CHECK(path.find(L"..") == std::wstring::npos);

    // Saved again as the bar saves: the same items come back.
    JsonValue out = doc;
    JsonValue list = JsonValue::MakeArray();
    for (const auto& [kind, text] : chat.items) {
        JsonValue m = JsonValue::MakeObject();
        m.Set("kind", JsonValue::FromText(ChatKindName(kind)));
        m.Set("text", JsonValue::FromString(WideToUtf8(text)));
        list.items.push_back(std::move(m));
    }
    out.Set("messages", list);
    out.Set("title", JsonValue::FromString(WideToUtf8(chat.title)));
    const std::wstring again = Utf8ToWide(Folder() + "/20260101-000000-0001.json");
    FUZZ_CHECK(WriteJsonFileAtomic(again, out));
    JsonValue back;
    FUZZ_CHECK(ReadJsonFile(again, back));
    const SavedChat reread = ReadSavedChat(back);
    FUZZ_CHECK(reread.items == chat.items);
    FUZZ_CHECK(reread.title == chat.title);
    return 0;
}
