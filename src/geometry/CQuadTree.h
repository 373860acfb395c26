#pragma once
// A spatial index node serving two ways of indexing, each with its own fields:
//
// - the item tree: every leaf holds one item (a mesh triangle, a mesh edge or a
//   ray); a node given a second item splits into 4 children (triangles and
//   edges, split in x and y) or 8 (rays, split in x, y and z);
// - the bucket tree: a quadtree whose nodes keep lists of entries (a pointer,
//   a box and an int) and split into four quadrants when a leaf holds more
//   than 16 entries, down to depth 14. Its box tests use x and y only, bounds
//   inclusive.
//
// Every mesh triangle carries two nodes and every spline figure one; they hold
// nothing unless an insert is used.
//
// Item-tree children are shared between a node and its copies (reference
// counted): a copy sees the same children, and a child lives as long as some
// node still refers to it. Item trees stop splitting 32 levels below the node
// an insert starts at; an item that would split a node deeper than that is
// dropped like an item whose centre lies in no child, so equal items cannot
// split a node for ever.

#include "geometry/CAABB.h"
#include "geometry/CRay.h"
#include "platform/screen_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEdge;
class CTriangle;

struct QuadEntry {
    void* data = nullptr; // not owned
    CAABB box;
    std::int32_t value = 0;
};

class CQuadTree {
public:
    static constexpr int kSplitAbove = 16; // a bucket leaf splits above this many entries
    static constexpr int kMaxDepth = 14;   // bucket nodes at this depth never split
    static constexpr int kMaxItemDepth = 32;

    using PairVisitor = std::function<void(CQuadTree&, CQuadTree&, const std::string&)>;

    CQuadTree() = default;
    // An item-tree node over the given region.
    explicit CQuadTree(const CAABB& region) : box(region) {}
    // Takes the source's item part (box, count, ray, items, the children
    // shared) and mark; the bucket part starts empty.
    CQuadTree(const CQuadTree& other);
    // Nothing on self-assignment; else ClearChildren, then the fields a copy takes.
    CQuadTree& operator=(const CQuadTree& other);
    ~CQuadTree();

    // --- Bucket tree ---

    // Deletes the quadrants, empties the entries and sets entryCount to 0.
    void ClearChildren();
    // ClearChildren, then the region becomes the box, at depth 0.
    CQuadTree& Reset(const CAABB& region);
    // Adds an entry at this node as the root. An entry whose box the root's
    // region does not contain stays at the root.
    void Insert(void* data, const CAABB& entryBox, std::int32_t value);
    // Appends every entry whose box overlaps the given one: this node's own in
    // order, then the overlapping quadrants' 0 to 3. The pointers stay valid
    // until the next insert or clear.
    void Query(const CAABB& queryBox, std::vector<QuadEntry*>& out);

    // --- Item tree ---

    // An item with its box (the box of the triangle's three vertices, of the
    // edge's two end points).
    void InsertTriangle(CTriangle* item, const CAABB& itemBox);
    void InsertEdge(CEdge* item, const CAABB& itemBox);
    // Rays go to the first child that overlaps the box of their two points;
    // the region is never enlarged by rays, so a ray tree's root is made with
    // its region.
    void InsertRay(const CRay& item);
    // When items were inserted: drops the children and sets itemCount to 0.
    void Clear();

    // Leaves whose box overlaps the given box (three-dimensional test).
    void NodesOverlapping(const CAABB& queryBox, std::vector<CQuadTree*>& out);
    // Leaves whose box contains the point.
    void NodesAtPoint(CVector point, std::vector<CQuadTree*>& out);
    // True when a leaf whose box overlaps the given box is reached.
    bool AnyOverlap(const CAABB& queryBox) const;
    // The items of the leaves whose box contains the screen point (converted
    // to drawing coordinates).
    void TrianglesAtScreenPoint(CPoint screenPoint, std::vector<CTriangle*>& out);
    void RaysAtScreenPoint(CPoint screenPoint, std::vector<CRay*>& out);
    // The rays of the overlapping leaves whose two points' box overlaps too.
    void RaysOverlapping(const CAABB& queryBox, std::vector<CRay*>& out);
    // Calls the visitor with the pairs of leaves of this tree and the other
    // whose boxes overlap, descending into the node with the larger diagonal.
    void CrossPairs(CQuadTree& other, const PairVisitor& visitor, const std::string& text);
    // Adds four children spanning from corners 6, 5, 7, 4 of the region to its centre.
    void SplitUpperFace();
    // The screen box enclosing the screen points of the box's eight corners.
    static void ScreenBox(CAABB& out, const CAABB& source);
    // The first of the four children whose box holds the screen point of the
    // given point (a triangle's normal point) in its screen test; -1 for none.
    int ChildAtScreenPoint(const CVector& normalPoint) const;

    // Item tree.
    CAABB box; // the node's region; empty at construction
    std::int32_t itemCount = 0;
    CRay ray;
    CTriangle* triangle = nullptr;
    CEdge* edge = nullptr;
    std::vector<std::shared_ptr<CQuadTree>> children; // 0, 4 or 8

    // Bucket tree.
    std::vector<QuadEntry> entries;
    std::unique_ptr<CQuadTree> quadrants[4]; // all null or all set
    CAABB bounds;                            // the region (x and y used)
    std::int32_t depth = 0;
    std::int32_t entryCount = 0;

    std::uint8_t mark = 1; // copied with the node; read by nothing here

private:
    void CopyItemPart(const CQuadTree& other);
    void InsertItem(CTriangle* tri, CEdge* edg, const CAABB& itemBox, int level);
    void KeepItem(CTriangle* tri, CEdge* edg, const CAABB& itemBox);
    void InsertRayAt(const CRay& item, int level);
    void AddChildFromCorner(const CAABB& region, int corner);
    bool HoldsItem() const { return children.empty() && itemCount > 0; }
    void TrianglesAt(const CVector& point, std::vector<CTriangle*>& out);
    void RaysAt(const CVector& point, std::vector<CRay*>& out);
    void InsertBucket(QuadEntry entry);
    void SplitBucket();

    CAABB m_itemBox; // the box of the item this leaf keeps
};
