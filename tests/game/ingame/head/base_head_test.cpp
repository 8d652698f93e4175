// The head model through the enemy's head: size and lift by level, destruction below
// zero, the label centred on the ball, and which player heads reach the enemy.

#include "game/ingame/head/base_head.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/layers.h"
#include "engine/render/camera.h"
#include "game/ingame/head/enemy_head.h"
#include "game/ingame/head/player_head_collision.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::InGame::Head {
namespace {

// An enemy that notes the heads it is handed.
struct TestEnemy : Engine::Component, IEnemyHeadOwner {
  std::vector<Engine::Ref<PlayerHead>> hits;
  void OnHeadCollision(PlayerHead* head) override { hits.emplace_back(head); }
};

class BaseHeadTest : public Testing::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    MakeRunner(Mechanic::C_Limit);
    enemy = Engine::GameObject::Create("Enemy")->AddComponent<TestEnemy>();
    Engine::GameObject* copy =
        Engine::Template::Load("prefabs/enemy_head")->Instantiate({0, 1, 20}, {1, 0, 0, 0});
    ASSERT_NE(copy, nullptr);
    head = copy->GetComponent<EnemyHead>();
    head->Init(30, nullptr, enemy.Get());
  }
  Engine::Vector3 Ball() const { return head->Collider()->GetTransform()->LocalScale(); }

  Engine::Ref<TestEnemy> enemy;
  Engine::Ref<EnemyHead> head;
};

TEST_F(BaseHeadTest, BallGrowsWithTheLevelValueUpToTheMaximum) {
  const Engine::Vector3 min = head->HeadMinScale(), max = head->HeadMaxScale();
  head->EnemySetHeadSize(0);
  EXPECT_EQ(head->TotalValue(), 0);
  EXPECT_EQ(Ball(), min);
  head->EnemySetHeadSize(5000);
  EXPECT_FLOAT_EQ(head->TotalValue(), 0.5f);
  EXPECT_FLOAT_EQ(Ball().y, (min.y + max.y) / 2);
  for (int level : {10000, 25000}) {
    head->EnemySetHeadSize(level);
    EXPECT_EQ(head->TotalValue(), 1);
    EXPECT_EQ(Ball(), max);
  }
  // The head is lifted so that the larger ball still rests on its body.
  EXPECT_FLOAT_EQ(head->GetTransform()->LocalPosition().y, max.y * 0.3f + 0.05f);
}

TEST_F(BaseHeadTest, NegativeTotalDestroysTheHeadButZeroDoesNot) {
  head->EnemySetHeadSize(0);
  EXPECT_FALSE(head->IsDestroy());
  head->EnemySetHeadSize(-1);
  EXPECT_TRUE(head->IsDestroy());
  Frames(1);
  EXPECT_FALSE(head);
}

TEST_F(BaseHeadTest, LabelSitsCentredOnTheBallAtEverySizeAndFacesTheCamera) {
  // Camera far back and high, as the follow camera is for the biggest heads.
  Engine::Camera* camera = Engine::Camera::Main();
  camera->GetTransform()->SetPosition({0, 16, 0});
  float lastDepth = 1e9f;
  for (int level : {0, 30, 1000, 5000, 10000}) {
    SCOPED_TRACE(level);
    head->EnemySetHeadSize(level);
    const Engine::Vector3 headPos = head->GetTransform()->Position();
    const Engine::Vector3 camPos = camera->GetTransform()->Position();
    const Engine::Vector3 label = head->LevelText()->GetTransform()->Position();
    // On the camera's line through the ball's centre: drawn over the centre.
    const Engine::Vector3 onScreen = camera->WorldToScreenPoint(label);
    const Engine::Vector3 centre = camera->WorldToScreenPoint(headPos);
    EXPECT_NEAR(onScreen.x, centre.x, 0.5f);
    EXPECT_NEAR(onScreen.y, centre.y, 0.5f);
    // In front of the ball, not inside it, and never up against the camera.
    EXPECT_GE(glm::length(label - headPos), head->Radius() - 1e-4f);
    EXPECT_GE(glm::length(camPos - label), BaseHead::LABEL_NEAR_CAMERA - 1e-3f);
    // Bigger heads bring their label nearer the camera, as the size of the number grows.
    EXPECT_LT(onScreen.z, lastDepth);
    lastDepth = onScreen.z;
    // It turns about the vertical axis so that its readable side faces the camera.
    const float yaw = head->LevelText()->GetTransform()->EulerAngles().y;
    const float expected = std::fmod(
        std::atan2(camPos.x - label.x, camPos.z - label.z) * 57.29578f + 540.0f, 360.0f);
    EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), expected, 0.01f);
  }
  EXPECT_FLOAT_EQ(head->Radius(), 0.5f * Ball().x);
}

TEST_F(BaseHeadTest, GrowLessTakesChargeThenBaseAndDestroysAtZeroOrBelow) {
  head->HeadGrowLessEnemyLevel(0);
  EXPECT_TRUE(head->IsDestroy()) << "a charge of exactly zero left";
  head = Engine::Template::Load("prefabs/enemy_head")->Instantiate()->GetComponent<EnemyHead>();
  head->Init(30, nullptr, enemy.Get());
  head->HeadGrowLessEnemyLevel(12);
  EXPECT_EQ(head->BasicLevel(), 18);
  EXPECT_EQ(head->ChargeLevel(), 0);
  EXPECT_EQ(head->TotalLevel(), 30) << "not recomputed here";
  EXPECT_TRUE(head->IsDestroy());
}

TEST_F(BaseHeadTest, OnlyAThrownPlayerHeadReachesTheEnemy) {
  Engine::Collider* ball = Head()->Collider();
  head->OnTriggerEnter(*ball);
  EXPECT_TRUE(enemy->hits.empty()) << "a held head is ignored";
  Head()->OnThrow();
  head->OnTriggerEnter(*ball);
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_EQ(enemy->hits[0].Get(), Head());

  // A collider on the head's layer without a head is reported.
  Engine::GameObject* stray = Engine::GameObject::Create("Stray");
  stray->SetLayer(Engine::LayerMask::NameToLayer("PlayerHead"));
  head->OnTriggerEnter(*stray->AddComponent<Engine::SphereCollider>());
  EXPECT_TRUE(Logged(Engine::LogType::Warning,
                     "[EnemyController - OnTriggerEnter] colHead 가 null 입니다."));
  // Another layer is not even looked at.
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  head->OnTriggerEnter(*other->AddComponent<Engine::SphereCollider>());
  EXPECT_EQ(enemy->hits.size(), 1u);
}

TEST_F(BaseHeadTest, GroundContactCallsTheActionsInOrder) {
  PlayerHead* thrown = Head();
  auto* collision = thrown->GetComponent<PlayerHeadCollision>();
  ASSERT_NE(collision, nullptr);
  collision->Init();
  std::vector<int> calls;
  collision->AddMapCollisionAction([&calls] { calls.push_back(1); });
  collision->AddMapCollisionAction([&calls] { calls.push_back(2); });
  thrown->OnThrow();
  Frames(90);
  ASSERT_GE(calls.size(), 2u) << "the thrown head lands on the ground";
  EXPECT_EQ(calls[0], 1);
  EXPECT_EQ(calls[1], 2);
}

}  // namespace
}  // namespace Zephlor::InGame::Head
