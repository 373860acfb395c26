// The program as scripts/shell_screenshots.sh starts it to show the colour
// chooser, which no key or button of the window opens yet:
//
//     orvocad_picker opacity|plain [program arguments...]
//
// starts the program as usual and, once its window shows, opens the chooser
// over the main window for a stroke colour with "By layer" offered, with an
// opacity control ("opacity") or without one ("plain").
#include "app/CCadApp.h"
#include "dialogs/ColourPicker.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind != "opacity" && kind != "plain") {
        std::fprintf(stderr, "usage: %s opacity|plain [drawing]\n", argv[0]);
        return 2;
    }
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return RunOrvoCad(count, args.data(), [kind] {
        // After the splash has closed itself (2.75 s) and the first paints.
        QTimer::singleShot(4000, [kind] {
            SaveRecentColours(RGB(14, 165, 233));
            SaveRecentColours(RGB(234, 88, 12));
            ColourPickRequest request;
            request.title = "Stroke colour";
            request.colour = RGB(37, 99, 235);
            request.offerByLayer = true;
            request.layerColour = RGB(17, 17, 17);
            request.opacity = kind == "opacity" ? 80 : -1;
            QMainWindow* frame = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<QMainWindow*>(top))
                    frame = window;
            PickColour(frame, request);
        });
    });
}
