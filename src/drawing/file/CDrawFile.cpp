// The native drawing file: WriteDrawing and ReadDrawing, the older layout,
// and the drawing files on disk.

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "drawing/file/DrawingFiles.h"
#include "drawing/file/DrawingSections.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/base/FileVersionScope.h"
#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

namespace {

constexpr std::int32_t kWrittenVersion = 2;
constexpr std::int32_t kNewestVersion = 2;
// The smallest table entry: offset, an empty name and a type code.
constexpr std::size_t kSmallestTableEntry = 12;
// Offsets and lengths are int32.
constexpr std::uint64_t kLargestFile = (std::uint64_t{1} << 31) - 1;
// A streamed write hands its bytes over in blocks of about this size.
constexpr std::size_t kStreamBlock = std::size_t{8} << 20;
constexpr char kNotWritten[] = "The drawing could not be written.";
// The camera record of the native file.
constexpr std::size_t kCameraRecordSize = 6 * 32 + 4 + 4;
// Name, order number and three flag bytes, the name empty.
constexpr std::size_t kSmallestLayer = 4 + 4 + 3;

const char kNotADrawing[] = "is not an OrvoCAD drawing";
const char kNewerDrawing[] = "was made by a newer OrvoCAD";
const char kUnreadable[] = "could not be read";

// Replaces whatever the reader holds with the reader's own message.
bool FailWith(ByteReader& file, const std::string& message) {
    file.ClearError();
    file.Fail(message);
    return false;
}

void WriteLayer(ByteWriter& file, const LayerRecord& layer) {
    file.WriteString(layer.name);
    file.WriteI32(layer.order);
    file.WriteU8(layer.active ? 1 : 0);
    file.WriteU8(layer.hidden ? 1 : 0);
    file.WriteU8(layer.locked ? 1 : 0);
}

void ReadLayerFields(ByteReader& file, LayerRecord& layer) {
    layer.name = file.ReadString();
    layer.order = file.ReadI32();
    layer.active = file.ReadU8() != 0;
    layer.hidden = file.ReadU8() != 0;
    layer.locked = file.ReadU8() != 0;
}

// What the process-wide state held before a read, put back when it fails.
class ProcessStateGuard {
public:
    ProcessStateGuard()
        : m_view(GetViewState()), m_zoom(GetCameraZoom()), m_serial(ConstraintSerialCounter()) {}
    ~ProcessStateGuard() {
        if (m_committed) return;
        GetViewState() = m_view;
        GetCameraZoom() = m_zoom;
        ConstraintSerialCounter() = m_serial;
    }
    void Commit() { m_committed = true; }

private:
    ViewState m_view;
    CameraZoom m_zoom;
    int m_serial;
    bool m_committed = false;
};

std::vector<CFigure*> Pointers(const std::vector<std::unique_ptr<CFigure>>& figures) {
    std::vector<CFigure*> out;
    out.reserve(figures.size());
    for (const auto& f : figures)
        out.push_back(f.get());
    return out;
}

// The version and figure count of either layout; false with the error.
bool ReadHeader(ByteReader& file, std::int32_t& version, std::int32_t& count, std::size_t entrySize) {
    if (file.Remaining() < 8) return FailWith(file, kNotADrawing);
    version = file.ReadI32();
    count = file.ReadI32();
    const bool plausible = count >= 0 && file.CanHold(count, entrySize);
    if (version > kNewestVersion && plausible) return FailWith(file, kNewerDrawing);
    if (version < 0 || version > kNewestVersion || !plausible) return FailWith(file, kNotADrawing);
    return true;
}

// One figure record: its type code, then the record. Null with the error.
std::unique_ptr<CFigure> ReadCodedFigure(ByteReader& file, CDC* dc, std::int32_t* codeOut = nullptr) {
    const std::int32_t code = file.ReadI32();
    if (codeOut) *codeOut = code;
    if (file.Failed()) {
        FailWith(file, kUnreadable);
        return nullptr;
    }
    if (code < 0 || code >= kNativeFigureCodeCount || !IsFigureTypeRegistered(code)) {
        FailWith(file, UnknownFigureTypeMessage(code));
        return nullptr;
    }
    std::unique_ptr<CFigure> figure = ReadFigureOfType(code, file, dc);
    if (!figure) {
        // A block naming an unknown child keeps that message; anything else
        // is a damaged record.
        if (file.Error().rfind("unknown figure type", 0) != 0) FailWith(file, kUnreadable);
        return nullptr;
    }
    return figure;
}

// Passes over the native figure table (the records are read in order).
bool SkipFigureTable(ByteReader& file, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        file.ReadI32();
        const std::int32_t length = file.ReadI32();
        if (length < 0 || !file.Skip(static_cast<std::size_t>(length))) return FailWith(file, kUnreadable);
        file.ReadI32();
    }
    return file.Ok() || FailWith(file, kUnreadable);
}

// The current layer and the layer list; each list layer is given to the
// figures of its name. False with the error.
bool ReadLayers(ByteReader& file, LayerRecord& current, std::vector<LayerRecord>& layers,
                const std::vector<CFigure*>& figures) {
    ReadLayerFields(file, current);
    const std::int32_t count = file.ReadI32();
    if (file.Failed() || !file.CanHold(count, kSmallestLayer)) return FailWith(file, kUnreadable);
    layers.clear();
    layers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        LayerRecord layer;
        ReadLayerFields(file, layer);
        if (file.Failed()) return FailWith(file, kUnreadable);
        layer.active = !layer.locked; // the file's active byte is not kept for list entries
        layers.push_back(layer);
        ApplyLayerToNamedFigures(figures, static_cast<int>(figures.size()), layer);
    }
    return true;
}

// Each figure's type code into codes; refuses a drawing with a figure the
// file has no type code for.
bool AllFiguresHaveCodes(const std::vector<CFigure*>& figures, ByteWriter& file, std::vector<int>& codes) {
    codes.resize(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const int code = FigureTypeCode(figures[i]);
        codes[i] = code;
        if (code >= 0 && IsFigureTypeRegistered(code)) continue;
        file.Fail("The drawing was not saved: figure " + std::to_string(i + 1) + " (" +
                  (figures[i] ? figures[i]->GetClassName() : std::string("none")) +
                  ") has no type code in the drawing file.");
        return false;
    }
    return true;
}

// The first layer of the list with the name, or null.
const LayerRecord* FirstLayerNamed(const std::vector<LayerRecord>& layers, const std::string& name) {
    for (const LayerRecord& layer : layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// What the layer list gives a figure read with it, once the sections are in
// (so a stroke or fill that follows its layer shows the list's colour): the
// active and locked flags of the last layer of its name (as if each list
// layer were given to the figures of its name in turn) and the colour of the
// first. A figure on a layer the list does not hold keeps its own record.
void GiveListLayer(CFigure& figure, const std::vector<LayerRecord>& layers) {
    const LayerRecord& own = figure.GetLayerRef();
    const LayerRecord* first = FirstLayerNamed(layers, own.name);
    if (first == nullptr) return;
    const LayerRecord* last = first;
    for (const LayerRecord* l = first + 1; l != layers.data() + layers.size(); ++l)
        if (l->name == own.name) last = l;
    LayerRecord given = own;
    given.active = last->active;
    given.locked = last->locked;
    given.colour = first->colour;
    figure.SetLayer(given);
}

// What a read gives the drawing once everything was read: the version, the
// camera (and with it the view), the figures, each with its "create" entry (a
// snapshot without a clone), its running name and the counters, its list
// layer's flags and colour, and the layers. Every figure is visited once
// here; the radial dimensions met on the way are returned to be given their
// circles' radii once all are in.
std::vector<CConstraint*> AdoptRead(CDraw& drawing, std::int32_t version, const CCAM& camera,
                                    std::vector<std::unique_ptr<CFigure>>& read, const LayerRecord& current,
                                    std::vector<LayerRecord>& layers) {
    drawing.m_fileVersion = version;
    drawing.m_camera.CopyFrom(camera);
    drawing.m_camera.RebuildViewMatrices();
    drawing.m_figures.Reserve(drawing.m_figures.size() + read.size());
    drawing.EndMementoRecording();
    drawing.m_undoMementos.reserve(drawing.m_undoMementos.size() + read.size());
    drawing.m_undoNames.reserve(drawing.m_undoNames.size() + read.size());
    drawing.m_figureNames.reserve(drawing.m_figureNames.size() + read.size());
    std::vector<CConstraint*> dimensionCircles;
    // The figures were read one after another some time ago: the lines this
    // walk reads of a figure are asked for some figures ahead.
    constexpr std::size_t kAhead = 8;
    CFigure* last = nullptr;
    for (std::size_t k = 0; k < read.size(); ++k) {
        if (k + kAhead < read.size()) figure_prefetch::Adoption(read[k + kAhead].get());
        CFigure* figure = drawing.m_figures.Append(std::move(read[k]));
        last = figure;
        drawing.m_undoMementos.push_back(std::make_unique<CMemento>(figure, false));
        drawing.m_undoNames.push_back("create");
        GiveListLayer(*figure, layers);
        for (CConstraint* constraint : figure->GetConstraints())
            if (constraint != nullptr && constraint->IsDimensionCircle()) dimensionCircles.push_back(constraint);
        drawing.m_figureNames.push_back(std::to_string(drawing.m_nameCounter));
        ++drawing.m_createdCount;
        ++drawing.m_nameCounter;
        drawing.m_modified = true;
        drawing.m_loopIndex = drawing.m_figureCount;
        drawing.m_figureCount = static_cast<std::int32_t>(drawing.m_figures.size());
    }
    // Each figure's centre would replace the one before: the last one's is published.
    if (last != nullptr) last->PublishCenter();
    read.clear();
    drawing.m_currentLayer = current;
    drawing.m_layers = std::move(layers);
    const std::string& currentName = drawing.m_currentLayer.name;
    if (const LayerRecord* layer = currentName.empty() ? nullptr : FirstLayerNamed(drawing.m_layers, currentName))
        drawing.m_currentLayer.colour = layer->colour;
    drawing.m_dirty = true;
    return dimensionCircles;
}

} // namespace

// ---- Writing -----------------------------------------------------------------------

bool CDraw::WriteDrawing(CDC* dc, ByteWriter& file, ByteSink* sink) {
    m_fileVersion = kWrittenVersion;
    const std::size_t base = file.Position();
    const std::vector<CFigure*> figures(m_figures.begin(), m_figures.begin() + m_figureCount);
    std::vector<int> codes;
    if (!AllFiguresHaveCodes(figures, file, codes)) return false;

    // Sized once for the figure records, with room for what the hint leaves
    // out, so the buffer is neither copied as it grows nor faulted in twice.
    // A streamed write holds one block at a time instead (and needs no hint).
    if (!sink) {
        std::size_t expected = 0;
        for (CFigure* figure : figures)
            expected += figure->RecordSizeHint() + 64;
        file.Reserve(expected + expected / 8);
    }
    file.WriteI32(kWrittenVersion);
    file.WriteI32(m_figureCount);
    std::vector<std::size_t> offsetFields;
    offsetFields.reserve(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        offsetFields.push_back(file.Position());
        file.WriteI32(0);
        file.WriteString(figures[i]->GetName());
        file.WriteI32(codes[i]);
    }
    m_camera.Save(file);

    // What follows the camera: in file itself, or in blocks for the sink.
    ByteWriter streamed;
    ByteWriter& out = sink ? streamed : file;
    const std::size_t head = file.Position() - base;
    std::uint64_t handedOver = 0;
    const auto offsetOfNext = [&] {
        return sink ? head + handedOver + out.Position() : out.Position() - base;
    };
    const auto handOver = [&] {
        if (out.Size() != 0 && !sink->Append(out.Data().data(), out.Size())) return false;
        handedOver += out.Size();
        out.Truncate(0);
        return true;
    };
    const auto failWith = [&](const std::string& message) {
        file.Fail(message);
        return false;
    };
    // The table goes first with its offsets still zero; it is written again
    // once they are known.
    if (sink && !sink->Append(file.Data().data() + base, head)) return failWith(kNotWritten);
    if (sink) streamed.Reserve(kStreamBlock);
    const std::string tooLarge = "The drawing was not saved: a drawing file cannot reach 2 GiB.";
    FigureSectionUse use;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const std::uint64_t at = offsetOfNext();
        // Stop before an offset no longer fits its field, not after the
        // whole drawing went to the disk.
        if (at > kLargestFile) return failWith(tooLarge);
        const std::size_t resume = file.Position();
        file.Seek(offsetFields[i]);
        file.WriteI32(static_cast<std::int32_t>(at));
        file.Seek(resume);
        if (!WriteFigureWithCode(codes[i], *figures[i], out, dc)) return sink ? failWith(out.Error()) : false;
        use.Note(*figures[i]);
        if (sink && out.Size() >= kStreamBlock && !handOver()) return failWith(kNotWritten);
    }
    WriteLayer(out, m_currentLayer);
    out.WriteI32(static_cast<std::int32_t>(m_layers.size()));
    for (const LayerRecord& layer : m_layers)
        WriteLayer(out, layer);

    // A section no figure has a record for is written from the empty list.
    const std::vector<CFigure*> none;
    WriteConstraintSection(out, use.constraints ? figures : none);
    WriteFillRuleSection(out, use.fillRule ? figures : none);
    WriteHeadSection(out, use.heads ? figures : none);
    m_pageSetup.WriteBlock(out);
    WriteLayerColourSection(out, m_layers);
    WriteByLayerSection(out, use.byLayer ? figures : none);
    WriteCmykSection(out, use.cmyk ? figures : none);
    WriteHideLockSection(out, use.hideLock ? figures : none);
    WriteFigureStrokeSection(out, use.strokes ? figures : none);

    const std::uint64_t size = sink ? head + handedOver + out.Size() : file.Size() - base;
    if (size > kLargestFile) return failWith(tooLarge);
    if (!sink) return file.Ok();
    if (!out.Ok()) return failWith(out.Error());
    if (!file.Ok()) return false;
    if (!handOver() || !sink->WriteAt(0, file.Data().data() + base, head)) return failWith(kNotWritten);
    return true;
}

void CDraw::WriteStrokeSection(ByteWriter& file) const {
    WriteFigureStrokeSection(file, std::vector<CFigure*>(m_figures.begin(), m_figures.begin() + m_figureCount));
}

void CDraw::ReadStrokeSection(ByteReader& file) {
    ReadFigureStrokeSection(file, std::vector<CFigure*>(m_figures.begin(), m_figures.begin() + m_figureCount));
}

// ---- Reading -----------------------------------------------------------------------

bool CDraw::ReadDrawing(CDC* dc, ByteReader& file) {
    if (m_figureCount > 0 || file.Failed())
        return FailWith(file, m_figureCount > 0 ? "A drawing is read only into an empty drawing." : kUnreadable);
    ProcessStateGuard guard;
    std::int32_t version = 0;
    std::int32_t count = 0;
    if (!ReadHeader(file, version, count, kSmallestTableEntry)) return false;
    FileVersionScope scope(version);

    if (!SkipFigureTable(file, count)) return false;

    auto camera = std::make_unique<CCAM>();
    if (!camera->Open(file)) return FailWith(file, kUnreadable);

    std::vector<std::unique_ptr<CFigure>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CFigure> figure = ReadCodedFigure(file, dc);
        if (!figure) return false;
        // By-layer and CMYK colours come from their sections alone; cleared
        // here, while the figure is at hand, rather than in a walk of their own.
        FigureSectionAttributes a = figure->GetSectionAttributes();
        a.byLayerFlags = 0;
        a.cmykFlags = 0;
        figure->SetSectionAttributes(a);
        read.push_back(std::move(figure));
    }
    const std::vector<CFigure*> figures = Pointers(read);

    // The list layers reach their figures when the drawing adopts them.
    LayerRecord current = m_currentLayer;
    std::vector<LayerRecord> layers;
    if (!ReadLayers(file, current, layers, {})) return false;

    // The sections are tolerant: running into the end of the file ends them.
    ReadConstraintSection(file, figures);
    ReadFillRuleSection(file, figures);
    ReadHeadSection(file, figures);
    PrintSettings page;
    if (file.Ok()) PrintSettings::ReadBlock(page, file);
    ReadLayerColourSections(file, layers, figures);
    ReadCmykSection(file, figures);
    ReadHideLockSection(file, figures);
    ReadFigureStrokeSection(file, figures);
    file.ClearError();

    // All read: the drawing takes it.
    guard.Commit();
    const std::vector<CConstraint*> dimensionCircles = AdoptRead(*this, version, *camera, read, current, layers);
    m_pageSetup = page;
    // A radial dimension stores no radius: its circle gives it once.
    for (CConstraint* constraint : dimensionCircles)
        constraint->Apply(constraint->GetFigureA());
    return true;
}

// ---- Merging -----------------------------------------------------------------------

bool CDraw::PlaceImportedFigures(CDC* dc, ByteReader& file) {
    if (file.Failed()) return FailWith(file, kUnreadable);
    std::int32_t version = 0;
    std::int32_t count = 0;
    if (!ReadHeader(file, version, count, kSmallestTableEntry)) return false;
    FileVersionScope scope(version);
    if (!SkipFigureTable(file, count)) return false;
    // The drawing keeps its own camera: the file's is passed over.
    if (!file.Skip(kCameraRecordSize)) return FailWith(file, kUnreadable);

    std::vector<std::unique_ptr<CFigure>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CFigure> figure = ReadCodedFigure(file, dc);
        if (!figure) return false;
        read.push_back(std::move(figure));
    }
    LayerRecord current;
    std::vector<LayerRecord> layers;
    if (!ReadLayers(file, current, layers, {})) return false;

    // All read: the figures join the drawing as created ones.
    m_fileVersion = version;
    m_figures.Reserve(m_figures.size() + read.size());
    for (auto& owned : read) {
        CFigure* figure = m_figures.Append(std::move(owned));
        m_figureCount = static_cast<std::int32_t>(m_figures.size());
        const std::string id = std::to_string(m_nameCounter);
        figure->SetId(id);
        figure->PublishCenter();
        m_figureNames.push_back(id);
        ++m_createdCount;
        ++m_nameCounter;
        PushFigureMemento(m_figureCount - 1, "create");
    }
    m_currentLayer.name = current.name;
    const std::vector<CFigure*> figures(m_figures.begin(), m_figures.end());
    // The file's list, each layer's flags given to every figure of its name.
    m_layers = std::move(layers);
    for (const LayerRecord& layer : m_layers)
        ApplyLayerToNamedFigures(figures, m_figureCount, layer);
    // The layer bar shows the merged list, not the one it replaced.
    if (m_layerList != nullptr) FillLayerList(m_layerList);
    m_modified = true;
    m_dirty = true;
    return true;
}

// ---- The older layout ----------------------------------------------------------------

bool CDraw::WriteOlderDrawing(CDC* dc, ByteWriter& file) {
    m_fileVersion = kWrittenVersion;
    const std::vector<CFigure*> figures(m_figures.begin(), m_figures.begin() + m_figureCount);
    std::vector<int> codes;
    if (!AllFiguresHaveCodes(figures, file, codes)) return false;
    // Table and body go to two memory buffers and are joined at the end.
    ByteWriter table;
    ByteWriter body;
    for (CFigure* figure : figures) {
        table.WriteI32(static_cast<std::int32_t>(body.Position()));
        table.WriteString(figure->GetName());
        if (!WriteFigureWithCode(*figure, body, dc)) {
            file.Fail(body.Error());
            return false;
        }
    }
    WriteLayer(body, m_currentLayer);
    body.WriteI32(static_cast<std::int32_t>(m_layers.size()));
    for (const LayerRecord& layer : m_layers)
        WriteLayer(body, layer);

    const std::size_t start = file.Position();
    file.WriteI32(kWrittenVersion);
    file.WriteI32(m_figureCount);
    m_camera.Save(file);
    file.WriteBytes(table.Data().data(), table.Size());
    file.WriteBytes(body.Data().data(), body.Size());
    if (file.Size() - start > kLargestFile) {
        file.Fail("The drawing was not saved: a drawing file cannot reach 2 GiB.");
        return false;
    }
    return file.Ok();
}

bool CDraw::ReadOlderDrawing(CDC* dc, ByteReader& file) {
    const auto fail = [&] {
        if (file.Ok()) file.Fail(kUnreadable);
        ShowMessageBox("Error Opening File");
        return false;
    };
    if (m_figureCount > 0 || file.Failed()) {
        FailWith(file, m_figureCount > 0 ? "A drawing is read only into an empty drawing." : kUnreadable);
        return fail();
    }
    ProcessStateGuard guard;
    // An unknown version is refused before anything after it is read.
    if (file.Remaining() < 4) {
        FailWith(file, kNotADrawing);
        return fail();
    }
    const std::int32_t version = file.ReadI32();
    if (version < 0 || version > kNewestVersion) {
        FailWith(file, version > kNewestVersion ? kNewerDrawing : kNotADrawing);
        return fail();
    }
    const std::int32_t count = file.ReadI32();
    // The smallest older table entry is an offset and an empty name.
    if (file.Failed() || count < 0 || !file.CanHold(count, 8)) {
        FailWith(file, kNotADrawing);
        return fail();
    }
    FileVersionScope scope(version);

    auto camera = std::make_unique<CCAM>();
    if (!camera->Open(file)) return fail();
    std::vector<std::int32_t> offsets;
    offsets.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        offsets.push_back(file.ReadI32());
        const std::int32_t length = file.ReadI32();
        if (length < 0 || !file.Skip(static_cast<std::size_t>(length))) return fail();
    }
    if (file.Failed()) return fail();

    const std::size_t first = file.Position();
    std::vector<std::unique_ptr<CFigure>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t code = -1;
        std::unique_ptr<CFigure> figure = ReadCodedFigure(file, dc, &code);
        if (figure) {
            read.push_back(std::move(figure));
            continue;
        }
        // A curve that fails is dropped; reading resumes at the next figure's
        // offset. Without a next offset there is nothing to resume at.
        const bool curve = code == kFigureBezier && file.Error().rfind("unknown figure type", 0) != 0;
        const std::size_t next = static_cast<std::size_t>(i) + 1;
        const bool resumable = curve && next < offsets.size() && offsets[next] >= 0 &&
                               static_cast<std::size_t>(offsets[next]) <= file.Size() - first;
        if (!resumable) return fail();
        file.ClearError();
        file.Seek(first + static_cast<std::size_t>(offsets[next]));
    }
    const std::vector<CFigure*> figures = Pointers(read);
    LayerRecord current = m_currentLayer;
    std::vector<LayerRecord> layers;
    if (!ReadLayers(file, current, layers, figures)) return fail();

    guard.Commit();
    AdoptRead(*this, version, *camera, read, current, layers);
    m_dirty = true;
    return true;
}

// ---- On disk -----------------------------------------------------------------------

namespace {

// A read file's bytes this large are let go on a helper thread.
constexpr std::size_t kLargeFileBytes = std::size_t{4} << 20;

// Returning a large buffer's pages to the system takes milliseconds that an
// open need not wait for: the buffer is freed on a helper thread (at once
// when no thread can be started).
void LetGoOfBytes(FileBytes& bytes) {
    if (bytes.size < kLargeFileBytes) return;
    try {
        std::thread([data = std::move(bytes.data)]() mutable { data.reset(); }).detach();
    } catch (const std::system_error&) {
    }
    bytes = FileBytes();
}

std::string FileTitle(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteToDisk(CDraw& drawing, CDC* dc, const std::string& path, std::string& error) {
    NativeFileScope scope;
    ProfileScopeGuard timing("view.save.objects");
    // The records go to the file as they are made: a drawing of large
    // pictures is never held whole in memory.
    AtomicFileWriter out;
    ByteWriter head;
    if (!out.Open(path)) {
        error = out.Error();
        return false;
    }
    if (!drawing.WriteDrawing(dc, head, &out)) {
        error = out.Error().empty() ? head.Error() : out.Error();
        return false;
    }
    ProfileScopeGuard commit("view.save.write");
    if (!out.Commit()) {
        error = out.Error();
        return false;
    }
    error.clear();
    return true;
}

} // namespace

bool SaveDrawingFile(CDraw& drawing, CDC* dc, const std::string& path, std::string& error) {
    return WriteToDisk(drawing, dc, path, error);
}

bool SaveLibraryFile(CDraw& drawing, const std::vector<CFigure*>& figures, CDC* dc, const std::string& path,
                     std::string& error) {
    FigureListSwap swap(&drawing, figures);
    return WriteToDisk(drawing, dc, path, error);
}

std::unique_ptr<CDraw> OpenDrawingFile(const std::string& path, CDC* dc, std::string& error) {
    NativeFileScope scope;
    FileBytes bytes;
    if (!ReadWholeFile(path, bytes, error)) return nullptr;
    // A new drawing resets the view; a failed read puts it back.
    ProcessStateGuard guard;
    auto drawing = std::make_unique<CDraw>();
    ByteReader file(bytes.data.get(), bytes.size);
    if (!drawing->ReadDrawing(dc, file)) {
        error = "\"" + FileTitle(path) + "\" " + file.Error() + ".";
        return nullptr;
    }
    guard.Commit();
    LetGoOfBytes(bytes);
    return drawing;
}
