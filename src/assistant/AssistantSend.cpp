// The assistant bar's sending: plain messages, the seven slash commands and
// the choice of provider, model, endpoint and key.

#include "assistant/AccountSignIn.h"
#include "assistant/AiConfig.h"
#include "assistant/CAiProvider.h"
#include "assistant/CAssistantWnd.h"
#include "assistant/CChatView.h"
#include "assistant/ChatStore.h"
#include "scripting/McpServer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Blank text must return early, since substr throws when it starts at npos. For "  ab " the first
// kept index is 2 and the last 3, giving length 2.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string Lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values, which accented
    // single-byte characters have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only text is lowered, so word must be given in lower case.
bool StartsNoCase(const std::string& text, const char* word) {
    const std::size_t n = std::char_traits<char>::length(word);
    return text.size() >= n && Lower(text.substr(0, n)) == word;
}

// The variable the key lookup reads for the provider.
std::string KeyVariable(const std::string& provider) {
    std::string env;
    AiProviderKeyEnv(env, provider);
    // A provider named "abc" whose record names no variable is looked up as ABC_API_KEY.
    return env.empty() ? Upper(provider) + "_API_KEY" : env;
}

} // namespace

// SendInput keeps the promise that each user message starts with a summary of the drawing, so
// change the two together. The tool names are plain text here and do not follow a renamed tool.
const char* const kAssistantSystemPrompt =
    "You are OrvoAI, the assistant built into OrvoCAD, a 2D CAD program (with some 3D: extrude and views). The "
    "user talks to you in a panel next to the drawing. Act on the drawing through the tools: draw with "
    "run_command (the app's command language), inspect with list_objects and get_picture, change things with "
    "select, set_properties, delete_objects, layers and library blocks. Coordinates are drawing units (mm), y up. "
    "Every change can be undone with undo. Each user message starts with a short summary of the drawing as it is "
    "now (objects, overall size, layers, selection). Before you change a drawing that already has objects, look at "
    "what is there: list_objects gives exact positions, get_picture shows it. After a drawing task, make sure the "
    "result is in view (zoom_to_fit), look at it with get_picture, and fix what is wrong before you say it is "
    "done. Older pictures are removed from the conversation to save space; take a new one whenever you need to "
    "see the drawing again. Keep replies short: say what you did and anything the user should check.";

std::wstring CAssistantWnd::ReadInputText() const {
    if (!m_input) return std::wstring();
    const std::wstring text = m_input->Text();
    const std::size_t a = text.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos) return std::wstring();
    return text.substr(a, text.find_last_not_of(L" \t\r\n") - a + 1);
}

// A blank setting counts as missing. Storing "" is therefore the way to return to the fallback, as
// "/provider" does with the model.
std::string CAssistantWnd::GetSettingOr(const std::string& name, const std::string& fallback) const {
    std::string value;
    GetAiSetting(value, name);
    value = Trim(value);
    return value.empty() ? fallback : value;
}

// Lower case, because the name keys the account and is compared with the one saved in a chat.
std::string CAssistantWnd::CurrentProviderName() const {
    std::string fallback;
    DefaultAiProviderName(fallback);
    return Lower(GetSettingOr("provider", fallback));
}

bool CAssistantWnd::IsRelayProvider() const {
    std::string kind;
    AiProviderKind(kind, CurrentProviderName());
    return kind == "relay";
}

// A saved key wins over the environment variable; a saved key of blanks only is passed over. Empty
// means neither place has one.
std::string CAssistantWnd::ResolveApiKey() const {
    const std::string provider = CurrentProviderName();
    std::string key;
    GetSavedApiKey(key, provider);
    key = Trim(key);
    if (!key.empty()) return key;
    const char* env = std::getenv(KeyVariable(provider).c_str());
    return env ? Trim(env) : std::string();
}

// Builds the provider anew from the current settings. The old object goes first, along with its
// history, so after a failure m_provider is null and callers must check it.
bool CAssistantWnd::MakeProvider() {
    m_provider.reset();
    std::string key = ResolveApiKey();
    // A relay works with the signed-in account, so any key found is dropped and a missing one is
    // no failure.
    if (IsRelayProvider()) key.clear();
    else if (key.empty()) return false;
    m_provider = CreateAiProvider(CurrentProviderName(), GetSettingOr("model", ""), key, GetSettingOr("endpoint", ""));
    return m_provider != nullptr;
}

void CAssistantWnd::UpdateModelLabel() {
    std::string label = m_provider ? m_provider->DisplayName() : std::string("no model yet");
    if (label == "OrvoAI") label.clear();
    m_modelLabel = Utf8ToWide(label);
    update();
}

void CAssistantWnd::NoteMissingKey() {
    const std::string provider = CurrentProviderName();
    AddItem("Note", Utf8ToWide("No API key yet for " + provider + ": set " + KeyVariable(provider) +
                               ", or type  /key <your key>."));
}

// Goes through the input box so that given text takes the same path as typed text, slash commands
// included. It replaces whatever the box held.
void CAssistantWnd::SendText(const std::wstring& text) {
    if (m_busy) return;
    m_input->setPlainText(QString::fromStdWString(text));
    SendInput();
}

void CAssistantWnd::SendInput() {
    if (m_busy) return;
    const std::wstring wide = ReadInputText();
    if (wide.empty()) return;
    m_input->clear();
    // Commands are recognised on the program's single-byte text.
    const std::string text = Utf8ToCString(WideToUtf8(wide));
    // Notes are composed in the single-byte code page, like text, and must go through UTF-8 to
    // reach the view intact.
    auto note = [this](const std::string& cp1252) { AddItem("Note", Utf8ToWide(CStringToUtf8(cp1252))); };
    // n is the length of the command with its trailing space: 5 for "/key ", 7 for "/model ", 10
    // for "/provider ". Further blanks are trimmed.
    auto argument = [&](std::size_t n) { return Trim(text.substr(n)); };
    // A settings change that did not reach the file says so, as "/key" does.
    auto noteUnwritten = [&] {
        std::string path;
        AiSettingsPath(path);
        note("Could not write " + path + ".");
    };
    const std::string lower = Lower(text);

    // Handled before anything is added to the chat, so the typed key is neither shown as a message
    // nor passed to AddUserText.
    if (StartsNoCase(text, "/key ")) {
        const std::string provider = CurrentProviderName();
        std::string saved;
        const bool ok = SaveApiKey(provider, argument(5), &saved);
        // The key is handed over when a provider is created, so a new key takes effect only in a
        // new object.
        MakeProvider();
        UpdateModelLabel();
        note(ok ? saved : "Could not write " + AiSecretsPath() + ".");
        return;
    }
    if (StartsNoCase(text, "/model ")) {
        const std::string model = argument(7);
        const bool ok = SetAiSetting("model", model);
        MakeProvider();
        UpdateModelLabel();
        if (!ok) return noteUnwritten();
        note("Model: " + model + " (new conversation).");
        std::string list;
        AiProviderModels(list, CurrentProviderName());
        // The separators around both sides make only whole names match: in "abc-1, abc-2" the
        // model "abc" is not found, while "abc-2" is. It relies on the list being joined with a
        // comma and a space.
        if (!list.empty() && (", " + list + ",").find(" " + model + ",") == std::string::npos)
            note("(Not in the list for this provider: " + list + ". Sent as typed.)");
        return;
    }
    if (StartsNoCase(text, "/provider ")) {
        const std::string name = Lower(argument(10));
        // A trial creation whose result is thrown away; only null matters, and "x" merely fills
        // the key. An unknown name is thus turned down before any setting changes.
        if (!CreateAiProvider(name, "", "x", "")) {
            note("Unknown provider. Available: " + AiProviderNames() + ".");
            return;
        }
        // The model name belongs to the previous provider, so it is emptied and the new record's
        // own model applies. If the first write fails, the model is left alone.
        const bool ok = SetAiSetting("provider", name) && SetAiSetting("model", "");
        const bool made = MakeProvider();
        UpdateModelLabel();
        if (!ok) return noteUnwritten();
        note(made ? "Provider: " + name + "." : "Provider: " + name + " - it needs a key:  /key <api key>");
        return;
    }
    if (lower == "/models") {
        const std::string provider = CurrentProviderName();
        std::string list;
        AiProviderModels(list, provider);
        note("Providers: " + AiProviderNames() + ". Models for " + provider + ": " + list +
             ". (Listed in ai_providers.json.)");
        return;
    }
    if (lower == "/signout") {
        const std::string provider = CurrentProviderName();
        SignOutAccount(provider);
        note("Signed out of " + provider + " on this computer (revoke it for good on your account page).");
        return;
    }
    if (lower == "/signin") {
        if (!IsRelayProvider()) {
            note("This provider uses an API key (/key), not a sign-in.");
            return;
        }
        // The provider may be missing here, for instance when creating it failed earlier, so it is
        // made before the turn starts.
        if (!m_provider) MakeProvider();
        // Set before StartTurn so that the turn already finds it; no user text is added on this
        // path.
        m_signInOnly = true;
        StartTurn();
        return;
    }
    if (lower == "/clear") {
        // Saved first, because NewChat clears the view and the id.
        SaveChat();
        NewChat();
        return;
    }

    // A provider is made on demand, so a key that has become available since the last attempt is
    // picked up here.
    if (!m_provider && !MakeProvider()) {
        NoteMissingKey();
        return;
    }
    UpdateModelLabel();
    if (m_view->IsChatListShown()) m_view->ShowConversation();
    // A chat's first message ties it to the drawing active now. Updating m_currentDrawing too
    // keeps OpenChatForDrawing from seeing a change and switching away from this chat.
    if (m_view->IsEmpty() && m_chatId.empty()) {
        m_currentDrawing = ActiveDocumentPath();
        m_chatDrawing = m_currentDrawing;
    }
    // The view gets the text as typed, in full Unicode, while the provider gets the drawing
    // summary in front of it. Titles and saved messages therefore stay free of the summary.
    AddItem("You", wide);
    const std::string summary = m_host ? m_host->DescribeDrawingForAi() : McpServer::Instance().DescribeDrawingForAi();
    m_provider->AddUserText(summary + "\n\n" + WideToUtf8(wide));
    // Saved after both additions, so the file's messages and its provider state contain the
    // question, and before the turn, so the question is on disk even if no answer comes.
    SaveChat();
    StartTurn();
}
