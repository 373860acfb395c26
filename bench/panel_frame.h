#pragma once
// A frame that gives the side panel its drawing and nothing else, for the
// panel's benchmarks.
#include <QMainWindow>
#include <string>

#include "drawing/CDraw.h"
#include "ui/UiFrame.h"
#include "ui/panel/CModernPanel.h"
#include "widget_app.h"

class DrawingFrame : public QMainWindow, public UiFrame {
public:
    explicit DrawingFrame(CDraw* drawing) : m_drawing(drawing) {}
    std::string CommandString(unsigned) const override { return {}; }
    QWidget* ShownMenuBar() const override { return nullptr; }
    bool RunCommand(unsigned) override { return false; }
    void ShowCommandPrompt(unsigned) override {}
    CDraw* ActiveDrawing() const override { return m_drawing; }

private:
    CDraw* m_drawing;
};

// A drawing on that frame with the panel docked at its right; the figures
// are the caller's, and the selection is let go before the drawing.
struct PanelOnFrame {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp;
    CDraw drawing;
    DrawingFrame frame{&drawing};
    CModernPanel* panel = nullptr;

    void PlacePanel() {
        frame.resize(1200, 900);
        panel = new CModernPanel(&frame);
        panel->setGeometry(900, 0, panel->CalcFixedLayout().width(), 900);
    }
    ~PanelOnFrame() { drawing.m_selection.clear(); }
};
