#pragma once
// Start-up and shut-down of the program.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AutomationBus;
class CCadDoc;
class CCadView;
class CMainFrame;

// What the command line asks for: the file to open (a full path) or the end
// of the program (the registration switches, which have nothing to do here).
struct StartupCommand {
    bool endNow = false;
    std::string file;
};
// args without the program's name; folder is the one the program was started
// in, against which a relative file name is made full. A switch counts only
// as the whole last argument ("-RegServer", "/unregserver", any case).
StartupCommand ParseStartupCommand(const std::vector<std::string>& args, const std::string& folder);

// How a file named on the command line is loaded, by its lower-cased
// extension.
enum class StartupFileKind { Native, Svg, Dxf };
StartupFileKind StartupFileKindOf(const std::string& path);

// The profile: the recent-file list (4 entries, newest first).
constexpr int kRecentFileCount = 4;
void AddRecentFile(const std::string& path);
std::vector<std::string> RecentFiles();
// The File menu's text of entry index (0 the newest): "&1 plan.ovd".
std::string RecentFileLabel(int index, const std::string& path);

class CCadApp {
public:
    CCadApp();
    ~CCadApp();
    CCadApp(const CCadApp&) = delete;
    CCadApp& operator=(const CCadApp&) = delete;

    // The start-up steps, without the event loop: false when the program ends
    // at once (a registration switch).
    bool InitInstance(const std::vector<std::string>& args);

    CCadDoc* Document() const { return m_doc.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    CCadView* View() const { return m_view; }
    // The automation objects on the session bus (running only when a
    // session bus was found at start-up).
    AutomationBus& Automation() const { return *m_automation; }

    // A file dropped on the main window opens as File > Open does.
    bool OpenDroppedFile(const std::string& path);

private:
    void RegisterCommands();
    void LoadStartupFile(const std::string& path);

    std::unique_ptr<CCadDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CCadView* m_view = nullptr; // owned by the frame
    std::unique_ptr<class CPageCommands> m_pageCommands; // goes before the frame
    std::unique_ptr<AutomationBus> m_automation; // goes first: it acts on the frame
};

// Runs the program: makes the application object, shows the main frame and
// runs the event loop. Returns the process exit code. shown, when given, runs
// once the event loop has started with the frame on screen (the screenshot
// script's commands).
int RunOrvoCad(int argc, char** argv, const std::function<void()>& shown = {});
