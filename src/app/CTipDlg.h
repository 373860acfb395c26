#pragma once
// The tip of the day: one line at a time from "tips.txt", continuing where
// the last dialog stopped (profile section "Tip"). The file is read as every
// other input file is: a regular file only (a pipe or device by that name
// cannot hold up start-up), of at most kLargestTipsFile bytes.

#include <QDialog>
#include <cstdio>
#include <string>

class QCheckBox;
class QLabel;

inline constexpr long long kLargestTipsFile = 4 * 1024 * 1024;

// "tips.txt" among what ships with the program (`ProgramFolder`), as the
// installed copy and the build tree keep it.
std::string TipsFilePath();

class CTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipDlg(QWidget* parent = nullptr, const std::string& path = TipsFilePath());
    ~CTipDlg() override;

    // The next tip line (with its line end) after the read position, going
    // round to the start once; empty and false when a whole pass finds none
    // or there is no file.
    bool ReadNextTip(std::string& into);
    const std::string& Tip() const { return m_tip; }
    bool ShowAtStartUp() const { return m_showAtStartUp; }
    void OnNextTip();

    // "&Close": stores the check box in "Tip"/"StartUp".
    void accept() override;

private:
    bool m_showAtStartUp = true;
    std::string m_tip;
    // The tips file's bytes, read whole; m_file reads them as a stream.
    std::string m_bytes;
    std::FILE* m_file = nullptr;
    QLabel* m_tipLabel = nullptr;
    QCheckBox* m_startUp = nullptr;
};

// The about box.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// The creation time of a file as the C run time's date text without its line
// end: the birth time where the file system keeps one, else the status
// change time; empty when the file cannot be read.
std::string FileCreationStamp(const std::string& path);
