// The assistant bar in the running program (offscreen, modern shell), with a
// scripted language-model service on 127.0.0.1 as its provider.

#include "assistant/CAssistantWnd.h"

#include "app/running_app.h"
#include "assistant/AccountSignIn.h"
#include "assistant/AiConfig.h"
#include "assistant/CAiProvider.h"
#include "assistant/CChatView.h"
#include "assistant/ChatStore.h"
#include "platform/Profile.h"
#include "platform/https.h"
#include "support/local_servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Reads the sign-in page's address; a missing file gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text that is not JSON fails the test here but does not stop it; the caller goes on with whatever
// value Parse left.
JsonValue Parsed(const std::string& text) {
    JsonValue v;
    EXPECT_TRUE(JsonValue::Parse(text, v)) << text;
    return v;
}

// An answer of the messages API.
std::string Answer(const std::string& stop, const std::vector<std::string>& texts,
                   const std::vector<std::pair<std::string, std::string>>& tools = {}) {
    // Text blocks come before tool calls whatever the caller passes, as the bar's transcript
    // expects texts ahead of the work they announce.
    JsonValue content = JsonValue::MakeArray();
    for (const std::string& t : texts) {
        JsonValue b = JsonValue::MakeObject();
        b.Set("type", JsonValue::FromText("text"));
        b.Set("text", JsonValue::FromString(t));
        content.Append(b);
    }
    // Ids count from call-1 anew in each answer, so a test knows which result belongs to which
    // call.
    int n = 0;
    for (const auto& [name, input] : tools) {
        JsonValue b = JsonValue::MakeObject();
        b.Set("type", JsonValue::FromText("tool_use"));
        b.Set("id", JsonValue::FromString("call-" + std::to_string(++n)));
        b.Set("name", JsonValue::FromString(name));
        // The input is given as JSON text but must be sent as an object, so it is parsed first.
        b.Set("input", Parsed(input));
        content.Append(b);
    }
    JsonValue a = JsonValue::MakeObject();
    a.Set("content", content);
    a.Set("stop_reason", JsonValue::FromString(stop));
    return a.Serialize();
}

// Runs the program with a providers file that names a local server. A test queues the server's
// answers with Script, types into the bar, waits with WaitIdle and then compares the transcript,
// the drawing and what the server received. The answers form one queue for the whole suite, so a
// test must use up what it queued or the next one gets the rest.
class AssistantTest : public RunningAppFixture {
protected:
    // No certificates are passed, so this server speaks plain http.
    static void SetUpTestSuite() { s_server = new TestServer(nullptr); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        RunningAppFixture::SetUp();
        if (s_server->Port() == 0) GTEST_SKIP() << "python3 is missing";
        unsetenv("ORVOCAD_NO_NEW_SHELL");
        // The providers file names this variable, so the first provider has a key without anyone
        // typing one.
        setenv("ORVO_TEST_AI_KEY", "test-key", 1);
        std::filesystem::create_directories(folder.File("program"));
        // Must come before Start, because the program reads the file as it runs. A test may write
        // it again with another key line before it calls Start.
        WriteProviders("\"key_env\": \"ORVO_TEST_AI_KEY\",");
        // The server counts from the start of the suite, so each test remembers where it began.
        m_base = Requests();
    }
    void TearDown() override {
        // Variables belong to the process and would reach the next test; the second one is set
        // only by the relay test.
        unsetenv("ORVO_TEST_AI_KEY");
        unsetenv("ORVOCAD_SIGNIN_URL_FILE");
    }

    // keyEnv is a piece of JSON put in as it stands, so it must end with its own comma. The other
    // two providers are lean on purpose: orvo names no models, and bare has neither address, key
    // variable nor models.
    void WriteProviders(const std::string& keyEnv) {
        const std::string site = "http://127.0.0.1:" + std::to_string(s_server->Port());
        std::ofstream(folder.File("program") + "/ai_providers.json")
            << "{\"providers\": [{\"name\": \"anthropic\", \"kind\": \"anthropic\", \"endpoint\": \"" << site
            << "\", " << keyEnv << " \"default_model\": \"m1\", \"models\": [\"m1\", \"m2\", \"m3\"]},"
            << "{\"name\": \"orvo\", \"kind\": \"relay\", \"label\": \"OrvoAI\", \"endpoint\": \"" << site
            << "\", \"site\": \"" << site << "\"}, {\"name\": \"bare\", \"kind\": \"anthropic\"}]}";
        AiConfigTesting::ForgetProviders();
    }

    // A failed ASSERT leaves only this function; the test itself goes on.
    void Start() {
        StartApp();
        ASSERT_TRUE(Commands().Run(kIdViewAssistant));
        QApplication::processEvents();
        ASSERT_NE(Bar(), nullptr);
    }
    CAssistantWnd* Bar() { return app.MainFrame()->AssistantBar(); }
    CChatView* ChatView() { return Bar()->View(); }

    // Answers are served in the order queued, one per request. The delay is in seconds and holds
    // the answer back after the request has arrived.
    static void Script(int status, const std::string& body, double delay = 0) {
        JsonValue s = JsonValue::MakeObject();
        s.Set("status", JsonValue::FromInt(status));
        s.Set("body", JsonValue::FromString(body));
        if (delay > 0) s.Set("delay", JsonValue::FromDouble(delay));
        std::string response, error;
        ASSERT_EQ(HttpsPost("127.0.0.1", s_server->Port(), "/script", "", s.Serialize(), response, error, false), 200);
    }
    // The server's record of the last request on the route, with its count, headers and body. The
    // body is a string, so LastBody parses once more.
    static JsonValue Last(const std::string& route = "/v1/messages") {
        std::string text, error;
        HttpsGet(s_server->Url("/last?path=" + route), [&text](const unsigned char* b, unsigned n) {
            text.append(reinterpret_cast<const char*>(b), n);
            return true;
        }, error);
        return Parsed(text);
    }
    static int Requests() { return static_cast<int>(Last().GetNumber("count", 0)); }
    int RequestsThisTest() { return Requests() - m_base; }
    JsonValue LastBody() { return Parsed(Last().GetString("body", "")); }

    // Types the text into the input and presses Enter, as the user does.
    void Type(const std::string& text) {
        // Keys go to the box itself, so its own handling of Enter is what sends the text.
        Bar()->Input()->setFocus();
        QTest::keyClicks(Bar()->Input(), QString::fromStdString(text));
        QTest::keyClick(Bar()->Input(), Qt::Key_Return);
    }
    // Runs the event loop until the condition holds (at most 30 s).
    bool WaitFor(const std::function<bool()>& done) {
        // The worker hands tool calls to this thread, so a plain sleep here would stall the turn;
        // events have to be handled while waiting. The condition is tested first, so one that
        // already holds returns at once.
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > 30000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    bool WaitIdle() {
        const bool ok = WaitFor([this] { return !Bar()->IsBusy(); });
        // Delivers what was still posted as the turn ended, such as repaints and focus changes.
        QApplication::processEvents();
        return ok;
    }
    // The transcript as "Kind: text" lines.
    std::vector<std::string> Items() {
        // Indexed by the view's item kind, so the order must follow that numbering.
        static const char* const kinds[] = {"You", "Assistant", "Error", "Note"};
        std::vector<std::string> out;
        for (int i = 0; i < ChatView()->ItemCount(); ++i)
            out.push_back(std::string(kinds[ChatView()->ItemKind(i)]) + ": " +
                          WideToUtf8(ChatView()->ItemText(i)));
        return out;
    }
    // Sorted by name, and empty if the folder was never made.
    std::vector<std::string> ChatFiles() {
        std::vector<std::string> files;
        const QDir dir(QString::fromStdString(folder.File("data") + "/OrvoCAD/chats"));
        for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            files.push_back(dir.filePath(f).toStdString());
        return files;
    }

    static TestServer* s_server;
    int m_base = 0;
};
TestServer* AssistantTest::s_server = nullptr;

TEST_F(AssistantTest, DrawsARectangleThroughTheModel) {
    Start();
    // kIdViewAssistant shows the bar on the right with the focus in its input.
    EXPECT_TRUE(Bar()->IsShown());
    EXPECT_EQ(Bar()->width(), 361);
    EXPECT_EQ(QApplication::focusWidget(), Bar()->Input());
    EXPECT_EQ(GetProfileInt("UI", "Assistant", 0), 1);
    EXPECT_EQ(Bar()->ModelLabel(), L"Claude (m1)");

    // Both answers are queued before the message is typed, because the worker sends its second
    // request by itself once the tool has run.
    Script(200, Answer("tool_use", {"Drawing it."}, {{"run_command", "{\"line\":\"rect <0,0> <100,50>\"}"}}));
    Script(200, Answer("end_turn", {"Done: a 100 x 50 rectangle."}));
    Type("Draw a rectangle");
    // Holds right after Enter, before any further event is handled.
    EXPECT_TRUE(Bar()->IsBusy());
    EXPECT_EQ(Bar()->property("OrvoCadBusy").toInt(), 1);
    ASSERT_TRUE(WaitIdle());
    // The property is removed when the turn ends, not set to 0, so its mere presence means busy.
    EXPECT_FALSE(Bar()->property("OrvoCadBusy").isValid());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: Draw a rectangle", "Assistant: Drawing it.",
                                                 "Assistant: Done: a 100 x 50 rectangle."}));
    // The rectangle is in the drawing and on the presented frame.
    ASSERT_EQ(Count(), 1);
    const QImage frame = Frame();
    EXPECT_TRUE(InkNear(frame, {0, 0, 0}));
    EXPECT_TRUE(InkNear(frame, {100, 50, 0}));
    // The model got the tools, the summary before the message, and the
    // tool's result with the call's id.
    EXPECT_EQ(RequestsThisTest(), 2);
    const JsonValue body = LastBody();
    const JsonValue& messages = *body.Find("messages");
    // The second request carries the user's message, the reply with the tool call, and the result
    // as another user message.
    ASSERT_EQ(messages.items.size(), 3u);
    // The summary of the drawing goes to the model only; the transcript shows the message as
    // typed.
    EXPECT_EQ(messages.items[0].GetString("content", ""), "[Drawing now: empty]\n\nDraw a rectangle");
    const JsonValue& result = messages.items[2].Find("content")->items.at(0);
    EXPECT_EQ(result.GetString("tool_use_id", ""), "call-1");
    // A call that worked leaves the flag out instead of sending false.
    EXPECT_FALSE(result.Has("is_error"));
    EXPECT_GE(body.Find("tools")->items.size(), 20u);
    EXPECT_NE(body.GetString("system", "").find("You are OrvoAI"), std::string::npos);
    // The chat is saved with both views of the conversation.
    const std::vector<std::string> files = ChatFiles();
    ASSERT_EQ(files.size(), 1u);
    JsonValue chat;
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(files[0]), chat));
    EXPECT_TRUE(IsChatId(chat.GetString("id", "")));
    EXPECT_EQ(chat.GetString("title", ""), "Draw a rectangle");
    // "messages" holds the three items shown on screen. "state" holds the model's four: the
    // question, the tool call, its result and the closing answer.
    EXPECT_EQ(chat.Find("messages")->items.size(), 3u);
    EXPECT_EQ(chat.Find("state")->items.size(), 4u);
    EXPECT_EQ(chat.GetString("provider", ""), "anthropic");
    EXPECT_EQ(QApplication::focusWidget(), Bar()->Input());
    EXPECT_EQ(ChatView()->accessibleDescription().toStdWString().rfind(L"You: Draw a rectangle", 0), 0u);

    // A second kIdViewAssistant hides the bar and writes 0.
    ASSERT_TRUE(Commands().Run(kIdViewAssistant));
    EXPECT_FALSE(Bar()->IsShown());
    EXPECT_EQ(GetProfileInt("UI", "Assistant", 1), 0);
}

TEST_F(AssistantTest, TurnsEndAsTheModelAnswers) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> answers;
        std::vector<std::string> items; // after the user's item
        int requests;
        int keptMessages; // in the provider's conversation afterwards
    };
    // Two texts and two calls in one reply; the second call names a tool that does not exist.
    const std::string toolUse = Answer("tool_use", {"A", "B"},
                                       {{"list_objects", "{}"}, {"no_such_tool", "{}"}});
    // The last number tells what the model will remember. A failed request leaves 0, because the
    // unanswered message is taken back. A refusal or a cut-off answer keeps question and answer,
    // 2. A pause keeps 3, as the model is asked again without a new user message.
    const Case cases[] = {
        {"texts before tools, two calls",
         {{200, toolUse}, {200, Answer("end_turn", {"C"})}},
         {"Assistant: A", "Assistant: B", "Assistant: C"}, 2, 4},
        {"error", {{529, "{\"error\":{\"message\":\"Overloaded\"}}"}}, {"Error: HTTP 529: Overloaded"}, 1, 0},
        {"refusal", {{200, Answer("refusal", {})}}, {"Note: The request was declined."}, 1, 2},
        {"length", {{200, Answer("max_tokens", {"Half"})}},
         {"Assistant: Half", "Note: The answer was cut off: it reached the length limit."}, 1, 2},
        {"pause", {{200, Answer("pause_turn", {"P"})}, {200, Answer("end_turn", {"Q"})}},
         {"Assistant: P", "Assistant: Q"}, 2, 3},
    };
    Start();
    for (const Case& c : cases) {
        // Starts a new conversation, so the kept messages count from 0 in each row.
        Bar()->SendText(L"/clear");
        const int before = Requests();
        for (const auto& [status, body] : c.answers) Script(status, body);
        Type("go");
        ASSERT_TRUE(WaitIdle()) << c.name;
        std::vector<std::string> expected{"You: go"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(Items(), expected) << c.name;
        EXPECT_EQ(Requests() - before, c.requests) << c.name;
        // The cast holds because the current provider is of the anthropic kind.
        auto* provider = static_cast<CAnthropicProvider*>(Bar()->Provider());
        EXPECT_EQ(static_cast<int>(provider->Messages().items.size()), c.keptMessages) << c.name;
        // Only the row with tool calls keeps four messages; the third of them holds the results.
        if (c.keptMessages == 4) {
            // Two results in one user turn, in the reply's order; the unknown
            // tool's carries the error flag.
            const JsonValue& results = *provider->Messages().items[2].Find("content");
            ASSERT_EQ(results.items.size(), 2u);
            EXPECT_EQ(results.items[0].GetString("tool_use_id", ""), "call-1");
            EXPECT_FALSE(results.items[0].Has("is_error"));
            EXPECT_EQ(results.items[1].GetString("tool_use_id", ""), "call-2");
            EXPECT_TRUE(results.items[1].Find("is_error") && results.items[1].Find("is_error")->boolValue);
        }
    }
}

TEST_F(AssistantTest, AModelThatKeepsCallingToolsEndsAfterFortyExchanges) {
    Start();
    // One answer more than the limit, so an end at 40 comes from the bar and not from an empty
    // queue.
    for (int i = 0; i < 41; ++i) Script(200, Answer("tool_use", {}, {{"get_selection", "{}"}}));
    const int before = Requests();
    Type("loop");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Requests() - before, 40);
    // Replies that hold only tool calls add nothing to the transcript, and reaching the limit adds
    // no note.
    EXPECT_EQ(Items(), std::vector<std::string>{"You: loop"});
    Script(200, Answer("end_turn", {})); // the 41st answer is still queued: used here
    Bar()->SendText(L"/clear");
    // This turn takes the leftover tool call first and then the closing answer, which empties the
    // queue for the tests that follow.
    Type("next");
    ASSERT_TRUE(WaitIdle());
}

TEST_F(AssistantTest, StopDuringARequestAndDuringToolCalls) {
    Start();
    // During a request: the reply is not shown; the unanswered turn goes.
    Script(200, Answer("end_turn", {"too late"}), 20);
    Type("slow");
    // Waits until the server has the request, so that the stop falls into the request and not
    // before it.
    ASSERT_TRUE(WaitFor([this] { return RequestsThisTest() == 1; }));
    const CRect send = Bar()->SendButton();
    // A click 15 pixels inside the send button, which stops the turn while one is running.
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(send.left + 15, send.top + 15));
    EXPECT_TRUE(Bar()->StopRequested());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: slow", "Note: Stopped."}));
    // With the unanswered message gone, the next request does not carry two user messages in a
    // row.
    EXPECT_TRUE(static_cast<CAnthropicProvider*>(Bar()->Provider())->Messages().items.empty());

    // During tool calls: every call of the reply still runs and its result is
    // added, then the turn stops.
    Bar()->SendText(L"/clear");
    Script(200, Answer("tool_use", {}, {{"run_command", "{\"line\":\"rect <0,0> <10,10>\"}"},
                                        {"run_command", "{\"line\":\"rect <20,0> <30,10>\"}"}}));
    Type("two");
    // The user-interface thread handles nothing meanwhile, so the first call
    // stays waiting once the worker has handed it over (a loop that handles
    // events could run both calls between two looks and never see one wait).
    QElapsedTimer waited;
    waited.start();
    while (Bar()->WaitingToolCalls() == 0 && waited.elapsed() < 30000) QThread::msleep(2);
    ASSERT_GT(Bar()->WaitingToolCalls(), 0);
    // Comes while the first call waits and the second has not run, so both rectangles in the
    // drawing show that the reply was carried out to its end.
    Bar()->RequestStop();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: two", "Note: Stopped."}));
    // Command-line stop while idle does nothing.
    Bar()->RequestStop();
    EXPECT_FALSE(Bar()->IsBusy());
}

TEST_F(AssistantTest, ClosingTheFrameDuringATurnEndsIt) {
    // The delay is in seconds. inToolCall chooses which state the loop waits for before it closes
    // the frame.
    struct Case {
        const char* name;
        std::string answer;
        double delay;
        bool inToolCall;
    };
    const Case cases[] = {
        {"in a request", Answer("end_turn", {"x"}), 30, false},
        {"in a tool call", Answer("tool_use", {}, {{"list_objects", "{}"}}), 0, true},
    };
    for (const Case& c : cases) {
        // Each round runs a program of its own, because closing its frame ends it.
        CCadApp local;
        ASSERT_TRUE(local.InitInstance({}));
        local.MainFrame()->show();
        CAssistantWnd* bar = local.MainFrame()->AssistantBar();
        ASSERT_NE(bar, nullptr);
        Script(200, c.answer, c.delay);
        // Read before the message is sent, or a quick request would already be counted and the
        // wait below would run out.
        const int before = Requests();
        bar->SendText(L"hello");
        QElapsedTimer t;
        t.start();
        // Both waits sleep without handling events. A tool call therefore stays waiting, and the
        // close meets the turn in the middle.
        if (c.inToolCall) {
            while (bar->WaitingToolCalls() == 0 && t.elapsed() < 20000) QThread::msleep(5);
            ASSERT_GT(bar->WaitingToolCalls(), 0) << c.name;
        } else {
            while (Requests() == before && t.elapsed() < 20000) QThread::msleep(5);
        }
        local.MainFrame()->close();
        // The answer in the first row is held back for 30 s, so staying under 15 s proves that
        // closing did not wait for it.
        EXPECT_LT(t.elapsed(), 15000) << c.name;
        EXPECT_FALSE(local.MainFrame()->isVisible()) << c.name;
    }
    // The delayed answer was never read: take it off the queue.
    Start();
    Type("drain");
    ASSERT_TRUE(WaitIdle());
}

TEST_F(AssistantTest, SlashCommandsAndNotes) {
    Start();
    // The note names the file the key went to, and that path differs from run to run.
    const std::string secrets = AiSecretsPath();
    struct Case {
        const char* typed;
        std::vector<std::string> notes;
    };
    // The rows run in order and build on each other: the switch to bare decides what the last two
    // say. Names of commands and providers are matched without regard to case. Bare has no key
    // variable in its record, so the note makes one from its name, BARE_API_KEY.
    const Case cases[] = {
        {"/KEY sk-test-1", {"Key saved for anthropic in " + secrets + " (only you can read it; no keyring here)."}},
        {"/model m2", {"Model: m2 (new conversation)."}},
        {"/Model custom-9",
         {"Model: custom-9 (new conversation).", "(Not in the list for this provider: m1, m2, m3. Sent as typed.)"}},
        {"/provider NOPE", {"Unknown provider. Available: anthropic, orvo, bare."}},
        {"/provider ANTHROPIC", {"Provider: anthropic."}},
        {"/models", {"Providers: anthropic, orvo, bare. Models for anthropic: m1, m2, m3. (Listed in ai_providers.json.)"}},
        {"/signin", {"This provider uses an API key (/key), not a sign-in."}},
        {"/SignOut", {"Signed out of anthropic on this computer (revoke it for good on your account page)."}},
        {"/provider bare", {"Provider: bare - it needs a key:  /key <api key>"}},
        {"/models", {"Providers: anthropic, orvo, bare. Models for bare: . (Listed in ai_providers.json.)"}},
        {"hello", {"No API key yet for bare: set BARE_API_KEY, or type  /key <your key>."}},
    };
    for (const Case& c : cases) {
        // Empties just the transcript, so each row sees its own notes while settings and provider
        // carry over.
        ChatView()->Clear();
        Type(c.typed);
        std::vector<std::string> expected;
        for (const std::string& n : c.notes) expected.push_back("Note: " + n);
        EXPECT_EQ(Items(), expected) << c.typed;
        // The box is emptied even when the command was refused.
        EXPECT_TRUE(Bar()->Input()->Text().empty()) << c.typed;
    }
    std::string key, provider, model;
    GetSavedApiKey(key, "anthropic");
    // The key is still there after /SignOut, which ends an account and leaves API keys alone.
    EXPECT_EQ(key, "sk-test-1");
    GetAiSetting(provider, "provider");
    EXPECT_EQ(provider, "bare");
    GetAiSetting(model, "model");
    // Changing the provider cleared the model, since custom-9 was chosen for another one.
    EXPECT_EQ(model, "");
    // The key never shows in the transcript.
    EXPECT_EQ(ChatView()->GetConversationText().find(L"sk-test"), std::wstring::npos);

    // Blanks only: nothing happens and the blanks stay.
    ChatView()->Clear();
    Type("   ");
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Bar()->Input()->Text(), L"   ");
    // The blanks would otherwise stand in front of the next text typed.
    Bar()->Input()->clear();

    // "/key" alone is a message; "/model" when the settings cannot be written
    // says so.
    SetAiSetting("provider", "anthropic");
    Script(200, Answer("end_turn", {"ok"}));
    Type("/key");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: /key", "Assistant: ok"}));
    std::string settings;
    AiSettingsPath(settings);
    std::filesystem::remove(settings);
    // A folder in the file's place stops the write for any user, while read-only permissions would
    // not stop root.
    std::filesystem::create_directories(settings); // a folder where the file goes
    ChatView()->Clear();
    Type("/model m3");
    // The failure note replaces the usual "Model:" line, so a change that was not stored is not
    // reported as made.
    EXPECT_EQ(Items(), std::vector<std::string>{"Note: Could not write " + settings + "."});
}

TEST_F(AssistantTest, MissingKeyAtStartAndTheInputBox) {
    // Written before Start, because the note about the missing key appears as the bar opens.
    WriteProviders("\"key_env\": \"ORVO_TEST_NO_SUCH_KEY\",");
    Start();
    EXPECT_EQ(Items(), std::vector<std::string>{
                           "Note: No API key yet for anthropic: set ORVO_TEST_NO_SUCH_KEY, or type  /key <your key>."});
    EXPECT_EQ(Bar()->ModelLabel(), L"no model yet");
    // Shift+Enter adds a line; the box grows to six lines and stays there.
    CChatInput* input = Bar()->Input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("one"));
    // The height with one line, the measure for the checks below.
    const int oneLine = Bar()->InputFrame().bottom - Bar()->InputFrame().top;
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input, QStringLiteral("two"));
    EXPECT_EQ(input->Text(), L"one\ntwo");
    const int twoLines = Bar()->InputFrame().bottom - Bar()->InputFrame().top;
    EXPECT_GT(twoLines, oneLine);
    // Eight more line ends make ten lines, but the box stops at six, which is five line heights
    // above the first measure.
    for (int i = 0; i < 8; ++i) QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    const int many = Bar()->InputFrame().bottom - Bar()->InputFrame().top;
    EXPECT_EQ(many - oneLine, 5 * (twoLines - oneLine));
    // The message is not kept without a key.
    QTest::keyClick(input, Qt::Key_Return);
    // The note from the start and one more; the message itself adds no "You" item.
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_TRUE(input->Text().empty());
}

TEST_F(AssistantTest, RelayRetriesOnce401AndSignsIn) {
    SetAiSetting("provider", "orvo");
    // An hour of life, so the token is not refreshed for its age; only the 401 below can cause it.
    JsonValue tokens = Parsed("{\"access_token\":\"at-0\",\"refresh_token\":\"rt-0\",\"expires_in\":3600}");
    StoreAccountTokens("orvo", tokens);
    Start();
    // The record of this provider names no model, so there is none to show.
    EXPECT_EQ(Bar()->ModelLabel(), L"");
    // The first answer makes the bar refresh the token and ask again, and the second answers the
    // repeated request. The user sees only the final text.
    Script(401, "{\"error\":{\"message\":\"expired\"}}");
    Script(200, Answer("end_turn", {"fine"}));
    Type("hi");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: hi", "Assistant: fine"}));
    // The token may travel in either header. It must be the refreshed one, not at-0, which was
    // turned down.
    EXPECT_EQ(Last().Find("headers")->GetString("x-api-key", Last().Find("headers")->GetString("authorization", "")).find("at-refreshed") != std::string::npos, true);
    // A second 401 in one turn is shown.
    Script(401, "{\"error\":{\"message\":\"no\"}}");
    // The single retry is used up by the first 401, so the second ends the turn with its message.
    Script(401, "{\"error\":{\"message\":\"no\"}}");
    ChatView()->Clear();
    Type("again");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: again", "Error: HTTP 401: no"}));

    // "/signin" signs in through the browser and sends nothing to the model.
    const std::string urlFile = folder.File("signin-url");
    setenv("ORVOCAD_SIGNIN_URL_FILE", urlFile.c_str(), 1);
    ChatView()->Clear();
    // Taken before the sign-in, to show at the end that no message request was made.
    const int before = Requests();
    Type("/signin");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(urlFile); }));
    const std::string page = ReadText(urlFile);
    std::string answer, error;
    // Plays the browser: it fetches the page, then opens the callback address it names. Both calls
    // block this thread, so the sign-in has to be answering on another one.
    ASSERT_TRUE(HttpsGet(page, [&](const unsigned char* b, unsigned n) {
        answer.append(reinterpret_cast<const char*>(b), n);
        return true;
    }, error)) << error;
    std::string ignored;
    HttpsGet(Parsed(answer).GetString("callback", ""), [](const unsigned char*, unsigned) { return true; }, ignored);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"Note: Opening the OrvoCAD sign-in page in your browser...",
                                                 "Note: Signed in."}));
    EXPECT_EQ(Requests(), before);
}

} // namespace

namespace {

TEST_F(AssistantTest, ChatsFollowTheDrawingAndTheList) {
    Start();
    // The bar notices a change of drawing in its update pass, so the test runs that pass after
    // each save or open.
    const auto idle = [this] {
        Bar()->OnUpdateCmdUI();
        QApplication::processEvents();
    };
    idle();
    // A transcript of notes only is never written.
    Bar()->AddItem("Note", L"just a note");
    Bar()->SaveChat();
    EXPECT_TRUE(ChatFiles().empty());
    // Drops the note, so the chat below starts from nothing.
    Bar()->SendText(L"/clear");

    // The first message of an unsaved drawing makes the file.
    Script(200, Answer("end_turn", {"A"}));
    Type("first chat");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(ChatFiles().size(), 1u);
    const std::string first = Bar()->ChatId();
    EXPECT_TRUE(IsChatId(first));
    JsonValue doc;
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(ChatFiles()[0]), doc));
    // Made at the first message and saved again at the answer, which may
    // come in the next second.
    const double created = doc.GetNumber("created", -1), updated = doc.GetNumber("updated", -2);
    EXPECT_GT(created, 0);
    EXPECT_LE(created, updated);
    EXPECT_LE(updated - created, 60);
    EXPECT_EQ(doc.GetString("drawing", "x"), "");
    // A member of another name stays where it is at the next save.
    doc.Set("extra", JsonValue::FromInt(7));
    // A value the program would not write itself: finding 5 after the next save proves that the
    // time was taken from the file.
    doc.Set("created", JsonValue::FromInt(5));
    ASSERT_TRUE(WriteJsonFileAtomic(Utf8ToWide(ChatFiles()[0]), doc));

    // Saved under a name: the chat stays and takes the path.
    const std::string a = folder.File("a.ovd"), b = folder.File("b.ovd");
    // saveName is what the file dialog will answer, so it is set before the command runs.
    const auto saveAs = [&](const std::string& path) {
        saveName = path;
        ASSERT_TRUE(Commands().Run(kIdFileSaveAs));
        ASSERT_EQ(app.Document()->PathName(), path);
        idle();
    };
    saveAs(a);
    // The chat had no drawing path yet, so naming the drawing ties this chat to it instead of
    // starting another.
    EXPECT_EQ(Items().size(), 2u);
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(ChatFiles()[0]), doc));
    EXPECT_EQ(doc.GetString("drawing", ""), a);
    EXPECT_EQ(doc.GetNumber("created", 0), 5);
    // Still last, so the save changed the members in place and kept the one it does not know.
    EXPECT_EQ(doc.members.back().first, "extra");

    // Another drawing: a new chat, then the first one comes back with its
    // drawing.
    saveAs(b);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Bar()->ChatDrawing(), Utf8ToWide(b));
    Script(200, Answer("end_turn", {"B"}));
    Type("second chat");
    ASSERT_TRUE(WaitIdle());
    const std::string second = Bar()->ChatId();
    ASSERT_NE(second, first);
    openName = a;
    ASSERT_TRUE(Commands().Run(kIdFileOpen));
    ASSERT_EQ(app.Document()->PathName(), a);
    idle();
    EXPECT_EQ(Bar()->ChatId(), first);
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: first chat", "Assistant: A"}));
    // The model's side came back as well as the screen: question and answer, ready for the next
    // request.
    EXPECT_EQ(static_cast<CAnthropicProvider*>(Bar()->Provider())->Messages().items.size(), 2u);

    // Files that are not chats are never listed.
    const std::string chats = folder.File("data") + "/OrvoCAD/chats";
    // Three ways to be left out: a file name that is no chat id, an id inside that differs from
    // the file name, and content that is not JSON.
    std::ofstream(chats + "/notes.json") << "{\"id\":\"notes\",\"title\":\"x\"}";
    std::ofstream(chats + "/20990101-000000-0000.json") << "{\"id\":\"20990101-000000-ffff\",\"title\":\"x\"}";
    std::ofstream(chats + "/20990101-000000-0001.json") << "not json";
    Bar()->ToggleChatList();
    ASSERT_TRUE(ChatView()->IsChatListShown());
    const std::vector<ChatListRow> rows = ChatView()->Rows();
    // Two headings and two chats. The drawing a.ovd is open, so its chat comes first and the other
    // is listed with its drawing's name.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].header);
    EXPECT_EQ(rows[0].title, L"THIS DRAWING");
    EXPECT_EQ(rows[1].id, first);
    EXPECT_TRUE(rows[1].current);
    EXPECT_EQ(rows[1].subtitle.rfind(L"Today ", 0), 0u);
    EXPECT_EQ(rows[2].title, L"OTHER CHATS");
    EXPECT_EQ(rows[3].id, second);
    EXPECT_EQ(rows[3].subtitle.rfind(L"b.ovd  \u00B7  Today ", 0), 0u);

    // Renaming keeps "updated"; deleting the chat on screen gives an empty
    // chat and leaves the list.
    JsonValue before;
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(chats + "/" + second + ".json"), before));
    Bar()->RenameChat(second, L"Renamed");
    JsonValue after;
    ASSERT_TRUE(ReadJsonFile(Utf8ToWide(chats + "/" + second + ".json"), after));
    EXPECT_EQ(after.GetString("title", ""), "Renamed");
    // The defaults are 0 and 1, so a member missing from both files does not pass as equal.
    EXPECT_EQ(after.GetNumber("updated", 0), before.GetNumber("updated", 1));
    // Queues the reply to the question box that DeleteChat opens; with No the file must still be
    // there.
    answers.push_back(kAnswerNo);
    Bar()->DeleteChat(first);
    EXPECT_TRUE(std::filesystem::exists(chats + "/" + first + ".json"));
    answers.push_back(kAnswerYes);
    Bar()->DeleteChat(first);
    EXPECT_FALSE(std::filesystem::exists(chats + "/" + first + ".json"));
    EXPECT_EQ(boxes.back(), "Delete this chat? It cannot be brought back.");
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(ChatView()->IsChatListShown());
    EXPECT_TRUE(Bar()->ChatId().empty());
    // A malformed id opens, renames and deletes nothing.
    answers.push_back(kAnswerYes);
    Bar()->DeleteChat("../../a");
    EXPECT_FALSE(Bar()->LoadChat("notes"));
    EXPECT_TRUE(std::filesystem::exists(chats + "/notes.json"));

    // An unwritable data folder: the chat stays on screen, nothing breaks.
    ChatStoreTesting::SetDataFolder("/proc/orvocad-no-such-folder");
    // No folder can be made under /proc, so each save of this turn fails while the turn itself
    // goes through as usual.
    Script(200, Answer("end_turn", {"C"}));
    Type("unsaved");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Items(), (std::vector<std::string>{"You: unsaved", "Assistant: C"}));
}

} // namespace
