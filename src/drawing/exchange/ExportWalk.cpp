#include "drawing/exchange/ExportWalk.h"

#include "drawing/CDraw.h"
#include "drawing/display/FigurePrefetch.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextLayoutCache.h"
#include "mesh/CVertex.h"
#include "platform/file_io.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>

void ExportExtent::Add(double x, double y) {
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
}

namespace {

bool Finite(const CVector& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

bool OutlinesFinite(const OutlinePolylines& outlines) {
    for (const OutlinePoints& line : outlines)
        for (const CVector& p : line)
            if (!Finite(p)) return false;
    return true;
}

ExportClass ExportClassOf(CFigure& figure) {
    // A few classes make up a drawing: the last ones met, by their type.
    struct Known {
        const std::type_info* type = nullptr;
        ExportClass kind;
    };
    constexpr unsigned kKept = 8;
    static thread_local Known known[kKept];
    static thread_local unsigned next = 0;
    const std::type_info* type = &typeid(figure);
    for (const Known& k : known)
        if (k.type == type) return k.kind;
    ExportClass kind;
    kind.image = dynamic_cast<CImage*>(&figure) != nullptr;
    kind.curve = dynamic_cast<CBezier*>(&figure) != nullptr;
    kind.circle = dynamic_cast<CCercle*>(&figure) != nullptr;
    kind.text = dynamic_cast<CTextCad*>(&figure) != nullptr;
    kind.line = dynamic_cast<CLine*>(&figure) != nullptr;
    kind.block = dynamic_cast<CLibS*>(&figure) != nullptr;
    known[next++ % kKept] = Known{type, kind};
    return kind;
}

bool ExportSkipsKind(CFigure& figure) {
    if (figure.IsHidden()) return true;
    const ExportClass kind = ExportClassOf(figure);
    if (kind.image) return true;
    if (kind.curve) {
        const auto& curve = static_cast<const CBezier&>(figure);
        if (curve.IsSurface()) return true;
        for (const CVector& p : curve.controlPoints)
            if (!Finite(p)) return true;
    }
    return false;
}

void AddFigureExtent(CFigure& figure, ExportExtent& box, ExportOutlineMemo* memo) {
    if (ExportSkipsKind(figure)) return;
    if (figure.IsComposite()) {
        const int count = figure.ChildCount();
        for (int i = 0; i < count; ++i)
            if (CFigure* child = figure.ChildAt(i)) AddFigureExtent(*child, box, memo);
        return;
    }
    const ExportClass kind = ExportClassOf(figure);
    if (kind.text) {
        // A text by the vertices of its frame.
        const CMesh& mesh = figure.GetMesh();
        const int count = mesh.GetVertexCount();
        for (int id = 0; id < count; ++id)
            if (const CVertex* vertex = mesh.GetVertex(id)) {
                const CVector p = vertex->GetPosition();
                if (Finite(p)) box.Add(p.x, p.y);
            }
        return;
    }
    if (!kind.circle || !figure.IsBuildPending()) {
        // The points ExportOutlines would list, read in place: the mesh's
        // edge chains, nothing added when one is not finite.
        struct Own {
            ExportExtent box;
            bool any = false, finite = true;
            ExportOutlineMemo* memo;
        } own;
        own.memo = kind.curve ? nullptr : memo;
        ExportOutlineMemo::Figure* record = nullptr;
        if (own.memo != nullptr) {
            record = &own.memo->figures.emplace_back();
            record->figure = &figure;
            record->firstChain = static_cast<std::uint32_t>(own.memo->chainEnds.size());
        }
        // One chain of n points, at(i) the point i.
        const auto visit = [&own](std::size_t n, const auto& at) {
            for (std::size_t i = 0; i < n; ++i) {
                const CVector4 p = at(i);
                own.finite = own.finite && std::isfinite(p.x) && std::isfinite(p.y);
                own.box.Add(p.x, p.y);
                own.any = true;
            }
            if (own.memo == nullptr) return;
            for (std::size_t i = 0; i < n; ++i) {
                const CVector4 p = at(i);
                own.memo->xy.push_back(p.x);
                own.memo->xy.push_back(p.y);
            }
            own.memo->chainEnds.push_back(static_cast<std::uint32_t>(own.memo->xy.size() / 2));
        };
        std::size_t waiting = 0;
        const CVector4* samples = figure.WaitingMeshPoints(waiting);
        if (samples != nullptr) {
            // The chain the waiting mesh would give, read without making it.
            if (waiting >= 2) visit(waiting, [samples](std::size_t i) -> CVector4 { return samples[i]; });
        } else {
            VisitMeshEdgeChains(figure.GetMesh(), [&visit](CVertex* const* chain, std::size_t n) {
                visit(n, [chain](std::size_t i) -> CVector4 { return chain[i]->m_position; });
            });
        }
        if (record != nullptr) {
            record->chains = static_cast<std::uint32_t>(own.memo->chainEnds.size()) - record->firstChain;
            record->finite = own.finite;
        }
        if (!own.finite || !own.any) return;
        box.Add(own.box.minX, own.box.minY);
        box.Add(own.box.maxX, own.box.maxY);
        return;
    }
    // A circle waiting for its build is sampled into one buffer kept from
    // circle to circle (an import makes thousands) unless a large one grew
    // it; what else fails the sampling lists its outline as ExportOutlines
    // does.
    static thread_local OutlinePolylines sampledOutline(1);
    struct Scratch {
        OutlinePoints& points;
        ~Scratch() {
            if (points.capacity() > 4096) OutlinePoints().swap(points);
        }
    } scratch{sampledOutline.front()};
    OutlinePolylines listed;
    const bool sampled = static_cast<const CCercle&>(figure).OutlineBeforeBuild(sampledOutline.front());
    if (!sampled) listed = figure.GetOutlinePolylines();
    const OutlinePolylines& outlines = sampled ? sampledOutline : listed;
    const bool finite = OutlinesFinite(outlines);
    if (memo != nullptr) {
        ExportOutlineMemo::Circle& circle = memo->circles.emplace_back();
        circle.figure = &figure;
        circle.finite = finite;
        if (finite) circle.fitted = FitCircleOutline(figure, outlines, circle.fit);
        if (!outlines.empty() && !outlines[0].empty()) {
            const OutlinePoints& first = outlines[0];
            const std::size_t n = first.size();
            circle.count = n;
            circle.first = first[0];
            circle.second = first[n > 1 ? 1 : 0];
            circle.middle = first[n / 2];
            circle.beforeLast = first[n > 1 ? n - 2 : 0];
            circle.last = first[n - 1];
        }
    }
    if (!finite) return;
    for (const OutlinePoints& line : outlines)
        for (const CVector& p : line)
            box.Add(p.x, p.y);
}

std::vector<std::string> ExportTextLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

namespace {
// The lines as the text's last layout shows them, each with the place its
// first character's baseline starts from, when that layout still stands on
// the frame and holds the content's characters: a long line the layout
// wrapped is two lines here, as on the screen. False, nothing changed,
// otherwise.
// An empty last line lies the step below the one before when there is no
// line before that to take the step from.
bool LaidLines(const CTextCad& text, const CVector& lineStep, std::vector<std::string>& lines,
               std::vector<CVector>& baselines) {
    const TextLayoutCache& L = text.Layout();
    if (!L.current || !L.valid || L.glyphs.empty()) return false;
    std::vector<std::string> laid;
    std::vector<CVector> starts;
    bool lineStart = true;
    std::int32_t line = 0;
    char previous = 0;
    for (const LaidGlyph& g : L.glyphs) {
        if (!std::isfinite(g.anchor.x) || !std::isfinite(g.anchor.y)) return false;
        // A CR LF pair ends one line: its LF stays on the CR's.
        if (previous == '\r' && g.ch == '\n') continue;
        if (lineStart || g.line != line) {
            laid.emplace_back();
            starts.push_back(g.anchor);
            line = g.line;
        }
        lineStart = g.ch == '\r' || g.ch == '\n';
        if (!lineStart) laid.back() += g.ch;
        previous = g.ch;
    }
    // A text ending in a break has an empty last line, below the one before.
    if (lineStart) {
        const CVector step = starts.size() >= 2 ? CVector::Sub(starts.back(), starts[starts.size() - 2]) : lineStep;
        laid.emplace_back();
        starts.push_back(CVector::Add(starts.back(), step));
    }
    // The layout holds the content's characters in order, or it is not the
    // content's.
    std::string content, shown;
    for (const std::string& l : lines)
        content += l;
    for (const std::string& l : laid)
        shown += l;
    if (content != shown) return false;
    lines = std::move(laid);
    baselines = std::move(starts);
    return true;
}
} // namespace

bool GetExportText(CTextCad& text, ExportTextItem& item) {
    if (!text.GetExportCorner(item.corner, item.angle)) return false;
    std::string content;
    text.GetExportContent(content, item.format);
    item.height = item.format.yHeight / 4.4;
    if (!(item.height > 0)) return false;
    item.lines = ExportTextLines(content);
    // The axes from frame vertices 0, 1 and 3 and the side the frame had at
    // its first layout (as the view maps the letters).
    const CMesh& mesh = text.GetMesh();
    const CVertex *a = mesh.GetVertex(0), *b = mesh.GetVertex(1), *d = mesh.GetVertex(3);
    if (a != nullptr && b != nullptr && d != nullptr) {
        const CVector p0 = a->GetPosition(), p1 = b->GetPosition(), p3 = d->GetPosition();
        const double ex = p1.x - p0.x, ey = p1.y - p0.y, fx = p3.x - p0.x, fy = p3.y - p0.y;
        const double lx = std::hypot(ex, ey), ly = std::hypot(fx, fy), cross = ex * fy - ey * fx;
        if (lx > 0 && ly > 0 && std::isfinite(lx) && std::isfinite(ly) && cross != 0) {
            int side = text.GetFrameSide();
            if (side == 0) side = cross < 0 ? 1 : -1; // a frame never laid out reads forwards
            item.along = CVector(ex / lx, ey / lx, 0);
            item.down = CVector(side * fx / ly, side * fy / ly, 0);
            item.mirrored = cross * side > 0;
        }
    }
    LaidLines(text, CVector::Scale(item.down, 1.2 * item.height), item.lines, item.baselines);
    // Mirrored as the view last showed it, while that layout stands on the
    // frame; any other text is written reading forwards along its frame.
    item.mirrored = item.mirrored && !item.baselines.empty() && text.Layout().drawnMirrored;
    return true;
}

ExportExtent DrawingExtent(CDraw& drawing) {
    ExportExtent box;
    const int count = drawing.GetFigureCount();
    for (int i = 0; i < count; ++i)
        if (CFigure* figure = drawing.GetFigure(i)) AddFigureExtent(*figure, box);
    if (box.IsEmpty()) {
        box.Add(0, 0);
        box.Add(100, 100);
    }
    return box;
}

namespace {
// The extent walk reads of each figure its class, flags and mesh, then the
// mesh's tables, its edges and vertices. The figures lie scattered in memory:
// these are asked for in stages, some figures ahead.
constexpr std::size_t kFar = 16, kMid = 8, kNear = 4;
void PrefetchFar(const CFigure* figure) {
    figure_prefetch::RenderFar(figure);
    __builtin_prefetch(&(figure->*figure_prefetch::Fields::kHidden));
}
void PrefetchMid(const CFigure* figure) {
    const CMesh& mesh = figure->MeshAsItStands();
    __builtin_prefetch(&mesh.EdgeMap());
    __builtin_prefetch(&mesh.VertexMap());
}
void PrefetchNear(const CFigure* figure) {
    figure_prefetch::VerticesStage(figure);
    const CMesh& mesh = figure->MeshAsItStands();
    for (int id = 0; id < 2; ++id)
        if (const CEdge* edge = mesh.GetEdge(id)) __builtin_prefetch(edge);
}
} // namespace

std::size_t ReserveOutlineMemo(const std::vector<ExportLayer>& table, ExportOutlineMemo& memo) {
    std::size_t figureCount = 0;
    for (const ExportLayer& layer : table)
        figureCount += layer.figures.size();
    memo.figures.reserve(memo.figures.size() + figureCount);
    memo.chainEnds.reserve(memo.chainEnds.size() + figureCount);
    memo.xy.reserve(memo.xy.size() + 4 * figureCount);
    return figureCount;
}

ExportExtent LayerTableExtent(const std::vector<ExportLayer>& table, ExportOutlineMemo& memo) {
    ExportExtent box;
    if (memo.figures.capacity() == 0) ReserveOutlineMemo(table, memo);
    for (const ExportLayer& layer : table) {
        const std::vector<CFigure*>& figures = layer.figures;
        const std::size_t count = figures.size();
        for (std::size_t k = 0; k < count; ++k) {
            if (k + kFar < count) PrefetchFar(figures[k + kFar]);
            if (k + kMid < count) PrefetchMid(figures[k + kMid]);
            if (k + kNear < count) PrefetchNear(figures[k + kNear]);
            AddFigureExtent(*figures[k], box, &memo);
        }
    }
    if (box.IsEmpty()) {
        box.Add(0, 0);
        box.Add(100, 100);
    }
    return box;
}

std::vector<ExportLayer> ExportLayerTable(CDraw& drawing) {
    std::vector<ExportLayer> table;
    std::unordered_map<std::string, std::size_t> index;
    for (const LayerRecord& layer : drawing.m_layers)
        if (index.emplace(layer.name, table.size()).second) table.push_back({layer.name, layer.hidden, {}});
    const int count = drawing.GetFigureCount();
    // Figures mostly follow others of their layer: the last layer found is
    // tried first.
    std::size_t last = static_cast<std::size_t>(-1);
    for (int i = 0; i < count; ++i) {
        // The figures' layer copies, asked for some figures ahead.
        if (CFigure* ahead = drawing.GetFigure(i + 8))
            __builtin_prefetch(&(ahead->GetLayerRef().name));
        CFigure* figure = drawing.GetFigure(i);
        if (figure == nullptr) continue;
        const std::string& name = figure->GetLayerRef().name;
        if (last == static_cast<std::size_t>(-1) || table[last].name != name) {
            auto found = index.find(name);
            if (found == index.end()) {
                found = index.emplace(name, table.size()).first;
                table.push_back({name, false, {}});
            }
            last = found->second;
        }
        table[last].figures.push_back(figure);
    }
    return table;
}

OutlinePolylines ExportOutlines(CFigure& figure) {
    if (ExportClassOf(figure).circle && figure.IsBuildPending())
        return static_cast<const CCercle&>(figure).OutlineForExport();
    return figure.GetOutlinePolylines();
}

bool SamePoint(const CVector& a, const CVector& b) {
    return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
}

bool CubicChainPoints(CFigure& figure, std::vector<CVector>& points) {
    const ExportClass kind = ExportClassOf(figure);
    if (!kind.curve || kind.circle) return false;
    const auto* curve = static_cast<const CBezier*>(&figure);
    const std::vector<CVector>& p = curve->controlPoints;
    const std::size_t n = p.size();
    if (n < 4 || (n - 1) % 3 != 0) return false;
    const std::vector<double>& knots = curve->uKnots;
    if (curve->uDegree >= 0 && knots.size() == n + static_cast<std::size_t>(curve->uDegree) + 1) {
        if (curve->uDegree != 3) return false;
        const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
        for (int i = 1; i < 4; ++i)
            if (!same(knots[i], knots[0])) return false;
        const std::size_t last = knots.size() - 1;
        for (std::size_t i = last - 3; i < last; ++i)
            if (!same(knots[i], knots[last])) return false;
        for (std::size_t i = 4; i + 4 <= last; ++i)
            if (!same(knots[i], knots[4 + 3 * ((i - 4) / 3)])) return false;
    }
    points = p;
    return true;
}

bool FitCircleOutline(CFigure& figure, const OutlinePolylines& outlines, CircleFit& fit) {
    if (!ExportClassOf(figure).circle || outlines.size() != 1 || outlines[0].size() < 3) return false;
    const auto* circle = static_cast<const CCercle*>(&figure);
    const OutlinePoints& pts = outlines[0];
    const std::size_t n = pts.size();
    const CVector& a = pts[0];
    const CVector& b = pts[n / 3];
    const CVector& c = pts[2 * n / 3];
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (!(std::fabs(d) >= 1e-9)) return false;
    const double sa = a.x * a.x + a.y * a.y, sb = b.x * b.x + b.y * b.y, sc = c.x * c.x + c.y * c.y;
    fit.cx = (sa * (b.y - c.y) + sb * (c.y - a.y) + sc * (a.y - b.y)) / d;
    fit.cy = (sa * (c.x - b.x) + sb * (a.x - c.x) + sc * (b.x - a.x)) / d;
    double sum = 0.0, lo = 1e300, hi = -1e300;
    for (const CVector& p : pts) {
        const double r = std::hypot(p.x - fit.cx, p.y - fit.cy);
        sum += r;
        if (r < lo) lo = r;
        if (r > hi) hi = r;
    }
    if (!(hi - lo <= 0.005 * hi + 1e-6)) return false;
    fit.r = sum / static_cast<double>(n);
    UseConstructedCircle(*circle, fit.cx, fit.cy, fit.r);
    // An open outline is an arc whatever the kind tag says: no record keeps
    // the tag, so an arc read back from a file has none and would otherwise
    // come out as its whole circle (the DXF export does the same).
    const bool closed = n >= 4 && SamePoint(pts.front(), pts.back());
    fit.openArc = !closed;
    return true;
}

namespace {
// "cannot write " and the path, then the cause of the write's failure or of
// the exception it threw.
bool WriteExchange(const std::string& path, const std::function<bool(std::string& cause)>& write, const char* what,
                   std::string& error) {
    error.clear();
    std::string cause;
    try {
        if (write(cause)) return true;
    } catch (const std::bad_alloc&) {
        cause = std::string("There is not enough memory for the ") + what + ".";
    } catch (const std::exception& e) {
        cause = e.what();
    }
    error = "cannot write " + path;
    if (!cause.empty()) error += "\n" + cause;
    return false;
}
} // namespace

bool WriteExchangeFile(const std::string& path, const std::function<std::string()>& build, const char* what,
                       std::string& error) {
    return WriteExchange(
        path,
        [&](std::string& cause) {
            const std::string text = build();
            return WriteFileAtomically(path, text.data(), text.size(), cause);
        },
        what, error);
}

bool WriteExchangePieces(const std::string& path, const std::function<bool(ByteSink&)>& write, const char* what,
                         std::string& error) {
    return WriteExchange(
        path,
        [&](std::string& cause) {
            AtomicFileWriter file;
            if (file.Open(path) && write(file) && file.Commit()) return true;
            cause = file.Error();
            return false;
        },
        what, error);
}
