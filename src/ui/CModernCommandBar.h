#pragma once
// The modern shell's command line (kDockCommandBar, the innermost bottom bar):
// a prompt, a one-line input, a toggle at the right end and, expanded, the
// log of the typed commands and the command language's replies. A typed
// line runs through the active document's parser; Up and Down walk the
// lines typed before. It observes the view: Enter's command end ("View")
// and Esc ("CancelCommand") reach the log.

#include "geometry/CObserver.h"
#include "ui/CUiBarBase.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CParser;
class QLineEdit;

// What the command line needs of the program. The parser is asked for at
// every use (New and Open make another); null when there is no document.
struct CommandLineHost {
    std::function<CParser*()> parser;
    std::function<void()> redrawView; // a full repaint of the view
    std::function<void()> focusView;
};

class CModernCommandBar : public CUiBarBase, public CObserver {
public:
    static constexpr std::size_t kLogLimit = 200;
    static constexpr const char* kDefaultPlaceholder = "type a command (Enter runs it, Up / Down: history)";

    explicit CModernCommandBar(QWidget* parent = nullptr);
    ~CModernCommandBar() override;

    void SetHost(CommandLineHost host) { m_host = std::move(host); }

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    int HitTestExtra(int x, int y) const override;
    void OnExtraClick(int zone) override;
    bool OnUpdateCmdUI(const CommandRegistry&) override { return false; }
    void Update(const std::string& name, void* data) override;

    // Runs one line (Windows-1252) through the parser and logs it; the reply
    // without the parser's echo of the line, trimmed; empty when nothing ran.
    std::string RunLine(const std::string& text);
    // Appends the text's non-blank lines, trimmed, "> " before each for an
    // echo; the newest 200 lines stay.
    void AppendLog(const std::string& text, bool echo);
    void SetExpanded(bool expanded);
    void FocusEdit();

    // The logged lines, oldest first (a copy: the self-tests read it).
    std::vector<std::string> GetLog() const { return {m_log.begin(), m_log.end()}; }
    const std::vector<std::string>& History() const { return m_history; }
    bool IsExpanded() const { return m_expanded; }
    const std::string& PromptText() const { return m_prompt; }
    // The input's placeholder (Windows-1252), the default before a reply.
    std::string Placeholder() const;
    // The input, made by the first layout (null before).
    QLineEdit* Edit() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key of the input; true when it was taken.
    bool OnEditKey(int key);
    // The edit's colours from the current theme, when it changed.
    void FollowTheme();
    void ShowHistoryEntry();

    CommandLineHost m_host;
    QLineEdit* m_edit = nullptr;
    std::string m_prompt = "Command:";
    std::deque<std::string> m_log; // the oldest go from the front
    std::vector<std::string> m_history;
    int m_historyPos = -1;
    bool m_expanded = false;
    CRect m_promptRect{};
    CRect m_toggleRect{};
    CRect m_logRect{};
    CRect m_editFrameRect{};
    std::string m_placeholder = kDefaultPlaceholder;
    // What the last layout measured and coloured, so a line's layout is cheap.
    std::string m_measuredPrompt;
    float m_measuredScale = 0.0f;
    int m_promptWidth = 0;
    int m_editDark = -1;
};
