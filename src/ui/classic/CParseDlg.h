#pragma once
// The classic shell's command line (dock "113", on the right): a transcript
// (control 1104) above an input (control 1103) that begins with a fixed
// prefix, "Command: " at first. Enter runs what was typed after the prefix
// through the active document's parser and appends the reply; the line run
// then becomes the prefix, so what is typed next runs on its own. Up and
// Down recall earlier lines, Esc cancels. It observes the view and the
// drawing: Enter's command end and Esc reach its transcript.

#include "geometry/CObserver.h"
#include "ui/CModernCommandBar.h"

#include <QDockWidget>
#include <QLineEdit>
#include <string>
#include <vector>

class CParseDlg;
class QPlainTextEdit;

// The input line: keys and clicks go to the bar first, which may keep them
// from touching the prefix.
class CEditParse : public QLineEdit {
public:
    CEditParse(CParseDlg& owner, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CParseDlg& m_owner;
};

class CParseDlg : public QDockWidget, public CObserver {
public:
    static constexpr const char* kStartPrefix = "Command: ";

    explicit CParseDlg(QWidget* parent = nullptr);
    ~CParseDlg() override;

    void SetHost(CommandLineHost host) { m_host = std::move(host); }
    void Update(const std::string& name, void* data) override;

    // Appends the reply to the transcript and puts the input text in the
    // input, the caret at its end.
    void AppendTranscript(const std::string& input, const std::string* reply);
    // A key of the input (Qt key code): false swallows it.
    bool OnInputKey(int key);
    // A press in the input at the character position: false swallows it.
    bool OnInputClick(int position);

    // Windows-1252 texts of the controls and the held state.
    std::string Transcript() const;
    std::string InputText() const;
    const std::string& Prefix() const { return m_prefix; }
    const std::vector<std::string>& History() const { return m_history; }
    CEditParse* Input() const { return m_input; }

private:
    // Runs what was typed after the prefix.
    void RunTyped();
    void ShowHistoryEntry();
    void Cancel();
    void SetInput(const std::string& text);

    CommandLineHost m_host;
    CEditParse* m_input = nullptr;
    QPlainTextEdit* m_transcriptEdit = nullptr;
    std::string m_transcript = "Welcome To OrvoCad\r\n";
    std::string m_prefix = kStartPrefix;
    std::vector<std::string> m_history;
    int m_historyIndex = 0;
};
