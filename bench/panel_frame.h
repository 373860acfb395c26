#pragma once
// A frame that gives the side panel its drawing and nothing else, for the
// panel's benchmarks.
#include <QMainWindow>
#include <string>

#include "ui/UiFrame.h"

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
