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

#include "figures/base/CFigure.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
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

// As CVector::Write.
void WritePoint(ByteSpanWriter& out, const CVector& p) {
    const double v[4] = {p.x, p.y, p.z, p.w};
    out.Bytes(v, sizeof v);
}

// count points of kPointSize bytes (x, y, z, w) from bytes the caller checked.
void ReadPoints(ByteSpanReader& in, std::vector<CVector>& out, std::int32_t count) {
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        double v[4];
        in.Bytes(v, sizeof v);
        out.emplace_back(v[0], v[1], v[2], v[3]);
    }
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

// Runs of fixed fields: the embedded flag to the rotation, the fade kind and
// values, and the fade opacity to the highlight switch.
constexpr std::size_t kHeadSize = 51;
constexpr std::size_t kFadeSize = 44;
constexpr std::size_t kFillSize = 17;

// `in` is a ByteSpanReader or a ByteFieldReader.
template <class In>
void ReadHead(In in, FigureRecord& r) {
    r.embedded = in.U8();
    r.recordWord = in.U32();
    r.savedFlag = in.U8();
    r.filled = in.U8();
    r.fillRgb = in.U32();
    r.brush.lbStyle = in.U32();
    r.brush.lbColor = in.U32();
    r.brush.lbHatch = in.U32(); // the low 32 bits, zero-extended
    in.U32(); // the custom dash count: the lengths are not stored
    r.penStyle = in.U32();
    r.penWidth = in.I32();
    r.opacity = in.F64();
    r.rotation = in.F64();
}

template <class In>
void ReadFade(In in, FigureRecord& r) {
    r.hasFade = true;
    r.fadeKind = in.I32();
    if (r.fadeKind != 0 && r.fadeKind != 1 && r.fadeKind != 3 && r.fadeKind != 4) r.fadeKind = 2;
    for (double& v : r.fade)
        v = in.F64();
}

template <class In>
void ReadFill(In in, FigureRecord& r) {
    r.fadeOpacity = in.F32();
    r.fillParam = in.U32();
    r.fillKind = in.I32();
    if (r.fillKind < 0 || r.fillKind > 4) r.fillKind = 0;
    r.fillMapping = in.I32();
    r.suppressHighlight = in.U8();
}

// Reads fixed fields straight from the buffer when it holds them all, else
// field by field, so that a cut record fails where field reads fail.
template <class Parse>
void ReadFixed(ByteReader& file, std::size_t size, Parse parse) {
    if (file.Ok() && file.Remaining() >= size)
        parse(ByteSpanReader{file.TakeSpan(size)});
    else
        parse(ByteFieldReader{file});
}

// Fields 1 to 37 of the record; the mesh record follows.
bool ReadFields(ByteReader& file, int version, FigureRecord& r) {
    ReadFixed(file, kHeadSize, [&](auto in) { ReadHead(in, r); });
    if (version >= 1) {
        ReadFixed(file, kFadeSize, [&](auto in) { ReadFade(in, r); });
        if (version >= 2) {
            const std::int32_t n = file.ReadI32();
            if (!CheckCount(file, n, kGuideSize)) return false;
            // Points beyond the first million are passed over, so the reads
            // stay in step with the record.
            const std::int32_t kept = n < kMaxGuidePoints ? n : kMaxGuidePoints;
            r.guide.reserve(static_cast<std::size_t>(kept));
            ByteSpanReader in{file.TakeSpan(static_cast<std::size_t>(kept) * kGuideSize)};
            for (std::int32_t i = 0; i < kept; ++i) {
                const double x = in.F64();
                const double y = in.F64();
                r.guide.emplace_back(x, y, 0.0, 1.0);
            }
            file.Skip(static_cast<std::size_t>(n - kept) * kGuideSize);
        }
        if (r.fadeKind == 4 && r.guide.size() < 2) r.fadeKind = 2;
    }
    ReadFixed(file, kFillSize, [&](auto in) { ReadFill(in, r); });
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
    // The counts fit in what remains: both lists come straight from the buffer.
    ByteSpanReader points{file.TakeSpan((static_cast<std::size_t>(a) + static_cast<std::size_t>(b)) * kPointSize)};
    ReadPoints(points, r.outlineA, a);
    ReadPoints(points, r.outlineB, b);
    r.layerName = file.ReadString();
    ReadFixed(file, 6, [&](auto in) {
        r.layerOrder = in.I32();
        r.layerActive = in.U8();
        r.layerHidden = in.U8();
    });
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
    // Runs of fixed fields go into bytes sized once, without a check per field.
    const RareMembers& rare = RareOrDefault();
    {
        ByteSpanWriter out{file.Extend(kHeadSize + kFadeSize + 4 + rare.fadeGuide.size() * kGuideSize + kFillSize)};
        out.U8(m_embedded);
        out.U32(m_recordWord);
        out.U8(m_savedFlag);
        out.U8(m_filled);
        out.U32(m_fillRgb);
        out.U32(m_strokeBrush.lbStyle);
        out.U32(m_strokeBrush.lbColor);
        out.U32(static_cast<std::uint32_t>(m_strokeBrush.lbHatch));
        out.U32(GetDashCount());
        out.U32(m_penStyle);
        out.I32(m_penWidth);
        out.F64(m_opacity);
        out.F64(m_rotation);
        out.I32(m_fadeKind);
        for (double v : {rare.fadeStart.x, rare.fadeStart.y, rare.fadeEnd.x, rare.fadeEnd.y, rare.fadeValue})
            out.F64(v);
        out.I32(static_cast<std::int32_t>(rare.fadeGuide.size()));
        for (const CVector& p : rare.fadeGuide) {
            out.F64(p.x);
            out.F64(p.y);
        }
        out.F32(rare.fadeOpacity);
        out.U32(m_fillParam);
        out.I32(m_fillKind);
        out.I32(m_fillMapping);
        out.U8(m_suppressHighlight);
    }
    if (HasPictureFill()) {
        // The size of the array the figure holds: 0 and 0 without one.
        const bool held = m_fillPixels != nullptr;
        const std::int32_t rows = held ? m_fillRows : 0;
        const std::int32_t cols = held ? m_fillCols : 0;
        file.WriteI32(rows);
        file.WriteI32(cols);
        if (held) WriteTexels(file, m_fillPixels->data(), static_cast<std::size_t>(rows) * cols);
        file.WriteString(rare.fillImageFile);
    }
    const bool omit = OmitsOutlineOnSave();
    // List A waiting for the pending mesh's points is written from them,
    // without being made.
    std::size_t waiting = 0;
    const CVector4* pendingA = m_outlinePending && !omit ? PendingMeshPoints(waiting) : nullptr;
    const std::size_t a = omit ? 0 : pendingA != nullptr ? waiting : OutlineList().size();
    const std::size_t b = omit ? 0 : m_outline2.size();
    const FigureNameSet& names = NameRecord();
    const std::size_t texts =
        m_id.size() + m_layer.name.size() + names.name.size() + names.author.size() + names.description.size();
    {
        ByteSpanWriter out{file.Extend(5 * 4 + texts + 8 + (a + b) * kPointSize + 6 + 8)};
        out.String(m_id);
        out.I32(static_cast<std::int32_t>(a));
        out.I32(static_cast<std::int32_t>(b));
        if (pendingA != nullptr)
            for (std::size_t i = 0; i < a; ++i)
                WritePoint(out, pendingA[i]);
        else
            for (std::size_t i = 0; i < a; ++i)
                WritePoint(out, OutlineList()[i]);
        for (std::size_t i = 0; i < b; ++i)
            WritePoint(out, m_outline2[i]);
        out.String(m_layer.name);
        out.I32(m_layer.order);
        out.U8(m_layer.active ? 1 : 0);
        out.U8(m_layer.hidden ? 1 : 0);
        // The record's order is name, author, description.
        out.String(names.name);
        out.String(names.author);
        out.String(names.description);
        out.F64(names.cost);
    }
    if (omit)
        file.WriteZeros(12); // an empty mesh record
    else
        SaveMeshRecord(file);
}

void CFigure::SaveMeshRecord(ByteWriter& file) {
    GetMesh().Save(file);
}

void CFigure::OpenMeshRecord(ByteReader& file) {
    GetMesh().Open(file);
}

std::size_t CFigure::RecordSizeHint() {
    std::size_t size = kHeadSize + kFadeSize + 4 + RareOrDefault().fadeGuide.size() * kGuideSize + kFillSize;
    if (HasPictureFill())
        size += 12 + RareOrDefault().fillImageFile.size() +
                (m_fillPixels ? static_cast<std::size_t>(m_fillRows) * m_fillCols * kTexelSize : 0);
    size += 5 * 4 + m_id.size() + m_layer.name.size() + NameRecord().name.size() + NameRecord().author.size() +
            NameRecord().description.size() + 8 + 6 + 8 + 12;
    if (!OmitsOutlineOnSave() && m_meshPending && !m_buildPending) {
        // What the pending mesh, a chain, and an outline of its points write.
        std::size_t n = 0;
        PendingMeshPoints(n);
        const std::size_t a = m_outlinePending ? n : m_outlineList.size();
        size += (a + m_outline2.size()) * kPointSize + n * CVertex::kRecordSize + (n > 0 ? n - 1 : 0) * 8;
    } else if (!OmitsOutlineOnSave()) {
        size += (OutlineList().size() + m_outline2.size()) * kPointSize;
        const std::size_t triangles = GetMesh().Triangles().size();
        size += GetMesh().VertexMap().size() * CVertex::kRecordSize + triangles * CTriangle::kRecordSize +
                (triangles == 0 ? GetMesh().EdgeMap().size() * 8 : 0);
    }
    return size;
}

bool CFigure::Open(ByteReader& file) {
    ProfileScopeGuard scope(perf_names::kFigureOpen);
    ResetForRead();
    FigureRecord r;
    if (!ReadFields(file, MeshRecordVersion(), r)) return false;
    OpenMeshRecord(file);
    if (file.Failed()) {
        GetMesh().Clear();
        return false;
    }

    m_embedded = r.embedded;
    m_recordWord = r.recordWord;
    m_savedFlag = r.savedFlag;
    m_filled = r.filled;
    m_fillRgb = r.fillRgb;
    m_strokeBrush = r.brush;
    m_strokeRgb = r.brush.lbColor; // the plain copy is not stored: it follows the brush
    m_penStyle = r.penStyle;
    m_penWidth = r.penWidth;
    m_opacity = r.opacity;
    m_rotation = r.rotation;
    if (r.hasFade) {
        m_fadeKind = r.fadeKind;
        SetRare(&RareMembers::fadeStart, CVector(r.fade[0], r.fade[1], 0.0, 1.0));
        SetRare(&RareMembers::fadeEnd, CVector(r.fade[2], r.fade[3], 0.0, 1.0));
        SetRare(&RareMembers::fadeValue, r.fade[4]);
        if (HasRareMembers() || !r.guide.empty()) Rare().fadeGuide = std::move(r.guide);
    }
    SetRare(&RareMembers::fadeOpacity, r.fadeOpacity);
    m_fillParam = r.fillParam;
    m_fillKind = r.fillKind;
    m_fillMapping = r.fillMapping;
    m_suppressHighlight = r.suppressHighlight;
    if (r.pixels) ReplaceFillPixels(std::move(r.pixels), r.fillRows, r.fillCols);
    SetRare(&RareMembers::fillImageFile, std::move(r.fillImageFile));
    m_id = std::move(r.id);
    OutlineList() = std::move(r.outlineA);
    m_outline2 = std::move(r.outlineB);
    m_outlineCursorA = OutlineList().size();
    m_outlineCursorB = 0;
    m_layer.name = std::move(r.layerName);
    m_layer.order = r.layerOrder;
    m_layer.active = r.layerActive != 0;
    m_layer.hidden = r.layerHidden != 0;
    // Unnamed figures (the most) make no cold state for their names.
    if (HasRareMembers() || !r.name.empty() || !r.author.empty() || !r.description.empty() ||
        !SameBits(r.cost, PlainRare().names.cost)) {
        FigureNameSet& names = Names();
        names.name = std::move(r.name);
        names.author = std::move(r.author);
        names.description = std::move(r.description);
        names.cost = r.cost;
    }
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
    GetMesh().OpenLegacy(file);
    if (file.Failed()) {
        GetMesh().Clear();
        return false;
    }
    m_fillMapping = mapping;
    SetRare(&RareMembers::fillImageFile, std::move(imageFile));
    return true;
}
