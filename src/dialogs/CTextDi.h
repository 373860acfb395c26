#pragma once
// The text dialog (dialog 256 "Enter your text"): a multi-line edit (1000)
// that wants Return, "OK" and "Cancel". The text figures open it through
// platform/text_dialog.h; the program installs it as the presenter.

#include <QDialog>
#include <string>

class QPlainTextEdit;

class CTextDi : public QDialog {
public:
    explicit CTextDi(QWidget* parent = nullptr);
    // The text shown (Windows-1252, lines CR LF) and, after OK, the edited one.
    void SetText(const std::string& text);
    std::string GetText() const;

private:
    QPlainTextEdit* m_edit;
};

// Makes CTextDi the presenter of ShowTextDialog.
void InstallTextDialog();
