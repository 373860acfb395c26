#pragma once
// The assistant bar "OrvoAI", docked on the right of the main frame: a header
// (title, model label, "+  New chat", "Chats"), the chat view and the message
// input in a rounded box with a round send button. Sending a message adds the
// user's turn (led by a summary of the drawing) to the provider's
// conversation and runs the assistant turn on a worker thread: the provider
// is asked, the model's texts are shown and its tool calls run through the
// program's own MCP request handler (the drawing changes on the
// user-interface thread), up to 40 exchanges. The worker reports only through
// calls queued to the bar. Chats are saved per drawing (ChatStore.h).
//
// The worker never outlives the bar: destroying it sets the stop request,
// aborts the worker's network transfer, abandons a tool call waiting for the
// user-interface thread and joins the thread.

#include "platform/screen_types.h"
#include "platform/ui_thread.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CAiProvider;
class CChatInput;
class CChatView;
class McpToolHost;
class QMainWindow;

class CAssistantWnd : public QWidget {
public:
    CAssistantWnd();
    ~CAssistantWnd() override;

    // Creates the bar hidden, docked on the right of the frame under the
    // control id; host runs the tool calls (given to the MCP server when it
    // has no target); documentPath gives the active drawing's path (UTF-8,
    // empty when unsaved).
    bool CreateBar(QMainWindow& frame, unsigned id, McpToolHost* host, std::function<std::string()> documentPath);
    // The dock that holds the bar in the frame.
    QWidget* Dock() const { return m_dock; }
    bool IsShown() const;
    void SetShown(bool shown);

    // The idle update: follows the active drawing.
    void OnUpdateCmdUI() { OpenChatForDrawing(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Sending (the bar's input, the send button, a suggestion).
    void SendInput();
    void SendText(const std::wstring& text);
    std::wstring ReadInputText() const;
    std::string GetSettingOr(const std::string& name, const std::string& fallback) const;
    std::string CurrentProviderName() const;
    bool IsRelayProvider() const;
    std::string ResolveApiKey() const;
    bool MakeProvider();
    void UpdateModelLabel();
    void NoteMissingKey();
    void AddItem(const std::string& kindName, const std::wstring& text);
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }
    // The stop gesture (the send button while busy, command 2).
    void RequestStop();
    bool StopRequested() const { return m_stop.load(); }

    // Chats.
    std::wstring ActiveDocumentPath() const;
    void SaveChat();
    bool LoadChat(const std::string& id);
    void NewChat();
    void DeleteChat(const std::string& id);
    void RenameChat(const std::string& id, const std::wstring& title);
    void ToggleChatList();
    void OpenChatForDrawing();
    const std::string& ChatId() const { return m_chatId; }
    const std::wstring& ChatTitle() const { return m_title; }
    const std::wstring& ChatDrawing() const { return m_chatDrawing; }

    CChatView* View() const { return m_view; }
    CChatInput* Input() const { return m_input; }
    CAiProvider* Provider() const { return m_provider.get(); }
    const std::wstring& ModelLabel() const { return m_modelLabel; }
    int HeaderHeight() const { return Scale(44); }
    int Scale(double length) const;
    const CRect& InputFrame() const { return m_inputFrame; }
    const CRect& SendButton() const { return m_sendButton; }
    const CRect& NewChatButton() const { return m_newChatButton; }
    const CRect& ChatsButton() const { return m_chatsButton; }
    int Hover() const { return m_hover; }
    // Tool calls of the worker handed to the user-interface thread, not yet run.
    int WaitingToolCalls() const { return m_toolCalls.Waiting(); }
    // Waits for a running worker to end.
    void JoinWorker();
    // Ends a running turn at once (the frame closes): the stop request, the
    // worker's transfer aborted, its waiting tool call abandoned, joined.
    void EndWorker();
    const QImage& PresentedImage() const { return m_presented; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LayoutChildren();
    void OnInputChange();
    void StartTurn();
    void RunTurn();
    void PostItem(const char* kind, const std::string& text);
    void OnTranscriptItem(const std::string& message);
    void OnTurnFinished();
    bool NewChatShown() const;

    QMainWindow* m_frame = nullptr;
    QWidget* m_dock = nullptr;
    CChatView* m_view = nullptr;
    CChatInput* m_input = nullptr;
    McpToolHost* m_host = nullptr;
    std::function<std::string()> m_documentPath;
    std::wstring m_modelLabel;
    CRect m_inputFrame, m_sendButton, m_newChatButton, m_chatsButton;
    int m_inputLines = 1;
    int m_hover = 0;
    std::string m_chatId;
    std::wstring m_title;
    std::wstring m_chatDrawing;
    std::wstring m_currentDrawing;
    bool m_trackingStarted = false;
    std::unique_ptr<CAiProvider> m_provider;
    bool m_busy = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_signInOnly{false};
    UiThreadCalls m_toolCalls;
    std::thread m_worker;
    QImage m_back;
    QImage m_presented;
};

// The handler of View > "OrvoAI" (kIdViewAssistant): shows the bar when
// hidden (with the focus in its input), hides it when shown, and writes
// UI/"Assistant".
void ToggleAssistantBar(CAssistantWnd* bar);

// The system prompt every request of a turn carries.
extern const char* const kAssistantSystemPrompt;
