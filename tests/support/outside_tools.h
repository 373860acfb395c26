#pragma once
// Runs the outside programs that check the files the program writes for
// others (qpdf, pdftoppm, rsvg-convert) as child processes. Tests skip when
// a program is not installed (ToolAvailable).

#include <QImage>
#include <QRect>
#include <QStringList>
#include <string>

// Whether the program can be started (asked once per program and process).
bool ToolAvailable(const QString& program);

struct ToolRun {
    bool ran = false;   // started and ended within a minute
    int status = -1;    // exit code
    std::string output; // standard output and error
};
ToolRun RunTool(const QString& program, const QStringList& arguments);

// The box of the pixels darker than 250 in any channel (empty for none).
QRect InkBox(const QImage& image);
