// DXF import: the drawing as the target the DXF reader builds through, the
// block operations the reader's steps call, and the entry points that read a
// file, a text or the program's DXF block libraries.

#include "drawing/exchange/DxfImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "drawing/CDraw.h"
#include "drawing/LayerListControl.h"
#include "drawing/LibraryTreeControl.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/CLibS.h"
#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"
#include "geometry/attributes/AciColor.h"
#include "platform/fault_ahead.h"
#include "platform/heap_trim.h"

namespace {

constexpr double kPi = 3.141592653589793;
// The bytes of text an imported figure is reckoned at when the drawing makes
// room for a load's figures, and the most it makes room for.
constexpr std::size_t kEntityBytes = 64;
constexpr std::size_t kMostReservedFigures = std::size_t{1} << 22;

bool FiniteBox(CFigure& figure) {
    const CAABB box = figure.GetBoundingBox();
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
           std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
}

// The whole regular file (below 2 GiB) as text, without the CRs the DXF
// scanner drops (CParserDxf::Load with crsDropped), in the one buffer the
// reader keeps: read in pieces that stay in the cache, each appended with its
// CRs dropped, so that the buffer is written once and the scanner makes no
// pass of its own over it.
bool ReadDxfText(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size >= (std::uintmax_t{1} << 31)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    text.clear();
    text.reserve(static_cast<std::size_t>(size));
    // A large file's buffer is fresh memory: its pages are faulted in on the
    // helper threads while the first pieces are appended.
    constexpr std::uintmax_t kFaultAheadBytes = std::uintmax_t{1} << 20;
    std::unique_ptr<FaultAhead> ahead;
    if (size >= kFaultAheadBytes)
        ahead = std::make_unique<FaultAhead>(text.data(), static_cast<std::size_t>(size), false);
    constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
    const std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    std::uintmax_t total = 0;
    while (total < size) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(kPieceBytes, size - total));
        const std::size_t read = std::fread(piece.get(), 1, wanted, file);
        AppendDroppingCrBeforeLf(text, std::string_view(piece.get(), read));
        total += read;
        if (read < wanted) break;
    }
    ahead.reset();
    const bool whole = total == size && std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    if (!whole) text.clear();
    return whole;
}

// The lists each figure a load makes joins (the figures, their names, the
// undo entries and their names), which have room for the load: the pages
// that the next stretch of figures writes are made present on the helper
// threads a stretch ahead, so that the reading thread does not fault them in
// one at a time. Only room the lists have is asked for, never more than two
// stretches past the figures made.
class FigureListPagesAhead {
public:
    explicit FigureListPagesAhead(CDraw& drawing) : m_drawing(drawing) {}

    // Before a figure is made.
    void Check() {
        const std::size_t made = m_drawing.m_undoNames.size();
        if (made < m_next) return;
        m_next = made + kStretch;
        m_jobs[m_older].clear();
        Ahead(m_jobs[m_older], m_drawing.m_figures.Items());
        Ahead(m_jobs[m_older], m_drawing.m_figureNames);
        Ahead(m_jobs[m_older], m_drawing.m_undoMementos);
        Ahead(m_jobs[m_older], m_drawing.m_undoNames);
        m_older ^= 1;
    }

private:
    static constexpr std::size_t kStretch = 8192;

    template <class List>
    static void Ahead(std::vector<std::unique_ptr<FaultAhead>>& jobs, const List& list) {
        const std::size_t from = list.size();
        const std::size_t to = std::min(list.capacity(), from + 2 * kStretch);
        if (to <= from + 1) return;
        auto* data = const_cast<typename List::value_type*>(list.data());
        jobs.push_back(std::make_unique<FaultAhead>(data + from, (to - from) * sizeof(*data), false));
    }

    CDraw& m_drawing;
    std::size_t m_next = kStretch;
    std::vector<std::unique_ptr<FaultAhead>> m_jobs[2];
    int m_older = 0;
};

// The drawing seen by the reader: each call goes to the drawing's own
// operation with the device context of the load.
class DrawingDxfTarget : public DxfTarget {
public:
    DrawingDxfTarget(CDraw& drawing, CDC* dc) : m_drawing(drawing), m_dc(dc), m_pagesAhead(drawing) {}

    void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType,
                     int /*lineWeight*/) override {
        m_drawing.DefineLayer(name, flags, colour, lineType);
    }
    void DefineTextStyle(const std::string& name, const std::string& font, float height,
                         float widthFactor) override {
        m_drawing.DefineTextStyle(name, font, height, widthFactor);
    }
    void ApplyDxfViewport(const DxfViewport& viewport) override {
        m_drawing.ApplyDxfViewport(m_dc, viewport.corner, static_cast<float>(viewport.viewHeight));
    }
    void DeclareDxfBlock(const std::string& name) override { m_drawing.DeclareDxfBlock(name); }
    void BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                       const CVector& base) override {
        m_drawing.BeginDxfBlock(name, layer, handle, base);
    }
    void UseLayer(const std::string& name) override { m_drawing.UseLayer(name); }
    std::string GetCurrentLayer() const override { return m_drawing.GetCurrentLayer(); }

    void UseEntityStyle(int colour, bool invisible) override {
        m_colour = colour;
        m_invisible = invisible;
    }

    bool AddPolyline(const std::vector<CVector>& points, bool closed) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.AddPolyline(points, closed));
    }
    bool CreateCircle(const CVector& centre, double radius) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateCircle(centre, radius));
    }
    bool CreateArc(const CVector& centre, const CVector& start, double sweep) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateArc(centre, start, sweep));
    }
    bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateSplineWithKnots(points, knots, false, m_dc));
    }
    bool CreateSpline(const std::vector<CVector>& points) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateSpline(points, true, m_dc));
    }
    bool AddFaces(const std::vector<CVector>& corners) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateFaceSurface(corners));
    }
    bool CreateText(const CVector& point, const std::string& text, double height, const std::string& style,
                    double rotation, int attachment) override {
        m_pagesAhead.Check();
        return Coloured(m_drawing.CreateText(m_dc, point, text, height, style, rotation, attachment));
    }
    int InsertDxfBlock(const std::string& name, float rotation, const CVector& scale, const CVector& insertion,
                       int columns, int rows, const CVector& spacing) override {
        m_pagesAhead.Check();
        const int before = m_drawing.m_figureCount;
        const int placed = m_drawing.InsertDxfBlock(name, rotation, scale, insertion, columns, rows, spacing);
        // The copies' figures drawn by block take the colour of the insert.
        if (placed <= 0 || m_byBlock.empty()) return placed;
        CLibS* block = nullptr;
        for (const auto& held : m_drawing.m_memoryBlocks)
            if (held && held->GetName() == name) block = held.get();
        if (block != nullptr) {
            const std::uint32_t colour =
                m_colour >= 1 && m_colour <= 255 ? AciToRgb(m_colour) : m_drawing.m_currentLayer.colour;
            for (int i = before; i < m_drawing.m_figureCount; ++i)
                if (CFigure* copy = m_drawing.GetFigure(i)) ColourByBlock(*block, *copy, colour, 0);
        }
        return placed;
    }
    void MoveLastFigureToBlock() override { m_drawing.MoveLastFigureToBlock(); }
    void EndDxfBlocks() override { m_drawing.EndDxfBlocks(); }
    bool AttachLastFigureToInsert(bool inBlock, int copies) override {
        return m_drawing.AttachLastFigureToInsert(inBlock, copies);
    }

private:
    // The colour the entity named, given to the figure made of it.
    bool Coloured(CFigure* figure) {
        if (figure == nullptr) return false;
        if (m_invisible) figure->SetHidden(true);
        if (m_colour >= 1 && m_colour <= 255) {
            figure->SetStrokeColor(AciToRgb(m_colour));
        } else {
            figure->SetColorByLayer(kStrokeFollowsLayer);
            if (m_colour == 0) m_byBlock.insert(figure);
        }
        return true;
    }
    // Walks a copy beside its block: each child the block holds by block takes the colour.
    void ColourByBlock(CFigure& original, CFigure& copy, std::uint32_t colour, int depth) {
        const int children = std::min(original.ChildCount(), copy.ChildCount());
        if (depth >= CLibS::kMaxDepth) return;
        for (int i = 0; i < children; ++i) {
            CFigure* from = original.ChildAt(i);
            CFigure* to = copy.ChildAt(i);
            if (from == nullptr || to == nullptr) continue;
            if (m_byBlock.count(from) != 0) {
                to->SetStrokeColor(colour);
                if (m_colour == 0) m_byBlock.insert(to); // inserted by block into a block
            }
            ColourByBlock(*from, *to, colour, depth + 1);
        }
    }

    static constexpr std::uint32_t kStrokeFollowsLayer = 1;
    int m_colour = 256;
    bool m_invisible = false;
    // Figures whose colour is the block's that inserts them.
    std::unordered_set<const CFigure*> m_byBlock;
    CDraw& m_drawing;
    CDC* m_dc;
    FigureListPagesAhead m_pagesAhead;
};

} // namespace

// ---- The drawing's side ---------------------------------------------------------------

void CDraw::DefineTextStyle(const std::string& name, const std::string& font, float height, float widthFactor) {
    DxfTextStyle style;
    style.name = name;
    style.fontName = font.empty() ? name : font;
    style.fromDxf = 1;
    style.height = height;
    style.widthFactor = widthFactor;
    m_textStyles.push_back(std::move(style));
}

void CDraw::DeclareDxfBlock(const std::string& name) {
    m_memoryBlocks.push_back(std::make_unique<CLibS>(name));
    m_dxfBlocks.push_back(m_memoryBlocks.back().get());
}

void CDraw::BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                          const CVector& basePoint) {
    // The entities read so far belong to the block before.
    JoinDxfBlockChildren();
    const auto begin = [&](CLibS* block) {
        SetBlockDefinition(*block, layer, handle, basePoint);
        m_dxfBlock = block;
    };
    bool declared = false;
    for (CLibS* block : m_dxfBlocks)
        if (block->GetName() == name) {
            begin(block);
            declared = true;
        }
    if (!declared) {
        m_memoryBlocks.push_back(std::make_unique<CLibS>(name));
        begin(m_memoryBlocks.back().get());
    }
    ListMemoryBlock(name);
}

void CDraw::MoveLastFigureToBlock() {
    if (m_dxfBlock == nullptr || m_figureCount == 0) return;
    MoveLastFigureToBlockList();
}

void CDraw::MoveLastFigureToBlockList() {
    CFigure* last = m_figures[static_cast<std::size_t>(m_figureCount - 1)];
    // Its "create" entry goes too: Undo must never meet a figure that left the list.
    if (!m_undoNames.empty() && m_undoNames.back() == "create" && !m_undoMementos.empty() &&
        m_undoMementos.back() && m_undoMementos.back()->GetFigure() == last &&
        m_undoMementos.back()->GetFigureSerial() == last->GetSerial()) {
        m_undoMementos.pop_back();
        m_undoNames.pop_back();
    }
    std::unique_ptr<CFigure> figure = TakeFigure(m_figureCount - 1);
    if (!m_figureNames.empty() && m_figureNames.back() == figure->GetId()) m_figureNames.pop_back();
    m_dxfBlockChildren.push_back(std::move(figure));
}

bool CDraw::AttachLastFigureToInsert(bool inBlock, int copies) {
    if (m_figureCount == 0 || copies < 1 || static_cast<std::size_t>(copies) != m_dxfCellOffsets.size())
        return false;
    // The copies, in the order they were placed.
    std::vector<CLibS*> owners;
    const auto count = static_cast<std::size_t>(copies);
    if (inBlock) {
        // Moved into the block from the end of the list: the last placed first.
        if (m_dxfBlockChildren.size() < count) return false;
        for (std::size_t i = 0; i < count; ++i)
            owners.push_back(dynamic_cast<CLibS*>(m_dxfBlockChildren[m_dxfBlockChildren.size() - 1 - i].get()));
    } else {
        if (static_cast<std::size_t>(m_figureCount) < count + 1) return false;
        for (std::size_t i = static_cast<std::size_t>(m_figureCount) - 1 - count;
             i < static_cast<std::size_t>(m_figureCount) - 1; ++i)
            owners.push_back(dynamic_cast<CLibS*>(m_figures[i]));
    }
    for (CLibS* owner : owners)
        if (owner == nullptr) return false;
    // Taken out as a figure moved into a block is, its entry with it.
    MoveLastFigureToBlockList();
    std::unique_ptr<CFigure> text = std::move(m_dxfBlockChildren.back());
    m_dxfBlockChildren.pop_back();
    // Each further copy of the grid shows the attribute at its own place.
    for (std::size_t i = count; i-- > 1;) {
        std::unique_ptr<CFigure> moved = text->Clone();
        if (!moved) continue;
        const CVector& offset = m_dxfCellOffsets[i];
        if (offset.x != 0.0 || offset.y != 0.0 || offset.z != 0.0) {
            moved->Move(offset);
            moved->Refresh();
        }
        std::vector<std::unique_ptr<CFigure>> one;
        one.push_back(std::move(moved));
        owners[i]->AdoptChildren(std::move(one));
    }
    std::vector<std::unique_ptr<CFigure>> first;
    first.push_back(std::move(text));
    owners[0]->AdoptChildren(std::move(first));
    return true;
}

std::size_t CDraw::CountNestedFigures(CFigure* figure, int* depth, int level) {
    if (figure == nullptr) return 0;
    if (depth != nullptr) *depth = std::max(*depth, level);
    const int children = figure->ChildCount();
    std::size_t count = 1;
    if (level >= CLibS::kMaxDepth) return count;
    for (int i = 0; i < children; ++i)
        count += CountNestedFigures(figure->ChildAt(i), depth, level + 1);
    return count;
}

int CDraw::InsertDxfBlock(const std::string& name, float rotationDegrees, CVector scale, CVector insertionPoint,
                          int columns, int rows, CVector spacing) {
    // A block may insert what was defined before it, also in its own body.
    JoinDxfBlockChildren();
    CLibS* block = nullptr;
    for (const auto& held : m_memoryBlocks)
        if (held && held->GetName() == name) block = held.get();
    if (block == nullptr || block->ChildCount() == 0) {
        // Defined further on, perhaps: placed when the blocks are all read.
        constexpr std::size_t kMostPendingInserts = 100000;
        if (m_dxfBlock != nullptr && m_dxfPendingInserts.size() < kMostPendingInserts)
            m_dxfPendingInserts.push_back(
                {m_dxfBlock, name, rotationDegrees, scale, insertionPoint, spacing, columns, rows});
        return 0;
    }
    std::vector<std::unique_ptr<CFigure>> copies;
    const int refused = MakeDxfCopies(block, rotationDegrees, scale, insertionPoint, columns, rows, spacing,
                                      m_dxfBlock != nullptr ? 2 : 1, copies);
    if (refused < 0) return refused;
    int placed = 0;
    for (auto& copy : copies)
        if (AddOwnedFigure(std::move(copy)) != nullptr) ++placed;
    return placed;
}

int CDraw::MakeDxfCopies(CLibS* block, float rotationDegrees, CVector scale, CVector insertionPoint,
                         int columns, int rows, CVector spacing, int nesting,
                         std::vector<std::unique_ptr<CFigure>>& copies) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    m_dxfCellOffsets.clear();
    int depth = 0;
    const std::size_t figures = count * CountNestedFigures(block, &depth);
    // A copy inside a block being defined nests one deeper; deeper than a
    // drawing file can hold is refused.
    if (depth + nesting >= CLibS::kMaxDepth) return -2;
    if (figures > m_dxfCopyBudget) return -1;
    m_dxfCopyBudget -= figures;

    const auto found = m_dxfBlockBases.find(block);
    const CVector base = found == m_dxfBlockBases.end() ? CVector(0, 0, 0, 1) : found->second;
    const double angle = rotationDegrees * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const bool plain = scale.x == 1.0 && scale.y == 1.0 && rotationDegrees == 0.0f;
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            const double along = k * spacing.x;
            const double across = j * spacing.y;
            const CVector at(insertionPoint.x + along * c - across * s, insertionPoint.y + along * s + across * c,
                             insertionPoint.z, 1.0);
            auto copy = std::make_unique<CLibS>(*block);
            if (plain && at.x == base.x && at.y == base.y && at.z == base.z)
                copy->Refresh();
            else
                copy->PlaceScaledRotated(base, scale.x, scale.y, rotationDegrees, at);
            // A copy thrown beyond the numbers is not placed.
            if (FiniteBox(*copy)) {
                copies.push_back(std::move(copy));
                m_dxfCellOffsets.emplace_back(at.x - insertionPoint.x, at.y - insertionPoint.y, 0.0, 1.0);
            }
        }
    }
    return 0;
}

void CDraw::EndDxfBlocks() {
    JoinDxfBlockChildren();
    m_dxfBlock = nullptr;
    if (m_dxfPendingInserts.empty()) return;
    std::unordered_map<std::string, CLibS*> byName; // the last block of each name
    for (const auto& held : m_memoryBlocks)
        if (held) byName[held->GetName()] = held.get();
    // A waiting insert may name a block that itself waits for another: a pass
    // per level of nesting, as deep as a drawing file holds, until one places
    // nothing more.
    for (int pass = 0; pass < CLibS::kMaxDepth && !m_dxfPendingInserts.empty(); ++pass) {
        std::vector<DxfPendingInsert> waiting;
        for (DxfPendingInsert& insert : m_dxfPendingInserts) {
            const auto found = byName.find(insert.name);
            CLibS* block = found == byName.end() ? nullptr : found->second;
            if (block == nullptr || block == insert.owner) continue; // never defined: dropped
            if (block->ChildCount() == 0) {
                waiting.push_back(std::move(insert));
                continue;
            }
            std::vector<std::unique_ptr<CFigure>> copies;
            if (MakeDxfCopies(block, insert.rotation, insert.scale, insert.insertion, insert.columns,
                              insert.rows, insert.spacing, 2, copies) == 0 &&
                !copies.empty())
                insert.owner->AdoptChildren(std::move(copies));
        }
        if (waiting.size() == m_dxfPendingInserts.size()) break;
        m_dxfPendingInserts = std::move(waiting);
    }
    m_dxfPendingInserts.clear();
}

void CDraw::BeginDxfLoad() {
    m_dxfPendingInserts.clear();
    m_dxfBlocks.clear();
    m_dxfBlock = nullptr;
    m_dxfBlockChildren.clear();
    m_dxfCopyBudget = m_dxfCopyLimit;
}

void CDraw::JoinDxfBlockChildren() {
    if (m_dxfBlock != nullptr && !m_dxfBlockChildren.empty())
        m_dxfBlock->AdoptChildren(std::move(m_dxfBlockChildren));
    m_dxfBlockChildren.clear();
}

void CDraw::EndDxfLoad(std::size_t undoBefore) {
    JoinDxfBlockChildren();
    m_dxfPendingInserts.clear();
    m_dxfBlock = nullptr;
    m_dxfBlocks.clear();
    const std::size_t made = m_undoNames.size() > undoBefore ? m_undoNames.size() - undoBefore : 0;
    if (made > 1) TagLastCreate(static_cast<int>(made - 1));
    m_dirty = true;
}

// ---- Loads ---------------------------------------------------------------------------

namespace {

// The children of the library tree's "In Memory Blocks" root, in order.
std::vector<LibraryTreeItem> MemoryBlockItems(const LibraryTreeControl* tree) {
    std::vector<LibraryTreeItem> items;
    if (tree == nullptr) return items;
    for (LibraryTreeItem root = tree->FirstChild(0); root != 0; root = tree->NextSibling(root))
        if (tree->ItemText(root) == kInMemoryBlocksRoot) {
            for (LibraryTreeItem item = tree->FirstChild(root); item != 0; item = tree->NextSibling(item))
                items.push_back(item);
            break;
        }
    return items;
}

// What a load defines besides figures (layers, text styles, blocks and the
// rows and items that list them), as it was before the load, so that a load
// stopped at a bound leaves the drawing as it was.
class DxfDefinitionsMark {
public:
    explicit DxfDefinitionsMark(const CDraw& drawing)
        : m_layers(drawing.m_layers), m_currentLayer(drawing.m_currentLayer),
          m_textStyles(drawing.m_textStyles.size()), m_memoryBlocks(drawing.m_memoryBlocks.size()),
          m_layerRows(drawing.m_layerListCtrl != nullptr ? drawing.m_layerListCtrl->GetItemCount() : 0),
          m_blockItems(MemoryBlockItems(drawing.LibraryTree()).size()) {}

    void Restore(CDraw& drawing) const {
        if (LayerListControl* rows = drawing.m_layerListCtrl)
            for (int row = rows->GetItemCount(); row-- > m_layerRows;)
                rows->DeleteItem(row);
        if (LibraryTreeControl* tree = drawing.LibraryTree()) {
            const std::vector<LibraryTreeItem> items = MemoryBlockItems(tree);
            for (std::size_t i = items.size(); i-- > m_blockItems;)
                tree->DeleteItem(items[i]);
        }
        drawing.m_layers = m_layers;
        drawing.m_currentLayer = m_currentLayer;
        if (drawing.m_textStyles.size() > m_textStyles) drawing.m_textStyles.resize(m_textStyles);
        for (std::size_t i = m_memoryBlocks; i < drawing.m_memoryBlocks.size(); ++i)
            drawing.m_dxfBlockBases.erase(drawing.m_memoryBlocks[i].get());
        if (drawing.m_memoryBlocks.size() > m_memoryBlocks) drawing.m_memoryBlocks.resize(m_memoryBlocks);
    }

private:
    std::vector<LayerRecord> m_layers;
    LayerRecord m_currentLayer;
    std::size_t m_textStyles;
    std::size_t m_memoryBlocks;
    int m_layerRows;
    std::size_t m_blockItems;
};

DxfLoadResult ImportDxfText(CDraw& drawing, CDC* dc, std::string text, bool blocksOnly, std::string& messages,
                            bool crsDropped) {
    drawing.BeginDxfLoad();
    const std::size_t undoBefore = drawing.UndoEntryCount();
    // Figures that went into blocks took their entries with them: a load
    // that left no entry leaves the drawing's modified flag as it was.
    const bool modified = drawing.m_modified;
    // A DXF entity takes some tens of bytes at the least: room for one
    // every kEntityBytes of the text is room for most files' figures. Reserved
    // room that is never written costs no memory.
    if (!blocksOnly) drawing.ReserveFigureRoom(std::min(text.size() / kEntityBytes, kMostReservedFigures));
    DrawingDxfTarget target(drawing, dc);
    CParserDxf parser;
    const int figuresBefore = drawing.m_figureCount;
    const std::size_t namesBefore = drawing.m_figureNames.size();
    const DxfDefinitionsMark definitions(drawing);
    const DxfLoadResult result = parser.Load(target, std::move(text), messages, blocksOnly, crsDropped);
    drawing.EndDxfLoad(undoBefore);
    if (result.result == 3) {
        // Stopped at a bound: the drawing is as it was before, without the
        // figures, undo entries, layers, text styles and blocks the load made.
        if (drawing.m_undoMementos.size() > undoBefore) drawing.m_undoMementos.resize(undoBefore);
        if (drawing.m_undoNames.size() > undoBefore) drawing.m_undoNames.resize(undoBefore);
        while (drawing.m_figureCount > figuresBefore)
            drawing.TakeFigure(drawing.m_figureCount - 1);
        if (drawing.m_figureNames.size() > namesBefore) drawing.m_figureNames.resize(namesBefore);
        definitions.Restore(drawing);
    }
    if (drawing.UndoEntryCount() == undoBefore) drawing.m_modified = modified;
    return result;
}
} // namespace

DxfLoadResult ImportDxf(CDraw& drawing, CDC* dc, std::string text, bool blocksOnly, std::string& messages) {
    return ImportDxfText(drawing, dc, std::move(text), blocksOnly, messages, false);
}

bool ImportDxfFile(CDraw& drawing, CDC* dc, const std::string& path, bool blocksOnly, std::string& error) {
    std::string text;
    if (!ReadDxfText(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    std::string messages;
    const std::size_t textBytes = text.size();
    const DxfLoadResult result = ImportDxfText(drawing, dc, std::move(text), blocksOnly, messages, true);
    // The text and the reader's lists are gone: their pages go back.
    if (textBytes >= kTrimAfterReadBytes) ReturnFreedHeapPages();
    if (result.result == 0 && result.figures == 0 && result.entities > 0 && !blocksOnly) {
        // Never a silent success: the file's entities all went unread.
        error = "DXF: no figure was imported from its " + std::to_string(result.entities) + " entities" +
                (result.skipped.empty() ? std::string() : " (" + result.skipped + ")") + ".";
        return false;
    }
    if (result.result == 0) {
        // What was passed over, for the caller to show beside the figures.
        error = result.skipped;
        return true;
    }
    if (result.error == kDxfBinaryMessage || result.result == 3 || result.result == 4) {
        if (result.result == 3 || result.result == 4)
            error = "DXF: " + result.error + "; nothing was imported.";
        else
            error = result.error;
        return false;
    }
    error = "DXF: " + result.error + " at line " + std::to_string(result.line) +
            ". What came before it was imported.";
    if (!result.skipped.empty()) error += " (" + result.skipped + ")";
    return false;
}

void LoadDxfLibraries(CDraw& drawing, CDC* dc) {
    const std::string folder = ProgramLibraryFolder();
    if (folder.empty()) return;
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        std::error_code regular;
        if (extension == ".dxf" && it->is_regular_file(regular)) paths.push_back(path.string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        const std::size_t firstBlock = drawing.m_memoryBlocks.size();
        std::string message;
        ImportDxfFile(drawing, dc, path, true, message);
        drawing.AddDxfLibraryToTree(path, firstBlock);
    }
}
