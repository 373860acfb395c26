#pragma once
// The in-place text editor (the rich-edit child window of the view on the
// original platform) and the window it lives in. The model reaches both only
// through these interfaces: the view implements them with a QTextEdit over
// the shared document; OffscreenTextEditorHost stands in for model tests and
// runs without a view, with the same margins and layout.
//
// Rectangles are in the host's client pixels (device coordinates).

#include <functional>
#include <memory>

#include "platform/rich_text.h"
#include "platform/screen_types.h"

class CDC;
class DrawSurface;

// The formatting rectangle lies this far inside the client rectangle, and the
// client rectangle one pixel inside the window (the border).
inline constexpr int kEditorBorder = 1;
inline constexpr int kEditorInsetX = 2;
inline constexpr int kEditorInsetY = 1;

class TextEditorWindow {
public:
    virtual ~TextEditorWindow() = default;

    RichTextDocument& Document() { return m_document; }

    virtual void Show(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    // Moves and sizes the window (its outer rectangle).
    virtual void Move(const CRect& rect) = 0;
    // Sizes the window, its top-left corner kept.
    void Resize(int width, int height);
    // The outer rectangle; the client rectangle (origin 0, 0, inside the
    // border); the formatting rectangle in client pixels.
    CRect WindowRect() const { return m_rect; }
    CRect ClientRect() const;
    CRect FormattingRect() const;
    // Repaints the window.
    virtual void Invalidate() = 0;
    // Esc in the editor runs the callback (when set) instead of anything else.
    void SetEscapeCallback(std::function<void()> callback) { m_onEscape = std::move(callback); }
    bool HasEscapeCallback() const { return static_cast<bool>(m_onEscape); }
    // A key reached the editor: Esc runs the callback; true when it did.
    bool HandleEscape();

protected:
    // Keeps the rectangle and lays the document out for the new width.
    void SetRect(const CRect& rect);

private:
    RichTextDocument m_document;
    CRect m_rect{0, 0, 200, 100};
    std::function<void()> m_onEscape;
};

// The window the editor lives in (the drawing view).
class TextEditorHost {
public:
    virtual ~TextEditorHost() = default;
    // The editor window, made on first call; null when none can be made.
    virtual TextEditorWindow* Editor() = 0;
    // The editor when it was made.
    virtual TextEditorWindow* ExistingEditor() = 0;
    // Gives the keyboard focus to the host window itself.
    virtual void FocusHost() = 0;
    // A device context on the host, prepared as the view prepares its own.
    virtual std::unique_ptr<CDC> PreparedDC() = 0;
    // Redraws everything: the drawing's repaint flag, the full redraw, an
    // invalidation of the whole window.
    virtual void FullRedraw() = 0;
    // The OK button below the editor (never shown): placed at the rectangle,
    // its click running the callback; hidden.
    virtual void PlaceOkButton(const CRect& rect, std::function<void()> onClick) = 0;
    virtual void HideOkButton() = 0;
    virtual bool HasOkButton() const = 0;
};

// The editor without a screen: a window that only keeps its state.
class OffscreenTextEditor : public TextEditorWindow {
public:
    void Show(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }
    void SetFocus() override { m_focus = true; }
    bool HasFocus() const override { return m_focus; }
    void LoseFocus() { m_focus = false; }
    void Move(const CRect& rect) override { SetRect(rect); }
    void Invalidate() override { ++m_invalidations; }
    int Invalidations() const { return m_invalidations; }

private:
    bool m_visible = false;
    bool m_focus = false;
    int m_invalidations = 0;
};

class OffscreenTextEditorHost : public TextEditorHost {
public:
    // A host of the size in pixels; its device contexts map as the view's.
    explicit OffscreenTextEditorHost(int width = 800, int height = 600);
    ~OffscreenTextEditorHost() override;
    TextEditorWindow* Editor() override;
    TextEditorWindow* ExistingEditor() override { return m_editor.get(); }
    OffscreenTextEditor* OffscreenEditor() { return m_editor.get(); }
    void FocusHost() override;
    std::unique_ptr<CDC> PreparedDC() override;
    void FullRedraw() override { ++m_redraws; }
    void PlaceOkButton(const CRect& rect, std::function<void()> onClick) override;
    void HideOkButton() override { m_okVisible = false; }
    bool HasOkButton() const override { return m_okPlaced; }
    int Redraws() const { return m_redraws; }
    CRect OkRect() const { return m_okRect; }
    void ClickOk() {
        if (m_onOk) m_onOk();
    }

private:
    int m_width, m_height;
    std::unique_ptr<DrawSurface> m_surface; // what its device contexts draw on
    std::unique_ptr<OffscreenTextEditor> m_editor;
    int m_redraws = 0;
    bool m_okPlaced = false;
    bool m_okVisible = false;
    CRect m_okRect;
    std::function<void()> m_onOk;
};
