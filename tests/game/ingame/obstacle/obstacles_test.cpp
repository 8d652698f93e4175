// The swinging bar and the hurdle meeting a real runner and its heads through physics
// contacts, under the mechanic types where they differ.

#include <gmock/gmock.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/ingame/obstacle/bridge_obstacle.h"
#include "game/ingame/obstacle/head_out_obstacle.h"
#include "game/ingame/obstacle/minus_hurdle_obstacle.h"
#include "tests/game/ingame/track_fixture.h"

namespace Zephlor::InGame::Obstacle {
namespace {

using Testing::TrackTest;

// Places bars, bridges and hurdles on a track and checks what contact does to the runner and to
// carried or thrown heads. MakeItem builds and initialises an obstacle. A test then either throws
// a head with Throw and follows it with FlyPast, or drags the obstacle onto the runner with
// WalkInto. Levels are read before the contact and compared afterwards, and tests that loop over
// types or prefabs reset the runtime first so that no round inherits objects from the last.
class ObstaclesTest : public TrackTest {
 protected:
  template <class T>
  static T* MakeItem(const std::string& prefab, Engine::Vector3 at,
                     const std::string& overrides = "[]") {
    // The overrides are a JSON list of field changes applied to the copy, and an empty list
    // changes nothing. A failed placement or a missing component gives null, which callers assert
    // on before use.
    Engine::GameObject* go = Place(Copy(prefab, overrides), at);
    T* item = go ? go->GetComponent<T>() : nullptr;
    if (item) item->Init_();
    return item;
  }
  // Charges for a frame and throws; the thrown head.
  Engine::Ref<Head::PlayerHead> Throw() {
    // The Ref is taken before the release because the runner later gets a new head, and Head()
    // would then no longer mean the thrown one.
    Engine::Ref<Head::PlayerHead> head = Head();
    player->OnTabEnter();
    Frames(1);
    player->OnTabExit();
    return head;
  }
  // Frames until `head` has passed `z` (or a second has gone).
  void FlyPast(const Engine::Ref<Head::PlayerHead>& head, float z) {
    // Also ends when the head is destroyed, so callers assert that it is alive before reading it.
    for (int i = 0; i < 60 && head && head->GetTransform()->Position().z < z; ++i)
      Frames(1);
  }
  // The state of a bar's figure ("<none>" without an animator).
  static std::string SwingState(const HeadOutObstacle& bar) {
    const auto* anim = bar.GetComponentInChildren<Engine::Animator>();
    return anim ? anim->CurrentState().name : "<none>";
  }
  // Moves `item` onto the runner and lets the contact happen.
  void WalkInto(Engine::Component& item) {
    // The obstacle moves rather than the runner, so distance and running speed play no part. Three
    // frames give physics time to report the contact.
    item.GetTransform()->SetPosition(player->GetTransform()->Position());
    Frames(3);
  }
};

TEST_F(ObstaclesTest, BarKnocksAThrownHeadOutInItsDirectionAndSwingsAwayFromIt) {
  struct Case {
    const char* prefab;
    // -1 is left, 1 is right and 0 is straight up. The random bar's 0 is not read, as its branch
    // is taken first.
    float sideSign;     // of the head's x velocity
    const char* swing;  // the bar's state afterwards
  };
  // The figure swings to the side opposite the head: a head knocked left goes with RightSwing. The
  // random bar stays in Hang although it still knocks the head away.
  const Case cases[] = {{"prefabs/bar_left_up", -1, "RightSwing"},
                        {"prefabs/bar_top_up", 0, "TopSwing"},
                        {"prefabs/bar_right_up", 1, "LeftSwing"},
                        {"prefabs/bar_random", 0, "Hang"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    Engine::Runtime::Reset();
    ASSERT_NE(MakeRunner(Mechanic::A_Speed), nullptr);
    auto* bar = MakeItem<HeadOutObstacle>(c.prefab, {0, 0, 6});
    ASSERT_NE(bar, nullptr);
    const Engine::Ref<Head::PlayerHead> head = Throw();
    FlyPast(head, 6);
    ASSERT_TRUE(head.IsAlive());
    const Engine::Vector3 v = head->Rigid()->Velocity();
    const bool random = std::string(c.prefab) == "prefabs/bar_random";
    if (random) {
      EXPECT_GT(std::abs(v.x), 5) << "to one side or the other";
    } else if (c.sideSign == 0) {
      EXPECT_NEAR(v.x, 0, 0.5f);
      EXPECT_GT(v.y, 5);
    } else {
      // Multiplying by the sign lets one check serve both sides: -8 × -1 is 8 and passes, while a
      // head sent the wrong way gives a negative number.
      EXPECT_GT(v.x * c.sideSign, 5);
    }
    // Being marked for destruction, having no collider or having a disabled one each count. The
    // null check must stay ahead of Enabled.
    EXPECT_TRUE(head->IsDestroy() || !head->Collider() || !head->Collider()->Enabled())
        << "the head is out of play";
    Frames(1);
    EXPECT_EQ(SwingState(*bar), c.swing);
    // Fails only when the runner has both stopped and become MooJeok, the pair of states that the
    // hurdle test expects after a crash.
    EXPECT_TRUE(player->GetIsMove() || !player->IsMooJeok()) << "the runner was not touched";
  }
}

TEST_F(ObstaclesTest, BarStopsTheRunnerAndIgnoresTheCarriedHead) {
  for (Mechanic type : {Mechanic::B_Base, Mechanic::D_BodyShoot}) {
    SCOPED_TRACE(Engine::EnumName(type));
    Engine::Runtime::Reset();
    ASSERT_NE(MakeRunner(type), nullptr);
    // Read before the contact, to show that the crash costs the carried head no level.
    const int level = Head()->TotalLevel();
    auto* bar = MakeItem<HeadOutObstacle>("prefabs/bar_left_up", {0, 0, 30});
    ASSERT_NE(bar, nullptr);
    WalkInto(*bar);
    EXPECT_TRUE(player->IsMooJeok()) << "the runner crashed";
    ASSERT_NE(Head(), nullptr);
    EXPECT_EQ(Head()->TotalLevel(), level);
    EXPECT_FALSE(Head()->IsDestroy()) << "the carried head stays";
    // In the body-shot type the bar never swings, not even at a crash.
    EXPECT_EQ(SwingState(*bar), type == Mechanic::D_BodyShoot ? "Hang" : "RightSwing");
  }
}

TEST_F(ObstaclesTest, ABridgeShowsTheLevelItNeedsOverTheMarkerOfThatSize) {
  ASSERT_NE(MakeRunner(Mechanic::C_Limit), nullptr);
  // Carried from one round to the next: the levels go upward, so each marker must be larger than
  // the one before. Starting at 0 lets the first pass with any positive size.
  float lastMarker = 0;
  for (int level : {60, 4000}) {
    SCOPED_TRACE(level);
    auto* bridge = MakeItem<BridgeObstacle>(
        "prefabs/bridge", {0, 0, 30},
        R"([{"path": "", "type": "BridgeObstacle", "fields": {"_levelNum": )" +
            std::to_string(level) + "}}]");
    ASSERT_NE(bridge, nullptr);
    const Engine::Transform* marker = bridge->GetTransform()->Find("Scaler");
    const Engine::Transform* label = bridge->GetTransform()->Find("Label");
    EXPECT_EQ(label->GetGameObject()->GetComponent<Engine::TextMesh>()->GetText(),
              std::to_string(level));
    // Over the marker ball, clear of it (and of the head that fills it), whatever its size.
    const float radius = marker->LossyScale().y * 0.5f;
    EXPECT_GT(radius, lastMarker);
    lastMarker = radius;
    EXPECT_GT(label->Position().y, marker->Position().y + radius + 0.3f);
    EXPECT_NEAR(label->Position().z, marker->Position().z, 1e-4f);
  }
}

TEST_F(ObstaclesTest, HurdleTakesItsCostOnceAndStopsTheRunner) {
  struct Case {
    Mechanic type;
    // A base of 0 leaves the runner's starting level as it is. The B_Base cost is larger than its
    // base on purpose, to reach the floor of 10.
    int cost, base;
  };
  for (const Case& c : {Case{Mechanic::B_Base, 30, 25}, Case{Mechanic::C_Limit, 5, 0}}) {
    SCOPED_TRACE(Engine::EnumName(c.type));
    Engine::Runtime::Reset();
    ASSERT_NE(MakeRunner(c.type), nullptr);
    if (c.base) SetHeadLevel(c.base);
    const int limit = player->LimitLevel();
    auto* hurdle = MakeItem<MinusHurdleObstacle>(
        "prefabs/hurdle", {0, 0, 30},
        R"([{"path": "", "type": "MinusHurdleObstacle", "fields": {"_levelNum": )" +
            std::to_string(c.cost) + "}}]");
    ASSERT_NE(hurdle, nullptr);
    EXPECT_EQ(hurdle->GetTransform()->Find("Label")->GetGameObject()->GetComponent<Engine::TextMesh>()
                  ->GetText(),
              "-" + std::to_string(c.cost))
        << "its cost on its face";
    WalkInto(*hurdle);
    if (c.type == Mechanic::B_Base) {
      EXPECT_EQ(player->BasicLevel(), 10) << "25 - 30, held at 10";
    } else {
      EXPECT_EQ(player->LimitLevel(), limit - c.cost);
    }
    EXPECT_TRUE(hurdle->IsUsed());
    EXPECT_TRUE(player->IsMooJeok());
    EXPECT_FALSE(player->GetIsMove());
    EXPECT_TRUE(hurdle->GetTransform()
                    ->Find("HitFX")
                    ->GetGameObject()
                    ->GetComponent<Engine::ParticleSystem>()
                    ->IsPlaying());
    // Leaving and coming back costs nothing more.
    const int base = player->BasicLevel(), lim = player->LimitLevel();
    // Three frames at a distance end the first contact, so the next WalkInto makes a new one
    // instead of continuing the old.
    hurdle->GetTransform()->SetPosition({0, 0, 60});
    Frames(3);
    WalkInto(*hurdle);
    EXPECT_EQ(player->BasicLevel(), base);
    EXPECT_EQ(player->LimitLevel(), lim);
  }
}

TEST_F(ObstaclesTest, SpeedTypeHurdleCostsChargeSpeedForTheBodyAndForTheCarriedHead) {
  ASSERT_NE(MakeRunner(Mechanic::A_Speed), nullptr);
  player->ChargeSpeedUp(20);  // 0.05 + 0.1
  // Read after the raise, at 0.15. The contact takes 2 × 0.02 and leaves 0.11, and the second
  // contact must leave it there.
  const float speed = player->ChargeSpeed();
  auto* hurdle = MakeItem<MinusHurdleObstacle>(
      "prefabs/hurdle", {0, 0, 30},
      R"([{"path": "", "type": "MinusHurdleObstacle", "fields": {"_levelNum": 2}}])");
  ASSERT_NE(hurdle, nullptr);
  WalkInto(*hurdle);
  // The body pays without using the hurdle up; the carried head pays and uses it up.
  EXPECT_NEAR(player->ChargeSpeed(), speed - 2 * 0.02f, 1e-5f);
  EXPECT_TRUE(player->IsMooJeok());
  EXPECT_TRUE(hurdle->IsUsed());
  hurdle->GetTransform()->SetPosition({0, 0, 60});
  Frames(3);
  WalkInto(*hurdle);
  // The same figure as after the first contact, so neither the body nor the carried head has paid
  // again.
  EXPECT_NEAR(player->ChargeSpeed(), speed - 2 * 0.02f, 1e-5f);
}

TEST_F(ObstaclesTest, ThrownHeadIsKnockedAwayAndTheHurdleStillCostsTheRunner) {
  ASSERT_NE(MakeRunner(Mechanic::B_Base), nullptr);
  SetHeadLevel(40);
  auto* hurdle = MakeItem<MinusHurdleObstacle>(
      "prefabs/hurdle", {0, 0, 6},
      R"([{"path": "", "type": "MinusHurdleObstacle", "fields": {"_levelNum": 10}}])");
  ASSERT_NE(hurdle, nullptr);
  const Engine::Ref<Head::PlayerHead> thrown = Throw();
  FlyPast(thrown, 6);
  // FlyPast can return on the very frame the head reaches the hurdle, so two more let the knock
  // show in its velocity.
  Frames(2);
  ASSERT_TRUE(thrown.IsAlive());
  EXPECT_GT(std::abs(thrown->Rigid()->Velocity().x), 5) << "knocked sideways";
  // The thrown head must not use the hurdle up, or the runner's own contact below would cost
  // nothing.
  EXPECT_FALSE(hurdle->IsUsed());
  // Taken after the throw and before the runner's contact, so the difference below is the hurdle's
  // cost alone.
  const int base = player->BasicLevel();

  Frames(20);  // the next head has appeared
  WalkInto(*hurdle);
  // A base of 40 would go to 30; the max covers the floor of 10 that the base level keeps.
  EXPECT_EQ(player->BasicLevel(), std::max(10, base - 10));
  EXPECT_TRUE(hurdle->IsUsed());
}

}  // namespace
}  // namespace Zephlor::InGame::Obstacle
