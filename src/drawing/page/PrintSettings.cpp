/*
 * Stores page settings as a tagged block, reads them back, and works out the paper layout and
 * printer setup from them. WriteBlock and ReadBlock go through the fields by position, so both
 * must keep the same order. ReadBlock fills a fresh value, passes it through Repair and copies it
 * out at the end, so a failed read leaves the caller's settings alone. PaperSize and ToPaper
 * supply the paper sides and scale from which Placement computes the frame; the printer setup
 * applies the same landscape rule itself.
 */
#include "drawing/page/PrintSettings.h"

#include <algorithm>
#include <cmath>

#include "drawing/page/PagePresets.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/print_service.h"

namespace {
constexpr std::uint32_t kBlockTag = 0x50475331; // "1SGP" on file
constexpr std::int32_t kBlockVersion = 6;
// Ten 4-byte values, the version and flags included, and eleven doubles: 40 + 88 = 128. A field
// added to WriteBlock changes this sum and kBlockSize with it.
constexpr std::uint32_t kPayloadSize = 128;
static_assert(PrintSettings::kBlockSize == 8 + kPayloadSize);

void WriteBool(ByteWriter& w, bool v) { w.WriteI32(v ? 1 : 0); }

// Reads of the block's payload: each gives false, and leaves the field as it
// was, once the payload has run out.
bool Read(ByteReader& r, std::int32_t& v) {
    const std::int32_t read = r.ReadI32();
    if (!r.Ok()) return false;
    v = read;
    return true;
}
bool Read(ByteReader& r, double& v) {
    const double read = r.ReadF64();
    if (!r.Ok()) return false;
    v = read;
    return true;
}
// A flag takes four bytes on file, and a value other than 0 counts as true.
bool Read(ByteReader& r, bool& v) {
    std::int32_t read = 0;
    if (!Read(r, read)) return false;
    v = read != 0;
    return true;
}

bool InRange(double v, double low, double high) { return v >= low && v <= high; } // false for NaN
bool IsPositiveScale(double v) { return std::isfinite(v) && v > 0.0; }

// Expects the version found in the block, since the meaning of the stored drawing scale depends on
// it. Values that belong together are reset together.
void Repair(PrintSettings& s, std::int32_t version) {
    // The comparisons are negated so that NaN fails them too; one bad coordinate resets both.
    if (!(std::fabs(s.pageCenterX) < 1e12) || !(std::fabs(s.pageCenterY) < 1e12)) {
        s.pageCenterX = 0.0;
        s.pageCenterY = 0.0;
    }
    // Paper sides of NaN are as unusable as sides out of range.
    auto paperSide = [](double v) { return v > 1.0 && v <= 5000.0; };
    // One bad side replaces both sides and the code, so that the code still matches the size.
    if (!paperSide(s.paperWidth) || !paperSide(s.paperHeight)) {
        const PrintSettings a4;
        s.paperWidth = a4.paperWidth;
        s.paperHeight = a4.paperHeight;
        s.paperCode = a4.paperCode;
    }
    if (s.orientation < 0 || s.orientation > 2) s.orientation = PrintSettings::kAutomatic;
    // Margins are judged one by one: a bad one becomes 10 and the others stay.
    for (double& margin : s.margins)
        if (!InRange(margin, 0.0, 500.0)) margin = 10.0;
    auto resetScale = [&s] {
        s.scalePaper = 1.0;
        s.scaleDrawing = 1.0;
    };
    if (!IsPositiveScale(s.scalePaper) || !IsPositiveScale(s.scaleDrawing)) resetScale();
    // Up to version 5 the drawing side was stored a tenth of its value.
    if (version <= 5) {
        // A 1 : 50 scale was stored as 1 and 5, and becomes 50 here. The product can overflow to
        // infinity, hence the second check.
        s.scaleDrawing *= 10.0;
        if (!IsPositiveScale(s.scaleDrawing)) resetScale();
    }
    if (s.printRange < 0 || s.printRange > 1) s.printRange = 0;
    if (s.colourMode < 0 || s.colourMode > 2) s.colourMode = PrintSettings::kAsDrawn;
    if (!InRange(s.overlap, 0.0, 100.0)) s.overlap = 10.0;
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
} // namespace

void PrintSettings::WriteBlock(ByteWriter& file) const {
    // The payload is built apart from the file because its length has to be written ahead of it.
    ByteWriter payload;
    payload.Reserve(kPayloadSize);
    // The version comes first because ReadBlock needs it to know which later fields to expect. New
    // fields belong at the end, as older blocks are read by position.
    payload.WriteI32(kBlockVersion);
    payload.WriteI32(paperCode);
    payload.WriteF64(paperWidth);
    payload.WriteF64(paperHeight);
    payload.WriteI32(orientation);
    for (double margin : margins)
        payload.WriteF64(margin);
    WriteBool(payload, fitToPage);
    payload.WriteF64(scalePaper);
    payload.WriteF64(scaleDrawing);
    payload.WriteI32(printRange);
    WriteBool(payload, centerOnPage);
    payload.WriteI32(colourMode);
    WriteBool(payload, pdfCmyk);
    WriteBool(payload, severalPages);
    payload.WriteF64(overlap);
    WriteBool(payload, showPage);
    payload.WriteF64(pageCenterX);
    payload.WriteF64(pageCenterY);

    file.WriteU32(kBlockTag);
    file.WriteU32(static_cast<std::uint32_t>(payload.Size()));
    file.WriteBytes(payload.Data().data(), payload.Size());
}

bool PrintSettings::ReadBlock(PrintSettings& out, ByteReader& file) {
    const std::size_t start = file.Position();
    if (!file.Ok() || file.Remaining() < 8) return false;
    if (file.ReadU32() != kBlockTag) {
        file.Seek(start);
        return false;
    }
    const std::uint32_t length = file.ReadU32();
    // Four bytes are the least that can hold the version. The check against the remaining bytes
    // must come before the span is taken.
    if (length < 4 || length > file.Remaining()) {
        file.Seek(start);
        return false;
    }
    // The file position stays after the block from here on, whatever its
    // payload holds: the payload is read on its own.
    ByteReader block(file.TakeSpan(length), length);

    PrintSettings s;
    std::int32_t version = 0;
    // A version above 6 is accepted: the known fields are read and further payload bytes are
    // ignored.
    if (!Read(block, version) || version <= 0) return false;
    // These fields have been there since version 1, so a payload that ends among them is rejected
    // as a whole.
    const bool head = Read(block, s.paperCode) && Read(block, s.paperWidth) && Read(block, s.paperHeight) &&
                      Read(block, s.orientation) && Read(block, s.margins[0]) && Read(block, s.margins[1]) &&
                      Read(block, s.margins[2]) && Read(block, s.margins[3]) && Read(block, s.fitToPage) &&
                      Read(block, s.scalePaper) && Read(block, s.scaleDrawing) && Read(block, s.printRange) &&
                      Read(block, s.centerOnPage);
    if (!head) return false;
    // Fields added later: a group cut short keeps its remaining defaults.
    if (version >= 2) Read(block, s.colourMode);
    if (version >= 3) Read(block, s.pdfCmyk);
    if (version >= 4 && Read(block, s.severalPages)) Read(block, s.overlap);
    // Version 6 has no test here because it adds no field; it differs in the stored drawing scale,
    // which Repair handles.
    if (version >= 5 && Read(block, s.showPage) && Read(block, s.pageCenterX)) Read(block, s.pageCenterY);
    Repair(s, version);
    out = s;
    return true;
}

// The two scale numbers are compared separately, so 1 : 50 and 2 : 100 differ although they print
// alike. A NaN in a length or scale makes a value unequal even to itself.
bool PrintSettings::operator==(const PrintSettings& o) const {
    if (paperCode != o.paperCode || orientation != o.orientation || fitToPage != o.fitToPage ||
        printRange != o.printRange || centerOnPage != o.centerOnPage || colourMode != o.colourMode ||
        pdfCmyk != o.pdfCmyk || severalPages != o.severalPages || showPage != o.showPage)
        return false;
    constexpr double kLength = 1e-9;
    constexpr double kScale = 1e-12;
    for (int i = 0; i < 4; ++i)
        if (!Near(margins[i], o.margins[i], kLength)) return false;
    return Near(paperWidth, o.paperWidth, kLength) && Near(paperHeight, o.paperHeight, kLength) &&
           Near(overlap, o.overlap, kLength) && Near(pageCenterX, o.pageCenterX, kLength) &&
           Near(pageCenterY, o.pageCenterY, kLength) && Near(scalePaper, o.scalePaper, kScale) &&
           Near(scaleDrawing, o.scaleDrawing, kScale);
}

// The stored order of the sides does not matter: 210 x 297 and 297 x 210 both give 297 across in
// landscape.
void PrintSettings::PaperSize(bool landscapeWhenAutomatic, double& width, double& height) const {
    const double longSide = std::max(paperWidth, paperHeight);
    const double shortSide = std::min(paperWidth, paperHeight);
    const bool landscape = orientation == kLandscape || (orientation == kAutomatic && landscapeWhenAutomatic);
    width = landscape ? longSide : shortSide;
    height = landscape ? shortSide : longSide;
}

// At 1 : 50 a length of 1000 gives 1000 * 1 / 50 = 20 on paper.
double PrintSettings::ToPaper(double length) const {
    return scaleDrawing > 0.0 ? length * scalePaper / scaleDrawing : length;
}

void PrintSettings::Placement(double unit, double page[4], double printable[4]) const {
    double width = 0.0, height = 0.0;
    PaperSize(false, width, height);
    // k is the paper millimetres per drawing unit. For A4 at 1 : 50 with unit 1 it is 0.02, so the
    // page is 210 / 0.02 = 10500 units wide and a 10 mm margin takes 500.
    double k = ToPaper(unit);
    // A scale that yields zero, a negative number or NaN falls back to the unit alone, then to 1,
    // because everything below divides by k.
    if (!(k > 0.0)) k = unit > 0.0 ? unit : 1.0;
    const double halfW = width / k / 2.0;
    const double halfH = height / k / 2.0;
    page[0] = pageCenterX - halfW;
    page[1] = pageCenterY - halfH;
    page[2] = pageCenterX + halfW;
    page[3] = pageCenterY + halfH;
    // The margins are stored left, top, right, bottom but the boxes run left, bottom, right, top,
    // so the margins are picked by name.
    printable[0] = page[0] + margins[kLeft] / k;
    printable[1] = page[1] + margins[kBottom] / k;
    printable[2] = page[2] - margins[kRight] / k;
    printable[3] = page[3] - margins[kTop] / k;
    // Left and right margins of 105 on a 210 page leave no width, and the whole page is used
    // instead.
    if (!(printable[0] < printable[2]) || !(printable[3] > printable[1]))
        std::copy(page, page + 4, printable);
}

std::string PrintSettings::Describe() const {
    const char* orientationText = orientation == kPortrait    ? "portrait"
                                  : orientation == kLandscape ? "landscape"
                                                              : "automatic orientation";
    // Exact comparison is enough here, as it only chooses between the short and the long wording.
    const bool sameMargins =
        margins[0] == margins[1] && margins[1] == margins[2] && margins[2] == margins[3];
    const std::string marginsText =
        sameMargins ? Format("margins %g mm", margins[0])
                    : Format("margins %g, %g, %g, %g mm", margins[kLeft], margins[kTop], margins[kRight],
                             margins[kBottom]);
    std::string line = Format("%s %g x %g mm, %s, %s", PaperName(paperCode).c_str(),
                              std::min(paperWidth, paperHeight), std::max(paperWidth, paperHeight),
                              orientationText, marginsText.c_str());
    if (colourMode == kGreyscale) line += ", greyscale";
    if (colourMode == kBlackLines) line += ", black lines";
    // Tiling is left out when fitting to the page, even if the flag is set.
    if (severalPages && !fitToPage) line += Format(", several pages (overlap %g mm)", overlap);
    return line;
}

void PrintSettings::ApplyPrinterOrientation(bool autoLandscape) const {
    PrinterDefaults printer;
    // Starts from the current defaults so that whatever is not set below goes back to
    // SelectPrinter unchanged.
    if (!GetPrinterDeviceDefaults(printer)) return;
    printer.landscape = orientation == kLandscape || (orientation == kAutomatic && autoLandscape);
    if (paperCode > 0) {
        printer.paperCode = paperCode;
        double w = 0, h = 0;
        // For a code whose size is not found, the code is still set and the printer's previous
        // sides stay.
        if (PaperCodeSize(paperCode, w, h)) {
            printer.paperWidth = w;
            printer.paperHeight = h;
        }
    } else if (paperCode < 0) {
        // The printer's custom size is held in tenths of a millimetre.
        const auto tenths = [](double mm) { return std::floor(mm * 10 + 0.5) / 10; };
        printer.paperCode = 0;
        // The short side is always the width here, because the landscape flag carries the
        // orientation. A side of 215.96 becomes floor(2160.1) / 10 = 216.
        printer.paperWidth = tenths(std::min(paperWidth, paperHeight));
        printer.paperHeight = tenths(std::max(paperWidth, paperHeight));
    }
    SelectPrinter(printer);
}
