// SVG import: the drawing as the target the SVG reader builds through and the
// entry points that read a file or its bytes.

#include "drawing/exchange/SvgImport.h"

#include <cmath>
#include <memory>

#include "drawing/CDraw.h"
#include "drawing/exchange/ExportWalk.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "formats/svg/SvgReader.h"
#include "formats/svg/SvgStyle.h"
#include "formats/svg/SvgTarget.h"
#include "platform/file_io.h"
#include "platform/gdi/gdi_types.h"
#include "platform/heap_trim.h"

namespace {

bool Finite(const CVector& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Passes the reader's calls on to the drawing and reduces each figure made to success or failure.
// Most figures arrive unstyled and get their style from StyleLastFigure; filled rings and texts
// are finished in their own methods. It owns neither the drawing nor the device context, so both
// must outlive it, and the context may be null.
class DrawingSvgTarget : public SvgTarget {
public:
    DrawingSvgTarget(CDraw& drawing, CDC* dc) : m_drawing(drawing), m_dc(dc) {}

    int GetFigureCount() const override { return m_drawing.GetFigureCount(); }
    std::string GetCurrentLayer() const override { return m_drawing.GetCurrentLayer(); }
    void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType) override {
        m_drawing.DefineLayer(name, flags, colour, lineType);
    }
    void UseLayer(const std::string& name) override { m_drawing.UseLayer(name); }
    bool CreateCircle(const CVector& centre, float radius) override {
        return m_drawing.CreateCircle(centre, radius) != nullptr;
    }
    bool CreateArc(const CVector& centre, const CVector& start, float sweep) override {
        return m_drawing.CreateArc(centre, start, sweep) != nullptr;
    }
    bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) override {
        return m_drawing.CreateSplineWithKnots(points, knots, false, m_dc) != nullptr;
    }
    bool AddPolyline(const std::vector<CVector>& points, bool closed) override {
        return m_drawing.AddPolyline(points, closed) != nullptr;
    }
    // All rings become one figure, so inner rings can act as holes. The points are checked before
    // anything is made, so a refusal here leaves the drawing unchanged. The style is applied at
    // once, with filling allowed.
    bool AddFilledRings(const std::vector<std::vector<CVector>>& rings, const SvgStyle& style,
                        const SvgMatrix& ctm) override {
        // Points beyond the numbers would reach the mesh and the fill.
        for (const auto& ring : rings)
            for (const CVector& p : ring)
                if (!Finite(p)) return false;
        auto line = std::make_unique<CLine>();
        BuildMeshFromPolylines(*line, rings, style.fillColour);
        CFigure* added = m_drawing.AddOwnedFigure(std::move(line));
        if (added == nullptr) return false;
        ApplySvgStyle(added, style, ctm, true);
        return true;
    }
    bool CreateText(const CVector& point, const CVector& baseline, const std::string& text, float height,
                    const std::string& style, float angle, int attachment, std::uint32_t colour) override {
        CFigure* made = m_drawing.CreateText(m_dc, point, text, height, style, angle, attachment);
        if (made == nullptr) return false;
        // Colouring and placing need a device context to lay the text out. Without one the text
        // stays as created, and the call still reports success.
        if (auto* laid = dynamic_cast<CTextCad*>(made); laid != nullptr && m_dc != nullptr) {
            // Every character takes the colour, whatever the editor shows.
            CharFormat format;
            // The mask limits the change to the colour, so face, size and effects from the
            // creation stay.
            format.dwMask = CFM_COLOR;
            format.crTextColor = colour;
            laid->ApplyCharFormat(m_dc, format);
            PlaceOnBaseline(*laid, baseline, height);
        }
        return true;
    }
    // Reaches the figure by its place at the end of the list, so it has to be called before
    // another one is added. An empty drawing gives null, which ApplySvgStyle ignores.
    void StyleLastFigure(const SvgStyle& style, const SvgMatrix& ctm, bool allowFill) override {
        ApplySvgStyle(LastSvgFigure(m_drawing), style, ctm, allowFill);
    }
    void GroupIntoBlock(int first, const std::string& name) override { m_drawing.GroupFiguresFrom(first, name); }

private:
    // The frame was placed by the usual measures of a line; laid out, the
    // text moves so that its last line starts on the SVG's baseline, as the
    // view draws it (a move of more than a line's size is no correction).
    void PlaceOnBaseline(CTextCad& text, const CVector& baseline, float height) {
        if (!text.LayOutOffScreen(m_dc)) return;
        ExportTextItem item;
        if (!GetExportText(text, item) || item.baselines.empty()) return;
        const CVector& laid = item.baselines.back();
        const CVector delta(baseline.x - laid.x, baseline.y - laid.y, 0);
        // With a height of 10, an offset of (0, 1.5) is corrected and one of (0, 12) leaves the
        // text where it was created.
        if (!Finite(delta) || std::hypot(delta.x, delta.y) > height) return;
        text.Move(delta);
        text.Refresh();
    }

    CDraw& m_drawing;
    CDC* m_dc;
};

} // namespace

void ApplySvgStyle(CFigure* figure, const SvgStyle& style, const SvgMatrix& ctm, bool allowFill) {
    if (figure == nullptr) return;
    if (auto* line = dynamic_cast<CLine*>(figure)) line->SetOutlineOn(!style.strokeNone);
    // Only a CLine has its outline switched off above. With no stroke, any other figure takes the
    // fill colour for its outline, so that it does not stand out.
    figure->SetStrokeColor(style.strokeNone ? style.fillColour : style.strokeColour);
    // A scaling stroke grows with the element's matrix: width 2 under a scale of 3 is 6 and gives
    // a pen of 6.5. Below 1.5 the figure keeps the pen it was made with.
    const double width = style.nonScalingStroke ? style.strokeWidth : style.strokeWidth * ctm.ScaleFactor();
    if (!style.strokeNone && !style.nonScalingStroke && width >= 1.5) {
        figure->SetPenStyle(PS_GEOMETRIC);
        figure->SetPenWidth(width + 0.5);
    }
    if (!style.strokeNone && !style.dashes.empty()) {
        // The figure draws the dashes of its pen styles: the nearest of them.
        const double scale = style.nonScalingStroke ? 1.0 : ctm.ScaleFactor();
        std::vector<double> dashes;
        for (double d : style.dashes)
            dashes.push_back(d * scale);
        // Compares against the pen width, so this has to follow the width step above. SetPenStyle
        // is given the whole style, which is why the geometric bit is repeated.
        const int kind = NearestSvgDashStyle(dashes, figure->GetPenWidth());
        figure->SetPenStyle(PS_GEOMETRIC | static_cast<std::uint32_t>(kind));
    }
    if (!allowFill || style.fillNone) return;
    figure->SetFillColor(nullptr, style.fillColour);
    // The two opacities multiply, so 0.5 and 0.5 give 0.25. From 0.999 up the fill counts as
    // opaque and no opacity is set.
    const double opacity = style.fillOpacity * style.opacity;
    if (opacity < 0.999) figure->SetPlainFillOpacity(opacity);
    // The numbers match those SvgShapeStyle reads on export: 1 is nonzero, and 0 comes out as
    // evenodd.
    figure->SetFillRule(style.evenOdd ? 0 : 1);
}

CFigure* LastSvgFigure(CDraw& drawing) {
    const int count = drawing.GetFigureCount();
    return count > 0 ? drawing.GetFigure(count - 1) : nullptr;
}

int ImportSvg(CDraw& drawing, CDC* dc, std::string_view bytes, std::string& message) {
    const std::size_t undoBefore = drawing.UndoEntryCount();
    const bool modified = drawing.IsModified();
    DrawingSvgTarget target(drawing, dc);
    const int made = ReadSvg(target, bytes, message);
    // One Undo takes the whole import back.
    drawing.BindEntriesSince(undoBefore);
    // Without a new Undo entry the import counts as no change, so the modified flag goes back to
    // its value from before the read.
    if (drawing.UndoEntryCount() == undoBefore) drawing.m_modified = modified;
    else drawing.m_dirty = true;
    return made;
}

int ImportSvgFile(CDraw* drawing, CDC* dc, const std::string& path, std::string& message) {
    message.clear();
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A null drawing takes the same way out as a failed read. The cause in error is not passed on;
    // the message holds only the path.
    if (drawing == nullptr || !ReadWholeFile(path, bytes, error)) {
        message = "cannot read " + path;
        return 0;
    }
    const int made =
        ImportSvg(*drawing, dc, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), message);
    // The file's bytes and the reader's lists are gone: their pages go back.
    const std::size_t size = bytes.size();
    // Swapping with an empty vector gives the memory up, where clear() would keep the capacity.
    // The size is taken before, as it is zero afterwards, and the import must be done because its
    // view points into these bytes.
    std::vector<std::uint8_t>().swap(bytes);
    if (size >= kTrimAfterReadBytes) ReturnFreedHeapPages();
    return made;
}
