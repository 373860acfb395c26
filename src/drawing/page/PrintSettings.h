#pragma once
// The page and print settings of a drawing: the paper, its orientation and
// margins, the print scale or fit to page, what is printed, colour handling,
// tiling over several pages, and where the page frame stands in the drawing
// when the view shows it. A plain value: copied whole, compared field by
// field. The native file stores it as the optional tagged block "1SGP".
// (The record a print job takes is PrintJobSettings.)
//
// Lengths are millimetres.

#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;

struct PrintSettings {
    enum Orientation : std::int32_t { kAutomatic = 0, kPortrait = 1, kLandscape = 2 };
    enum ColourMode : std::int32_t { kAsDrawn = 0, kGreyscale = 1, kBlackLines = 2 };
    enum Margin { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    // The block's size on file: tag, length and a payload of version 6.
    static constexpr std::size_t kBlockSize = 136;

    std::int32_t paperCode = 9;  // a DMPAPER code (9 A4, 8 A3, 1 Letter ...); -1 for none
    double paperWidth = 210.0;   // one side as stored; either may be the longer
    double paperHeight = 297.0;
    std::int32_t orientation = kAutomatic;
    double margins[4] = {10.0, 10.0, 10.0, 10.0}; // left, top, right, bottom
    bool fitToPage = true;
    double scalePaper = 1.0;     // 1 : 50 is paper 1, drawing 50
    double scaleDrawing = 1.0;
    std::int32_t printRange = 0; // 0 the whole drawing, 1 the current view
    bool centerOnPage = true;
    std::int32_t colourMode = kAsDrawn;
    bool pdfCmyk = false;
    bool severalPages = false;
    double overlap = 10.0;       // between tiled pages
    bool showPage = false;       // the view shows the page frame
    double pageCenterX = 0.0;    // drawing-space centre of the shown page frame
    double pageCenterY = 0.0;

    // Appends the block (version 6, every field as it is).
    void WriteBlock(ByteWriter& file) const;
    // Reads the optional block at the file's position. A file with fewer than
    // 8 bytes left, a foreign tag, or a length below 4 or past the end leaves
    // the position where it was and answers false. Otherwise the position
    // ends after the block; a block whose version or first fields cannot be
    // read answers false, and a readable one is repaired (values out of range
    // go back to their defaults) and copied into out.
    static bool ReadBlock(PrintSettings& out, ByteReader& file);

    // Flags and codes exactly, lengths within 1e-9, the scale within 1e-12.
    bool operator==(const PrintSettings& other) const;

    // The paper as laid out: landscape for orientation 2, or automatic with
    // the flag; portrait (short side across) otherwise.
    void PaperSize(bool landscapeWhenAutomatic, double& width, double& height) const;
    // A drawing length on paper: times scale paper over scale drawing (the
    // length itself when scale drawing is not positive).
    double ToPaper(double length) const;
    // The page frame and its printable area in drawing coordinates, each as
    // left, bottom, right, top (y upwards), for a drawing unit of the given
    // size: the paper (automatic counts as portrait) centred on the page
    // centre, the printable area inset by the margins, or the whole page when
    // the margins leave nothing.
    void Placement(double unit, double page[4], double printable[4]) const;

    // Hands the paper and orientation to the application's printer
    // defaults, what the next print starts from: landscape for orientation
    // 2, or automatic with the flag; a positive paper code as it is, a
    // custom size (negative code) in tenths of a millimetre, short side
    // across; code 0 leaves the paper alone. Nothing without a printer.
    void ApplyPrinterOrientation(bool autoLandscape) const;

    // One line: "A4 210 x 297 mm, automatic orientation, margins 10 mm", and
    // the colour mode and tiling when they are set. Numbers with '.'.
    std::string Describe() const;
};
