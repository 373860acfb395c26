// The drawing's display: the buffer's background, the page frame and axis
// marks, and the pass that paints the figures in layer order, mixing renderer
// batches and device-context drawing so that later figures always lie on top.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "drawing/CDraw.h"
#include "geometry/finite.h"
#include "drawing/display/DrawDisplay.h"
#include "drawing/display/FigurePrefetch.h"
#include "drawing/display/HoverOutline.h"
#include "drawing/display/PageFrame.h"
#include "drawing/display/TiledPaint.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "drawing/LineHeads.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/CMesh.h"
#include "mesh/NotedGeometry.h"
#include "platform/gdi/CDC.h"
#include "platform/paint_threads.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

constexpr double kDefaultTextBudgetMs = 200.0;
constexpr COLORREF kBorderColour = 0x000C0C;
// How many figures ahead the drawing loops fetch the next figures.
constexpr std::size_t kDrawAhead = 4;
// From this many figures a full repaint culls them on the painting threads,
// this many a chunk, and the walk's run of ready figures, the search for
// line heads and wires and the one for the first busy selection pass go to
// the threads too.
constexpr std::size_t kCullChunk = 4096;
constexpr std::size_t kParallelPassMinimum = 2 * kCullChunk;
// How many figures ahead the selection pass and the heads' pass fetch.
constexpr std::size_t kSelectionAhead = 8;
// The stages before that of the drawing loop's fetches (FigurePrefetch.h).
constexpr std::size_t kRenderFar = 16;
constexpr std::size_t kRenderMid = 8;

struct DisplayState {
    double textBudgetMs = kDefaultTextBudgetMs;
    std::function<void(const std::string&)> errorHook;
    bool errorReported = false;
    double startMs = 0.0;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

void ReportDisplayError() {
    DisplayState& s = State();
    if (s.errorReported) return;
    s.errorReported = true;
    const std::string message = "error in display\n";
    if (s.errorHook)
        s.errorHook(message);
    else
        std::fputs(message.c_str(), stderr);
}

// The timed steps of drawing a figure.
constinit PerfCounterSite g_d2d{perf_names::kDisplayD2d};
constinit PerfCounterSite g_d2dCircle{perf_names::kDisplayD2dCircle};
constinit PerfCounterSite g_d2dCurve{perf_names::kDisplayD2dCurve};
constinit PerfCounterSite g_d2dText{perf_names::kDisplayD2dText};
constinit PerfCounterSite g_d2dOther{perf_names::kDisplayD2dOther};
constinit PerfCounterSite g_flush{perf_names::kDisplayFlush};
constinit PerfCounterSite g_gdi{perf_names::kDisplayGdi};
constinit PerfCounterSite g_gdiText{perf_names::kDisplayGdiText};

// The per-class counter of a figure drawn through the renderer: exact classes
// only. Asked for every figure drawn, log on or off: the views compare the
// lengths first, which differ for most classes.
PerfCounterSite& RenderScopeSite(const CFigure& figure) {
    const std::string_view name = figure.GetClassNameRef();
    if (name == "CCercle") return g_d2dCircle;
    if (name == "CBezier") return g_d2dCurve;
    if (name == "CTextCad") return g_d2dText;
    return g_d2dOther;
}

bool IsTextFigure(CFigure& figure) {
    return figure.IsPlainText();
}

// A box the pass can cull and merge: not empty and finite.
bool IsDrawableBox(const CAABB& box) {
    return !box.IsEmpty() && IsFinitePoint(box.min) && IsFinitePoint(box.max);
}

// CAABB::Merge, inline: the pass merges every figure it draws.
inline void MergeBox(CAABB& into, const CAABB& box) {
    into.min.x = std::min(into.min.x, box.min.x);
    into.min.y = std::min(into.min.y, box.min.y);
    into.min.z = std::min(into.min.z, box.min.z);
    into.max.x = std::max(into.max.x, box.max.x);
    into.max.y = std::max(into.max.y, box.max.y);
    into.max.z = std::max(into.max.z, box.max.z);
}

// The float at or below v, and at or above v (v not NaN).
float FloatBelow(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v >= kMax) return std::numeric_limits<float>::max();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    const float f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float FloatAbove(double v) {
    return -FloatBelow(-v);
}

CRect Normalised(const CRect& r) {
    return CRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}

// The window's rectangle in screen points (the device context's logical units).
CRect WindowScreenRect() {
    // The window's corners are camera coordinates: on the screen they stand
    // at the viewport's corners, wherever the camera was panned or zoomed to.
    const CVector size = CVector::ViewportSize();
    return CRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

// What the pass may show: in the front view a drawing box compared with the
// figures' boxes; in any other view the screen rectangle compared with the
// projected corners of the figures' boxes.
class ViewCull {
public:
    ViewCull(const CRect& screen, bool frontView) : m_screen(Normalised(screen)), m_front(frontView) {
        if (m_front) {
            m_box.Update(CVector::FromScreenPoint(CPoint{m_screen.left, m_screen.top}));
            m_box.Update(CVector::FromScreenPoint(CPoint{m_screen.right, m_screen.bottom}));
            m_box.min.z = -1e37f;
            m_box.max.z = 1e37f;
        }
    }
    const CAABB& Box() const { return m_box; }
    // The indices of the drawable boxes given by (wider) x and y ranges that
    // may show: in the front view those that meet the window's, in any other
    // all of them (Shows decides there).
    // In the front view the grid, when built, finds them near the window.
    void Scan(const CullEntry* entries, std::size_t count, const CullGrid& grid,
              std::vector<std::uint32_t>& out) const {
        if (FromGrid(entries, grid, out)) return;
        for (std::size_t i = 0; i < count; ++i)
            if (Meets(entries[i])) out.push_back(static_cast<std::uint32_t>(i));
    }
    // The grid's part of Scan: false when the grid does not answer, and
    // every entry is to be asked (Meets).
    bool FromGrid(const CullEntry* entries, const CullGrid& grid, std::vector<std::uint32_t>& out) const {
        return m_front && grid.Query(entries, m_box.min.x, m_box.min.y, m_box.max.x, m_box.max.y, out);
    }
    bool Meets(const CullEntry& e) const {
        if (!(e.minX <= e.maxX)) return false;
        return !m_front ||
               !(m_box.min.x > e.maxX || e.minX > m_box.max.x || m_box.min.y > e.maxY || e.minY > m_box.max.y);
    }
    bool Shows(const CAABB& box) const {
        if (m_front) return m_box.Intersect2D(box);
        int left = 0, top = 0, right = 0, bottom = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const CPoint p = box.Corner(corner).ToScreenPoint();
            if (corner == 0 || p.x < left) left = p.x;
            if (corner == 0 || p.x > right) right = p.x;
            if (corner == 0 || p.y < top) top = p.y;
            if (corner == 0 || p.y > bottom) bottom = p.y;
        }
        return right >= m_screen.left && left <= m_screen.right && bottom >= m_screen.top &&
               top <= m_screen.bottom;
    }

private:
    CRect m_screen;
    bool m_front;
    CAABB m_box;
};

// What DrawFigure hands to the run waiting for the tiles as it is.
bool JoinsTiledRun(CFigure* figure) {
    return figure->IsSimpleLine() && figure->PaintsOffUiThread();
}

// Whether the walk may hand the figure to the tiles without drawing it: built,
// no plain text, and either painted off the user-interface thread or a plain
// block whose children all are (none of them a block), which DrawFigure
// would hand on in its place.
bool ReadyForTiles(CFigure* figure) {
    if (figure->IsBuildPending() || figure->IsPlainText()) return false;
    if (JoinsTiledRun(figure)) return true;
    if (!figure->IsComposite() || !figure->PaintsOffUiThread()) return false;
    const int count = figure->ChildCount();
    for (int i = 0; i < count; ++i) {
        CFigure* child = figure->ChildAt(i);
        if (child && (child->IsComposite() || !JoinsTiledRun(child))) return false;
    }
    return true;
}

// Whether the pass after the figures draws line heads for the figure or
// takes it as a connector whose wires it shows.
bool HasHeadsOrWires(const CFigure* figure) {
    return figure->GetStartHead() != 0 || figure->GetEndHead() != 0 ||
           (figure->IsConnectorLine() && !figure->GetConstraints().empty());
}

// Hands a figure ReadyForTiles found ready to the tiles' run as DrawFigure
// would: a block's children in its place, the block kept for its selection
// pass after the figures'.
void HandReady(CFigure* figure, std::vector<CFigure*>& run, std::vector<CFigure*>& blocks) {
    if (!figure->IsComposite()) {
        run.push_back(figure);
        return;
    }
    const int count = figure->ChildCount();
    for (int i = 0; i < count; ++i)
        if (CFigure* child = figure->ChildAt(i)) run.push_back(child);
    blocks.push_back(figure);
}

} // namespace

// The cull's copy of a figure's box: its x and y ranges rounded outwards.
CullEntry CDraw::CullEntryOf(CFigure* figure) {
    if (!figure) return CullEntry{1.0f, 0.0f, 0.0f, 0.0f};
    const CAABB box = figure->GetBoundingBox();
    if (!IsDrawableBox(box)) return CullEntry{1.0f, 0.0f, 0.0f, 0.0f};
    return CullEntry{FloatBelow(box.min.x), FloatBelow(box.min.y), FloatAbove(box.max.x), FloatAbove(box.max.y)};
}

// ---- Process-wide settings of the pass ------------------------------------------

double TextLayoutBudgetMs() {
    return State().textBudgetMs;
}

void SetTextLayoutBudgetMs(double ms) {
    State().textBudgetMs = ms;
}

bool ShadedRender() {
    return SurfacesShaded();
}

void SetShadedRender(bool shaded) {
    SetSurfacesShaded(shaded);
}

void SetDisplayErrorHook(std::function<void(const std::string&)> hook) {
    State().errorHook = std::move(hook);
}

double DisplayClockMs() {
    return static_cast<double>(PerfClockNs()) / 1e6;
}

double DisplayStartMs() {
    return State().startMs;
}

bool IsSlowFrame() {
    const double threshold = PerfSlowMs();
    const double elapsed = DisplayClockMs() - State().startMs;
    const bool slow = threshold <= 0.0 || elapsed > threshold;
    if (!slow) ResetPerfCounters();
    return slow;
}

void ResetDisplayState() {
    State() = DisplayState();
    SetSurfacesShaded(false);
    SetTiledRunMinimum(0);
    SetPaintThreadCount(0);
}

// ---- The renderer batch ---------------------------------------------------------

bool Direct2DBatch::Open() {
    if (active) return true;
    if (!renderer || !dc) return false;
    active = BeginD2DOnDC(renderer, dc);
    if (active) ++batches;
    return active;
}

void Direct2DBatch::RunTiles(std::size_t* idleSelections) {
    if (tiled.empty()) return;
    std::vector<CFigure*> run;
    run.swap(tiled);
    switch (RenderFiguresInTiles(dc, tileMapping, view3D, run, idleSelections)) {
    case TiledRunResult::kDrawn:
        renderedFigures.insert(renderedFigures.end(), run.begin(), run.end());
        renderedByTiles.resize(renderedFigures.size(), true);
        return;
    case TiledRunResult::kFailed:
        for (CFigure* figure : run)
            figure->Draw(dc);
        return;
    case TiledRunResult::kNotTiled:
        break;
    }
    // One pass, as without tiles.
    for (CFigure* figure : run) {
        if (Open()) {
            figure->RenderD2D(renderer);
            renderedFigures.push_back(figure);
            renderedByTiles.resize(renderedFigures.size(), false);
        } else {
            figure->Draw(dc);
        }
    }
}

void Direct2DBatch::Flush() {
    // When the tiles' run is all the batch holds, the threads that recorded
    // it also found where its first busy selection pass is.
    constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t idleFromTiles = kUnknown;
    RunTiles(renderedFigures.empty() ? &idleFromTiles : nullptr);
    if (!active && renderedFigures.empty() && renderedComposites.empty()) return;
    const bool closed = active ? EndD2DOnDC(renderer) : true;
    active = false;
    // Taken out first, so that a figure that throws leaves the batch empty.
    std::vector<CFigure*> figures;
    std::vector<bool> byTiles;
    std::vector<CFigure*> composites;
    figures.swap(renderedFigures);
    byTiles.swap(renderedByTiles);
    byTiles.resize(figures.size(), false);
    composites.swap(renderedComposites);
    const std::size_t count = figures.size();
    std::size_t k = 0;
    if (idleFromTiles != kUnknown) {
        k = std::min(idleFromTiles, count);
    } else if (count >= kParallelPassMinimum && PaintThreadCount() > 1) {
        // Mostly nothing is selected: the threads find where the first
        // figure comes whose selection pass does something (reading only),
        // and the figures before it, whose pass would do nothing, are
        // passed over. Passes that do something may change what comes after.
        const std::size_t chunks = (count + kCullChunk - 1) / kCullChunk;
        std::vector<std::size_t> firstBusy(chunks, count);
        RunOnPaintThreads(chunks, [&](std::size_t chunk) {
            const std::size_t end = std::min(count, (chunk + 1) * kCullChunk);
            for (std::size_t i = chunk * kCullChunk; i < end; ++i) {
                if (i + kSelectionAhead < end) figure_prefetch::Selection(figures[i + kSelectionAhead]);
                if (!((closed || byTiles[i]) && figures[i]->SelectionPassIdle())) {
                    firstBusy[chunk] = i;
                    return;
                }
            }
        });
        k = *std::min_element(firstBusy.begin(), firstBusy.end());
    }
    for (; k < count; ++k) {
        // Fetched ahead: the batch went through every figure since.
        if (k + kSelectionAhead < count) figure_prefetch::Selection(figures[k + kSelectionAhead]);
        CFigure* figure = figures[k];
        if (closed || byTiles[k])
            figure->DrawSelection(dc);
        else
            figure->Draw(dc);
    }
    for (CFigure* figure : composites)
        figure->DrawSelection(dc);
}

// ---- Drawing ---------------------------------------------------------------------

void CDraw::DrawFigure(DrawContext& context, CFigure* figure) {
    if (!figure || !context.batch) return;
    Direct2DBatch& batch = *context.batch;
    const bool simple = batch.renderer && figure->IsSimpleLine();
    if (batch.renderer && batch.tiles && JoinsTiledRun(figure)) {
        batch.tiled.push_back(figure);
        return;
    }
    // A block that draws nothing of its own hands its children to the run
    // waiting for the tiles, in their place; whatever else comes next lies
    // over the figures waiting there.
    const bool childrenJoinRun =
        batch.renderer && batch.tiles && figure->IsComposite() && figure->PaintsOffUiThread();
    if (!childrenJoinRun) batch.RunTiles();
    if (simple && batch.Open()) {
        ProfileScopeGuard d2d(g_d2d);
        ProfileScopeGuard kind(RenderScopeSite(*figure), d2d);
        // Inside its opacity layer or fade, when it has one.
        figure->RenderD2D(batch.renderer);
        batch.renderedFigures.push_back(figure);
        return;
    }
    if (batch.renderer && figure->IsComposite()) {
        if (!batch.Open()) {
            batch.RunTiles();
            figure->Draw(batch.dc);
            return;
        }
        figure->RenderOverlay(batch.renderer);
        // The children inside the overlay's renderer state, on this thread,
        // unless the block has no such state.
        const bool tiles = batch.tiles;
        batch.tiles = childrenJoinRun;
        struct TilesBack {
            Direct2DBatch& batch;
            bool tiles;
            ~TilesBack() { batch.tiles = tiles; }
        } tilesBack{batch, tiles};
        const int count = figure->ChildCount();
        for (int i = 0; i < count; ++i) {
            CFigure* child = figure->ChildAt(i);
            if (context.drawChild)
                context.drawChild(child);
            else
                DrawFigure(context, child);
        }
        if (batch.active)
            batch.renderedComposites.push_back(figure);
        else
            figure->DrawSelection(batch.dc);
        return;
    }
    ProfileScopeGuard step(g_flush);
    batch.Flush();
    step.Next(g_gdi);
    if (IsTextFigure(*figure)) {
        ProfileScopeGuard text(g_gdiText, step);
        figure->Draw(batch.dc);
    } else {
        figure->Draw(batch.dc);
    }
}

CRect CDraw::Draw(CDC* screenDC, CDC* bufferDC, CSize bufferSize) {
    if (!m_dirty) return CRect{};
    if (bufferDC) {
        CPen border;
        border.CreatePen(PS_SOLID, 2, kBorderColour);
        const CPen oldPen = bufferDC->SelectObject(border);
        const CBrush oldBrush = bufferDC->SelectObject(CBrush::Stock(WHITE_BRUSH));
        bufferDC->Rectangle(0, 0, bufferSize.cx, bufferSize.cy);
        bufferDC->SelectObject(oldBrush);

        if (m_pageSetup.showPage) {
            CRect area{0, 0, bufferSize.cx, bufferSize.cy};
            DrawPageFrame(bufferDC, m_pageSetup, &area);
        }
        m_snap.DrawGrid(bufferDC, this);
        if (m_showAxes) {
            // The marks sit on the drawing's origin, whatever the camera's
            // zoom and pan have made of its position.
            const CVector origin(0, 0, 0, 1);
            const CPoint from = origin.ToScreenPoint();
            static const struct {
                double x, y, z;
                const char* label;
            } kAxes[] = {{100, 0, 0, "X"}, {0, 100, 0, "Y"}, {0, 0, 100, "Z"}};
            for (const auto& axis : kAxes) {
                const CPoint to =
                    CVector(origin.x + axis.x, origin.y + axis.y, origin.z + axis.z, 1.0).ToScreenPoint();
                bufferDC->MoveTo(from);
                bufferDC->LineTo(to);
                bufferDC->TextOut(to.x, to.y, axis.label);
            }
        }
        bufferDC->SelectObject(oldPen);
    }
    // The pass paints over the highlights on the screen: the selected
    // figures whose highlight showed (or was painted over by an earlier
    // pass) draw it again.
    for (CFigure* figure : m_selection)
        if (figure != nullptr && (figure->IsHighlighted() || figure->GetHighlightState() == 3))
            figure->SetSelected(1);
    display(screenDC, bufferDC);
    return WindowScreenRect();
}

void CDraw::display(CDC* /*screenDC*/, CDC* bufferDC) {
    const int passes = 1 + PerfRepeatCount();
    for (int pass = 0; pass < passes; ++pass)
        DisplayPass(bufferDC, pass);
    m_dirty = false;
}

void CDraw::DisplayPass(CDC* bufferDC, int pass) {
    DisplayState& state = State();
    state.startMs = DisplayClockMs();
    // The changes made since the last pass go into the geometry epoch here,
    // on this thread, so that the figures painted (on any thread) read it
    // settled and keep their paths while nothing of theirs has moved.
    VertexGeometryEpoch();
    Direct2DBatch batch;
    batch.renderer = GetD2DRenderer();
    batch.dc = bufferDC;
    // Tiles for a full repaint when there are threads to paint them; the
    // performance log counts one pass on one thread.
    batch.view3D = m_view3D;
    batch.tiles = batch.renderer && bufferDC && !m_clippedRender && PaintThreadCount() > 1 &&
                  PerfLogPath() == nullptr && perf_detail::g_state.load(std::memory_order_relaxed) != perf_detail::kOn && D2DDeviceMapping(bufferDC, &batch.tileMapping);
    DrawContext context;
    context.batch = &batch;
    context.drawChild = [&context](CFigure* child) { CDraw::DrawFigure(context, child); };
    int drawn = 0;
    m_drawnBox.Reset();

    const int saved = bufferDC ? bufferDC->SaveDC() : 0;
    // Surfaces hand their meshes to the software renderer as they are drawn;
    // the scene is rasterised after the last batch, however the pass ends.
    struct SoftwareScene {
        CDC* dc = nullptr;
        bool open = false;
        void Rasterise() {
            if (open) CMesh::RasteriseScene(dc);
            open = false;
        }
        ~SoftwareScene() { Rasterise(); }
    } scene{bufferDC, bufferDC && SurfacesShaded()};
    if (scene.open) CMesh::AllocateDepthBuffer();
    try {
        if (bufferDC) {
            // The window, or the clip box of a partial repaint.
            CRect screen = Normalised(WindowScreenRect());
            if (m_clippedRender) {
                CRect clip;
                const int kind = bufferDC->GetClipBox(&clip);
                // The box comes in logical units, upside down when y points up.
                screen = kind == NULLREGION || kind == RGN_ERROR ? CRect{1, 1, 0, 0} : Normalised(clip);
            }
            const bool emptyScreen = screen.left > screen.right || screen.top > screen.bottom;
            const ViewCull cull(screen, !m_view3D);
            m_viewBox = cull.Box();

            // Paint order: figures on no listed layer first, then the layers
            // from the last of the list to the first (the front layer on top);
            // list order within each. One walk that also culls, then a
            // counting sort of what is left (none when one rank holds all).
            const std::size_t layerCount = m_layers.size();
            std::unordered_map<std::string_view, int> layerIndex;
            layerIndex.reserve(layerCount * 2);
            bool uniqueNames = true;
            for (std::size_t i = 0; i < layerCount; ++i)
                uniqueNames = layerIndex.emplace(m_layers[i].name, static_cast<int>(i)).second && uniqueNames;
            std::unordered_set<const CFigure*> dragged;
            if (m_dragCache.active) dragged.insert(m_dragCache.figures.begin(), m_dragCache.figures.end());

            // The pass's lists, taken out for the pass (a pass within a pass
            // starts from empty ones) and handed back with their storage.
            struct Lent {
                std::vector<ShownFigure>& home;
                std::vector<ShownFigure> list;
                explicit Lent(std::vector<ShownFigure>& from) : home(from) {
                    list.swap(home);
                    list.clear();
                }
                ~Lent() { list.swap(home); }
            };
            Lent lentShown(m_passShown), lentSorted(m_passSorted);
            std::vector<ShownFigure>& shown = lentShown.list;
            std::vector<std::size_t> bucket(layerCount + 2, 0);
            int firstRank = -1;
            bool oneRank = true;
            // A chunk of the parallel cull: the figures it keeps, in order,
            // the count of each rank among them, and the run of figures ready
            // for the tiles it begins with, with their merged box and what
            // handing them on gives (HandReady: the figures for the tiles,
            // and the blocks whose children they are); when the chunks also
            // take the boxes alone, the indices of the figures whose box may
            // show; and the figures that have line heads or wires. Their
            // storage is lent to the pass as the lists above are.
            struct CullPart {
                std::vector<std::uint32_t> meeting;
                std::vector<ShownFigure> figures;
                std::vector<CFigure*> headsOrWires;
                std::vector<std::size_t> rankCounts;
                int firstRank = -1;
                bool oneRank = true;
                std::size_t readyRun = 0;
                CAABB readyBox;
                std::vector<CFigure*> readyHanded;
                std::vector<CFigure*> readyBlocks;
            };
            static std::vector<CullPart> cullStore;
            std::vector<CullPart> cullParts;
            cullParts.swap(cullStore);
            struct GiveBack {
                std::vector<CullPart>& from;
                ~GiveBack() { from.swap(cullStore); }
            } giveBack{cullParts};
            bool culledInParts = false;
            if (!emptyScreen) {
                ProfileScopeGuard cullScope(perf_names::kDisplayCull);
                const std::size_t figureCount = m_figures.size();
                constexpr std::size_t kAhead = 16;
                // The copies of the boxes, taken again after any change of
                // the list or of a box.
                const std::uint64_t edits = FigureBox::Edits();
                if (m_cullEntries.size() != figureCount || edits != m_cullEdits ||
                    m_figures.Revision() != m_cullListRevision) {
                    m_cullEntries.resize(figureCount);
                    m_cullEdits = edits;
                    m_cullListRevision = m_figures.Revision();
                    m_cullGrid.Clear();
                    for (std::size_t i = 0; i < figureCount; ++i) {
                        // Bound by fetching the scattered figures.
                        if (i + kAhead < figureCount) figure_prefetch::Box(m_figures[i + kAhead]);
                        m_cullEntries[i] = CullEntryOf(m_figures[i]);
                    }
                } else if (!m_view3D && !m_cullGrid.Built()) {
                    // Not while boxes change from pass to pass (a drag).
                    m_cullGrid.Build(m_cullEntries.data(), figureCount);
                }
                if (m_cullLayerHints.size() != figureCount) m_cullLayerHints.assign(figureCount, -1);
                // First the boxes alone, from the compact array.
                std::vector<std::uint32_t> meeting;
                meeting.swap(m_passMeeting);
                meeting.clear();
                // Where the grid does not answer, a full repaint of many
                // figures on the threads asks every box there, in the
                // chunks that read the figures.
                const bool fromGrid = cull.FromGrid(m_cullEntries.data(), m_cullGrid, meeting);
                const bool scanInChunks = !fromGrid && batch.tiles && figureCount >= kParallelPassMinimum;
                if (!fromGrid && !scanInChunks) cull.Scan(m_cullEntries.data(), figureCount, m_cullGrid, meeting);
                // Then the rest of what decides, from the figures whose box
                // may show, fetched ahead.
                std::size_t meetingCount = meeting.size();
                // At its full size at once: growing it by doubling leaves a
                // trail of freed blocks that the allocator may hand back to
                // the system after every pass and fault in again on the next.
                if (!scanInChunks) shown.reserve(meetingCount);
                // The rank a figure paints at, or -1 when it does not show;
                // the last layer name looked up is kept for the next figure.
                struct LayerMemo {
                    const std::string* name = nullptr;
                    int rank = -1;
                };
                auto rankOf = [&](std::size_t index, LayerMemo& memo) -> int {
                    CFigure* figure = m_figures[index];
                    // The exact test, on the box the entry was taken from.
                    const CAABB box = figure->GetBoundingBox();
                    if (!IsDrawableBox(box) || !cull.Shows(box) || figure->IsHidden()) return -1;
                    const LayerRecord& own = figure->GetLayerRef();
                    if (!memo.name || *memo.name != own.name) {
                        // The slot the figure's layer had last time, checked
                        // by name, spares hashing it; with two layers of one
                        // name the first counts, which only the map knows.
                        std::int32_t& hint = m_cullLayerHints[index];
                        int slot = -1;
                        if (uniqueNames && hint >= 0 && static_cast<std::size_t>(hint) < layerCount &&
                            m_layers[static_cast<std::size_t>(hint)].name == own.name) {
                            slot = hint;
                        } else {
                            const auto found = layerIndex.find(own.name);
                            slot = found == layerIndex.end() ? -1 : found->second;
                            hint = slot;
                        }
                        if (slot < 0)
                            memo.rank = 0;
                        else if (m_layers[static_cast<std::size_t>(slot)].hidden)
                            memo.rank = -1;
                        else
                            memo.rank = static_cast<int>(layerCount) - slot;
                        memo.name = &own.name;
                    }
                    const int r = memo.rank == 0 && own.hidden ? -1 : memo.rank;
                    if (r < 0) return -1;
                    if (!dragged.empty() && dragged.count(figure) != 0) return -1;
                    return r;
                };
                auto keep = [&](CFigure* figure, int r, bool ready) {
                    if (firstRank < 0) firstRank = r;
                    oneRank = oneRank && r == firstRank;
                    shown.push_back(ShownFigure{figure, r, ready});
                    ++bucket[static_cast<std::size_t>(r) + 1];
                };
                if (batch.tiles && (scanInChunks || meetingCount >= kParallelPassMinimum)) {
                    // A full repaint of many figures reads them on the
                    // painting threads (the reads change nothing; each
                    // writes only its own figures' hints), in chunks kept in
                    // order. Each chunk also counts its ranks and merges the
                    // boxes of the figures ready for the tiles that it
                    // begins with, so that neither takes a pass of its own.
                    const std::size_t scanned = scanInChunks ? figureCount : meetingCount;
                    const std::size_t chunks = (scanned + kCullChunk - 1) / kCullChunk;
                    cullParts.resize(chunks);
                    RunOnPaintThreads(chunks, [&](std::size_t chunk) {
                        LayerMemo memo;
                        CullPart& part = cullParts[chunk];
                        part.figures.clear();
                        part.rankCounts.assign(bucket.size(), 0);
                        part.firstRank = -1;
                        part.oneRank = true;
                        part.readyRun = 0;
                        part.readyBox.Reset();
                        part.readyHanded.clear();
                        part.readyBlocks.clear();
                        part.meeting.clear();
                        part.headsOrWires.clear();
                        bool readySoFar = true;
                        const std::size_t end = std::min(scanned, (chunk + 1) * kCullChunk);
                        part.figures.reserve(end - chunk * kCullChunk);
                        for (std::size_t k = chunk * kCullChunk; k < end; ++k) {
                            std::size_t index = k;
                            if (scanInChunks) {
                                if (!cull.Meets(m_cullEntries[k])) continue;
                                part.meeting.push_back(static_cast<std::uint32_t>(k));
                                if (k + kAhead < end) figure_prefetch::BoxAndLayer(m_figures[k + kAhead]);
                            } else {
                                index = meeting[k];
                                if (k + kAhead < end) figure_prefetch::BoxAndLayer(m_figures[meeting[k + kAhead]]);
                            }
                            const int r = rankOf(index, memo);
                            if (r < 0) continue;
                            // What the walk asks before it hands a figure
                            // to the tiles, asked here on the threads.
                            CFigure* figure = m_figures[index];
                            const bool ready = ReadyForTiles(figure);
                            part.figures.push_back(ShownFigure{figure, r, ready});
                            if (part.firstRank < 0) part.firstRank = r;
                            part.oneRank = part.oneRank && r == part.firstRank;
                            ++part.rankCounts[static_cast<std::size_t>(r) + 1];
                            readySoFar = readySoFar && ready;
                            if (readySoFar) {
                                // The box the cull read; nothing is drawn
                                // before the walk reads it again.
                                MergeBox(part.readyBox, figure->GetBoundingBox());
                                HandReady(figure, part.readyHanded, part.readyBlocks);
                                ++part.readyRun;
                                // Read only when every figure is in the run.
                                if (HasHeadsOrWires(figure)) part.headsOrWires.push_back(figure);
                            }
                        }
                    });
                    culledInParts = true;
                    if (scanInChunks) {
                        meetingCount = 0;
                        for (const CullPart& part : cullParts)
                            meetingCount += part.meeting.size();
                        if (meetingCount < kParallelPassMinimum) {
                            // Too few show for the threads: the figures that
                            // may show go through the pass below, as when
                            // the boxes are asked first.
                            for (const CullPart& part : cullParts)
                                meeting.insert(meeting.end(), part.meeting.begin(), part.meeting.end());
                            culledInParts = false;
                        } else {
                            shown.reserve(meetingCount);
                        }
                    }
                }
                if (culledInParts) {
                    for (const CullPart& part : cullParts) {
                        if (part.figures.empty()) continue;
                        if (firstRank < 0) firstRank = part.firstRank;
                        oneRank = oneRank && part.oneRank && part.firstRank == firstRank;
                        for (std::size_t r = 0; r < bucket.size(); ++r)
                            bucket[r] += part.rankCounts[r];
                        shown.insert(shown.end(), part.figures.begin(), part.figures.end());
                    }
                } else {
                    shown.reserve(meetingCount);
                    LayerMemo memo;
                    for (std::size_t k = 0; k < meetingCount; ++k) {
                        if (k + kAhead < meetingCount) figure_prefetch::BoxAndLayer(m_figures[meeting[k + kAhead]]);
                        const int r = rankOf(meeting[k], memo);
                        if (r >= 0) keep(m_figures[meeting[k]], r, false);
                    }
                }
                meeting.swap(m_passMeeting);
            }
            if (!oneRank) {
                for (std::size_t r = 1; r < bucket.size(); ++r)
                    bucket[r] += bucket[r - 1];
                std::vector<ShownFigure>& sorted = lentSorted.list;
                sorted.resize(shown.size());
                for (const ShownFigure& item : shown)
                    sorted[bucket[static_cast<std::size_t>(item.rank)]++] = item;
                shown.swap(sorted);
            }

            // The figures that show with their build pending and that may
            // build off this thread (a read drawing's circles and arcs) are
            // built on the painting threads first, in ordered chunks, each
            // by one thread: those the walk would build one at a time, with
            // the same view, before any of them is drawn. Each is then asked
            // again whether it is ready for the tiles; the cull's runs of
            // ready figures no longer hold.
            bool builtAhead = false;
            if (culledInParts && m_deferredCount > 0) {
                const std::size_t count = shown.size();
                const std::size_t chunks = (count + kCullChunk - 1) / kCullChunk;
                std::vector<int> builtIn(chunks, 0);
                RunOnPaintThreads(chunks, [&](std::size_t chunk) {
                    const std::size_t end = std::min(count, (chunk + 1) * kCullChunk);
                    for (std::size_t k = chunk * kCullChunk; k < end; ++k) {
                        CFigure* figure = shown[k].figure;
                        if (!figure->IsBuildPending() || !figure->BuildsOffUiThread()) continue;
                        figure->Build(bufferDC);
                        if (!figure->IsBuildPending()) ++builtIn[chunk];
                        shown[k].tileReady = ReadyForTiles(figure);
                    }
                });
                int built = 0;
                for (int n : builtIn)
                    built += n;
                builtAhead = built > 0;
                m_deferredCount = std::max(0, m_deferredCount - built);
            }

            const bool mayDefer = m_deferTextLayout && !m_clippedRender;
            const double budget = state.textBudgetMs;

            const std::size_t shownCount = shown.size();
            // Figures the cull found ready for the tiles go straight to
            // them, until the first that is not: drawing that one may
            // change what the cull found for those after it.
            bool readyHolds = batch.tiles;
            std::size_t walked = 0;
            // Whether the cull's chunks list the figures with line heads or
            // wires for the pass after the figures: when the walk draws and
            // builds none itself, which could change them.
            bool headsFromCull = false;
            if (readyHolds && shownCount >= kParallelPassMinimum) {
                // The run of ready figures the walk begins with, on the
                // threads: their boxes read and merged in ordered chunks,
                // the drawable ones handed on in order.
                std::size_t readyEnd = 0;
                if (culledInParts && oneRank && !builtAhead) {
                    // In the cull's order: its chunks found the run and its
                    // box and handed its figures on.
                    std::size_t handed = 0;
                    std::size_t parts = 0;
                    for (const CullPart& part : cullParts) {
                        readyEnd += part.readyRun;
                        handed += part.readyHanded.size();
                        ++parts;
                        MergeBox(m_drawnBox, part.readyBox);
                        if (part.readyRun < part.figures.size()) break;
                    }
                    batch.tiled.reserve(batch.tiled.size() + handed);
                    for (std::size_t c = 0; c < parts; ++c) {
                        const CullPart& part = cullParts[c];
                        batch.tiled.insert(batch.tiled.end(), part.readyHanded.begin(), part.readyHanded.end());
                        batch.renderedComposites.insert(batch.renderedComposites.end(), part.readyBlocks.begin(),
                                                        part.readyBlocks.end());
                    }
                    drawn += static_cast<int>(readyEnd);
                    headsFromCull = readyEnd == shownCount;
                } else {
                    while (readyEnd < shownCount && shown[readyEnd].tileReady)
                        ++readyEnd;
                    struct ReadyChunk {
                        std::vector<CFigure*> figures;
                        std::vector<CFigure*> blocks;
                        CAABB box;
                        int drawn = 0;
                    };
                    const std::size_t chunks = (readyEnd + kCullChunk - 1) / kCullChunk;
                    std::vector<ReadyChunk> parts(chunks);
                    RunOnPaintThreads(chunks, [&](std::size_t chunk) {
                        ReadyChunk& part = parts[chunk];
                        part.box.Reset();
                        const std::size_t end = std::min(readyEnd, (chunk + 1) * kCullChunk);
                        part.figures.reserve(end - chunk * kCullChunk);
                        for (std::size_t k = chunk * kCullChunk; k < end; ++k) {
                            if (k + kRenderFar < end) figure_prefetch::Box(shown[k + kRenderFar].figure);
                            CFigure* figure = shown[k].figure;
                            const CAABB box = figure->GetBoundingBox();
                            if (!IsDrawableBox(box)) continue;
                            HandReady(figure, part.figures, part.blocks);
                            MergeBox(part.box, box);
                            ++part.drawn;
                        }
                    });
                    for (const ReadyChunk& part : parts) {
                        if (part.drawn == 0) continue;
                        batch.tiled.insert(batch.tiled.end(), part.figures.begin(), part.figures.end());
                        batch.renderedComposites.insert(batch.renderedComposites.end(), part.blocks.begin(),
                                                        part.blocks.end());
                        MergeBox(m_drawnBox, part.box);
                        drawn += part.drawn;
                    }
                }
                walked = readyEnd;
            }
            for (std::size_t k = walked; k < shownCount; ++k) {
                // Fetched again: the cull went through every figure since.
                // With tiles the walk mostly only hands figures on, and the
                // tiles fetch what drawing reads themselves.
                if (readyHolds) {
                    // Only the box is read.
                    if (k + kRenderFar < shownCount) figure_prefetch::Box(shown[k + kRenderFar].figure);
                } else if (batch.tiles) {
                    if (k + kRenderFar < shownCount) figure_prefetch::RenderFar(shown[k + kRenderFar].figure);
                    if (k + kRenderFar < shownCount) figure_prefetch::TileChecks(shown[k + kRenderFar].figure);
                } else {
                    if (k + kRenderFar < shownCount) figure_prefetch::RenderFar(shown[k + kRenderFar].figure);
                    if (k + kRenderMid < shownCount) figure_prefetch::RenderMid(shown[k + kRenderMid].figure);
                    if (k + kDrawAhead < shownCount) figure_prefetch::RenderNear(shown[k + kDrawAhead].figure);
                }
                CFigure* figure = shown[k].figure;
                // Taken again (the cull's copy would cost a wide list): a
                // figure drawn earlier in the pass may have changed it.
                CAABB box = figure->GetBoundingBox();
                if (!IsDrawableBox(box)) continue;
                readyHolds = readyHolds && shown[k].tileReady;
                if (readyHolds) {
                    HandReady(figure, batch.tiled, batch.renderedComposites);
                    MergeBox(m_drawnBox, box);
                    ++drawn;
                    continue;
                }
                if (m_deferredCount > 0 && figure->IsBuildPending()) {
                    ProfileScopeGuard geometry(perf_names::kDisplayGeometry);
                    figure->Build(bufferDC);
                    if (!figure->IsBuildPending()) m_deferredCount = std::max(0, m_deferredCount - 1);
                    box = figure->GetBoundingBox();
                    if (!IsDrawableBox(box)) continue;
                }
                if (figure->IsPlainText()) {
                    const auto entry = m_textFillQueue.find(figure);
                    bool queued = entry != m_textFillQueue.end() && entry->second == figure->GetSerial();
                    if (!queued && mayDefer && DisplayClockMs() - state.startMs > budget &&
                        !figure->IsSimpleLine()) {
                        m_pendingTextLayout.push_back(figure);
                        m_textFillQueue.emplace(figure, figure->GetSerial());
                        queued = true;
                    }
                    if (queued) {
                        MergeBox(m_drawnBox, box);
                        continue;
                    }
                }
                DrawFigure(context, figure);
                MergeBox(m_drawnBox, box);
                ++drawn;
            }
            batch.Flush();
            scene.Rasterise();
            // Over the figures: the heads of those drawn (the fast drag draws
            // the dragged ones'), the connector tool's overlay, the junctions.
            // A dot in the window has its wire in the window: the wires shown
            // hold every constraint that can draw one.
            std::vector<CFigure*> owners;
            auto headsAndWires = [&](CFigure* figure) {
                if (figure->GetStartHead() != 0 || figure->GetEndHead() != 0) DrawLineHeadsGdi(bufferDC, figure);
                if (figure->IsConnectorLine() && !figure->GetConstraints().empty()) owners.push_back(figure);
            };
            if (headsFromCull) {
                // Every figure went to the tiles as the cull found it, in
                // its order: the cull's chunks found them.
                for (const CullPart& part : cullParts)
                    for (CFigure* figure : part.headsOrWires)
                        headsAndWires(figure);
            } else if (batch.tiles && shownCount >= kParallelPassMinimum) {
                // Few figures have either: the threads find them (the
                // reads change nothing), in ordered chunks.
                const std::size_t chunks = (shownCount + kCullChunk - 1) / kCullChunk;
                std::vector<std::vector<CFigure*>> parts(chunks);
                RunOnPaintThreads(chunks, [&](std::size_t chunk) {
                    const std::size_t end = std::min(shownCount, (chunk + 1) * kCullChunk);
                    for (std::size_t k = chunk * kCullChunk; k < end; ++k) {
                        if (k + kSelectionAhead < end) figure_prefetch::Heads(shown[k + kSelectionAhead].figure);
                        if (HasHeadsOrWires(shown[k].figure)) parts[chunk].push_back(shown[k].figure);
                    }
                });
                for (const std::vector<CFigure*>& part : parts)
                    for (CFigure* figure : part)
                        headsAndWires(figure);
            } else {
                for (std::size_t k = 0; k < shownCount; ++k) {
                    if (k + kSelectionAhead < shownCount) figure_prefetch::Heads(shown[k + kSelectionAhead].figure);
                    headsAndWires(shown[k].figure);
                }
            }
            DrawConnectorPorts(bufferDC);
            DrawJunctionDots(bufferDC, &owners);
            if (m_hoverOn && m_hoverFigure) DrawHoverOutline(bufferDC, m_hoverFigure);
        }
    } catch (...) {
        if (batch.active) {
            EndD2DOnDC(batch.renderer);
            batch.active = false;
        }
        ReportDisplayError();
    }
    if (saved != 0) bufferDC->RestoreDC(saved);

    if (PerfLogPath())
        PerfLogLine("display_ms=%.2f pass=%d figures=%d d2d=%d", DisplayClockMs() - state.startMs, pass,
                    drawn, batch.renderer ? 1 : 0);
    if (IsSlowFrame()) PerfLogSums();
}
