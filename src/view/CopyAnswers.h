#pragma once
// What the copy commands of the view ask before they copy: the rectangular
// array, the angle of an angular or polar array and the parallel-copy
// distance. The shell installs the askers that show the dialogs; each fills
// its answer and returns false when the user cancelled. Without an asker a
// command counts as cancelled.

#include <functional>

// "Rectangular array copy", with the dialog's defaults.
struct ArrayAnswer {
    int rows = 1;
    int columns = 1;
    int columnSpacing = 0;
    int rowSpacing = 0;
    float levelSpacing = 0.0f;
    int levels = 1;
};

// "Choose Angle": degrees, copies 1 to 1000, levels 1 to 1000 and their
// distance 1 to 1000.
struct AngleAnswer {
    int angle = 0;
    int copies = 0;
    float levelDistance = 1.0f;
    int levels = 1;
};

struct CopyDialogAskers {
    std::function<bool(ArrayAnswer&)> array;
    std::function<bool(AngleAnswer&)> angle;
    std::function<bool(float& distance)> offset; // "Offset"
};
