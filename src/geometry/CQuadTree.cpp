/*
 * Keeps two independent indexes in one node type: a bucket tree of boxed entries, and an item tree
 * whose leaves keep one triangle, edge or ray each. In the bucket tree an entry sinks to the
 * deepest existing quadrant that contains its whole box, so a query gathers from inner nodes as
 * well as leaves. In the item tree a second insert turns a leaf into an inner node, and searches
 * prune by box and report from leaves. An empty children list marks a leaf there, and itemCount
 * tells whether that leaf holds anything.
 */
#include "geometry/CQuadTree.h"

namespace {

// The bucket tree's tests on x and y, bounds inclusive.
bool Contains2D(const CAABB& outer, const CAABB& inner) {
    return outer.min.x <= inner.min.x && inner.max.x <= outer.max.x && outer.min.y <= inner.min.y &&
           inner.max.y <= outer.max.y;
}

bool Overlaps2D(const CAABB& a, const CAABB& b) {
    return !(a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y);
}

CAABB BoxOfPoints(const CVector& a, const CVector& b) {
    CAABB box;
    box.Update(a);
    box.Update(b);
    return box;
}

CAABB RayBox(const CRay& ray) {
    return BoxOfPoints(ray.start, ray.second);
}

// Corner orders of the splits.
constexpr int kFlatCorners[4] = {0, 1, 3, 2};
// The order matters: a ray overlapping several children goes to the first one listed, so the child
// at corner 2 is preferred to the one at corner 1.
constexpr int kRayCorners[8] = {2, 1, 3, 0, 6, 5, 7, 4};
constexpr int kUpperCorners[4] = {6, 5, 7, 4};

} // namespace

CQuadTree::CQuadTree(const CQuadTree& other) {
    CopyItemPart(other);
}

CQuadTree& CQuadTree::operator=(const CQuadTree& other) {
    if (this == &other) return *this;
    ClearChildren();
    CopyItemPart(other);
    return *this;
}

CQuadTree::~CQuadTree() {
    ClearChildren();
}

void CQuadTree::CopyItemPart(const CQuadTree& other) {
    box = other.box;
    itemCount = other.itemCount;
    ray = other.ray;
    triangle = other.triangle;
    edge = other.edge;
    // Copies the pointers, not the nodes: an insert that descends into these children through one
    // holder is seen by the other, while box and itemCount stay separate.
    children = other.children;
    mark = other.mark;
    m_itemBox = other.m_itemBox;
}

// ---------------------------------------------------------------- bucket tree

void CQuadTree::ClearChildren() {
    for (auto& quadrant : quadrants)
        quadrant.reset();
    entries.clear();
    entryCount = 0;
}

CQuadTree& CQuadTree::Reset(const CAABB& region) {
    ClearChildren();
    bounds = region;
    depth = 0;
    return *this;
}

void CQuadTree::Insert(void* data, const CAABB& entryBox, std::int32_t value) {
    QuadEntry entry{data, entryBox, value};
    // Counted only on the node Insert is called on; entries handed down to quadrants do not raise
    // the quadrants' own entryCount.
    ++entryCount;
    if (Contains2D(bounds, entry.box))
        InsertBucket(std::move(entry));
    else
        entries.push_back(std::move(entry));
}

// Expects a box already inside this node's bounds, except when SplitBucket hands back root entries
// from outside. An entry straddling a midline fits no quadrant and stays here.
void CQuadTree::InsertBucket(QuadEntry entry) {
    if (quadrants[0]) {
        for (auto& quadrant : quadrants) {
            if (Contains2D(quadrant->bounds, entry.box)) {
                quadrant->InsertBucket(std::move(entry));
                return;
            }
        }
        entries.push_back(std::move(entry));
        return;
    }
    entries.push_back(std::move(entry));
    // The 17th entry in a leaf triggers the split. Once quadrants exist this line is not reached,
    // so straddling entries can pile up without splitting again.
    if (static_cast<int>(entries.size()) > kSplitAbove && depth < kMaxDepth) SplitBucket();
}

// Quadrant j takes the high half in x when j has the bit of value 1 and in y
// when it has the bit of value 2: 0 low x low y, 1 high x, 2 high y, 3 both.
void CQuadTree::SplitBucket() {
    // For x and y both 0 to 100, quadrant 1 becomes x 50 to 100, y 0 to 50. Bounds are inclusive,
    // so a box lying exactly on x = 50 fits quadrants 0 and 1 and goes to 0.
    const double mx = (bounds.min.x + bounds.max.x) / 2;
    const double my = (bounds.min.y + bounds.max.y) / 2;
    for (int j = 0; j < 4; ++j) {
        auto quadrant = std::make_unique<CQuadTree>();
        quadrant->bounds = bounds;
        if (j & 1)
            quadrant->bounds.min.x = mx;
        else
            quadrant->bounds.max.x = mx;
        if (j & 2)
            quadrant->bounds.min.y = my;
        else
            quadrant->bounds.max.y = my;
        quadrant->depth = depth + 1;
        quadrants[j] = std::move(quadrant);
    }
    std::vector<QuadEntry> old;
    // The list is emptied first because InsertBucket may push straddling entries back into it
    // during the loop. All four quadrants must be set by now, since InsertBucket tests only the
    // first.
    old.swap(entries);
    for (QuadEntry& entry : old)
        InsertBucket(std::move(entry));
}

void CQuadTree::Query(const CAABB& queryBox, std::vector<QuadEntry*>& out) {
    // Own entries are tested without checking bounds first, because the root may hold entries
    // lying outside its region.
    for (QuadEntry& entry : entries)
        if (Overlaps2D(entry.box, queryBox)) out.push_back(&entry);
    if (!quadrants[0]) return;
    for (auto& quadrant : quadrants)
        if (Overlaps2D(quadrant->bounds, queryBox)) quadrant->Query(queryBox, out);
}

// ------------------------------------------------------------------ item tree

void CQuadTree::AddChildFromCorner(const CAABB& region, int corner) {
    auto child = std::make_shared<CQuadTree>(BoxOfPoints(region.Corner(corner), region.Center()));
    children.push_back(std::move(child));
}

void CQuadTree::KeepItem(CTriangle* tri, CEdge* edg, const CAABB& itemBox) {
    triangle = tri;
    edge = edg;
    m_itemBox = itemBox;
    // A child keeps the region it was cut to, so its item may stick out of it; only a node with no
    // region yet takes the item's box.
    if (box.IsEmpty()) box = itemBox;
}

void CQuadTree::InsertTriangle(CTriangle* item, const CAABB& itemBox) {
    InsertItem(item, nullptr, itemBox, 0);
}

void CQuadTree::InsertEdge(CEdge* item, const CAABB& itemBox) {
    InsertItem(nullptr, item, itemBox, 0);
}

// Places an item by the centre of its box, in one child only. Two items with the same centre keep
// falling into the same child, splitting it each time, until level 32, where the first stays and
// the second is dropped.
void CQuadTree::InsertItem(CTriangle* tri, CEdge* edg, const CAABB& itemBox, int level) {
    auto toFirstChildHolding = [this, level](CTriangle* t, CEdge* e, const CAABB& b) {
        const CVector centre = b.Center();
        for (auto& child : children) {
            if (child->box.Contains(centre)) {
                child->InsertItem(t, e, b, level + 1);
                return;
            }
        }
    };
    if (itemCount == 0) {
        KeepItem(tri, edg, itemBox);
    } else if (itemCount == 1 && level < kMaxItemDepth) {
        // The region grows to take in the new item and is cut at its centre.
        box.Merge(itemBox);
        for (int corner : kFlatCorners)
            AddChildFromCorner(box, corner);
        CTriangle* keptTriangle = triangle;
        CEdge* keptEdge = edge;
        const CAABB keptBox = m_itemBox;
        triangle = nullptr;
        edge = nullptr;
        m_itemBox = CAABB();
        toFirstChildHolding(keptTriangle, keptEdge, keptBox);
        toFirstChildHolding(tri, edg, itemBox);
    } else {
        toFirstChildHolding(tri, edg, itemBox);
    }
    // Counts inserts that came through this node, including an item no child accepted, so it can
    // exceed the number of items stored below.
    ++itemCount;
}

void CQuadTree::InsertRay(const CRay& item) {
    InsertRayAt(item, 0);
}

void CQuadTree::InsertRayAt(const CRay& item, int level) {
    auto toFirstChildOverlapping = [this, level](const CRay& r) {
        const CAABB rayBox = RayBox(r);
        for (auto& child : children) {
            if (child->box.Intersect(rayBox)) {
                child->InsertRayAt(r, level + 1);
                return;
            }
        }
    };
    if (itemCount == 0) {
        // The first ray is kept without a test against the region; overlap is checked only when a
        // split hands rays to children.
        ray = item;
    } else if (itemCount == 1 && level < kMaxItemDepth) {
        for (int corner : kRayCorners)
            AddChildFromCorner(box, corner);
        const CRay kept = ray;
        ray = CRay();
        toFirstChildOverlapping(kept);
        toFirstChildOverlapping(item);
    } else {
        toFirstChildOverlapping(item);
    }
    ++itemCount;
}

void CQuadTree::Clear() {
    // A node with no inserts keeps its children, such as those from SplitUpperFace. Otherwise the
    // region and the last kept item remain in their fields, but a zero itemCount stops them being
    // reported as held.
    if (itemCount <= 0) return;
    children.clear();
    itemCount = 0;
}

void CQuadTree::NodesOverlapping(const CAABB& queryBox, std::vector<CQuadTree*>& out) {
    if (!box.Intersect(queryBox)) return;
    // Leaves are reported whether or not they hold an item, so callers check itemCount themselves.
    if (children.empty()) {
        out.push_back(this);
        return;
    }
    for (auto& child : children)
        child->NodesOverlapping(queryBox, out);
}

void CQuadTree::NodesAtPoint(CVector point, std::vector<CQuadTree*>& out) {
    if (!box.ContainsPoint(point)) return;
    if (children.empty()) {
        out.push_back(this);
        return;
    }
    for (auto& child : children)
        child->NodesAtPoint(point, out);
}

bool CQuadTree::AnyOverlap(const CAABB& queryBox) const {
    if (!box.Intersect(queryBox)) return false;
    if (children.empty()) return true;
    for (const auto& child : children)
        if (child->AnyOverlap(queryBox)) return true;
    return false;
}

void CQuadTree::TrianglesAtScreenPoint(CPoint screenPoint, std::vector<CTriangle*>& out) {
    TrianglesAt(CVector::FromScreenPoint(screenPoint), out);
}

void CQuadTree::TrianglesAt(const CVector& point, std::vector<CTriangle*>& out) {
    if (!box.Contains(point)) return;
    if (HoldsItem()) {
        // An edge leaf has a null triangle and is skipped. The point is tested against the leaf's
        // box, not the triangle, so results are candidates.
        if (triangle) out.push_back(triangle);
        return;
    }
    for (auto& child : children)
        child->TrianglesAt(point, out);
}

void CQuadTree::RaysAtScreenPoint(CPoint screenPoint, std::vector<CRay*>& out) {
    RaysAt(CVector::FromScreenPoint(screenPoint), out);
}

void CQuadTree::RaysAt(const CVector& point, std::vector<CRay*>& out) {
    if (!box.Contains(point)) return;
    if (HoldsItem()) {
        // Points into the node itself, so it is usable only while that leaf lives and keeps this
        // ray. HoldsItem does not tell item kinds apart; this belongs on ray trees.
        out.push_back(&ray);
        return;
    }
    for (auto& child : children)
        child->RaysAt(point, out);
}

void CQuadTree::RaysOverlapping(const CAABB& queryBox, std::vector<CRay*>& out) {
    if (!box.Intersect(queryBox)) return;
    if (children.empty()) {
        // The leaf's region is usually larger than its ray, hence the second test; the count check
        // keeps an empty leaf's default ray out.
        if (itemCount > 0 && RayBox(ray).Intersect(queryBox)) out.push_back(&ray);
        return;
    }
    for (auto& child : children)
        child->RaysOverlapping(queryBox, out);
}

void CQuadTree::CrossPairs(CQuadTree& other, const PairVisitor& visitor, const std::string& text) {
    if (!box.Intersect(other.box)) return;
    if (children.empty() && other.children.empty()) {
        visitor(*this, other, text);
        return;
    }
    // At least one side has children here, and the chosen side is sure to have them. With squared
    // diagonals 100 here and 64 there, this node is opened; on a tie the other is.
    const bool descendHere =
        other.children.empty() || (!children.empty() && box.DiagonalSquared() > other.box.DiagonalSquared());
    if (descendHere) {
        for (auto& child : children)
            child->CrossPairs(other, visitor, text);
    } else {
        // The two trees swap roles in this call, so the visitor can receive a pair in either
        // order.
        for (auto& child : other.children)
            child->CrossPairs(*this, visitor, text);
    }
}

void CQuadTree::SplitUpperFace() {
    const CAABB region = box;
    // Appends to whatever children exist and leaves itemCount alone; afterwards the node no longer
    // counts as a leaf.
    for (int corner : kUpperCorners)
        AddChildFromCorner(region, corner);
}

void CQuadTree::ScreenBox(CAABB& out, const CAABB& source) {
    // The output is reset before the source is read, so the two must be different objects.
    out.Reset();
    for (int corner = 0; corner < 8; ++corner)
        out.UpdateScreen(source.Corner(corner).ToScreenPoint());
}

int CQuadTree::ChildAtScreenPoint(const CVector& normalPoint) const {
    const CPoint p = normalPoint.ToScreenPoint();
    // A leaf gives -1, and in a node with eight children only the first four are tried.
    for (int i = 0; i < 4 && i < static_cast<int>(children.size()); ++i)
        if (children[i]->box.HitTestScreen(p)) return i;
    return -1;
}
