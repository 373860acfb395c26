#pragma once
// The view's in-place text editor: a QTextEdit (control id 215) over the
// shared document of the text being edited, and the never-shown OK button
// (216). The view hands them to the text figures from its initial update.

#include <memory>

#include "platform/text_editor.h"

class CCadView;
class QPushButton;
class QTextEdit;

class ViewTextEditorHost : public TextEditorHost {
public:
    explicit ViewTextEditorHost(CCadView& view);
    ~ViewTextEditorHost() override;

    TextEditorWindow* Editor() override;
    TextEditorWindow* ExistingEditor() override;
    void FocusHost() override;
    std::unique_ptr<CDC> PreparedDC() override;
    void FullRedraw() override;
    void PlaceOkButton(const CRect& rect, std::function<void()> onClick) override;
    void HideOkButton() override;
    bool HasOkButton() const override;

    // The editor widget (null before the first edit).
    QTextEdit* EditorWidget() const;

private:
    class Window;
    CCadView& m_view;
    std::unique_ptr<Window> m_editor;
    QPushButton* m_ok = nullptr; // a child of the view
    std::function<void()> m_onOk;
};
