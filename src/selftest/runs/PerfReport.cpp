/*
 * Turns raw measurements of a timing run into numbers and report text, with no window needed. Log
 * sizes and offsets come in, display times are parsed out of the new part, Median condenses them,
 * and the resulting rows become Markdown or CSV. Beside that stand pixel compares, a BMP writer,
 * the cell grid for mixed drawings and memory readings from the system. The functions share no
 * state. Bad or missing input gives a fixed answer (-1, 0, empty or a default), so callers have to
 * test for it.
 */
#include "selftest/runs/PerfReport.h"

#include "platform/format.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Takes its own copy because it sorts. With 1, 2, 3, 4 the index is 4 / 2 = 2, so the answer is 3.
// A -1 among the values is sorted in like any other number.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool SeriesSelected(const std::string& filter, const std::string& word) {
    return filter.empty() || filter.find(word) != std::string::npos;
}

// The two mapped points give pixels per world unit for each axis, and the client edges are mapped
// back through them. With p0 (100,500), p1 (1100,-500) and a client of 800 x 600, sx is 1 and sy
// is -1, which gives x -100 to 700 and y -100 to 500.
Box WorldRectOfClient(const CRect& client, CPoint p0, CPoint p1) {
    double sx = (p1.x - p0.x) / 1000.0;
    double sy = (p1.y - p0.y) / 1000.0;
    // Both scales are divisors below, so one near zero is replaced first.
    if (std::fabs(sx) < 1e-9) sx = 1;
    if (std::fabs(sy) < 1e-9) sy = -1;
    const double x0 = (client.left - p0.x) / sx, x1 = (client.right - p0.x) / sx;
    const double y0 = (client.top - p0.y) / sy, y1 = (client.bottom - p0.y) / sy;
    // Client y grows downwards and world y upwards, so the top edge usually yields the larger y;
    // min and max put the corners in order whatever the signs.
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

std::vector<double> DisplayTimesIn(std::string_view text) {
    static constexpr std::string_view kKey = "display_ms=";
    std::vector<double> times;
    // The program writes a line and its newline together; a reader may still
    // meet the line half written, so only whole lines count.
    const std::size_t end = text.rfind('\n');
    // No newline means no finished line. From "display_ms=12.5\ndisplay_ms=3" only 12.5 is taken.
    if (end == std::string_view::npos) return times;
    // atof needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string whole(text.substr(0, end + 1));
    for (std::size_t at = whole.find(kKey); at != std::string::npos; at = whole.find(kKey, at + 1))
        times.push_back(std::atof(whole.c_str() + at + kKey.size()));
    return times;
}

std::int64_t FileSizeOf(const std::string& path) {
    if (path.empty()) return 0;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return 0;
    // Opened at the end, the stream's position is the size; tellg answers -1 on failure, which the
    // next line turns into 0.
    const auto size = static_cast<std::int64_t>(file.tellg());
    return size > 0 ? size : 0;
}

std::vector<double> ReadDisplayTimes(const std::string& path, std::int64_t offset) {
    if (path.empty()) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::int64_t>(file.tellg());
    // Nothing was added since the offset was taken. This also covers a log that has become shorter
    // and a failed tellg, and keeps the length below positive.
    if (size <= offset) return {};
    file.seekg(offset);
    std::string text(static_cast<std::size_t>(size - offset), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read can deliver less than asked for; cutting to gcount drops the zero bytes left at the
    // end.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return DisplayTimesIn(text);
}

// Splits at runs of blanks and commas: "500,,abc 2000" gives 500 and 2000. Order and duplicates
// are kept.
std::vector<int> ParseScaleSizes(const std::string& text) {
    std::vector<int> sizes;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find_first_of(" ,", at);
        const std::string word = text.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
        // At most nine digits are accepted, so the largest value, 999999999, still fits an int in
        // atoi. Signs and decimal points disqualify a word.
        const bool digits =
            !word.empty() && word.size() <= 9 &&
            std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && std::atoi(word.c_str()) > 0) sizes.push_back(std::atoi(word.c_str()));
        if (stop == std::string::npos) break;
        at = text.find_first_not_of(" ,", stop);
        if (at == std::string::npos) break;
    }
    if (sizes.empty()) sizes = {5000, 10000, 50000};
    return sizes;
}

namespace {
// Also checks that each pixel vector really holds width times height entries; the compares below
// index both pictures on the strength of this.
bool SameSize(const PixelPicture& a, const PixelPicture& b) {
    const std::size_t count = std::size_t(std::max(0, a.width)) * std::size_t(std::max(0, a.height));
    return a.width == b.width && a.height == b.height && a.pixels.size() == count && b.pixels.size() == count;
}
} // namespace

int CountPixelDiff(const PixelPicture& a, const PixelPicture& b) {
    if (!SameSize(a, b)) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        count += ((a.pixels[i] ^ b.pixels[i]) & 0xFFFFFF) != 0;
    return count;
}

// Tolerates shifts of one pixel: a black dot at x = 5 in a and x = 6 in b counts 0 here but 2 in
// CountPixelDiff. The compare has a direction. A lone dot that only a has counts 1, while one that
// only b has counts 0, because a's white pixel finds white beside it.
int CountLooseDiff(const PixelPicture& a, const PixelPicture& b) {
    if (!SameSize(a, b)) return -1;
    const int w = a.width, h = a.height;
    int count = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = a.pixels.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t colour = row[x] & 0xFFFFFF;
            if ((b.pixels[std::size_t(y) * w + x] & 0xFFFFFF) == colour) continue;
            bool match = false;
            for (int dy = -1; dy <= 1 && !match; ++dy) {
                const int yy = y + dy;
                // Neighbours outside the picture are skipped, so border pixels have fewer chances
                // to match.
                if (yy < 0 || yy >= h) continue;
                const std::uint32_t* other = b.pixels.data() + std::size_t(yy) * w;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    if (xx >= 0 && xx < w && (other[xx] & 0xFFFFFF) == colour) {
                        match = true;
                        break;
                    }
                }
            }
            count += !match;
        }
    }
    return count;
}

namespace {
// Writes the low byte first by shifting, so the file's byte order does not depend on the
// machine's.
void Put16(std::string& out, std::uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

std::string BmpFileBytes(const PixelPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        return {};
    // Four bytes per pixel keep each row a multiple of four, so no row padding is needed. A 2 x 2
    // picture has 16 pixel bytes and makes a file of 70.
    const std::uint32_t pixelBytes = std::uint32_t(4 * picture.pixels.size());
    std::string out;
    out.reserve(54 + pixelBytes);
    // 19778 is 0x4D42, and low byte first that is 0x42 0x4D.
    Put16(out, 19778); // "BM"
    Put32(out, 54 + pixelBytes);
    Put16(out, 0);
    Put16(out, 0);
    // The pixels start after the 14-byte file header and the 40-byte info header that begins with
    // the next field.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, std::uint32_t(picture.width));
    // A negative height tells readers that the first row is the top one, which is how PixelPicture
    // stores it.
    Put32(out, std::uint32_t(-picture.height)); // top-down
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0); // compression, image size, resolutions, colours
    for (std::uint32_t p : picture.pixels)
        Put32(out, p);
    return out;
}

// Chooses the columns so that cells come out roughly square, then enough rows for the count. An
// area of 200 x 100 with 8 figures gives sqrt(8 * 2) = 4 columns, 2 rows, cells of 50 x 50 and a
// radius of 17.5.
MixedGrid MixedGridOf(const Box& area, int count) {
    MixedGrid grid;
    const int n = std::max(1, count);
    const double w = area.width(), h = area.height();
    // A flat area counts as square, and at least one column is kept because the lines below divide
    // by it.
    grid.cols = std::max(1, int(std::ceil(std::sqrt(n * (h > 0 ? w / h : 1.0)))));
    grid.rows = (n + grid.cols - 1) / grid.cols;
    grid.cw = w / grid.cols;
    grid.ch = h / grid.rows;
    grid.r = 0.35 * std::min(grid.cw, grid.ch);
    grid.minX = area.minX;
    grid.minY = area.minY;
    return grid;
}

int MixedKindAt(int i, int kind) {
    return kind < 0 ? i % 8 : kind;
}

// Steps by 8 because MixedKindAt gives kind 0, the circle, to those indices when all kinds take
// turns. On equal distance the lower index stays.
int NearestCircle(const MixedGrid& grid, int count, double x, double y) {
    int best = 0;
    double bestDistance = 1e300;
    for (int i = 0; i < count; i += 8) {
        const double d = std::hypot(grid.centreX(i) - x, grid.centreY(i) - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

const char* ScaleKindName(int kind) {
    // The order must follow the kind numbers, since the kind is the index; numbers outside 0 to 7
    // are clamped to the nearest end.
    static const char* const kNames[] = {"filled circle",
                                         "transparent rectangle",
                                         "textured rectangle",
                                         "filled closed spline (15 points)",
                                         "open spline (7 points)",
                                         "polyline (3 points)",
                                         "text",
                                         "block (1 rectangle)"};
    return kNames[std::clamp(kind, 0, 7)];
}

double PrivateKBInSmapsRollup(std::string_view text) {
    double kb = 0;
    for (std::string_view key : {"Private_Clean:", "Private_Dirty:"}) {
        const std::size_t at = text.find(key);
        if (at == std::string_view::npos) continue;
        // The number follows its key after blanks, which atof skips, and it stops at the unit. A
        // short piece is enough and is copied to get a terminating zero; a missing key adds
        // nothing.
        kb += std::atof(std::string(text.substr(at + key.size(), 32)).c_str());
    }
    return kb;
}

double PrivateMemoryMB() {
    std::ifstream file("/proc/self/smaps_rollup");
    if (!file) return 0;
    // Read to the end of the stream, as files under /proc do not report a usable size beforehand.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return PrivateKBInSmapsRollup(text) / 1024.0;
}

double TotalRamMB() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes; converting to double first keeps the product from
    // overflowing.
    return double(info.totalram) * info.mem_unit / 1048576.0;
}

std::string TimeCell(double ms, const char* format) {
    return ms < 0 ? std::string("-") : Format(format, ms);
}

// Quotes every field, so commas and line breaks in a note stay inside it. The text 5" wide becomes
// "5"" wide".
std::string CsvField(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string MarkdownCell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string PerfMarkdown(const std::vector<ResultRow>& rows, const std::string& renderer, int width,
                         int height) {
    std::string out = Format("# Spline and curved-fill timings (%s)\n\n", renderer.c_str());
    out += Format(
        "View %d x %d px. Times in ms: redraw = full repaint (median of 5); drag = per mouse move with "
        "the button held, including its repaint (median of 12); preview = per mouse move while the "
        "Bezier tool is drawing; create = making the object (tool: per click). -1 = not measured.\n\n",
        width, height);
    out += "| Series | Size | Create | Redraw (drawing pass) | Redraw (on screen) | Drag/move | Release | "
           "Preview/move | Direct2D object | Note |\n";
    out += "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | --- | --- |\n";
    for (const ResultRow& row : rows) {
        out += "| " + MarkdownCell(row.series) + " | " + MarkdownCell(row.size);
        // This order must match the header cells above, with release before preview, unlike the
        // order in which ResultRow declares them.
        for (double ms : {row.create, row.redraw, row.screen, row.drag, row.release, row.preview})
            out += " | " + TimeCell(ms, "%.1f");
        out += std::string(" | ") + (row.onDirect2D ? "yes" : "no") + " | " + MarkdownCell(row.note) + " |\n";
    }
    return out;
}

// Unlike the Markdown table, times that were not measured stay numbers here and appear as -1.00.
// The loop's order must match the column names, where frame_ms is the row's screen time.
std::string PerfCsv(const std::vector<ResultRow>& rows, const std::string& renderer) {
    std::string out = "renderer,series,size,create_ms,redraw_ms,frame_ms,drag_ms_per_move,release_ms,"
                      "preview_ms_per_move,object_on_d2d,note\n";
    for (const ResultRow& row : rows) {
        out += renderer + "," + CsvField(row.series) + "," + CsvField(row.size);
        for (double ms : {row.create, row.redraw, row.screen, row.drag, row.release, row.preview})
            out += Format(",%.2f", ms);
        out += Format(",%d,", row.onDirect2D ? 1 : 0) + CsvField(row.note) + "\n";
    }
    return out;
}
