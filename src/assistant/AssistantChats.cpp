// The assistant bar's saved chats: saving, opening, starting, renaming and
// deleting them, the list of saved chats and following the active drawing.

#include "assistant/CAiProvider.h"
#include "assistant/CAssistantWnd.h"
#include "assistant/CChatView.h"
#include "assistant/ChatStore.h"
#include "platform/message_box.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// One readable chat file as ToggleChatList needs it: the fields to sort, group and label a row,
// without its messages. updated is in seconds since 1970, and 0 when the file does not give it.
struct SavedChatInfo {
    std::string id;
    std::wstring title;
    std::wstring drawing;
    double updated = 0;
};

// Every file of the folder named by a chat id, as the file system lists them.
std::vector<std::string> ChatFileIds(const std::wstring& folder) {
    // An empty folder must return here, because QDir takes an empty path as the working directory
    // and would list unrelated files.
    std::vector<std::string> ids;
    if (folder.empty()) return ids;
    const QDir dir(QString::fromStdWString(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Unsorted)) {
        // Cuts the five characters of ".json": "abc.json" has 8, so 3 remain. IsChatId then drops
        // other JSON files kept in the folder.
        const std::string id = name.left(name.size() - 5).toStdString();
        if (IsChatId(id)) ids.push_back(id);
    }
    return ids;
}

// Milliseconds for MakeChatId, beside the whole seconds it also gets. The timer part moves within
// a second, so two chats started in the same second still get different values. The cast keeps
// only the low bits, so the result wraps and is no usable time.
unsigned TickCount() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<unsigned>(timer.elapsed() + std::time(nullptr) * 1000);
}

JsonValue Text(const std::wstring& s) { return JsonValue::FromString(WideToUtf8(s)); }

} // namespace

// Empty when no callback is set or the callback gives no path. Callers treat both as "no drawing".
std::wstring CAssistantWnd::ActiveDocumentPath() const {
    return m_documentPath ? Utf8ToWide(m_documentPath()) : std::wstring();
}

// Rewrites the chat's whole file from the view and the provider. Without a user message nothing is
// written, so a panel holding only notes leaves no file behind.
void CAssistantWnd::SaveChat() {
    if (!m_view) return;
    bool hasUser = false;
    for (int i = 0; i < m_view->ItemCount(); ++i) hasUser = hasUser || m_view->ItemKind(i) == 0;
    if (!hasUser) return;
    const std::wstring folder = ChatsFolder();
    if (folder.empty()) return;
    const double now = static_cast<double>(std::time(nullptr));
    JsonValue doc;
    // The id is made at the first save and kept in m_chatId, so later saves reach the same file.
    // An existing file is read first to keep its "created" time; when it cannot be read, the chat
    // starts a new record under the same id.
    if (m_chatId.empty()) {
        m_chatId = MakeChatId(std::time(nullptr), TickCount());
        doc = JsonValue::MakeObject();
        doc.Set("created", JsonValue::FromDouble(now));
    } else if (!ReadJsonFile(ChatFilePath(folder, m_chatId), doc)) {
        doc = JsonValue::MakeObject();
        doc.Set("created", JsonValue::FromDouble(now));
    }
    // The title comes from the first user message, and only while there is none, so a name given
    // by RenameChat survives later saves.
    if (m_title.empty()) {
        for (int i = 0; i < m_view->ItemCount(); ++i) {
            if (m_view->ItemKind(i) != 0) continue;
            m_title = ChatTitleFromMessage(m_view->ItemText(i));
            break;
        }
    }
    doc.Set("id", JsonValue::FromString(m_chatId));
    doc.Set("title", Text(m_title));
    doc.Set("drawing", Text(m_chatDrawing));
    doc.Set("updated", JsonValue::FromDouble(now));
    doc.Set("provider", JsonValue::FromString(CurrentProviderName()));
    JsonValue messages = JsonValue::MakeArray();
    messages.items.reserve(static_cast<std::size_t>(m_view->ItemCount()));
    for (int i = 0; i < m_view->ItemCount(); ++i) {
        JsonValue m = JsonValue::MakeObject();
        m.Set("kind", JsonValue::FromText(ChatKindName(m_view->ItemKind(i))));
        m.Set("text", Text(m_view->ItemText(i)));
        messages.items.push_back(std::move(m));
    }
    doc.Set("messages", messages);
    // The provider's own form of the conversation, separate from the displayed messages. It is
    // usable only together with the "provider" name stored above, which LoadChat compares before
    // handing it back.
    doc.Set("state", m_provider ? m_provider->GetHistory() : JsonValue::MakeArray());
    WriteJsonFileAtomic(ChatFilePath(folder, m_chatId), doc);
}

// Refused while a turn runs. The file is read before anything is cleared, so a failed load leaves
// the current chat as it was.
bool CAssistantWnd::LoadChat(const std::string& id) {
    if (m_busy || !m_view) return false;
    const std::wstring path = ChatFilePath(ChatsFolder(), id);
    JsonValue doc;
    if (path.empty() || !ReadJsonFile(path, doc)) return false;
    const SavedChat chat = ReadSavedChat(doc);
    m_view->Clear();
    m_chatId = id;
    m_title = chat.title;
    m_chatDrawing = chat.drawing;
    m_view->AppendItems(chat.items);
    // Without a key there may be no provider; the messages are then still shown, only without
    // history behind them.
    if (!m_provider) MakeProvider();
    if (m_provider) {
        // A history saved under another provider is not loaded: the old messages stay visible, but
        // the model starts without them.
        if (chat.state && chat.provider == CurrentProviderName()) m_provider->LoadHistory(*chat.state);
        else m_provider->ClearHistory();
    }
    update();
    return true;
}

// Does not save, so callers that want to keep the current chat call SaveChat first. The empty id
// makes the next SaveChat create a new file, and the chat belongs to whatever m_currentDrawing
// holds at this moment.
void CAssistantWnd::NewChat() {
    if (m_busy || !m_view) return;
    if (m_provider) m_provider->ClearHistory();
    m_view->Clear();
    m_chatId.clear();
    m_title.clear();
    m_chatDrawing = m_currentDrawing;
    if (m_view->IsChatListShown()) m_view->ShowConversation();
    update();
}

void CAssistantWnd::DeleteChat(const std::string& id) {
    if (ShowMessageBox("Delete this chat? It cannot be brought back.", kMessageBoxYesNo, "OrvoAI") != kAnswerYes)
        return;
    const std::wstring path = ChatFilePath(ChatsFolder(), id);
    if (path.empty()) return;
    std::remove(WideToUtf8(path).c_str());
    // Dropping the open chat's id matters: the next SaveChat would otherwise write the deleted
    // file again.
    if (id == m_chatId) NewChat();
    if (m_view->IsChatListShown()) {
        // ToggleChatList closes a list that is open, so the conversation is shown first and the
        // toggle then rebuilds the list from the remaining files.
        m_view->ShowConversation();
        ToggleChatList();
    }
}

// Changes the title alone; "updated" stays, so a renamed chat keeps its place in the list.
void CAssistantWnd::RenameChat(const std::string& id, const std::wstring& title) {
    const std::wstring path = ChatFilePath(ChatsFolder(), id);
    JsonValue doc;
    if (path.empty() || !ReadJsonFile(path, doc)) return;
    doc.Set("title", Text(title));
    WriteJsonFileAtomic(path, doc);
    // Keeps the open chat in step, or its next save would put the old title back.
    if (id == m_chatId) m_title = title;
}

void CAssistantWnd::ToggleChatList() {
    if (!m_view) return;
    if (m_view->IsChatListShown()) {
        m_view->ShowConversation();
        update();
        return;
    }
    const std::wstring folder = ChatsFolder();
    std::vector<SavedChatInfo> chats;
    for (const std::string& fileId : ChatFileIds(folder)) {
        JsonValue doc;
        if (!ReadJsonFile(ChatFilePath(folder, fileId), doc)) continue;
        SavedChatInfo info;
        info.id = doc.GetString("id", "");
        // Only a chat whose id names its own file can be opened, renamed or deleted.
        if (info.id != fileId) continue;
        info.title = Utf8ToWide(doc.GetString("title", ""));
        info.drawing = Utf8ToWide(doc.GetString("drawing", ""));
        info.updated = doc.GetNumber("updated", 0);
        chats.push_back(std::move(info));
    }
    // Newest first; chats with equal times keep the order in which the folder listed them.
    std::stable_sort(chats.begin(), chats.end(),
                     [](const SavedChatInfo& a, const SavedChatInfo& b) { return a.updated > b.updated; });
    std::vector<ChatListRow> rows;
    // The first pass takes the active drawing's chats, the second the rest, both in sorted order.
    // With drawing p active and chats A (p, 100), B (q, 300) and C (p, 200), the rows are THIS
    // DRAWING, C, A, OTHER CHATS, B. Without an active drawing every chat falls into the second
    // pass.
    for (int pass = 1; pass <= 2; ++pass) {
        bool headed = false;
        for (const SavedChatInfo& c : chats) {
            const bool here = !m_currentDrawing.empty() && c.drawing == m_currentDrawing;
            if ((pass == 1) != here) continue;
            // The heading is added with the group's first row, so an empty group shows none.
            if (!headed) {
                ChatListRow header;
                header.header = true;
                header.title = pass == 1 ? L"THIS DRAWING" : (m_currentDrawing.empty() ? L"ALL CHATS" : L"OTHER CHATS");
                rows.push_back(header);
                headed = true;
            }
            ChatListRow row;
            row.id = c.id;
            row.title = c.title.empty() ? L"(untitled chat)" : c.title;
            row.subtitle = pass == 1 ? ChatTimeLabel(c.updated)
                                     : ChatDrawingLabel(c.drawing) + L"  \u00B7  " + ChatTimeLabel(c.updated);
            row.current = c.id == m_chatId;
            rows.push_back(std::move(row));
        }
    }
    m_view->ShowChatList(rows);
    update();
}

// Follows a change of the active drawing. While a turn runs it returns before touching
// m_currentDrawing, so a later call still sees the change.
void CAssistantWnd::OpenChatForDrawing() {
    if (!m_view || m_busy) return;
    const std::wstring p = ActiveDocumentPath();
    if (!m_trackingStarted) {
        m_trackingStarted = true;
        m_currentDrawing.clear();
        if (p.empty()) {
            m_chatDrawing.clear();
            return;
        }
    }
    if (p == m_currentDrawing) return;
    const std::wstring old = m_currentDrawing;
    m_currentDrawing = p;
    // An unsaved drawing has just received a path: the conversation about it goes on and is tied
    // to that path instead of being replaced.
    if (old.empty() && !p.empty() && m_chatDrawing.empty() && m_view->ItemCount() > 0) {
        m_chatDrawing = p;
        SaveChat();
        return;
    }
    // The order counts: NewChat clears the view and id that SaveChat needs, and copies
    // m_currentDrawing, which therefore already holds the new path.
    SaveChat();
    NewChat();
    if (p.empty()) return;
    const std::wstring folder = ChatsFolder();
    // Starts below 0 so that a chat without "updated", read as 0, can still be chosen. On equal
    // times the first one found stays.
    double best = -1;
    std::string bestId;
    for (const std::string& fileId : ChatFileIds(folder)) {
        JsonValue doc;
        if (!ReadJsonFile(ChatFilePath(folder, fileId), doc)) continue;
        if (Utf8ToWide(doc.GetString("drawing", "")) != p) continue;
        const std::string id = doc.GetString("id", "");
        if (id != fileId) continue;
        const double updated = doc.GetNumber("updated", 0);
        if (updated > best) {
            best = updated;
            bestId = id;
        }
    }
    if (!bestId.empty()) LoadChat(bestId);
}
