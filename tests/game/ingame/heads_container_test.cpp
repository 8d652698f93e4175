// The released heads: collected under the container, cleared once each, and whether a
// point lies off the screen.

#include "game/ingame/heads_container.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/game/ingame/player/runner_fixture.h"

namespace Zephlor::InGame {
namespace {

// Runs the released-head list against a real C_Limit runner. SetUp builds the runner, NewHead
// makes heads from the player-head prefab, and each test passes them to the fixture's container as
// plain pointers. Destruction is checked in two stages: IsDestroy right after the call, and a
// false Ref once a frame has run.
class HeadsContainerTest : public Testing::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    MakeRunner(Mechanic::C_Limit);
  }
  Head::PlayerHead* NewHead() {
    return Engine::Template::Load("prefabs/player_head")
        ->Instantiate()
        ->GetComponent<Head::PlayerHead>();
  }
};

TEST_F(HeadsContainerTest, AddedHeadKeepsItsPlaceAndLosesItsTurn) {
  Head::PlayerHead* head = NewHead();
  head->GetTransform()->SetPosition({1, 2, 3});
  head->GetTransform()->SetEulerAngles({0, 90, 0});
  container->AddHead(head);
  EXPECT_EQ(head->GetTransform()->Parent(), container->GetTransform());
  const Engine::Vector3 p = head->GetTransform()->Position();
  EXPECT_NEAR(glm::length(p - Engine::Vector3(1, 2, 3)), 0, 1e-5);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. Had the 90 degree turn survived, the value would be cos 45°, about 0.707.
  EXPECT_NEAR(std::abs(glm::dot(head->GetTransform()->Rotation(), Engine::Quaternion(1, 0, 0, 0))),
              1, 1e-6);
}

TEST_F(HeadsContainerTest, ClearDestroysEachLiveHeadOnceAndEmptiesTheList) {
  // Held as Refs because the checks below ask about heads that are already gone, which a plain
  // pointer could not answer.
  const Engine::Ref<Head::PlayerHead> a = NewHead(), b = NewHead(), gone = NewHead();
  container->AddHead(a.Get());
  container->AddHead(gone.Get());
  container->AddHead(b.Get());
  container->AddHead(a.Get());  // a ridden head dropped as missed comes in twice
  gone->DestroyHead();
  Frames(1);
  ASSERT_FALSE(gone);
  // Four adds, but one head is gone and another is listed twice, so two distinct heads are left.
  EXPECT_EQ(container->AliveCount(), 2);
  container->ClearHeads();
  EXPECT_EQ(container->Count(), 0u);
  EXPECT_TRUE(a->IsDestroy());
  EXPECT_TRUE(b->IsDestroy());
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(HeadsContainerTest, ViewOutIsTrueOnlyOffTheScreen) {
  Engine::Camera* camera = Engine::Camera::Main();
  Engine::GameObject* probe = Engine::GameObject::Create("Probe");
  Engine::Transform* t = probe->GetTransform();
  // Viewport coordinates run from 0 to 1 across the picture, and 10 is the depth before the
  // camera. The probes stay slightly inside or outside the edges, so rounding on the way to world
  // space and back cannot flip a result.
  auto at = [&](float x, float y) {
    t->SetPosition(camera->ViewportToWorldPoint({x, y, 10}));
    return container->CheckViewOut(t);
  };
  EXPECT_FALSE(at(0.5f, 0.5f));
  EXPECT_FALSE(at(0.001f, 0.5f));
  EXPECT_FALSE(at(0.999f, 0.999f));
  EXPECT_TRUE(at(-0.01f, 0.5f));
  EXPECT_TRUE(at(1.01f, 0.5f));
  EXPECT_TRUE(at(0.5f, -0.01f));
  EXPECT_TRUE(at(0.5f, 1.01f));
}

}  // namespace
}  // namespace Zephlor::InGame
