#pragma once
// The performance run's figures that need no window: medians, the series
// filter, the visible area from two mapped points, the drawing-pass times of
// the performance log, the scale sizes, pixel compares, the BMP file of a
// grab, the grid of the mixed drawings, the process's memory, and the
// Markdown and CSV reports.

#include "platform/screen_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The visible world area: drawing units (mm, y up).
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double centreX() const { return (minX + maxX) / 2; }
    double centreY() const { return (minY + maxY) / 2; }
};

// One line of the results; a time below zero is "not measured".
struct ResultRow {
    std::string series;
    std::string size;
    double create = -1, redraw = -1, screen = -1, drag = -1, preview = -1, release = -1; // ms
    bool onDirect2D = false;
    std::string note; // remarks, each ending in "; "
};

// A grab of the view: w x h pixels row by row from the top, 0x00RRGGBB in the
// low three bytes (the top byte is not compared).
struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The element at n / 2 of the sorted values (for an even count the upper of
// the middle two); -1 for none.
double Median(std::vector<double> values);
// True when the filter is empty or holds the word (case-sensitive).
bool SeriesSelected(const std::string& filter, const std::string& word);
// The world rectangle of the client area from the client pixels p0 of the
// world point (0, 0) and p1 of (1000, 1000); a scale that is about zero
// counts as 1 (x) or -1 (y).
Box WorldRectOfClient(const CRect& client, CPoint p0, CPoint p1);

// The "display_ms=" values of the whole lines of a piece of the performance
// log (a last line still being written is left for the next read).
std::vector<double> DisplayTimesIn(std::string_view text);
// The same for the log file from a byte offset; none when it cannot be read.
std::vector<double> ReadDisplayTimes(const std::string& path, std::int64_t offset);
// The log file's size in bytes; 0 without a path or a file.
std::int64_t FileSizeOf(const std::string& path);

// The scale series' sizes: positive whole numbers separated by spaces and/or
// commas, anything else skipped; 5000, 10000, 50000 when none is left.
std::vector<int> ParseScaleSizes(const std::string& text);

// Pixels whose colour differs; -1 for pictures of different sizes.
int CountPixelDiff(const PixelPicture& a, const PixelPicture& b);
// Pixels of a with no pixel of the same colour in b within one pixel of
// their place; -1 for pictures of different sizes.
int CountLooseDiff(const PixelPicture& a, const PixelPicture& b);
// The picture as a 32-bit top-down BMP file; empty when its pixel count is
// not its width times its height.
std::string BmpFileBytes(const PixelPicture& picture);

// The grid the mixed drawings are laid on over a rectangle.
struct MixedGrid {
    int cols = 1, rows = 1;
    double cw = 0, ch = 0, r = 0; // cell width and height, figure radius
    double minX = 0, minY = 0;
    double centreX(int i) const { return minX + cw * (i % cols + 0.5); }
    double centreY(int i) const { return minY + ch * (i / cols + 0.5); }
};
MixedGrid MixedGridOf(const Box& area, int count);
// The figure kind of index i: i mod 8 for all kinds in turn (kind < 0),
// else the kind (7 and above are blocks).
int MixedKindAt(int i, int kind);
// Of the circles of a mixed drawing (indices 0, 8, 16, ... below count), the
// one whose cell centre is nearest to the point; 0 when none is nearer.
int NearestCircle(const MixedGrid& grid, int count, double x, double y);
// The names of the kinds 0 to 7.
const char* ScaleKindName(int kind);

// Private memory of the process (Private_Clean + Private_Dirty of the
// process's memory summary) and the machine's RAM, in MB; 0 when unknown.
double PrivateMemoryMB();
double TotalRamMB();
// The private kilobytes of a memory summary's text.
double PrivateKBInSmapsRollup(std::string_view text);

// "-" below zero, else the format.
std::string TimeCell(double ms, const char* format);
// A CSV text field by RFC 4180: in double quotes, embedded quotes doubled.
std::string CsvField(const std::string& text);
// A Markdown table cell: "|" escaped, line breaks as spaces.
std::string MarkdownCell(const std::string& text);
// The two report files' texts.
std::string PerfMarkdown(const std::vector<ResultRow>& rows, const std::string& renderer, int width,
                         int height);
std::string PerfCsv(const std::vector<ResultRow>& rows, const std::string& renderer);
