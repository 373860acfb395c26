/*
 * Exercises the two separate trees that one CQuadTree object carries. The bucket part is given its
 * region by Reset, stores entries through Insert, splits into quadrants and is emptied by
 * ClearChildren; the item part grows or receives its box, holds one triangle, edge or ray per
 * leaf, splits into children and is emptied by Clear. Tests read the public members directly to
 * see where something landed, then query the same tree. Copying treats the parts differently: item
 * children are shared, bucket contents are not taken over. The screen point queries need the
 * identity view set up first.
 */
#include "geometry/CQuadTree.h"

#include "geometry/identity_view.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Grows a default box, which starts empty, by two opposite corners. Without z values the box is
// flat at z = 0.
CAABB Box(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0) {
    CAABB box;
    box.Update(CVector(x0, y0, z0));
    box.Update(CVector(x1, y1, z1));
    return box;
}

// Compares exactly, which works because halving whole numbers such as 100 or 40 is exact in
// binary.
void ExpectBox(const CAABB& box, const CAABB& want) {
    EXPECT_EQ(box.min.x, want.min.x);
    EXPECT_EQ(box.min.y, want.min.y);
    EXPECT_EQ(box.min.z, want.min.z);
    EXPECT_EQ(box.max.x, want.max.x);
    EXPECT_EQ(box.max.y, want.max.y);
    EXPECT_EQ(box.max.z, want.max.z);
}

// Distinct stand-ins for mesh elements; the tree never dereferences them.
struct Items {
    // Each index yields a distinct address inside this array, so it must stay below 64.
    // Triangle(i) and Edge(i) share one address, which is why the tests give each item its own
    // index.
    char storage[64];
    CTriangle* Triangle(int i) { return reinterpret_cast<CTriangle*>(storage + i); }
    CEdge* Edge(int i) { return reinterpret_cast<CEdge*>(storage + i); }
};

std::vector<void*> DataOf(const std::vector<QuadEntry*>& found) {
    std::vector<void*> data;
    for (const QuadEntry* e : found)
        data.push_back(e->data);
    return data;
}

// Adding 1 keeps Tag(0) from being a null pointer.
void* Tag(int i) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(i + 1));
}

} // namespace

// ------------------------------------------------------------------ bucket tree

TEST(CQuadTreeBucketTest, TheSeventeenthEntrySplitsAndStraddlersStayAtTheRoot) {
    CQuadTree root;
    root.Reset(Box(0, 0, 100, 100));
    root.Insert(Tag(100), Box(45, 45, 55, 55), 7); // straddles both centre lines
    for (int i = 0; i < 15; ++i) {
        // Odd entries go right of x = 50 and even ones left; multiples of three go above y = 50
        // and the rest below. Since none touches a centre line, each fits wholly into one quadrant
        // once the root splits.
        double x = (i % 2) ? 60 + i : 10 + i, y = (i % 3) ? 20 : 70;
        root.Insert(Tag(i), Box(x, y, x + 1, y + 1), i);
    }
    EXPECT_FALSE(root.quadrants[0]) << "16 entries leave the root a leaf";
    EXPECT_EQ(root.entries.size(), 16u);
    root.Insert(Tag(15), Box(90, 90, 91, 91), 15);
    ASSERT_TRUE(root.quadrants[0]);
    // The split hands down whatever fits into a quadrant. The box from 45 to 55 fits into none, so
    // it stays with its value intact.
    ASSERT_EQ(root.entries.size(), 1u);
    EXPECT_EQ(root.entries[0].data, Tag(100));
    EXPECT_EQ(root.entries[0].value, 7);
    EXPECT_EQ(root.entryCount, 17);
    ExpectBox(root.quadrants[0]->bounds, Box(0, 0, 50, 50));
    ExpectBox(root.quadrants[1]->bounds, Box(50, 0, 100, 50));
    ExpectBox(root.quadrants[2]->bounds, Box(0, 50, 50, 100));
    ExpectBox(root.quadrants[3]->bounds, Box(50, 50, 100, 100));
    for (const auto& q : root.quadrants) {
        EXPECT_EQ(q->depth, 1);
        // Only the root keeps the total; nodes below it leave entryCount at 0, and their contents
        // have to be counted through entries.
        EXPECT_EQ(q->entryCount, 0);
    }
    std::size_t spread = 0;
    for (const auto& q : root.quadrants)
        spread += q->entries.size();
    EXPECT_EQ(spread, 16u);
}

TEST(CQuadTreeBucketTest, ALeafAtTheDepthLimitKeepsEveryEntry) {
    CQuadTree root;
    root.Reset(Box(0, 0, 100, 100));
    // The boxes are a millionth wide, while a cell at depth 14 still measures 100 / 16384, about
    // 0.006. They fit into one quadrant at each level, so splitting alone would never separate
    // them.
    for (int i = 0; i < 40; ++i)
        root.Insert(Tag(i), Box(1, 1, 1.000001, 1.000001), i);
    const CQuadTree* node = &root;
    int levels = 0;
    while (node->quadrants[0]) {
        EXPECT_TRUE(node->entries.empty());
        const CQuadTree* next = nullptr;
        // Takes the first quadrant holding the point, since quadrants share their borders and a
        // point there would lie in more than one.
        for (const auto& q : node->quadrants)
            if (!next && q->bounds.Contains(CVector(1, 1, 0))) next = q.get();
        ASSERT_NE(next, nullptr);
        node = next;
        ++levels;
    }
    EXPECT_EQ(levels, CQuadTree::kMaxDepth);
    EXPECT_EQ(node->depth, 14);
    // At the limit the leaf no longer splits, so it holds far more than the usual 16 entries and
    // the query still finds them.
    EXPECT_EQ(node->entries.size(), 40u);
    std::vector<QuadEntry*> found;
    root.Query(Box(0.9, 0.9, 1.1, 1.1), found);
    EXPECT_EQ(found.size(), 40u);
}

TEST(CQuadTreeBucketTest, QueriesAreInclusiveAndFindEntriesOutsideTheRegion) {
    CQuadTree root;
    root.Reset(Box(0, 0, 100, 100));
    root.Insert(Tag(0), Box(10, 10, 20, 20), 0);
    root.Insert(Tag(1), Box(150, 150, 160, 160), 1); // outside the region
    for (int i = 2; i < 20; ++i)
        root.Insert(Tag(i), Box(70, 70, 71, 71), i);
    ASSERT_TRUE(root.quadrants[0]);
    EXPECT_EQ(root.entries.size(), 1u); // the outsider stays at the root

    std::vector<QuadEntry*> found;
    // The query meets the entry only at the point (20, 10), which is enough because the comparison
    // includes the borders.
    root.Query(Box(20, 5, 30, 10), found); // touches a corner
    EXPECT_EQ(DataOf(found), std::vector<void*>{Tag(0)});
    found.clear();
    // This box lies wholly outside the region, so a query may not give up when it misses the
    // root's bounds; the root's own entries have to be tested first.
    root.Query(Box(155, 140, 200, 150), found);
    EXPECT_EQ(DataOf(found), std::vector<void*>{Tag(1)});
    found.clear();
    root.Query(Box(21, 21, 60, 60), found);
    EXPECT_TRUE(found.empty());
    found.clear();
    // The node's own entries first, then the quadrants in order.
    root.Query(Box(0, 0, 200, 200), found);
    ASSERT_EQ(found.size(), 20u);
    // Entry 1 belongs to the root itself. Entry 0 follows from the first quadrant, and the other
    // 18 come from the last.
    EXPECT_EQ(found[0]->data, Tag(1));
    EXPECT_EQ(found[1]->data, Tag(0));
}

TEST(CQuadTreeBucketTest, ClearChildrenEmptiesTheTree) {
    CQuadTree root;
    root.Reset(Box(0, 0, 100, 100));
    for (int i = 0; i < 30; ++i)
        root.Insert(Tag(i), Box(i, i, i + 1, i + 1), i);
    root.ClearChildren();
    std::vector<QuadEntry*> found;
    root.Query(Box(0, 0, 100, 100), found);
    EXPECT_TRUE(found.empty());
    // The total goes back to zero along with the entries, and the root is a leaf again, ready for
    // new insertions.
    EXPECT_EQ(root.entryCount, 0);
    EXPECT_FALSE(root.quadrants[0]);
    ExpectBox(root.bounds, Box(0, 0, 100, 100)); // the region stays

    root.Reset(Box(-10, -10, 10, 10));
    EXPECT_EQ(root.depth, 0);
    ExpectBox(root.bounds, Box(-10, -10, 10, 10));
}

// -------------------------------------------------------------------- item tree

TEST(CQuadTreeItemTest, ASecondItemSplitsTheMergedRegionInFour) {
    Items items;
    CQuadTree root;
    EXPECT_TRUE(root.box.IsEmpty());
    EXPECT_EQ(root.mark, 1);
    root.InsertTriangle(items.Triangle(0), Box(0, 0, 10, 10));
    EXPECT_EQ(root.triangle, items.Triangle(0));
    ExpectBox(root.box, Box(0, 0, 10, 10));
    // The region first grows to hold both boxes, then splits at its centre (20, 20). The item
    // already at the root moves down as well: centres (5, 5) and (35, 35) lead to children 0 and
    // 2.
    root.InsertTriangle(items.Triangle(1), Box(30, 30, 40, 40));
    EXPECT_EQ(root.itemCount, 2);
    EXPECT_EQ(root.triangle, nullptr);
    ExpectBox(root.box, Box(0, 0, 40, 40));
    ASSERT_EQ(root.children.size(), 4u);
    // Corners 0, 1, 3, 2 of the region to its centre.
    ExpectBox(root.children[0]->box, Box(0, 0, 20, 20));
    ExpectBox(root.children[1]->box, Box(20, 0, 40, 20));
    ExpectBox(root.children[2]->box, Box(20, 20, 40, 40));
    ExpectBox(root.children[3]->box, Box(0, 20, 20, 40));
    EXPECT_EQ(root.children[0]->triangle, items.Triangle(0));
    EXPECT_EQ(root.children[2]->triangle, items.Triangle(1));

    // A third item goes to the first child holding its centre; one whose
    // centre lies in no child is dropped but counted.
    root.InsertEdge(items.Edge(2), Box(25, 2, 27, 4));
    EXPECT_EQ(root.children[1]->edge, items.Edge(2));
    root.InsertTriangle(items.Triangle(3), Box(50, 50, 60, 60));
    // The count includes the dropped triangle, so it says how many items were offered, not how
    // many are stored.
    EXPECT_EQ(root.itemCount, 4);

    std::vector<CQuadTree*> nodes;
    root.NodesOverlapping(Box(15, 15, 25, 25), nodes);
    // The box covers the common corner (20, 20), so it touches the four leaves, and child 3 is
    // reported although it holds nothing.
    EXPECT_EQ(nodes.size(), 4u);
    nodes.clear();
    root.NodesAtPoint(CVector(30, 5, 0), nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->edge, items.Edge(2));
    EXPECT_TRUE(root.AnyOverlap(Box(39, 39, 45, 45)));
    EXPECT_FALSE(root.AnyOverlap(Box(41, 41, 45, 45)));
}

TEST(CQuadTreeItemTest, EqualItemsStopSplittingAtTheDepthLimit) {
    Items items;
    CQuadTree root;
    // Equal boxes have equal centres, so no split can part them, and without a limit the descent
    // would not end.
    for (int i = 0; i < 3; ++i)
        root.InsertTriangle(items.Triangle(i), Box(0, 0, 10, 10));
    EXPECT_EQ(root.itemCount, 3);
    int levels = 0;
    const CQuadTree* node = &root;
    while (!node->children.empty()) {
        // A centre on a shared border goes to the first child that contains it, so following child
        // 0 leads to the deepest leaf.
        node = node->children[0].get();
        ++levels;
    }
    EXPECT_EQ(levels, CQuadTree::kMaxItemDepth);
    EXPECT_NE(node->triangle, nullptr);
}

TEST(CQuadTreeItemTest, ClearDropsTheChildren) {
    Items items;
    CQuadTree root;
    root.InsertEdge(items.Edge(0), Box(0, 0, 1, 1));
    root.InsertEdge(items.Edge(1), Box(5, 5, 6, 6));
    root.Clear();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.itemCount, 0);
    // After Clear the root is an empty leaf again and takes the next edge itself.
    root.InsertEdge(items.Edge(2), Box(0, 0, 1, 1));
    EXPECT_EQ(root.edge, items.Edge(2));
}

TEST(CQuadTreeItemTest, RaysSplitInEightAndGoWhereTheirBoxOverlaps) {
    // Rays do not enlarge the region, so the tree needs its full box, with a real height, from the
    // start.
    CQuadTree root(Box(0, 0, 100, 100, 0, 100));
    const CRay first(CVector(10, 10, 10), CVector(20, 20, 20), true);
    const CRay second(CVector(60, 80, 10), CVector(70, 90, 20), true);
    root.InsertRay(first);
    ExpectBox(root.box, Box(0, 0, 100, 100, 0, 100)); // never enlarged by rays
    root.InsertRay(second);
    ASSERT_EQ(root.children.size(), 8u);
    // Corners 2, 1, 3, 0, 6, 5, 7, 4 of the region to its centre.
    ExpectBox(root.children[0]->box, Box(0, 50, 50, 100, 0, 50));
    ExpectBox(root.children[1]->box, Box(50, 0, 100, 50, 0, 50));
    ExpectBox(root.children[3]->box, Box(0, 0, 50, 50, 0, 50));
    ExpectBox(root.children[7]->box, Box(0, 0, 50, 50, 50, 100));
    EXPECT_EQ(root.children[3]->ray.start.x, 10);
    // The second ray spans x 60 to 70, y 80 to 90 and z 10 to 20, which lies in the upper right
    // quarter of the lower half, child 2.
    EXPECT_EQ(root.children[2]->ray.start.x, 60);
    root.InsertRay(CRay(CVector(200, 200, 0), CVector(300, 300, 0), true)); // outside: not stored
    EXPECT_EQ(root.itemCount, 3);

    std::vector<CRay*> rays;
    // The query box also reaches into child 2, but the ray there starts at y = 80. Each ray's own
    // box is tested, so only the first is reported.
    root.RaysOverlapping(Box(15, 15, 55, 55, 0, 15), rays);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0]->second.x, 20);
    rays.clear();
    root.RaysOverlapping(Box(0, 0, 100, 100, 0, 100), rays);
    EXPECT_EQ(rays.size(), 2u) << "empty leaves hold no ray";
}

TEST(CQuadTreeItemTest, ScreenPointQueries) {
    UseIdentityView(); // one millimetre is one pixel; the screen point's drawing z is the near plane
    Items items;
    CQuadTree root;
    // The tall z range makes the box contain the near plane point that a screen position turns
    // into; a flat box would be missed.
    root.InsertTriangle(items.Triangle(0), Box(0, 0, 10, 10, 0, 1000));
    root.InsertTriangle(items.Triangle(1), Box(30, 30, 40, 40, 0, 1000));
    std::vector<CTriangle*> found;
    root.TrianglesAtScreenPoint(CVector(35, 35, 0).ToScreenPoint(), found);
    EXPECT_EQ(found, std::vector<CTriangle*>{items.Triangle(1)});
    found.clear();
    root.TrianglesAtScreenPoint(CVector(-5, 35, 0).ToScreenPoint(), found);
    EXPECT_TRUE(found.empty());

    CQuadTree rays(Box(0, 0, 100, 100, 0, 1000));
    rays.InsertRay(CRay(CVector(10, 10, 0), CVector(20, 20, 0), true));
    std::vector<CRay*> hit;
    rays.RaysAtScreenPoint(CVector(70, 70, 0).ToScreenPoint(), hit);
    // Here the leaf decides, not the ray: the unsplit root covers (70, 70), so its ray is returned
    // although it only runs from 10 to 20.
    EXPECT_EQ(hit.size(), 1u);

    EXPECT_EQ(root.ChildAtScreenPoint(CVector(35, 5, 0)), 1);
    EXPECT_EQ(root.ChildAtScreenPoint(CVector(500, 500, 0)), -1);

    CAABB screen;
    CQuadTree::ScreenBox(screen, Box(0, 0, 10, 20, 0, 5));
    // Screen y may run opposite to drawing y, so the expected limits come from the smaller and
    // larger of the two converted corners.
    CPoint lo = CVector(0, 0, 0).ToScreenPoint(), hi = CVector(10, 20, 0).ToScreenPoint();
    EXPECT_EQ(screen.min.x, std::min(lo.x, hi.x));
    EXPECT_EQ(screen.max.y, std::max(lo.y, hi.y));
    EXPECT_EQ(screen.min.z, 0);
}

TEST(CQuadTreeItemTest, SplitUpperFace) {
    CQuadTree node(Box(0, 0, 8, 8, 0, 8));
    // The children cover only the upper half in z, from 4 to 8; the lower half gets none.
    node.SplitUpperFace();
    ASSERT_EQ(node.children.size(), 4u);
    ExpectBox(node.children[0]->box, Box(0, 4, 4, 8, 4, 8)); // corner 6
    ExpectBox(node.children[1]->box, Box(4, 0, 8, 4, 4, 8)); // corner 5
    ExpectBox(node.children[2]->box, Box(4, 4, 8, 8, 4, 8)); // corner 7
    ExpectBox(node.children[3]->box, Box(0, 0, 4, 4, 4, 8)); // corner 4
}

TEST(CQuadTreeItemTest, CrossPairsVisitsOverlappingLeaves) {
    Items items;
    CQuadTree a, b;
    a.InsertEdge(items.Edge(0), Box(0, 0, 10, 10));
    a.InsertEdge(items.Edge(1), Box(90, 90, 100, 100));
    // This box runs past x = 50, the centre line of a, so it overlaps child 0 with edge 0 and also
    // the empty child 1.
    b.InsertEdge(items.Edge(2), Box(5, 5, 55, 15));
    auto label = [&](const CQuadTree& n) {
        return std::string(n.edge == items.Edge(0) ? "e0" : n.edge == items.Edge(2) ? "e2" : "none");
    };
    std::vector<std::string> seen;
    // The text argument is handed on unchanged to each call of the visitor.
    a.CrossPairs(
        b,
        [&](CQuadTree& x, CQuadTree& y, const std::string& text) {
            seen.push_back(text + ":" + label(x) + "," + label(y));
        },
        "trim");
    // b (a leaf) meets the children of a that overlap it: the one with edge 0
    // and an empty one.
    EXPECT_EQ(seen, (std::vector<std::string>{"trim:e0,e2", "trim:none,e2"}));

    // The roles change when the other tree has the children.
    seen.clear();
    b.CrossPairs(
        a, [&](CQuadTree& x, CQuadTree& y, const std::string&) { seen.push_back(label(x) + "," + label(y)); },
        "");
    // The visitor still gets the node of a first and the leaf of b second, although b made the
    // call, so it must not assume that its first argument comes from the calling tree.
    EXPECT_EQ(seen, (std::vector<std::string>{"e0,e2", "none,e2"}));
}

// ------------------------------------------------------------------------ copies

TEST(CQuadTreeCopyTest, ACopySharesTheItemPartAndStartsItsBucketPartEmpty) {
    Items items;
    CQuadTree source;
    source.InsertTriangle(items.Triangle(0), Box(0, 0, 10, 10));
    source.InsertTriangle(items.Triangle(1), Box(30, 30, 40, 40));
    // Setting up the bucket part leaves the item part alone, so one object can hold both at once.
    source.Reset(Box(0, 0, 100, 100));
    source.Insert(Tag(0), Box(1, 1, 2, 2), 0);
    source.mark = 5;

    CQuadTree copy(source);
    EXPECT_EQ(copy.itemCount, 2);
    EXPECT_EQ(copy.mark, 5);
    ExpectBox(copy.box, source.box);
    ASSERT_EQ(copy.children.size(), 4u);
    // The same address shows that the child nodes themselves are shared, not duplicated.
    EXPECT_EQ(copy.children[0].get(), source.children[0].get());
    EXPECT_TRUE(copy.entries.empty());
    EXPECT_TRUE(copy.bounds.IsEmpty());
    EXPECT_EQ(copy.entryCount, 0);

    // Clearing the source leaves the copy's children alive.
    source.Clear();
    std::vector<CQuadTree*> nodes;
    copy.NodesOverlapping(Box(0, 0, 40, 40), nodes);
    EXPECT_EQ(nodes.size(), 4u);
}

TEST(CQuadTreeCopyTest, AssignmentEmptiesTheTargetsBucketPart) {
    Items items;
    CQuadTree source;
    source.InsertEdge(items.Edge(0), Box(0, 0, 1, 1));
    CQuadTree target;
    target.Reset(Box(0, 0, 100, 100));
    // Twenty entries push the target past the limit of 16, so there are quadrants for the
    // assignment to remove.
    for (int i = 0; i < 20; ++i)
        target.Insert(Tag(i), Box(i, i, i + 1, i + 1), i);
    target = source;
    EXPECT_EQ(target.edge, items.Edge(0));
    EXPECT_EQ(target.itemCount, 1);
    EXPECT_TRUE(target.entries.empty());
    EXPECT_FALSE(target.quadrants[0]);
    EXPECT_EQ(target.entryCount, 0);
    ExpectBox(target.bounds, Box(0, 0, 100, 100)); // ClearChildren keeps the region

    // Assigning a tree to itself must not clear the item part before copying it.
    CQuadTree& self = target;
    target = self;
    EXPECT_EQ(target.edge, items.Edge(0));
}
