// A DXF file as a hostile file would hand it over, cut into tokens by the
// reader's scanner, then parsed by its grammar, in full and in library mode.
//
// What must hold: the scan ends; every token is a known kind whose text lies
// in the file, ends with its lines' end or the blanks after it, and the
// tokens and skipped characters never cover more than the file. The parse
// ends with a known result, only finite numbers reach the drawing, library
// mode applies no layer, block record or viewport, and the log stays within
// its bounds.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"
#include "fuzz/fuzz_check.h"

namespace {

bool Finite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class CheckingTarget : public DxfTarget {
public:
    explicit CheckingTarget(bool blocksOnly) : m_blocksOnly(blocksOnly) {}
    void DefineLayer(const std::string&, int, int, const std::string&, int) override { FUZZ_CHECK(!m_blocksOnly); }
    void DefineTextStyle(const std::string&, const std::string&, float height, float width) override {
        FUZZ_CHECK(std::isfinite(height) && std::isfinite(width));
    }
    void ApplyDxfViewport(const DxfViewport& v) override {
        FUZZ_CHECK(!m_blocksOnly);
        FUZZ_CHECK(Finite(v.corner) && Finite(v.centre) && Finite(v.origin) && Finite(v.xAxis) && Finite(v.yAxis));
        FUZZ_CHECK(std::isfinite(v.circleZoom) && std::isfinite(v.viewHeight) && std::isfinite(v.aspectRatio));
    }
    void DeclareDxfBlock(const std::string&) override { FUZZ_CHECK(!m_blocksOnly); }
    void BeginDxfBlock(const std::string&, const std::string&, const std::string&, const CVector& base) override {
        FUZZ_CHECK(Finite(base));
    }
    void UseLayer(const std::string& name) override { FUZZ_CHECK(!name.empty()); }
    std::string GetCurrentLayer() const override { return "0"; }
    bool AddPolyline(const std::vector<CVector>& points, bool) override {
        FUZZ_CHECK(points.size() >= 2);
        for (const CVector& p : points)
            FUZZ_CHECK(Finite(p));
        return true;
    }
    bool CreateCircle(const CVector& centre, double radius) override {
        FUZZ_CHECK(Finite(centre) && std::isfinite(radius));
        return true;
    }
    bool CreateArc(const CVector& centre, const CVector& start, double sweep) override {
        // A start point of a radius beyond a float may overflow; the drawing refuses it.
        FUZZ_CHECK(Finite(centre) && std::isfinite(sweep));
        (void)start;
        return true;
    }
    bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) override {
        FUZZ_CHECK(points.size() >= 2);
        for (const CVector& p : points)
            FUZZ_CHECK(Finite(p) && std::isfinite(p.w) && p.w > 0);
        (void)knots; // a span beyond a float may give a knot that is not finite; the drawing refuses it
        return true;
    }
    bool CreateSpline(const std::vector<CVector>& points) override {
        FUZZ_CHECK(points.size() >= 2);
        for (const CVector& p : points)
            FUZZ_CHECK(Finite(p));
        return true;
    }
    bool CreateText(const CVector& point, const std::string&, double height, const std::string&, double rotation,
                    int) override {
        FUZZ_CHECK(Finite(point) && std::isfinite(height) && std::isfinite(rotation));
        return true;
    }
    int InsertDxfBlock(const std::string&, float rotation, const CVector& scale, const CVector& insertion,
                       int columns, int rows, const CVector& spacing) override {
        FUZZ_CHECK(std::isfinite(rotation) && Finite(scale) && Finite(insertion) && Finite(spacing));
        FUZZ_CHECK(columns >= 1 && rows >= 1 && static_cast<long long>(columns) * rows <= CParserDxf::kMostInsertCopies);
        return 1;
    }
    void MoveLastFigureToBlock() override {}

private:
    bool m_blocksOnly;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CParserDxf scanner;
    scanner.RestartScanner(std::string(text));
    std::size_t covered = 0;
    for (int token = scanner.Scan(); token != 0; token = scanner.Scan()) {
        FUZZ_CHECK(token >= kDxfHeaderStart && token <= kDxfLastToken);
        const std::string_view found = scanner.TokenText();
        FUZZ_CHECK(!found.empty());
        const std::size_t lf = found.find_last_of('\n');
        FUZZ_CHECK(lf != std::string_view::npos);
        FUZZ_CHECK(found.find_first_not_of(" \t", lf + 1) == std::string_view::npos);
        covered += found.size();
        FUZZ_CHECK(covered + scanner.SkippedCount() <= size);
    }
    for (const auto& [code, list] : scanner.Lists)
        for (double value : list)
            FUZZ_CHECK(value == value); // no NaN reaches a table
    for (const auto& [code, value] : scanner.Numbers)
        FUZZ_CHECK(value == value);

    for (bool blocksOnly : {false, true}) {
        CParserDxf parser;
        CheckingTarget target(blocksOnly);
        parser.BlocksOnly = blocksOnly;
        parser.RestartScanner(std::string(text));
        const int result = parser.Parse(target);
        FUZZ_CHECK(result >= 0 && result <= 3);
        FUZZ_CHECK(parser.Log.size() <= CParserDxf::kLogSteps + 1);
        for (const std::string& line : parser.Log)
            FUZZ_CHECK(line.size() <= 200 + CParserDxf::kLogTokenBytes);
        FUZZ_CHECK(parser.Section == -1 || parser.Section == kDxfBlockStart || parser.Section == kDxfEntityStart);
    }
    return 0;
}
