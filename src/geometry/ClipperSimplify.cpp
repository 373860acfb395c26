// SimplifyPolygons is a union with the strictly-simple flag set. The flag does
// four things in Clipper 6.4: it keeps collinear output points, it adds output
// points where two output edges meet at a scanbeam's top, it adds points where
// a local maximum touches an output horizontal, and it splits each output
// polygon at its repeated points in a pass quadratic in the polygon's size.
// For paths that pass AreRoomilySimple none of the last three can happen (no
// two edges meet or come close enough for the sweep's rounding to make them
// meet, no point repeats), and the first is had with PreserveCollinear, which
// leaves the input alone once the collinear points Clipper would drop on
// reading are dropped beforehand, the same way.

#include "geometry/ClipperSimplify.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Coordinates the check handles exactly (Clipper's own limit is far larger):
// below 2^40, the products of its cross multiplications stay below 2^126.
constexpr cInt kCheckLimit = cInt{1} << 40;
// How close two edges may come along a grid row before the check gives up.
constexpr cInt kRoom = 2;
// Fewer points than this go through SimplifyPolygons itself: it is quick for them.
constexpr std::size_t kFewPoints = 256;

using Wide = __int128;

struct Edge {
    IntPoint a, b;      // in path order
    cInt cx0, cy0;      // the first cell of its box grown by the room
    std::uint32_t next; // the edge after it in its path (edge i runs from point i to point i + 1)
    std::uint32_t columns, rows; // the cells its grown box spans, less one
};

// A bucket of two placements or more and the end of its stretch of members.
struct Crowded {
    std::uint32_t bucket, end;
};

// A point's neighbours on the ring of points still kept.
struct Links {
    std::uint32_t next, prev;
};

// The check's working memory, kept from call to call on each thread: fresh
// pages for every call cost more than the check itself. What grew past
// kKeptBytes is given back after the call.
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
struct Scratch {
    std::vector<Links> links;
    std::vector<Edge> edges;
    std::vector<std::uint32_t> start, members;
    std::vector<Crowded> crowded;
    std::vector<cInt> ys, ysSwap;
};

template <typename T> void GiveBackIfLarge(std::vector<T>& v) {
    if (v.capacity() * sizeof(T) > kKeptBytes) std::vector<T>().swap(v);
}

class ScratchUse {
public:
    ScratchUse() : m_scratch(Threads()) {}
    ~ScratchUse() {
        GiveBackIfLarge(m_scratch.links);
        GiveBackIfLarge(m_scratch.edges);
        GiveBackIfLarge(m_scratch.start);
        GiveBackIfLarge(m_scratch.crowded);
        GiveBackIfLarge(m_scratch.members);
        GiveBackIfLarge(m_scratch.ys);
        GiveBackIfLarge(m_scratch.ysSwap);
    }
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;
    Scratch& operator*() const { return m_scratch; }

private:
    static Scratch& Threads() {
        thread_local Scratch scratch;
        return scratch;
    }
    Scratch& m_scratch;
};

// Sorts the values and drops repeats: the same as std::sort and
// std::unique, by bytes (least significant first) on the offsets from the
// smallest, which the check keeps below 2^42.
void SortUnique(std::vector<cInt>& values, std::vector<cInt>& swap) {
    if (values.empty()) return;
    const cInt low = *std::min_element(values.begin(), values.end());
    const cInt high = *std::max_element(values.begin(), values.end());
    const auto range = static_cast<std::uint64_t>(high - low);
    swap.resize(values.size());
    constexpr int kBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kBits;
    std::vector<std::uint32_t> counts(kDigits);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kBits) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (cInt v : values) ++counts[(static_cast<std::uint64_t>(v - low) >> shift) & (kDigits - 1)];
        std::uint32_t at = 0;
        for (std::uint32_t& c : counts) at += std::exchange(c, at);
        for (cInt v : values) swap[counts[(static_cast<std::uint64_t>(v - low) >> shift) & (kDigits - 1)]++] = v;
        values.swap(swap);
    }
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Exact for coordinates up to 2^62 in size (what ToClipperPoint makes of any
// input, a point that is not finite included): the differences are taken wide.
bool Collinear(const IntPoint& p1, const IntPoint& p2, const IntPoint& p3) {
    return (Wide{p1.Y} - p2.Y) * (Wide{p2.X} - p3.X) == (Wide{p1.X} - p2.X) * (Wide{p2.Y} - p3.Y);
}

// x of the (not horizontal) edge's line at row y, exactly: num / den, den > 0.
// With coordinates below 2^40, den is below 2^41 and num below 2^83.
struct RowX {
    Wide num, den;
};

RowX XAt(const Edge& e, cInt y) {
    const cInt dy = e.b.Y - e.a.Y;
    const Wide num = static_cast<Wide>(e.a.X) * dy + static_cast<Wide>(e.b.X - e.a.X) * (y - e.a.Y);
    return dy > 0 ? RowX{num, dy} : RowX{-num, -dy};
}

// (x - y) times both denominators: its sign is the sign of x - y. Below 2^125.
Wide Apart(const RowX& x, const RowX& y) {
    return x.num * y.den - y.num * x.den;
}

// Whether |x - y| <= kRoom, for apart = Apart(x, y).
bool WithinRoom(Wide apart, const RowX& x, const RowX& y) {
    return (apart < 0 ? -apart : apart) <= kRoom * x.den * y.den;
}

// The scanbeams, the points' ys, sorted on first use.
struct Beams {
    const Paths& paths;
    std::vector<cInt>& ys;
    std::vector<cInt>& swap;
    bool sorted = false;
    const std::vector<cInt>& Sorted() {
        if (!sorted) {
            sorted = true;
            ys.clear();
            for (const Path& path : paths)
                for (const IntPoint& p : path) ys.push_back(p.Y);
            SortUnique(ys, swap);
        }
        return ys;
    }
};

// Whether a scanbeam lies in [lo, hi].
bool BeamIn(Beams& all, cInt lo, cInt hi) {
    const std::vector<cInt>& beams = all.Sorted();
    const auto it = std::lower_bound(beams.begin(), beams.end(), lo);
    return it != beams.end() && *it <= hi;
}

// Neighbours meet at their shared point; elsewhere they may only come within
// the room of each other where no scanbeam lies: the rows within
// kRoom * reach / (their distance apart at the far end of the shorter one)
// of the shared point, reach the shorter one's height.
bool NeighboursTooClose(const Edge& first, const Edge& second, Beams& beams) {
    const IntPoint v = first.b; // the shared point
    const cInt up1 = first.a.Y - v.Y, up2 = second.b.Y - v.Y;
    if (up1 == 0 || up2 == 0 || (up1 > 0) != (up2 > 0)) return false; // one row in common: the shared point
    const cInt reach = std::min(std::llabs(up1), std::llabs(up2));
    const cInt yFar = v.Y + (up1 > 0 ? reach : -reach);
    const RowX x1 = XAt(first, yFar), x2 = XAt(second, yFar);
    Wide apart = Apart(x1, x2);
    if (apart == 0) return true;
    if (apart < 0) apart = -apart;
    // The whole rows of the closeness: kRoom * reach * den1 * den2 / apart, at most reach.
    const Wide rows = kRoom * static_cast<Wide>(reach) * x1.den * x2.den / apart;
    const cInt h = rows < reach ? static_cast<cInt>(rows) : reach;
    if (h < 1) return false;
    return up1 > 0 ? BeamIn(beams, v.Y + 1, v.Y + h) : BeamIn(beams, v.Y - h, v.Y - 1);
}

bool TooClose(std::uint32_t ie, const Edge& e, std::uint32_t jf, const Edge& f, Beams& beams) {
    if (e.next == jf) return NeighboursTooClose(e, f, beams);
    if (f.next == ie) return NeighboursTooClose(f, e, beams);
    const cInt lo = std::max(std::min(e.a.Y, e.b.Y), std::min(f.a.Y, f.b.Y));
    const cInt hi = std::min(std::max(e.a.Y, e.b.Y), std::max(f.a.Y, f.b.Y));
    if (lo > hi) return false;
    const bool eFlat = e.a.Y == e.b.Y, fFlat = f.a.Y == f.b.Y;
    if (eFlat || fFlat) {
        const Edge& flat = eFlat ? e : f;
        const Edge& other = eFlat ? f : e;
        const cInt left = std::min(flat.a.X, flat.b.X) - kRoom;
        const cInt right = std::max(flat.a.X, flat.b.X) + kRoom;
        if (eFlat && fFlat) return std::min(other.a.X, other.b.X) <= right && std::max(other.a.X, other.b.X) >= left;
        const RowX x = XAt(other, lo);
        return x.num >= static_cast<Wide>(left) * x.den && x.num <= static_cast<Wide>(right) * x.den;
    }
    const RowX eLo = XAt(e, lo), fLo = XAt(f, lo), eHi = XAt(e, hi), fHi = XAt(f, hi);
    const Wide dLo = Apart(eLo, fLo), dHi = Apart(eHi, fHi);
    return (dLo < 0) != (dHi < 0) || WithinRoom(dLo, eLo, fLo) || WithinRoom(dHi, eHi, fHi);
}

// Collinear on T, exact where T holds the products of the differences.
template <typename T> bool CollinearOn(const IntPoint& p1, const IntPoint& p2, const IntPoint& p3) {
    return (T{p1.Y} - p2.Y) * (T{p2.X} - p3.X) == (T{p1.X} - p2.X) * (T{p2.Y} - p3.Y);
}

// Coordinates below this in size have differences below 2^31, whose
// products 64 bits hold exactly.
constexpr cInt kNarrow = cInt{1} << 30;

// Whether none of the n points equals the next or lies on one line with its
// neighbours, the path taken as closed (n >= 3).
template <typename T> bool NoneToDropOn(const Path& pg, std::size_t n) {
    const auto drops = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
        return p == q || CollinearOn<T>(p, q, r);
    };
    for (std::size_t i = 0; i + 2 < n; ++i)
        if (drops(pg[i], pg[i + 1], pg[i + 2])) return false;
    return !drops(pg[n - 2], pg[n - 1], pg[0]) && !drops(pg[n - 1], pg[0], pg[1]);
}

bool NoneToDrop(const Path& pg, std::size_t n) {
    cInt low = 0, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        low = std::min(low, std::min(pg[i].X, pg[i].Y));
        high = std::max(high, std::max(pg[i].X, pg[i].Y));
    }
    return low > -kNarrow && high < kNarrow ? NoneToDropOn<std::int64_t>(pg, n) : NoneToDropOn<Wide>(pg, n);
}

// The points of a closed path that Clipper's AddPath keeps (collinear points
// not preserved), from the one its edge loop starts at: the same steps, on a
// ring of indices. Empty when it would keep fewer than three. Clean tells
// whether it kept every point (after the repeats at the end): AddPath's steps
// drop nothing then, and the points need no second look; with owner (whose
// points pg is), they are taken from it then instead of copied.
Path KeptPoints(const Path& pg, bool& clean, Path* owner = nullptr) {
    clean = false;
    std::size_t high = pg.size();
    if (high == 0) return {};
    --high;
    while (high > 0 && pg[high] == pg[0]) --high;
    while (high > 0 && pg[high] == pg[high - 1]) --high;
    if (high < 2) return {};
    const std::size_t n = high + 1;
    if (n >= (std::size_t{1} << 32)) return {};
    if (NoneToDrop(pg, n)) {
        clean = true;
        if (owner != nullptr) {
            owner->resize(n);
            return std::move(*owner);
        }
        return Path(pg.begin(), pg.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const ScratchUse scratch;
    std::vector<Links>& links = (*scratch).links;
    links.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        links[i] = {static_cast<std::uint32_t>(i + 1 < n ? i + 1 : 0), static_cast<std::uint32_t>(i > 0 ? i - 1 : n - 1)};
    const auto remove = [&](std::uint32_t e) {
        links[links[e].prev].next = links[e].next;
        links[links[e].next].prev = links[e].prev;
        return links[e].next;
    };
    std::uint32_t start = 0, e = 0, stop = 0;
    for (;;) {
        const std::uint32_t next = links[e].next, prev = links[e].prev;
        if (pg[e] == pg[next]) {
            if (e == next) break;
            if (e == start) start = next;
            e = remove(e);
            stop = e;
            continue;
        }
        if (prev == next) break;
        if (Collinear(pg[prev], pg[e], pg[next])) {
            if (e == start) start = next;
            e = links[remove(e)].prev;
            stop = e;
            continue;
        }
        e = next;
        if (e == stop) break;
    }
    if (links[e].prev == links[e].next) return {};
    Path kept;
    kept.reserve(n);
    std::uint32_t i = start;
    do {
        kept.push_back(pg[i]);
        i = links[i].next;
    } while (i != start);
    return kept;
}

// AreRoomilySimple; with clean, the paths are known to hold no repeated
// point and no three on one line (KeptPoints found none to drop).
bool RoomilySimple(const ClipperLib::Paths& paths, bool clean) {
    std::size_t total = 0;
    cInt minX = kCheckLimit, minY = kCheckLimit, maxX = -kCheckLimit, maxY = -kCheckLimit;
    long double reach = 0;
    for (const ClipperLib::Path& path : paths) {
        const std::size_t n = path.size();
        if (n < 3) return false;
        total += n;
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& p = path[i];
            if (p.X <= -kCheckLimit || p.X >= kCheckLimit || p.Y <= -kCheckLimit || p.Y >= kCheckLimit) return false;
            const IntPoint& q = path[i + 1 < n ? i + 1 : 0];
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
            reach += static_cast<long double>(std::max(std::llabs(p.X - q.X), std::llabs(p.Y - q.Y)));
        }
        // Within the check's range, so the products stay exact.
        if (!clean && !NoneToDrop(path, n)) return false;
    }
    if (total < kFewPoints) return false;

    // Square cells about twice an edge's reach, hashed into buckets; each edge
    // goes into every cell its box (grown by the room) touches, and each pair
    // is tested in the first cell the two share.
    const cInt cell = std::max<cInt>(8, static_cast<cInt>(2 * reach / static_cast<long double>(total)));
    constexpr cInt kGrow = 3; // the room, in whole grid units and a little over

    const ScratchUse scratch;
    std::vector<Edge>& edges = (*scratch).edges;
    edges.resize(total);
    std::size_t placements = 0;
    const std::size_t placementBudget = 24 * total + 4096;
    std::size_t at = 0;
    for (const Path& path : paths) {
        const std::size_t first = at, n = path.size();
        for (std::size_t i = 0; i < n; ++i, ++at) {
            Edge& e = edges[at];
            e.a = path[i];
            e.b = path[i + 1 < n ? i + 1 : 0];
            e.next = static_cast<std::uint32_t>(i + 1 < n ? at + 1 : first);
            e.cx0 = (std::min(e.a.X, e.b.X) - kGrow - minX) / cell;
            e.cy0 = (std::min(e.a.Y, e.b.Y) - kGrow - minY) / cell;
            const cInt columns = (std::max(e.a.X, e.b.X) + kGrow - minX) / cell - e.cx0;
            const cInt rows = (std::max(e.a.Y, e.b.Y) + kGrow - minY) / cell - e.cy0;
            placements += static_cast<std::size_t>((columns + 1) * (rows + 1));
            if (placements > placementBudget) return false;
            e.columns = static_cast<std::uint32_t>(columns);
            e.rows = static_cast<std::uint32_t>(rows);
        }
    }
    // The counts and places below are 32 bits, two values kept spare.
    if (placements >= (std::size_t{1} << 32) - 2) return false;
    Beams beams{paths, (*scratch).ys, (*scratch).ysSwap};

    // The edges in each bucket, in edge order, from one count and one
    // placing pass (backwards, so that the counts' ends become the starts).
    int bits = 1;
    while ((std::size_t{1} << bits) < 2 * placements) ++bits;
    const std::size_t buckets = std::size_t{1} << bits;
    const auto bucketOf = [bits](cInt cx, cInt cy) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ULL ^
                                         static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4FULL) >>
                                        (64 - bits));
    };
    std::vector<std::uint32_t>& start = (*scratch).start;
    start.assign(buckets, 0);
    // The buckets are written at random: ask for an edge's ones well ahead.
    constexpr std::size_t kAhead = 16;
    const auto askFor = [&](const Edge& e) {
        for (cInt cy = e.cy0; cy <= e.cy0 + e.rows; ++cy)
            for (cInt cx = e.cx0; cx <= e.cx0 + e.columns; ++cx) __builtin_prefetch(&start[bucketOf(cx, cy)]);
    };
    // Every two placements in one bucket count as a test, whether or not
    // their cells are the same: too many, and the check gives up. The count
    // of a bucket of n is n (n - 1) / 2, so the sum of the squares tells.
    // Only the buckets of two or more, listed as they fill, hold pairs.
    const std::size_t testBudget = 32 * total + 4096;
    const std::size_t squareBudget = 2 * testBudget + placements;
    std::vector<Crowded>& crowded = (*scratch).crowded;
    // Grown, never shrunk between checks: only the first crowdedCount hold
    // buckets, so no check pays for clearing the rest.
    if (crowded.size() < placements) crowded.resize(placements);
    std::size_t crowdedCount = 0, squares = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + kAhead < edges.size()) askFor(edges[i + kAhead]);
        const Edge& e = edges[i];
        for (cInt cy = e.cy0; cy <= e.cy0 + e.rows; ++cy)
            for (cInt cx = e.cx0; cx <= e.cx0 + e.columns; ++cx) {
                const std::size_t c = bucketOf(cx, cy);
                const std::uint32_t n = start[c]++;
                squares += 2 * std::size_t{n} + 1;
                if (squares > squareBudget) return false;
                crowded[crowdedCount].bucket = static_cast<std::uint32_t>(c); // kept where n is 1
                crowdedCount += n == 1 ? 1 : 0;
            }
    }
    // The crowded buckets' places in one array, each bucket's start two up
    // in its count's stead (the others keep counts of 0 or 1); placed
    // backwards, so that each end becomes its start.
    constexpr std::uint32_t kPlaced = 2;
    std::uint32_t end = 0;
    for (std::size_t k = 0; k < crowdedCount; ++k) {
        Crowded& c = crowded[k];
        end += start[c.bucket];
        c.end = end;
        start[c.bucket] = end + kPlaced;
    }
    std::vector<std::uint32_t>& members = (*scratch).members;
    members.resize(end);
    for (std::size_t i = edges.size(); i-- > 0;) {
        if (i >= kAhead) askFor(edges[i - kAhead]);
        const Edge& e = edges[i];
        for (cInt cy = e.cy0; cy <= e.cy0 + e.rows; ++cy)
            for (cInt cx = e.cx0; cx <= e.cx0 + e.columns; ++cx) {
                std::uint32_t& at = start[bucketOf(cx, cy)];
                if (at >= kPlaced) members[--at - kPlaced] = static_cast<std::uint32_t>(i);
            }
    }

    // Each pair of edges whose cells meet, in the bucket of the first cell
    // the two share. The edges of a bucket a few ahead are asked for first.
    constexpr std::size_t kBucketsAhead = 8;
    for (std::size_t k = 0; k < crowdedCount; ++k) {
        if (k + kBucketsAhead < crowdedCount) {
            const Crowded& later = crowded[k + kBucketsAhead];
            const std::uint32_t first = start[later.bucket] - kPlaced;
            for (std::uint32_t m = first; m < later.end && m < first + 4; ++m) __builtin_prefetch(&edges[members[m]]);
        }
        const std::uint32_t c = crowded[k].bucket;
        const std::uint32_t last = crowded[k].end;
        for (std::uint32_t m = start[c] - kPlaced; m < last; ++m) {
            const std::uint32_t i = members[m];
            const Edge& e = edges[i];
            for (std::uint32_t n = m + 1; n < last; ++n) {
                const std::uint32_t j = members[n];
                const Edge& f = edges[j];
                const cInt cx = std::max(e.cx0, f.cx0), cy = std::max(e.cy0, f.cy0);
                if (cx > std::min(e.cx0 + e.columns, f.cx0 + f.columns) ||
                    cy > std::min(e.cy0 + e.rows, f.cy0 + f.rows) || bucketOf(cx, cy) != c)
                    continue; // their cells do not meet, or they meet first elsewhere
                if (i != j && TooClose(i, e, j, f, beams)) return false;
            }
        }
    }
    return true;
}

} // namespace

bool AreRoomilySimple(const ClipperLib::Paths& paths) {
    return RoomilySimple(paths, false);
}

namespace {

// SimplifyClipperPolygons, or with loopAsIs a single roomily simple loop
// as it is (outward), from one check of the kept points.
void Simplify(const Paths& in, Paths& out, ClipperLib::PolyFillType rule, bool loopAsIs) {
    // The points Clipper would keep, so that keeping collinear points changes nothing.
    Paths kept;
    kept.reserve(in.size());
    bool clean = true;
    for (const Path& path : in) {
        bool all = false;
        kept.push_back(KeptPoints(path, all));
        clean = clean && all;
        if (kept.back().empty()) break;
    }
    if (in.empty() || kept.size() < in.size() || kept.back().empty() || !RoomilySimple(kept, clean)) {
        ClipperLib::SimplifyPolygons(in, out, rule);
        return;
    }
    if (loopAsIs && kept.size() == 1) {
        // Both rules fill the inside of one simple loop; Clipper's outer
        // loops have a positive area.
        if (!ClipperLib::Orientation(kept.front())) std::reverse(kept.front().begin(), kept.front().end());
        out = std::move(kept);
        return;
    }
    ClipperLib::Clipper engine;
    engine.PreserveCollinear(true);
    engine.AddPaths(kept, ClipperLib::ptSubject, true);
    engine.Execute(ClipperLib::ctUnion, out, rule, rule);
}

} // namespace

void SimplifyClipperPolygons(const ClipperLib::Paths& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule) {
    Simplify(in, out, rule, false);
}

void SimplifyClipperShape(const ClipperLib::Paths& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule) {
    Simplify(in, out, rule, true);
}

void StartClipperShape(ClipperLib::Paths&& in, ClipperLib::Paths& out, ClipperLib::PolyFillType rule,
                       ClipperShapeCheck& check) {
    check = ClipperShapeCheck{};
    if (in.size() != 1) {
        Simplify(in, out, rule, true);
        return;
    }
    bool clean = false;
    Path kept = KeptPoints(in.front(), clean, &in.front());
    if (kept.empty()) {
        ClipperLib::SimplifyPolygons(in, out, rule);
        return;
    }
    // A loop too short for the check to pass is simplified now, as Simplify
    // does; a clean loop's points were taken from the input (Clipper's
    // reading drops only their end repeats).
    if (kept.size() < kFewPoints) {
        if (clean) in.front() = std::move(kept);
        ClipperLib::SimplifyPolygons(in, out, rule);
        return;
    }
    // As Simplify makes it once the check passes. The fallback reads the
    // input, or where Clipper drops only its end repeats (which its reading
    // drops anyway), the loop read.
    check.pending = true;
    check.clean = clean;
    check.rule = rule;
    if (!clean) check.source = std::move(in);
    out.clear();
    if (ClipperLib::Orientation(kept)) {
        out.push_back(std::move(kept));
    } else {
        out.push_back(Path(kept.rbegin(), kept.rend()));
        check.unturned.push_back(std::move(kept));
    }
}

bool ClipperShapeStands(const ClipperShapeCheck& check, const ClipperLib::Paths& out) {
    return !check.pending || RoomilySimple(check.unturned.empty() ? out : check.unturned, check.clean);
}

void SettleClipperShape(ClipperShapeCheck& check, ClipperLib::Paths& out) {
    if (!check.pending) return;
    check.pending = false;
    const Paths in = !check.source.empty()     ? std::move(check.source)
                     : !check.unturned.empty() ? std::move(check.unturned)
                                               : std::move(out);
    check.source.clear();
    check.unturned.clear();
    // Simplify's answer for a loop whose check fails, without the check again.
    ClipperLib::SimplifyPolygons(in, out, check.rule);
}
