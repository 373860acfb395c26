/*
 * Keeps a transcript above an input line that starts with m_prefix, and runs what is typed after
 * it. Keys and clicks pass from CEditParse to OnInputKey and OnInputClick, which decide whether
 * the line edit sees them. Enter leads through RunTyped to the parser and on to AppendTranscript,
 * which rewrites both controls; observer messages arrive there through Update. The input must
 * begin with m_prefix once a step is over, because the key, click and edit guards measure against
 * it.
 */
#include "ui/classic/CParseDlg.h"

#include "platform/commands/control_ids.h"
#include "scripting/CParser.h"
#include "ui/UiText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string TrimmedRight(std::string text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

// The control shows LF; the transcript keeps CR LF.
std::string WindowsLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left alone, so "a\nb" gains one
        // and "a\r\nb" stays unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

CEditParse::CEditParse(CParseDlg& owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {}

void CEditParse::keyPressEvent(QKeyEvent* event) {
    if (m_owner.OnInputKey(event->key()))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

void CEditParse::mousePressEvent(QMouseEvent* event) {
    if (m_owner.OnInputClick(cursorPositionAt(event->position().toPoint())))
        QLineEdit::mousePressEvent(event);
    else
        event->accept();
}

CParseDlg::CParseDlg(QWidget* parent) : QDockWidget(parent) {
    setObjectName(QString::number(kDockCommandLine));
    setWindowTitle(QStringLiteral("Command"));
    setAllowedAreas(Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    m_transcriptEdit = new QPlainTextEdit(body);
    m_transcriptEdit->setObjectName(QString::number(kCommandLineTranscript));
    m_transcriptEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_input = new CEditParse(*this, body);
    m_input->setObjectName(QString::number(kCommandLineInput));
    layout->addWidget(m_transcriptEdit, 1);
    layout->addWidget(m_input);
    setWidget(body);
    m_transcriptEdit->setPlainText(UiQt(m_transcript));
    m_input->setText(UiQt(m_prefix));
    // Whatever edit reached the prefix (a cut of a selection over it) gives
    // it back.
    QObject::connect(m_input, &QLineEdit::textEdited, m_input, [this](const QString& text) {
        // textEdited reports only the user's edits, not setText, so SetInput cannot set this off
        // again. What was typed after a damaged prefix is lost with it.
        if (!UiCp1252(text).starts_with(m_prefix)) SetInput(m_prefix);
    });
}

CParseDlg::~CParseDlg() = default;

std::string CParseDlg::Transcript() const { return WindowsLines(UiCp1252(m_transcriptEdit->toPlainText())); }

std::string CParseDlg::InputText() const { return UiCp1252(m_input->text()); }

void CParseDlg::SetInput(const std::string& text) {
    m_input->setText(UiQt(text));
    m_input->deselect();
    m_input->end(false);
}

void CParseDlg::AppendTranscript(const std::string& input, const std::string* reply) {
    // Edits made in the transcript survive the append.
    m_transcript = Transcript();
    // A null reply leaves the transcript's text alone, for callers that only want to change the
    // input.
    if (reply != nullptr) m_transcript += *reply;
    SetInput(input);
    m_transcriptEdit->setPlainText(UiQt(m_transcript));
    // Setting the text resets the scroll position, so the move to the bottom has to come last.
    QScrollBar* bar = m_transcriptEdit->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CParseDlg::RunTyped() {
    const std::string text = InputText();
    // At least one character must follow the prefix. "Command: abc " has a prefix of 9 characters
    // and yields "abc".
    if (text.size() <= m_prefix.size() || !text.starts_with(m_prefix)) return;
    const std::string typed = TrimmedRight(text.substr(m_prefix.size()));
    CParser* parser = m_host.parser ? m_host.parser() : nullptr;
    if (typed.empty() || parser == nullptr) return;
    m_history.push_back(typed);
    // One past the newest entry, so the first Up shows the line just run.
    m_historyIndex = int(m_history.size());
    std::string reply;
    parser->Execute(typed, reply, &m_prefix);
    AppendTranscript(typed, &reply);
    // This replaces anything the parser left in the prefix. After "abc" the input shows "abc", and
    // typing "def" behind it runs only "def".
    m_prefix = typed;
    if (m_host.redrawView) m_host.redrawView();
}

void CParseDlg::ShowHistoryEntry() {
    // The index must lie within the history; the Up and Down cases check this before they call.
    const std::string entry = TrimmedRight(m_history[std::size_t(m_historyIndex)]);
    AppendTranscript(m_prefix + entry, nullptr);
}

void CParseDlg::Cancel() {
    m_prefix = kStartPrefix;
    const std::string cancelled = "Command Cancelled";
    AppendTranscript(kStartPrefix, &cancelled);
}

bool CParseDlg::OnInputKey(int key) {
    const int caret = m_input->cursorPosition();
    // Measured in QString units, because the caret and the selection are counted in those.
    const int prefix = int(UiQt(m_prefix).size());
    switch (key) {
    case Qt::Key_Escape:
        Cancel();
        return true;
    // With a prefix of 9 the caret must be at 10 or beyond, as both keys act to its left.
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        // Never into the prefix.
        return caret > prefix && !(m_input->hasSelectedText() && m_input->selectionStart() < prefix);
    case Qt::Key_Home:
        m_input->setCursorPosition(prefix);
        return false;
    case Qt::Key_Delete:
        // Delete acts to the right of the caret, so the position right after the prefix is allowed
        // here.
        return caret >= prefix && !(m_input->hasSelectedText() && m_input->selectionStart() < prefix);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunTyped();
        return false;
    case Qt::Key_Up:
        if (m_historyIndex > 0) {
            --m_historyIndex;
            ShowHistoryEntry();
        }
        return false;
    case Qt::Key_Down:
        // Stops at the newest entry, so Down does nothing straight after a run.
        if (m_historyIndex + 1 < int(m_history.size())) {
            ++m_historyIndex;
            ShowHistoryEntry();
        }
        return false;
    default:
        return true;
    }
}

// With a prefix of 9, position 9 passes and 8 is swallowed.
bool CParseDlg::OnInputClick(int position) { return position > int(UiQt(m_prefix).size()) - 1; }

void CParseDlg::Update(const std::string& name, void* data) {
    if (name == "View" && data != nullptr) {
        // The view ran the line already: only its reply and the parser's
        // prompt are taken.
        auto* const* texts = static_cast<std::string* const*>(data);
        CParser* parser = m_host.parser ? m_host.parser() : nullptr;
        const std::string prompt = parser != nullptr ? parser->GetPrompt() : std::string();
        m_prefix = prompt.empty() ? std::string(kStartPrefix) : prompt;
        AppendTranscript(m_prefix, texts[1]);
    } else if (name == "CancelCommand") {
        Cancel();
    } else if (name == "ViewInit") {
        // The input text stays as it is, but the caret goes to its end and the transcript scrolls
        // to the bottom.
        AppendTranscript(InputText(), nullptr);
    }
}
