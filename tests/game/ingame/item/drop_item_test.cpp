// Drops of a beaten enemy: how many, what each is worth, how they leave the enemy, when
// they follow the runner, and what collecting them gives.

#include "game/ingame/item/drop_item.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/game/ingame/enemy/enemy_test_fixture.h"

namespace Zephlor::InGame::Item {
namespace {

using Engine::Vector3;

constexpr Vector3 kHeadBeside{0.5f, 1.6f, Testing::EnemyTest::kEnemyZ - 2};

class DropItemTest : public Testing::EnemyTest {
 protected:
  // Beats the enemy with a head strong enough for any level here.
  void Beat() {
    enemy->OnHeadCollision(MakeHead(10000, kHeadBeside));
    ASSERT_TRUE(enemy->IsDead());
  }
  std::vector<int> Values() const {
    std::vector<int> values;
    for (const DropItem* drop : Drops())
      values.push_back(drop->ScaleUpValue());
    return values;
  }
};

struct SplitCase {
  int level;
  Engine::Json curve;
  bool mixType;
  std::vector<int> values;
};

TEST_F(DropItemTest, BeatenEnemyDropsItsLevelSplitByTheCurve) {
  const Engine::Json one = {{0, 1}};
  const Engine::Json zero = {{0, 0}};
  const SplitCase cases[] = {
      // The constructor's range of 1 to 10 drops, the curve at its top: the first drop
      // carries the remainder.
      {25, one, false, {7, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {5, one, false, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {25, zero, false, {25}},
      // Halfway up the range: 1 + 0.5 × 9 = 5.5, truncated.
      {25, {{0, 0.5}}, false, {5, 5, 5, 5, 5}},
      // A curve past 1 is held at the range's end.
      {30, {{0, 3}}, false, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      // A marked enemy drops one drop worth its whole level.
      {25, one, true, {25}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " curve " + c.curve.dump() +
                 (c.mixType ? " mix" : ""));
    Engine::Runtime::Reset();
    UseMechanic(Mechanic::C_Limit);
    Build({{"_levelNum", c.level}, {"_dropCurve", c.curve}, {"_dropMixType", c.mixType}});
    EXPECT_TRUE(Drops().empty()) << "nothing drops while the enemy stands";
    const std::size_t made = Drops(true).size();
    Beat();
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(Drops(true).size(), made) << "the drops were made with the enemy";
    for (const DropItem* drop : Drops())
      EXPECT_LT(glm::distance(drop->GetTransform()->Position(), enemy->GetTransform()->Position()),
                1e-4f);
  }
}

TEST_F(DropItemTest, NoDropsWhenTheRangeGivesNone) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 25},
         {"_dropCurve", {{0, 1}}},
         {"_minItemDropNum", 0},
         {"_maxItemDropNum", 0}});
  Beat();
  EXPECT_TRUE(Drops().empty());
}

TEST_F(DropItemTest, DropsWaitThenFlyToTheRunnerAndCollectingThemAppliesTheLevel) {
  UseMechanic(Mechanic::C_Limit);
  Build({{"_levelNum", 25}, {"_dropCurve", {{0, 1}}}});
  Beat();
  ASSERT_EQ(Drops().size(), 10u);
  EXPECT_EQ(runner->LimitLevel(), 55) << "30, and 25 for the beaten enemy";
  const Vector3 start = enemy->GetTransform()->Position();
  const Vector3 target = runner->GetTransform()->Position();

  // In C_Limit the drops are not launched, and none moves before 0.5 s.
  Frames(29);
  for (const DropItem* drop : Drops())
    EXPECT_LT(glm::distance(drop->GetTransform()->Position(), start), 1e-3f);

  // Every drop has started towards the runner by 1.5 s, and reaches it soon after.
  Frames(62);
  const std::vector<DropItem*> flying = Drops();
  for (const DropItem* drop : flying)
    EXPECT_LT(glm::distance(drop->GetTransform()->Position(), target),
              glm::distance(start, target) * 0.9f);
  Frames(60);
  EXPECT_TRUE(Drops().empty()) << "every drop was taken and went";
  EXPECT_EQ(runner->LimitLevel(), 55 + 25);
}

TEST_F(DropItemTest, DropsAreLaunchedUpwardExceptInLimitType) {
  for (const Mechanic type :
       {Mechanic::A_Speed, Mechanic::B_Base, Mechanic::D_BodyShoot, Mechanic::C_Limit}) {
    SCOPED_TRACE(Engine::EnumName(type));
    Engine::Runtime::Reset();
    UseMechanic(type);
    Build({{"_levelNum", 25}, {"_dropCurve", {{0, 1}}}});
    Beat();
    Frames(1);
    bool moving = false;
    for (const DropItem* drop : Drops()) {
      const Engine::Rigidbody* body = drop->GetComponent<Engine::Rigidbody>();
      const Vector3 v = body->Velocity() * body->Mass();  // the impulse, less a frame of drag
      EXPECT_GE(v.y, 0);
      EXPECT_LE(std::abs(v.x), DropItem::DROP_FORCE_RANGE_VEC.x);
      EXPECT_LE(v.y, DropItem::DROP_FORCE_RANGE_VEC.y);
      EXPECT_LE(std::abs(v.z), DropItem::DROP_FORCE_RANGE_VEC.z);
      moving = moving || glm::length(v) > 1e-3f;
    }
    EXPECT_EQ(moving, type != Mechanic::C_Limit);
  }
}

}  // namespace
}  // namespace Zephlor::InGame::Item
