/*
 * Builds the tip dialog and the about box, and keeps the place reached in the tips file from one
 * run to the next. The tip dialog's constructor loads the file into m_bytes, opens a stream over
 * those bytes, seeks to the stored offset and reads a tip before it builds the widgets. The next
 * button reads on from there, and the destructor stores the offset reached. A time stamp kept
 * beside the offset ties it to one file: when the stamp differs, reading restarts at 0.
 */
#include "app/CTipDlg.h"

#include "app/CommandResources.h"
#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/tip_lines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

// An id without a string gives an empty text, so callers need no check of their own.
std::string String(unsigned id) {
    auto it = ProgramResources().strings.find(id);
    return it == ProgramResources().strings.end() ? std::string() : it->second;
}
} // namespace

// The stamp is text in local time, so a change of time zone also makes it differ from a stored
// one.
std::string FileCreationStamp(const std::string& path) {
    std::time_t when = 0;
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0)
        return {};
    // stx_mask tells which fields were filled in; stx_btime means nothing unless its bit is set.
    when = (sx.stx_mask & STATX_BTIME) ? std::time_t(sx.stx_btime.tv_sec) : std::time_t(sx.stx_ctime.tv_sec);
    char buffer[64];
    std::tm local{};
    if (!localtime_r(&when, &local) || !asctime_r(&local, buffer))
        return {};
    // asctime_r ends its text with a line end, which is cut off here.
    std::string stamp = buffer;
    while (!stamp.empty() && std::isspace(static_cast<unsigned char>(stamp.back())))
        stamp.pop_back();
    return stamp;
}

std::string TipsFilePath() {
    const std::string folder = ProgramFolder();
    // With no program folder the name is relative, so the working directory decides which file is
    // opened.
    return folder.empty() ? std::string("tips.txt") : folder + "/tips.txt";
}

CTipDlg::CTipDlg(QWidget* parent, const std::string& path) : QDialog(parent) {
    // The entry is stored inverted: 0 means show. A profile without it therefore shows tips.
    m_showAtStartUp = GetProfileInt("Tip", "StartUp", 0) == 0;
    long position = GetProfileInt("Tip", "FilePos", 0);
    InputFile input;
    bool tooLarge = false;
    if (input.Open(Cp1252ToUtf16(path))) {
        // The size is checked before the buffer is sized, which bounds the memory taken to 4 MiB.
        tooLarge = input.Size() > kLargestTipsFile;
        if (!tooLarge) {
            m_bytes.resize(static_cast<std::size_t>(input.Size()));
            // The stream reads straight from m_bytes, which must not change or move while m_file
            // is open. A short read leaves m_file null and ends in the "no tips file" text.
            if (input.ReadAt(0, m_bytes.data(), input.Size()) == input.Size())
                m_file = fmemopen(m_bytes.data(), m_bytes.size(), "r");
        }
    }
    if (tooLarge) {
        ShowMessageBox(String(kIdStringTipsTrouble));
    } else if (m_file) {
        std::string stamp = FileCreationStamp(path);
        // A replaced tips file starts again from its first tip.
        if (!HasProfileEntry("Tip", "TimeStamp") || GetProfileString("Tip", "TimeStamp") != stamp) {
            position = 0;
            WriteProfileString("Tip", "TimeStamp", stamp);
        }
        // The offset comes from the profile and may be negative or past the end. After the message
        // m_tip is empty, but the stream stays open at its start, so the next button still works.
        if (position < 0 || std::fseek(m_file, position, SEEK_SET) != 0)
            ShowMessageBox(String(kIdStringTipsTrouble));
        else
            ReadNextTip(m_tip);
    } else {
        m_tip = String(kIdStringNoTipsFile);
    }

    // Object names are the control ids in decimal, so a widget can be found by its id.
    setObjectName(QString::number(kDialogTip));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    auto* heading = new QLabel(ToQt(String(kIdStringDidYouKnow)), this);
    heading->setObjectName(QString::number(kTipHeading));
    heading->setAutoFillBackground(true);
    heading->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 8px"));
    m_tipLabel = new QLabel(ToQt(m_tip), this);
    m_tipLabel->setObjectName(QString::number(kTipText));
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setMinimumSize(320, 80);
    m_tipLabel->setStyleSheet(QStringLiteral("background: white; padding: 8px"));
    m_startUp = new QCheckBox(QStringLiteral("&Show Tips on StartUp"), this);
    m_startUp->setObjectName(QString::number(kTipShowAtStartUp));
    m_startUp->setChecked(m_showAtStartUp);
    auto* next = new QPushButton(QStringLiteral("&Next Tip"), this);
    next->setObjectName(QString::number(kTipNext));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QString::number(kControlOk));
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    connect(close, &QPushButton::clicked, this, &CTipDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startUp);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_tipLabel, 1);
    layout->addLayout(buttons);
}

// Stores the offset just after the last tip read, however the dialog was closed. Without a stream
// the old offset is kept.
CTipDlg::~CTipDlg() {
    if (m_file) {
        long position = std::ftell(m_file);
        // ftell gives -1 on failure, and the profile entry holds an int.
        if (position >= 0 && position <= INT_MAX)
            WriteProfileInt("Tip", "FilePos", int(position));
        std::fclose(m_file);
    }
}

// Only a failed rewind is reported to the user; a pass that finds no tip just returns false.
bool CTipDlg::ReadNextTip(std::string& into) {
    into.clear();
    if (!m_file)
        return false;
    switch (ReadNextTipLine(m_file, into)) {
    case TipRead::Found:
        return true;
    case TipRead::RewindFailed:
        ShowMessageBox(String(kIdStringTipsTrouble));
        return false;
    case TipRead::None:
        return false;
    }
    return false;
}

// Without a stream the label keeps the text the constructor put there.
void CTipDlg::OnNextTip() {
    if (!m_file)
        return; // nothing to read
    ReadNextTip(m_tip);
    m_tipLabel->setText(ToQt(m_tip));
}

// Only this way out stores the check box; Escape goes through reject and leaves the entry alone.
void CTipDlg::accept() {
    m_showAtStartUp = m_startUp->isChecked();
    WriteProfileInt("Tip", "StartUp", m_showAtStartUp ? 0 : 1);
    QDialog::accept();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogAbout));
    setWindowTitle(QStringLiteral("About  OrvoCAD"));
    auto* layout = new QVBoxLayout(this);
    const char* lines[] = {"OrvoCAD Version 0.91", "Copyright (C) the OrvoCAD developers",
                           "2D drafting and vector drawing with simple 3D surfaces and solids"};
    for (const char* line : lines)
        layout->addWidget(new QLabel(QString::fromLatin1(line), this));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kControlOk));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
