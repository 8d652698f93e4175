// The point quadtree: cells built at construction, edge rules, the one-cell nearby search.

#include "framework/util/quadtree/point_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/engine_fixture.h"

namespace Quillfen::Util::Quadtree {
namespace {

using Engine::Vector2;

// Items with the same hash (the same id) are still different items.
struct Marker {
  int id = 0;
};
using MarkerRef = std::shared_ptr<Marker>;

class PointTreeTest : public Testing::EngineTest {
 protected:
  // A depth of 2 gives the root and four cells of 50 by 50, all made here before anything is
  // added.
  PointTree<MarkerRef> tree{{0, 0}, {100, 100}, 2};
  MarkerRef a = std::make_shared<Marker>(Marker{1});
  MarkerRef b = std::make_shared<Marker>(Marker{1});
};

TEST_F(PointTreeTest, BuildsEveryCellInChildOrder) {
  ASSERT_TRUE(tree.Root());
  EXPECT_EQ(tree.Root()->CellCount(), 5u);
  const auto& children = tree.Root()->Children();
  ASSERT_EQ(children.size(), 4u);
  // Along the child order x changes first, then y: low-low, high-low, low-high, high-high.
  EXPECT_EQ(children[0]->Center(), Vector2(-25, -25));
  EXPECT_EQ(children[1]->Center(), Vector2(25, -25));
  EXPECT_EQ(children[2]->Center(), Vector2(-25, 25));
  EXPECT_EQ(children[3]->Center(), Vector2(25, 25));
  EXPECT_EQ(children[3]->Size(), Engine::Vector3(50, 50, 0));
  EXPECT_TRUE(children[0]->IsLastDepth());
  // Six levels hold 1 + 4 + … + 4^5 = (4^6 - 1) / 3 = 1365 cells.
  EXPECT_EQ(PointTree<int>({0, 0}, {1, 1}, 6).Root()->CellCount(), (4096u - 1) / 3);
}

TEST_F(PointTreeTest, PointsOnASharedEdgeGoToTheEarlierChild) {
  struct Case {
    Vector2 pos;
    int child;
  };
  // Cells include their edges, and the lowest-numbered one that holds the point takes it: (10, 0)
  // lies on the edge between 1 and 3 and goes to 1, while the outer corner (50, 50) still belongs
  // to 3.
  for (const Case c : {Case{{-10, -10}, 0}, Case{{0, 0}, 0}, Case{{0, -30}, 0}, Case{{10, 0}, 1},
                       Case{{-10, 0}, 0}, Case{{0, 10}, 2}, Case{{50, 50}, 3}}) {
    // A fresh tree for each case keeps earlier points out of the counts.
    PointTree<MarkerRef> t({0, 0}, {100, 100}, 2);
    ASSERT_TRUE(t.Add(a, c.pos));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(t.Root()->Children()[i]->EntryCount(), i == c.child ? 1u : 0u)
          << c.pos.x << ", " << c.pos.y << " child " << i;
  }
}

TEST_F(PointTreeTest, NearbyLooksOnlyInTheCellOfThePoint) {
  tree.Add(a, {-10, -10});
  MarkerRef found;
  // The entry lies in child 0 and (40, 40) in child 3, so it is not found although it is the only
  // one in the tree.
  EXPECT_FALSE(tree.TryGetNearby({40, 40}, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(tree.TryGetNearby({-40, -40}, found));
  EXPECT_EQ(found, a);
  EXPECT_FALSE(tree.TryGetNearby({80, 0}, found));  // outside the rectangle
}

TEST_F(PointTreeTest, NearbyGivesTheClosestAndTheFirstAddedOnATie) {
  tree.Add(a, {-10, -10});
  tree.Add(b, {-30, -30});  // the same hash as a: both kept
  MarkerRef found;
  // On each axis b is 2 away and a is 18 away.
  ASSERT_TRUE(tree.TryGetNearby({-28, -28}, found));
  EXPECT_EQ(found, b);
  ASSERT_TRUE(tree.TryGetNearby({-20, -20}, found));  // equally far from both
  EXPECT_EQ(found, a);
  // Removal goes by identity: b has the same hash and stays.
  tree.Remove(a);
  ASSERT_TRUE(tree.TryGetNearby({-10, -10}, found));
  EXPECT_EQ(found, b);
  EXPECT_EQ(tree.Root()->EntryCount(), 1u);
}

TEST_F(PointTreeTest, AddingAgainInTheSameCellMovesTheEntry) {
  tree.Add(a, {-10, -10});
  tree.Add(a, {-40, -40});
  EXPECT_EQ(tree.Root()->EntryCount(), 1u);
  tree.Add(a, {40, 40});  // another cell: the old entry stays where it was
  // Both entries are a, because Add replaces an entry within the target cell and does not look for
  // it in the others.
  EXPECT_EQ(tree.Root()->EntryCount(), 2u);
}

TEST_F(PointTreeTest, AddOutsideTheRectangleIsLoggedUnlessTheRootIsTheOnlyCell) {
  EXPECT_FALSE(tree.Add(a, {60, 0}));
  EXPECT_TRUE(Logged(Engine::LogType::Error,
                     "[Quillfen.Util.Quadtree.Node.Add] 정보를 추가하지 못했습니다. pos: (60.00, 0.00)"));
  // A depth of 1 leaves the root without children, and then neither Add nor the search turns away
  // points outside the rectangle.
  PointTree<MarkerRef> single({0, 0}, {100, 100}, 1);
  EXPECT_TRUE(single.Add(a, {500, 500}));
  MarkerRef found;
  EXPECT_TRUE(single.TryGetNearby({-500, 0}, found));
  EXPECT_EQ(found, a);
}

TEST_F(PointTreeTest, RefusesBadDepthsAndUseAfterClear) {
  for (int depth : {0, -3, 12}) {
    logs.clear();
    PointTree<MarkerRef> bad({0, 0}, {1, 1}, depth);
    EXPECT_FALSE(bad.IsUsable());
    EXPECT_TRUE(Logged(Engine::LogType::Error, "depthLimit: " + std::to_string(depth)));
    // A refused depth leaves the tree unusable, so even a point inside the rectangle is turned
    // away.
    EXPECT_FALSE(bad.Add(a, {0, 0}));
  }
  tree.Add(a, {1, 1});
  tree.Clear();
  logs.clear();
  MarkerRef found;
  EXPECT_FALSE(tree.TryGetNearby({1, 1}, found));
  tree.Remove(a);
  EXPECT_FALSE(tree.Add(a, {1, 1}));
  // The search, Remove and Add each log one line on a cleared tree.
  EXPECT_EQ(logs.size(), 3u);
}

}  // namespace
}  // namespace Quillfen::Util::Quadtree
