/*
 * Derives display strings from figures and the drawing. ShortKindName is the base of the outline's
 * labels and of the numbering: FigureOutlineTexts sets a label equal to the kind when a figure has
 * nothing of its own to show, and FigureLabel takes that equality as the sign to add a number.
 * NumberFiguresByKind and the count inside FigureLabel must follow the same rule, or a figure
 * would read differently with and without the map. Strings are in Windows-1252, one byte to a
 * character.
 */
#include "ui/panel/PanelTexts.h"

#include <algorithm>
#include <cmath>

#include "drawing/CDraw.h"
#include "drawing/page/PagePresets.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/format.h"
#include "ui/UiText.h"

// The position is the kind number, so a new order would rename kinds; LineHeadName repeats the
// length 7 as its bound.
const char* const LineHeadNames[7] = {"None", "Arrow", "Open arrow", "Dot", "Circle", "Square", "Diamond"};

namespace {

std::string WithoutLeadingC(const std::string& name) {
    return name.size() > 1 && name[0] == 'C' ? name.substr(1) : name;
}

// The arc tools tag what they make ("Arc", "2DotArc", "3DotArc", ...); no
// record keeps the tag, so a curve read from a file is an arc when its ends
// lie apart, as its DXF export takes it.
bool ReadsAsArc(const CCercle& circle) {
    const std::string& tag = circle.GetTag();
    // A tag, where there is one, decides alone; the geometry is consulted only for untagged
    // curves.
    if (!tag.empty()) return tag.find("Arc") != std::string::npos;
    const std::vector<CVector>& points = circle.controlPoints;
    // A surface, or a curve with fewer than two points, has no ends to compare and counts as a
    // circle.
    if (circle.IsSurface() || points.size() < 2) return false;
    const CVector& first = points.front();
    const CVector& last = points.back();
    return std::fabs(first.x - last.x) > 1e-6 || std::fabs(first.y - last.y) > 1e-6 ||
           std::fabs(first.z - last.z) > 1e-6;
}

std::string ShortKindName(const CFigure& figure) {
    // Asked before the class name, so that a connector does not show under the class it is made
    // from.
    if (figure.IsConnectorLine()) return "Connector";
    // Only one "C" goes: "CCercle" becomes "Cercle", which is why the comparisons below use the
    // shortened names.
    const std::string kind = WithoutLeadingC(figure.GetClassNameRef());
    if (kind == "Cercle") {
        const auto* circle = dynamic_cast<const CCercle*>(&figure);
        return circle != nullptr && ReadsAsArc(*circle) ? "Arc" : "Circle";
    }
    if (kind == "Bezier") return "Curve";
    if (kind == "LibS") return "Group";
    if (kind == "TextCad") return "Text";
    return kind;
}

// A text's words on one line, at most 24 characters, in typographic quotes.
std::string TextExcerpt(CTextCad& text) {
    // Read without taking the shared editor, which another text may be
    // typed in; every line break a blank, a CR LF pair one break.
    std::string content;
    CharFormat format;
    text.GetExportContent(content, format);
    std::string words;
    char previous = 0;
    for (const char c : content) {
        // The "\n" of a CR LF pair is dropped because its "\r" already gave the blank:
        // "Steel\r\nplate" becomes "Steel plate".
        if (!(c == '\n' && previous == '\r')) words += c == '\r' || c == '\n' ? ' ' : c;
        previous = c;
    }
    words = TrimBlanks(words);
    // The bare word equals the kind, without quotes, so FigureLabel numbers an empty text like any
    // unnamed figure, as in "Text 3".
    if (words.empty()) return "Text";
    if (words.size() > 24) words = words.substr(0, 23) + "...";
    // 0x93 and 0x94 are the opening and closing double quotes in Windows-1252.
    return "\x93" + words + "\x94";
}

} // namespace

std::string FigureDisplayName(const CFigure* figure) {
    if (figure == nullptr) return {};
    // Tested by type ahead of the class names, so every class derived from CDim reads the same.
    if (dynamic_cast<const CDim*>(figure) != nullptr) return "Dimension";
    static const struct {
        const char* className;
        const char* display;
    } kNames[] = {{"CLine", "Line"},    {"CRectangle", "Rectangle"}, {"CCercle", "Circle / arc"},
                  {"CBezier", "Curve"}, {"CLibS", "Block"},          {"CTextCad", "Text"}};
    const std::string& name = figure->GetClassNameRef();
    for (const auto& entry : kNames)
        if (name == entry.className) return entry.display;
    return !name.empty() && name[0] == 'C' ? name.substr(1) : name;
}

void FigureOutlineTexts(CFigure* figure, std::string& label, std::string& kind) {
    label.clear();
    kind.clear();
    if (figure == nullptr) return;
    kind = ShortKindName(*figure);
    // A name given to the figure wins; only without one do a text's words, a block's name and
    // finally the kind come in.
    label = figure->GetName();
    if (!label.empty()) return;
    if (auto* text = dynamic_cast<CTextCad*>(figure))
        label = TextExcerpt(*text);
    else if (auto* block = dynamic_cast<CLibS*>(figure); block != nullptr && !block->GetName().empty())
        label = block->GetName();
    else
        label = kind;
}

FigureNumbering NumberFiguresByKind(const CDraw* drawing) {
    FigureNumbering numbers;
    if (drawing == nullptr) return numbers;
    std::unordered_map<std::string, int> counters;
    const int count = drawing->GetFigureCount();
    numbers.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (const CFigure* figure = drawing->GetFigure(i))
            numbers[figure] = ++counters[ShortKindName(*figure)];
    return numbers;
}

std::string FigureLabel(const CDraw* drawing, CFigure* figure, const FigureNumbering* numbering) {
    std::string label, kind;
    FigureOutlineTexts(figure, label, kind);
    // A number is added only to an unnamed figure whose label is no more than its kind.
    if (figure == nullptr || drawing == nullptr || !figure->GetName().empty() || label != kind)
        return label;
    int n = 0;
    if (numbering != nullptr) {
        const auto found = numbering->find(figure);
        // A figure missing from the map gets 0, which below means no number, as for one the count
        // does not find.
        n = found != numbering->end() ? found->second : 0;
    } else {
        // Counted up to the figure itself; one the drawing does not list
        // (a block's part) has no number.
        int same = 0;
        for (int i = 0, count = drawing->GetFigureCount(); i < count; ++i) {
            const CFigure* other = drawing->GetFigure(i);
            if (other == nullptr || ShortKindName(*other) != kind) continue;
            ++same;
            if (other == figure) {
                n = same;
                break;
            }
        }
    }
    return n > 0 ? Format("%s %d", kind.c_str(), n) : label;
}

FigureNamer FigureLabelFunction(const CDraw* drawing) {
    // The texts only read the figure; a text's editor text is made on demand.
    return [drawing](const CFigure* figure) {
        return FigureLabel(drawing, const_cast<CFigure*>(figure), nullptr);
    };
}

std::string FormatPanelNumber(double value) {
    // The limit avoids decimals that would round to ".00": 2.996 lies 0.004 from 3 and reads "3",
    // while 2.5 reads "2.50".
    return std::fabs(value - std::floor(value + 0.5)) < 0.005 ? Format("%.0f", value) : Format("%.2f", value);
}

bool IsFigureSelected(const CDraw* drawing, const CFigure* figure) {
    if (drawing == nullptr || figure == nullptr) return false;
    for (int i = 0, count = drawing->GetSelectedCount(); i < count; ++i)
        if (drawing->GetSelected(i) == figure) return true;
    return false;
}

std::unordered_set<const CFigure*> SelectedFigureSet(const CDraw* drawing) {
    // One pass over the selection here spares the caller a search like IsFigureSelected for each
    // figure. The set is a snapshot and does not follow later changes of the selection.
    std::unordered_set<const CFigure*> selected;
    if (drawing == nullptr) return selected;
    selected.reserve(std::size_t(drawing->GetSelectedCount()));
    for (int i = 0, count = drawing->GetSelectedCount(); i < count; ++i) selected.insert(drawing->GetSelected(i));
    return selected;
}

std::string ColourValueText(bool byLayer, bool cmyk, std::uint32_t packedCmyk) {
    // Following the layer takes precedence over a CMYK value. As an example of the byte order,
    // 0x04030201 reads "CMYK 1/2/3/4".
    if (byLayer) return "ByLayer";
    if (cmyk)
        return Format("CMYK %d/%d/%d/%d", int(packedCmyk & 0xFF), int((packedCmyk >> 8) & 0xFF),
                      int((packedCmyk >> 16) & 0xFF), int((packedCmyk >> 24) & 0xFF));
    return {};
}

std::string LineHeadName(int kind) {
    return kind >= 0 && kind < 7 ? LineHeadNames[kind] : "None";
}
