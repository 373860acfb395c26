#pragma once
// The program's one colour chooser: a request record, the modal call that
// answers it, the colour models the chooser works in and the recent colours
// it keeps in the profile ("ColourPicker" / "Recent": at most 12 colours as
// RRGGBB, the most recent first, without duplicates). The chooser itself
// changes nothing in the drawing; its caller applies the answer.

#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

struct ColourPickRequest {
    COLORREF colour = 0;      // in: the colour to start from; out: the picked RGB colour
    bool offerCmyk = true;    // show the CMYK tab
    bool isCmyk = false;      // in: the colour is exact CMYK; out: the answer is
    std::uint32_t cmyk = 0;   // packed CMYK (cyan in the lowest byte)
    std::int32_t opacity = -1; // percent 0 to 100, or -1 for no opacity control
    bool offerByLayer = false; // show the "By layer" button
    bool byLayer = false;     // in: the colour follows the layer; out: the user chose "By layer"
    COLORREF layerColour = 0; // the colour of the figure's layer
    std::string title;        // the caption (Windows-1252); empty gives "Colour"
};

// The defaults above.
void InitColourPickRequest(ColourPickRequest& request);

// Runs the chooser modally over the owner's top-level window (the main
// window without an owner) and writes the answer into the request on OK.
// With the test preset set no window is shown and the preset answers. False,
// with the request untouched, on Cancel, Escape, the close box or when no
// window can be made.
bool PickColour(QWidget* owner, ColourPickRequest& request);

// Hue in degrees (0 to below 360), saturation and value 0 to 1. A grey
// leaves the hue as it was.
void RgbToHsv(COLORREF rgb, double& hue, double& saturation, double& value);
COLORREF HsvToRgb(double hue, double saturation, double value);

// The process-wide recent list, read from the profile on the first call.
const std::vector<COLORREF>& LoadRecentColours();
// Puts the colour at the front (once), keeps 12 and writes the profile.
void SaveRecentColours(COLORREF rgb);
std::vector<COLORREF> CopyRecentColours();
// How many times SaveRecentColours ran (the colour strip rebuilds its chips
// when it changes).
int RecentColoursVersion();
// The profile text of a list: "FF0000,0000FF" for red, then blue.
std::string RecentColoursText(const std::vector<COLORREF>& colours);
// The list a profile text gives: comma-separated hexadecimal RRGGBB pieces
// (empty ones skipped, a piece without digits is black, only the low 24 bits
// of a piece count), at most 12.
std::vector<COLORREF> ParseRecentColours(const std::string& text);

// Self-tests: while set, PickColour answers from this record.
ColourPickRequest*& ColourPickerTestPreset();
// True while the chooser's modal loop runs.
bool ColourPickerOpen();

// The chooser's process-wide values, behind this one accessor.
struct ColourPickerGlobals {
    std::vector<COLORREF> recent;
    bool recentLoaded = false;
    int recentVersion = 0;
    ColourPickRequest* testPreset = nullptr;
    bool open = false;
    // Tests: the chooser's window cannot be made.
    bool refuseWindow = false;
};
ColourPickerGlobals& ColourPickerState();
// Tests: everything back to its start value.
void ResetColourPickerState();
