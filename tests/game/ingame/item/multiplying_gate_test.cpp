// Gates meeting a real runner and its head through the physics contacts: the arithmetic
// of each operation under each mechanic type, a pair going as one, a thrown head in the
// base type, the label and panel a gate sets up, and patrolling.

#include "game/ingame/item/multiplying_gate.h"

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/item_base.h"
#include "tests/game/ingame/track_fixture.h"

namespace Zephlor::InGame::Item {
namespace {

using Testing::TrackTest;

class MultiplyingGateTest : public TrackTest {
 protected:
  // A gate pair whose left gate is `type` `value`, standing `z` ahead of the runner; the
  // runner's head is on the left lane when `left` (the runner stands at x 0 otherwise
  // and meets neither gate until moved).
  Engine::GameObject* MakePair(const std::string& type, int value, float z) {
    const std::string overrides = R"([{"path": "Left", "type": "MultiplyingGate", "fields": {)"
                                  R"("_gateType": ")" +
                                  type + R"(", "_scaleUpValue": )" + std::to_string(value) + "}}]";
    Engine::GameObject* pair = Place(Copy("prefabs/gate_pair", overrides), {2, 0, z});
    if (!pair) return nullptr;
    left = pair->GetTransform()->Find("Left")->GetGameObject()->GetComponent<MultiplyingGate>();
    right = pair->GetTransform()->Find("Right")->GetGameObject()->GetComponent<MultiplyingGate>();
    left->Init_();
    right->Init_();
    return pair;
  }
  // Moves the pair so that its left gate stands on the runner.
  void WalkIntoLeftGate(Engine::GameObject& pair) {
    pair.GetTransform()->SetPosition({2, 0, player->GetTransform()->Position().z});
    Frames(3);
  }

  Engine::Ref<MultiplyingGate> left, right;
};

TEST_F(MultiplyingGateTest, EachOperationChangesTheCarriedHeadOnceByMechanicType) {
  struct Case {
    Mechanic mechanic;
    const char* type;
    int value, before, after;  // head total before and after (base level in B_Base)
  };
  const Case cases[] = {
      {Mechanic::A_Speed, "Plus", 5, 20, 25},     {Mechanic::A_Speed, "Minus", 5, 20, 15},
      {Mechanic::C_Limit, "Multiply", 2, 20, 40}, {Mechanic::D_BodyShoot, "Divide", 3, 20, 6},
      {Mechanic::A_Speed, "Divide", 0, 20, 0},    {Mechanic::C_Limit, "Multiply", 1, 30, 30},
      {Mechanic::B_Base, "Plus", 5, 20, 25},      {Mechanic::B_Base, "Minus", 5, 12, 10},
      {Mechanic::B_Base, "Multiply", 2, 20, 40},  {Mechanic::B_Base, "Divide", 2, 30, 15},
      {Mechanic::B_Base, "Divide", 3, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Engine::EnumName(c.mechanic)) + " " + c.type + " " +
                 std::to_string(c.value) + " on " + std::to_string(c.before));
    Engine::Runtime::Reset();
    ASSERT_NE(MakeRunner(c.mechanic), nullptr);
    SetHeadLevel(c.before);
    ASSERT_EQ(Head()->TotalLevel(), c.before);
    Engine::GameObject* pair = MakePair(c.type, c.value, 10);
    ASSERT_NE(pair, nullptr);
    const Engine::Ref<Engine::GameObject> leftGo = left->GetGameObject();
    const Engine::Ref<Engine::GameObject> rightGo = right->GetGameObject();

    Frames(3);
    EXPECT_EQ(Head()->TotalLevel(), c.before) << "no contact yet";
    WalkIntoLeftGate(*pair);
    EXPECT_EQ(Head()->TotalLevel(), c.after);
    if (c.mechanic == Mechanic::B_Base) {
      EXPECT_EQ(player->BasicLevel(), c.after);
    }
    EXPECT_FALSE(leftGo.IsAlive()) << "the gate is taken";
    EXPECT_FALSE(rightGo.IsAlive()) << "and its mate with it";

    // Walking on through where the gates stood changes nothing more.
    player->GetTransform()->SetPosition(player->GetTransform()->Position() +
                                        Engine::Vector3(0, 0, 1));
    Frames(3);
    EXPECT_EQ(Head()->TotalLevel(), c.after);
  }
}

TEST_F(MultiplyingGateTest, ThrownHeadPassesThroughInBaseTypeAndTheGateStaysForTheRunner) {
  ASSERT_NE(MakeRunner(Mechanic::B_Base), nullptr);
  SetHeadLevel(20);
  Engine::GameObject* pair = MakePair("Multiply", 2, 8);
  ASSERT_NE(pair, nullptr);
  pair->GetTransform()->SetPosition({0, 0, 8});  // the left gate stands in the head's path
  Frames(1);
  const Engine::Ref<Head::PlayerHead> thrown = Head();
  player->OnTabEnter();
  Frames(1);
  player->OnTabExit();
  ASSERT_TRUE(thrown->IsThrow());
  const int baseBefore = player->BasicLevel();
  const int thrownLevel = thrown->TotalLevel();

  // Long enough for the thrown head to fly through the gate at z 8.
  for (int i = 0; i < 60 && thrown && thrown->GetTransform()->Position().z < 12; ++i)
    Frames(1);
  ASSERT_TRUE(thrown.IsAlive());
  EXPECT_GT(thrown->GetTransform()->Position().z, 8.5f) << "the head flew through the gate";
  EXPECT_EQ(thrown->TotalLevel(), thrownLevel);
  EXPECT_EQ(player->BasicLevel(), baseBefore);
  ASSERT_TRUE(left.IsAlive()) << "the gate stays";
  ASSERT_TRUE(right.IsAlive());

  // The runner's own head is doubled when the body passes.
  Frames(20);
  ASSERT_NE(Head(), nullptr);
  const int held = Head()->TotalLevel();
  pair->GetTransform()->SetPosition({2, 0, player->GetTransform()->Position().z});
  Frames(3);
  EXPECT_EQ(player->BasicLevel(), baseBefore + held);
  EXPECT_FALSE(left.IsAlive());
  EXPECT_FALSE(right.IsAlive());
}

TEST_F(MultiplyingGateTest, OutsideBaseTypeAThrownHeadIsChangedToo) {
  ASSERT_NE(MakeRunner(Mechanic::A_Speed), nullptr);
  SetHeadLevel(20);
  Engine::GameObject* pair = MakePair("Multiply", 2, 8);
  ASSERT_NE(pair, nullptr);
  pair->GetTransform()->SetPosition({2, 0, 8});
  Frames(1);
  const Engine::Ref<Head::PlayerHead> thrown = Head();
  player->OnTabEnter();
  player->OnTabExit();
  const int thrownLevel = thrown->TotalLevel();
  for (int i = 0; i < 60 && thrown && left; ++i)
    Frames(1);
  ASSERT_TRUE(thrown.IsAlive());
  EXPECT_EQ(thrown->TotalLevel(), 2 * thrownLevel);
  EXPECT_FALSE(right.IsAlive());
}

TEST_F(MultiplyingGateTest, LabelAndPanelShowTheOperation) {
  struct Case {
    const char* type;
    int value;
    const char* label;
    const char* material;
  };
  const Case cases[] = {{"Plus", 5, "+5", "materials/gate_plus"},
                        {"Minus", 3, "-3", "materials/gate_minus"},
                        {"Multiply", 2, "x2", "materials/gate_plus"},
                        {"Divide", 2, "÷2", "materials/gate_minus"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Engine::GameObject* pair = MakePair(c.type, c.value, 10);
    ASSERT_NE(pair, nullptr);
    const auto* label =
        pair->GetTransform()->Find("Left/Label")->GetGameObject()->GetComponent<Engine::TextMesh>();
    const auto* panel = pair->GetTransform()
                            ->Find("Left/Panel")
                            ->GetGameObject()
                            ->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(label->GetText(), c.label);
    EXPECT_EQ(panel->SharedMaterial(), Engine::Material::Load(c.material));
  }
  EXPECT_EQ(MultiplyingGate::LabelOf(static_cast<GateType>(7), 2), "") << "an unknown type";
}

TEST_F(MultiplyingGateTest, PatrolGoesToTheFarEndAndBackAndAZeroOffsetStaysStill) {
  const std::string overrides =
      R"([{"path": "Left", "type": "MultiplyingGate", "fields": {"_patrolVec": [2, 0, 0], "_moveSpeed": 4}},)"
      R"( {"path": "Right", "type": "MultiplyingGate", "fields": {"_moveSpeed": 4}}])";
  Engine::GameObject* pair = Place(Copy("prefabs/gate_pair", overrides), {0, 0, 50});
  ASSERT_NE(pair, nullptr);
  Engine::Transform* l = pair->GetTransform()->Find("Left");
  Engine::Transform* r = pair->GetTransform()->Find("Right");
  l->GetGameObject()->GetComponent<MultiplyingGate>()->Init_();
  r->GetGameObject()->GetComponent<MultiplyingGate>()->Init_();
  const Engine::Vector3 start = l->LocalPosition();
  const Engine::Vector3 still = r->LocalPosition();

  float farthest = 0;
  for (int i = 0; i < 30; ++i) {  // half a second: 2 units at 4 per second
    Frames(1);
    farthest = std::max(farthest, l->LocalPosition().x - start.x);
  }
  EXPECT_NEAR(farthest, 2, 0.1f);
  Frames(30);
  EXPECT_NEAR(l->LocalPosition().x, start.x, 0.15f) << "back at the start";
  EXPECT_EQ(r->LocalPosition(), still);
}

}  // namespace
}  // namespace Zephlor::InGame::Item
