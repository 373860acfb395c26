/*
 * Hosts the in-place text editor inside the view's viewport. The host creates a Window on first
 * request; the Window puts a QTextEdit over the document held by its TextEditorWindow base, so
 * program code and user edit the same text with the same selection. Focus, device context and
 * redraw requests are passed on to the view. The OK button is created separately, on its first
 * placement, and kept for later ones.
 */
#include "view/ViewTextEditor.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

#include "drawing/CDraw.h"
#include "platform/commands/control_ids.h"
#include "platform/gdi/CDC.h"
#include "platform/rich_text_qt.h"
#include "view/CCadView.h"

namespace {

// Esc runs the editor's callback; every other key is typed.
class TextEditWidget : public QTextEdit {
public:
    TextEditWidget(TextEditorWindow& window, QWidget* parent) : QTextEdit(parent), m_window(window) {}
    void SetMargins(int x, int y) { setViewportMargins(x, y, x, y); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Escape is swallowed only when HandleEscape reports it as handled; otherwise QTextEdit
        // gets it like other keys.
        if (event->key() == Qt::Key_Escape && m_window.HandleEscape()) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

private:
    TextEditorWindow& m_window;
};

} // namespace

class ViewTextEditorHost::Window : public TextEditorWindow {
public:
    explicit Window(QWidget* parent) : m_widget(new TextEditWidget(*this, parent)) {
        m_widget->setObjectName(QString::number(kViewTextEditor));
        m_widget->setFrameShape(QFrame::Box);
        m_widget->setLineWidth(kEditorBorder);
        m_widget->SetMargins(kEditorInsetX, kEditorInsetY);
        m_widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Pasted or dropped text arrives as plain text, without foreign formatting.
        m_widget->setAcceptRichText(false);
        m_widget->hide();
        RichTextDocument::Impl& impl = Document().GetImpl();
        // setDocument does not hand over ownership: the document stays with the base class, which
        // is destroyed after this class, so it is still there when the widget is deleted.
        m_widget->setDocument(&impl.doc);
        // The program's selection is the one the user sees.
        QTextEdit* widget = m_widget;
        // Both callbacks hold the bare widget pointer and are therefore valid only while the
        // widget lives.
        impl.getCursor = [widget] { return widget->textCursor(); };
        impl.setCursor = [widget](const QTextCursor& cursor) { widget->setTextCursor(cursor); };
        Move({0, 0, 200, 100});
    }
    // The callbacks are cleared first, since the document outlives the widget they point to. The
    // viewport is the widget's Qt parent and would delete it too, so this must run before the
    // viewport is destroyed.
    ~Window() override {
        RichTextDocument::Impl& impl = Document().GetImpl();
        impl.getCursor = nullptr;
        impl.setCursor = nullptr;
        delete m_widget;
    }
    void Show(bool visible) override { m_widget->setVisible(visible); }
    // isHidden reflects only the widget's own show or hide state, so a shown editor counts as
    // visible even while the view itself is not on screen.
    bool IsVisible() const override { return !m_widget->isHidden(); }
    void SetFocus() override { m_widget->setFocus(Qt::OtherFocusReason); }
    bool HasFocus() const override { return m_widget->hasFocus(); }
    void Move(const CRect& rect) override {
        SetRect(rect);
        m_widget->setGeometry(rect.left, rect.top, std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
    }
    void Invalidate() override { m_widget->viewport()->update(); }
    QTextEdit* Widget() const { return m_widget; }

private:
    TextEditWidget* m_widget; // a child of the view's viewport
};

ViewTextEditorHost::ViewTextEditorHost(CCadView& view) : m_view(view) {}

// Defined here because destroying the unique_ptr needs the complete Window class, which the header
// only declares.
ViewTextEditorHost::~ViewTextEditorHost() = default;

TextEditorWindow* ViewTextEditorHost::Editor() {
    if (!m_editor) m_editor = std::make_unique<Window>(m_view.viewport());
    return m_editor.get();
}

// Never creates the editor, so callers can check for one without causing it to exist.
TextEditorWindow* ViewTextEditorHost::ExistingEditor() {
    return m_editor.get();
}

QTextEdit* ViewTextEditorHost::EditorWidget() const {
    return m_editor ? m_editor->Widget() : nullptr;
}

void ViewTextEditorHost::FocusHost() {
    m_view.setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<CDC> ViewTextEditorHost::PreparedDC() {
    return m_view.GetPreparedDC();
}

void ViewTextEditorHost::FullRedraw() {
    if (CDraw* drawing = m_view.GetDrawing()) drawing->m_dirty = true;
    m_view.InvalidateAll();
}

void ViewTextEditorHost::PlaceOkButton(const CRect& rect, std::function<void()> onClick) {
    // The click is connected once and reads m_onOk when it happens, so a later placement swaps the
    // action without adding a second connection.
    if (m_ok == nullptr) {
        m_ok = new QPushButton("OK", m_view.viewport());
        m_ok->setObjectName(QString::number(kViewTextEditorOk));
        m_ok->hide();
        QObject::connect(m_ok, &QPushButton::clicked, [this] {
            if (m_onOk) m_onOk();
        });
    }
    m_onOk = std::move(onClick);
    m_ok->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void ViewTextEditorHost::HideOkButton() {
    if (m_ok != nullptr) m_ok->hide();
}

// True from the first placement on, even though the button stays hidden.
bool ViewTextEditorHost::HasOkButton() const {
    return m_ok != nullptr;
}
