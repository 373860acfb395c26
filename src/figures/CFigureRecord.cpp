// The figure record of the native file and of the undo spill: the base part
// that every figure class writes (Save) and reads (Open), ending with the mesh
// record, and the older layout (OpenLegacy), of which only the fill mapping,
// the fill image name and the mesh are kept.
//
// The readers check every count and length against the bytes left before
// they allocate, and read the fields into a record of their own first: a
// damaged or cut record fails the reader and leaves the figure as
// ResetForRead left it.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "figures/CFigure.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {
constexpr std::size_t kPointSize = 32;   // CVector::Write
constexpr std::size_t kGuideSize = 16;   // two doubles
constexpr std::size_t kTexelSize = 16;   // four floats
constexpr std::int32_t kMaxGuidePoints = 1000000;
static_assert(sizeof(FillTexel) == kTexelSize);

// The fields of the base record, as read, before they go into the figure.
struct FigureRecord {
    std::uint8_t embedded = 0;
    std::uint32_t recordWord = 1;
    std::uint8_t savedFlag = 0;
    std::uint8_t filled = 0;
    std::uint32_t fillRgb = 0;
    LOGBRUSH brush;
    std::uint32_t penStyle = 0;
    std::int32_t penWidth = 1;
    double opacity = 1.0;
    double rotation = 0.0;
    bool hasFade = false;
    std::int32_t fadeKind = 2;
    double fade[5] = {};
    std::vector<CVector> guide;
    float fadeOpacity = 0.0f;
    std::uint32_t fillParam = 0;
    std::int32_t fillKind = 0;
    std::int32_t fillMapping = 1;
    std::uint8_t suppressHighlight = 0;
    std::int32_t fillRows = 0;
    std::int32_t fillCols = 0;
    std::unique_ptr<FillPixelArray> pixels;
    std::string fillImageFile;
    std::string id;
    std::vector<CVector> outlineA;
    std::vector<CVector> outlineB;
    std::string layerName;
    std::int32_t layerOrder = 0;
    std::uint8_t layerActive = 1;
    std::uint8_t layerHidden = 0;
    std::string name;
    std::string author;
    std::string description;
    double cost = -1.0;
};

bool IsPictureFillKind(std::int32_t kind) {
    return kind >= 1 && kind <= 4;
}

// A count read from the record: not negative, and its items of itemSize bytes
// (0: only the sign is checked) fit in what remains. Fails the reader otherwise.
bool CheckCount(ByteReader& file, std::int64_t count, std::size_t itemSize) {
    if (file.Failed()) return false;
    if (count < 0) {
        file.Fail("The figure record is damaged: it holds a negative count.");
        return false;
    }
    if (!file.CanHold(count, itemSize)) {
        file.Fail("The figure record is damaged: its counts run past the end of the file.");
        return false;
    }
    return true;
}

CVector ReadPoint(ByteReader& file) {
    CVector p(0, 0, 0, 1);
    p.Read(file);
    return p;
}

bool ReadPoints(ByteReader& file, std::vector<CVector>& out, std::int32_t count) {
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && file.Ok(); ++i)
        out.push_back(ReadPoint(file));
    return file.Ok();
}

void ReadTexels(ByteReader& file, FillPixelArray& texels) {
    if constexpr (std::endian::native == std::endian::little) {
        file.ReadBytes(texels.data(), texels.size() * kTexelSize);
    } else {
        for (FillTexel& t : texels) {
            t.r = file.ReadF32();
            t.g = file.ReadF32();
            t.b = file.ReadF32();
            t.a = file.ReadF32();
        }
    }
}

void WriteTexels(ByteWriter& file, const FillTexel* texels, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        file.WriteBytes(texels, count * kTexelSize);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            file.WriteF32(texels[i].r);
            file.WriteF32(texels[i].g);
            file.WriteF32(texels[i].b);
            file.WriteF32(texels[i].a);
        }
    }
}

// Fields 1 to 37 of the record; the mesh record follows.
bool ReadFields(ByteReader& file, int version, FigureRecord& r) {
    r.embedded = file.ReadU8();
    r.recordWord = file.ReadU32();
    r.savedFlag = file.ReadU8();
    r.filled = file.ReadU8();
    r.fillRgb = file.ReadU32();
    r.brush.lbStyle = file.ReadU32();
    r.brush.lbColor = file.ReadU32();
    r.brush.lbHatch = file.ReadU32(); // the low 32 bits, zero-extended
    file.ReadU32(); // the custom dash count: the lengths are not stored
    r.penStyle = file.ReadU32();
    r.penWidth = file.ReadI32();
    r.opacity = file.ReadF64();
    r.rotation = file.ReadF64();
    if (version >= 1) {
        r.hasFade = true;
        r.fadeKind = file.ReadI32();
        if (r.fadeKind != 0 && r.fadeKind != 1 && r.fadeKind != 3 && r.fadeKind != 4) r.fadeKind = 2;
        for (double& v : r.fade)
            v = file.ReadF64();
        if (version >= 2) {
            const std::int32_t n = file.ReadI32();
            if (!CheckCount(file, n, kGuideSize)) return false;
            // Points beyond the first million are passed over, so the reads
            // stay in step with the record.
            const std::int32_t kept = n < kMaxGuidePoints ? n : kMaxGuidePoints;
            r.guide.reserve(static_cast<std::size_t>(kept));
            for (std::int32_t i = 0; i < kept; ++i) {
                const double x = file.ReadF64();
                const double y = file.ReadF64();
                r.guide.emplace_back(x, y, 0.0, 1.0);
            }
            file.Skip(static_cast<std::size_t>(n - kept) * kGuideSize);
        }
        if (r.fadeKind == 4 && r.guide.size() < 2) r.fadeKind = 2;
    }
    r.fadeOpacity = file.ReadF32();
    r.fillParam = file.ReadU32();
    r.fillKind = file.ReadI32();
    if (r.fillKind < 0 || r.fillKind > 4) r.fillKind = 0;
    r.fillMapping = file.ReadI32();
    r.suppressHighlight = file.ReadU8();
    if (IsPictureFillKind(r.fillKind)) {
        r.fillRows = file.ReadI32();
        r.fillCols = file.ReadI32();
        if (!CheckCount(file, r.fillRows, 0) || !CheckCount(file, r.fillCols, 0)) return false;
        const std::int64_t texels = std::int64_t{r.fillRows} * r.fillCols;
        if (!CheckCount(file, texels, kTexelSize)) return false;
        if (texels > 0) {
            r.pixels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(texels));
            ReadTexels(file, *r.pixels);
        }
        r.fillImageFile = file.ReadString();
    }
    r.id = file.ReadString();
    const std::int32_t a = file.ReadI32();
    const std::int32_t b = file.ReadI32();
    if (!CheckCount(file, a, 0) || !CheckCount(file, b, 0) ||
        !CheckCount(file, std::int64_t{a} + b, kPointSize))
        return false;
    if (!ReadPoints(file, r.outlineA, a) || !ReadPoints(file, r.outlineB, b)) return false;
    r.layerName = file.ReadString();
    r.layerOrder = file.ReadI32();
    r.layerActive = file.ReadU8();
    r.layerHidden = file.ReadU8();
    r.name = file.ReadString();
    r.author = file.ReadString();
    r.description = file.ReadString();
    r.cost = file.ReadF64();
    return file.Ok();
}

// Passes over an int32 count and its items of itemSize bytes.
bool SkipCounted(ByteReader& file, std::size_t itemSize) {
    const std::int32_t n = file.ReadI32();
    return CheckCount(file, n, itemSize) && file.Skip(static_cast<std::size_t>(n) * itemSize);
}
} // namespace

bool CFigure::HasPictureFill() const {
    return IsPictureFillKind(m_fillKind);
}

void CFigure::Save(ByteWriter& file) {
    ProfileScopeGuard scope(perf_names::kFigureSave);
    file.WriteU8(m_embedded);
    file.WriteU32(m_recordWord);
    file.WriteU8(m_savedFlag);
    file.WriteU8(m_filled);
    file.WriteU32(m_fillRgb);
    file.WriteU32(m_strokeBrush.lbStyle);
    file.WriteU32(m_strokeBrush.lbColor);
    file.WriteU32(static_cast<std::uint32_t>(m_strokeBrush.lbHatch));
    file.WriteU32(GetDashCount());
    file.WriteU32(m_penStyle);
    file.WriteI32(m_penWidth);
    file.WriteF64(m_opacity);
    file.WriteF64(m_rotation);
    file.WriteI32(m_fadeKind);
    for (double v : {m_fadeStart.x, m_fadeStart.y, m_fadeEnd.x, m_fadeEnd.y, m_fadeValue})
        file.WriteF64(v);
    file.WriteI32(static_cast<std::int32_t>(m_fadeGuide.size()));
    for (const CVector& p : m_fadeGuide) {
        file.WriteF64(p.x);
        file.WriteF64(p.y);
    }
    file.WriteF32(m_fadeOpacity);
    file.WriteU32(m_fillParam);
    file.WriteI32(m_fillKind);
    file.WriteI32(m_fillMapping);
    file.WriteU8(m_suppressHighlight);
    if (HasPictureFill()) {
        // The size of the array the figure holds: 0 and 0 without one.
        const bool held = m_fillPixels != nullptr;
        const std::int32_t rows = held ? m_fillRows : 0;
        const std::int32_t cols = held ? m_fillCols : 0;
        file.WriteI32(rows);
        file.WriteI32(cols);
        if (held) WriteTexels(file, m_fillPixels->data(), static_cast<std::size_t>(rows) * cols);
        file.WriteString(m_fillImageFile);
    }
    file.WriteString(m_id);
    const bool omit = OmitsOutlineOnSave();
    file.WriteI32(omit ? 0 : static_cast<std::int32_t>(m_outline.size()));
    file.WriteI32(omit ? 0 : static_cast<std::int32_t>(m_outline2.size()));
    if (!omit) {
        for (const CVector& p : m_outline)
            p.Write(file);
        for (const CVector& p : m_outline2)
            p.Write(file);
    }
    file.WriteString(m_layer.name);
    file.WriteI32(m_layer.order);
    file.WriteU8(m_layer.active ? 1 : 0);
    file.WriteU8(m_layer.hidden ? 1 : 0);
    // The record's order is name, author, description.
    file.WriteString(m_nameSet.name);
    file.WriteString(m_nameSet.author);
    file.WriteString(m_nameSet.description);
    file.WriteF64(m_nameSet.cost);
    if (omit)
        file.WriteZeros(12); // an empty mesh record
    else
        m_mesh.Save(file);
}

bool CFigure::Open(ByteReader& file) {
    ProfileScopeGuard scope(perf_names::kFigureOpen);
    ResetForRead();
    FigureRecord r;
    if (!ReadFields(file, MeshRecordVersion(), r)) return false;
    m_mesh.Open(file);
    if (file.Failed()) {
        m_mesh.Clear();
        return false;
    }

    m_embedded = r.embedded;
    m_recordWord = r.recordWord;
    m_savedFlag = r.savedFlag;
    m_filled = r.filled;
    m_fillRgb = r.fillRgb;
    m_strokeBrush = r.brush;
    m_penStyle = r.penStyle;
    m_penWidth = r.penWidth;
    m_opacity = r.opacity;
    m_rotation = r.rotation;
    if (r.hasFade) {
        m_fadeKind = r.fadeKind;
        m_fadeStart = CVector(r.fade[0], r.fade[1], 0.0, 1.0);
        m_fadeEnd = CVector(r.fade[2], r.fade[3], 0.0, 1.0);
        m_fadeValue = r.fade[4];
        m_fadeGuide = std::move(r.guide);
    }
    m_fadeOpacity = r.fadeOpacity;
    m_fillParam = r.fillParam;
    m_fillKind = r.fillKind;
    m_fillMapping = r.fillMapping;
    m_suppressHighlight = r.suppressHighlight;
    if (r.pixels) ReplaceFillPixels(std::move(r.pixels), r.fillRows, r.fillCols);
    m_fillImageFile = std::move(r.fillImageFile);
    m_id = std::move(r.id);
    m_outline = std::move(r.outlineA);
    m_outline2 = std::move(r.outlineB);
    m_outlineCursorA = m_outline.size();
    m_outlineCursorB = 0;
    m_layer.name = std::move(r.layerName);
    m_layer.order = r.layerOrder;
    m_layer.active = r.layerActive != 0;
    m_layer.hidden = r.layerHidden != 0;
    m_nameSet.name = std::move(r.name);
    m_nameSet.author = std::move(r.author);
    m_nameSet.description = std::move(r.description);
    m_nameSet.cost = r.cost;
    return true;
}

bool CFigure::OpenLegacy(ByteReader& file) {
    ResetForRead();
    // Embedded flag to the end of the fill values: 431 bytes of no meaning here.
    file.Skip(431);
    const std::int32_t mapping = file.ReadI32();
    file.Skip(5);
    SkipCounted(file, 16);
    std::string imageFile;
    if (mapping != 1) imageFile = file.ReadString();
    file.Skip(32);
    const std::int32_t a = file.ReadI32();
    const std::int32_t b = file.ReadI32();
    if (CheckCount(file, a, 0) && CheckCount(file, b, 0) && CheckCount(file, std::int64_t{a} + b, kPointSize))
        file.Skip((static_cast<std::size_t>(a) + static_cast<std::size_t>(b)) * kPointSize);
    file.ReadString();
    file.Skip(6);
    for (int i = 0; i < 3; ++i)
        file.ReadString();
    file.Skip(8);
    if (file.Failed()) return false;
    m_mesh.OpenLegacy(file);
    if (file.Failed()) {
        m_mesh.Clear();
        return false;
    }
    m_fillMapping = mapping;
    m_fillImageFile = std::move(imageFile);
    return true;
}
