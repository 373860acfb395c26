/*
 * Works out the nested rectangles of the in-place editor and provides a host that needs no screen.
 * Every new window rectangle goes through SetRect, which lays the document out again for the
 * formatting width. The offscreen host makes its editor and its drawing surface on first use and
 * keeps both until it is destroyed.
 */
#include "platform/text_editor.h"

#include <QImage>
#include <algorithm>

#include "platform/gdi/CDC.h"

CRect TextEditorWindow::ClientRect() const {
    // The absolute difference accepts a rectangle with swapped edges. The default 200 by 100
    // window gives a client area of 198 by 98.
    const int w = std::max(0, std::abs(m_rect.right - m_rect.left) - 2 * kEditorBorder);
    const int h = std::max(0, std::abs(m_rect.bottom - m_rect.top) - 2 * kEditorBorder);
    return {0, 0, w, h};
}

CRect TextEditorWindow::FormattingRect() const {
    const CRect c = ClientRect();
    // A client area of 198 by 98 gives 2, 1, 196, 97, so text is laid out 194 pixels wide. The
    // lower bounds keep a tiny window from producing a negative width.
    return {kEditorInsetX, kEditorInsetY, std::max(kEditorInsetX, c.right - kEditorInsetX),
            std::max(kEditorInsetY, c.bottom - kEditorInsetY)};
}

void TextEditorWindow::SetRect(const CRect& rect) {
    m_rect = rect;
    const CRect f = FormattingRect();
    m_document.SetLayoutWidth(f.right - f.left);
}

void TextEditorWindow::Resize(int width, int height) {
    Move({m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height});
}

bool TextEditorWindow::HandleEscape() {
    if (!m_onEscape) return false;
    // The callback may replace itself (a hand-over); run a copy.
    const std::function<void()> callback = m_onEscape;
    callback();
    return true;
}

namespace {

// The surface of an offscreen host's device contexts.
class HostSurface : public DrawSurface {
public:
    // A QImage with a zero side is null and cannot be painted on, hence at least one pixel each
    // way.
    HostSurface(int w, int h) : m_image(std::max(1, w), std::max(1, h), QImage::Format_RGB32) {
        m_image.fill(Qt::white);
    }
    QImage* SurfaceImage() override { return &m_image; }
    void RequestRepaint(const CRect&) override {}

private:
    QImage m_image;
};

} // namespace

OffscreenTextEditorHost::OffscreenTextEditorHost(int width, int height) : m_width(width), m_height(height) {}

OffscreenTextEditorHost::~OffscreenTextEditorHost() = default;

TextEditorWindow* OffscreenTextEditorHost::Editor() {
    if (!m_editor) m_editor = std::make_unique<OffscreenTextEditor>();
    return m_editor.get();
}

void OffscreenTextEditorHost::FocusHost() {
    if (m_editor) m_editor->LoseFocus();
}

std::unique_ptr<CDC> OffscreenTextEditorHost::PreparedDC() {
    // All device contexts share this one surface, so what one draws stays for the next.
    if (!m_surface) m_surface = std::make_unique<HostSurface>(m_width, m_height);
    auto dc = std::make_unique<CDC>(m_surface.get(), 96);
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    return dc;
}

void OffscreenTextEditorHost::PlaceOkButton(const CRect& rect, std::function<void()> onClick) {
    m_okPlaced = true;
    m_okRect = rect;
    m_onOk = std::move(onClick);
}
