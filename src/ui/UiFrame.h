#pragma once
// What the modern bars need of the main frame, which ranks above them: the
// command strings, the menu bar while it is shown, the subjects of the view
// and the drawing, and the frame's command route and message line. The main
// frame implements it and registers itself as the program's one frame.

#include <string>

class CCadView;
class CDraw;
class CSubject;
class QWidget;

class UiFrame {
public:
    virtual ~UiFrame() = default;
    // The command's string ("prompt\ntool tip"), empty when it has none.
    virtual std::string CommandString(unsigned id) const = 0;
    // The menu bar while it is shown (its actions are the menu titles), else null.
    virtual QWidget* ShownMenuBar() const = 0;
    // Runs the id as its menu item does (the frame's route); false when
    // nothing took it.
    virtual bool RunCommand(unsigned id) = 0;
    // The message line shows the id's prompt (its display name when it has
    // none); 0 shows the idle message.
    virtual void ShowCommandPrompt(unsigned id) = 0;
    // The active document's drawing and the view that shows it, or null.
    virtual CDraw* ActiveDrawing() const { return nullptr; }
    virtual CCadView* ActiveView() const { return nullptr; }
    // The layer operations that the side panel hands to the frame (its
    // layer bar carries them out, shown or not).
    virtual void ToggleLayerVisible(const std::string&) {}
    virtual void ToggleLayerLock(const std::string&) {}
    virtual void SendLayerBarCommand(unsigned, const std::string&) {}
};

// The program's frame, or null (no window yet, a test without one).
UiFrame* GetUiFrame();
void SetUiFrame(UiFrame* frame);
