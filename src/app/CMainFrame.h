#pragma once
// The program's main window.

#include <QMainWindow>
#include <functional>
#include <string>

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // Asked before the window closes (the save question); false keeps it open.
    void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Opens a file dropped on the window.
    void SetFileDropHandler(std::function<void(const std::string&)> handler) {
        m_dropHandler = std::move(handler);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<bool()> m_closeGuard;
    std::function<void(const std::string&)> m_dropHandler;
};
