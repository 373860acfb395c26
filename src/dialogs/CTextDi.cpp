/*
 * Lets the user edit a string in a multi-line box, converting between Windows-1252 with CR LF and
 * the editor's Unicode with LF on the way in and out. InstallTextDialog registers a function that
 * fills the dialog, runs it modally and writes the result back only on OK.
 */
#include "dialogs/CTextDi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/commands/control_ids.h"
#include "platform/text.h"
#include "platform/text_dialog.h"

CTextDi::CTextDi(QWidget* parent) : QDialog(parent), m_edit(new QPlainTextEdit(this)) {
    setObjectName(QString::number(kDialogEnterText));
    setWindowTitle(QStringLiteral("Enter your text"));
    m_edit->setObjectName(QString::number(kEnterTextEdit));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kControlOk));
    ok->setAutoDefault(false); // Return types a line break
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(kControlCancel));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

// Lone LF characters pass through unchanged here, but GetText returns them as CR LF, so such a
// text comes back longer.
void CTextDi::SetText(const std::string& text) {
    QString shown = QString::fromStdU16String(Cp1252ToUtf16(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(shown);
}

std::string CTextDi::GetText() const {
    QString text = m_edit->toPlainText();
    // The editor separates lines with a bare LF, so each one gains a CR: "a", LF, "b" grows from
    // three characters to four.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Utf16ToCp1252(text.toStdU16String());
}

void InstallTextDialog() {
    SetTextDialogPresenter([](std::string& text) {
        // With no active window the parent is null and the dialog opens on its own.
        CTextDi dialog(QApplication::activeWindow());
        dialog.SetText(text);
        // On Cancel the caller's string is left untouched and false reports it.
        if (dialog.exec() != QDialog::Accepted) return false;
        text = dialog.GetText();
        return true;
    });
}
