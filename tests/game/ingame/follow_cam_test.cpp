// The follow camera: the exponential chase of rig, offset and tilt, its snap on long
// frames, the framing by head size, and the camera rig template.

#include "game/ingame/follow_cam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "game/common/interface_ref.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::InGame {
namespace {

using Engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// Degrees between two rotations.
float AngleBetween(Engine::Quaternion a, Engine::Quaternion b) {
  const float dot = std::fabs(glm::dot(a, b));
  return glm::degrees(2.0f * std::acos(std::fmin(1.0f, dot)));
}

class FollowCamTest : public Testing::EngineTest {
 protected:
  // A rig at the origin holding a camera at (0, 1, -1); a target at (0, 0, 10).
  void Build(float moveSpeed = 3) {
    const std::string doc = R"({"objects": [{"name": "Rig", "children": [
        {"name": "Cam", "position": [0, 1, -1], "components": [
          {"type": "FollowCam", "fields": {
            "_moveSpeed": )" +
                            std::to_string(moveSpeed) + R"(,
            "_tutorialCamOffseet": [0, 3, -4],
            "_minPosVec": [0, 6, -8], "_maxPosVec": [0, 16, -20],
            "_minRotVec": [0, 0, 0], "_maxRotVec": [20, 10, 0]}}]}]}]})";
    const auto origin = Engine::Template::FromText("rig", doc);
    ASSERT_NE(origin, nullptr);
    rig = origin->Instantiate()->GetTransform();
    cam = rig->GetChild(0);
    followCam = cam->GetComponent<FollowCam>();
    target = Engine::GameObject::Create("Target")->GetTransform();
    target->SetPosition({0, 0, 10});
  }

  Engine::Transform* rig = nullptr;
  Engine::Transform* cam = nullptr;
  Engine::Transform* target = nullptr;
  FollowCam* followCam = nullptr;
};

TEST_F(FollowCamTest, EachFrameCoversTheSameShareOfTheRemainingWay) {
  Build();
  followCam->Init(target);
  EXPECT_EQ(followCam->PlayerFollower(), rig);
  EXPECT_EQ(followCam->TargetTrans(), target);
  // 3 per second at 60 frames: 5 % of what is left, every frame.
  for (int frames : {1, 2, 10, 60}) {
    SCOPED_TRACE(frames);
    Build();
    followCam->Init(target);
    Frames(frames, kFrame);
    const float left = std::pow(0.95f, static_cast<float>(frames));
    ExpectNear(rig->Position(), {0, 0, 10 - 10 * left}, 1e-3f);
    // Tutorial framing: the camera eases from (0, 1, -1) to (0, 3, -4), the rig stays level.
    ExpectNear(cam->LocalPosition(), {0, 3 - 2 * left, -4 + 3 * left}, 1e-3f);
    EXPECT_LT(AngleBetween(rig->Rotation(), Engine::Quaternion(1, 0, 0, 0)), 0.01f);
  }
}

TEST_F(FollowCamTest, PlayFramingTiltsTheRigTowardsTheHeadSizeFraming) {
  Build();
  followCam->Init(target);
  followCam->SetOffsetByValue(0.5f);  // (0, 11, -14), tilt (10, 5, 0)
  followCam->OnStart();
  const Engine::Quaternion goal = Engine::EulerToQuaternion({10, 5, 0});
  const float total = AngleBetween(Engine::Quaternion(1, 0, 0, 0), goal);
  Frames(1, kFrame);
  // One frame turns about 5 % of the way.
  EXPECT_NEAR(AngleBetween(Engine::Quaternion(1, 0, 0, 0), rig->Rotation()), total * 0.05f,
              total * 0.005f);
  ExpectNear(cam->LocalPosition(),
             Vector3(0, 1, -1) + (Vector3(0, 11, -14) - Vector3(0, 1, -1)) * 0.05f, 1e-3f);
  Frames(300, kFrame);
  EXPECT_LT(AngleBetween(rig->Rotation(), goal), 0.01f);
  ExpectNear(cam->LocalPosition(), {0, 11, -14}, 1e-3f);
}

TEST_F(FollowCamTest, ALongFrameSnapsEverythingOntoItsGoal) {
  // 6 per second over a 0.2 s frame is more than the whole way: no overshoot.
  Build(6);
  followCam->Init(target);
  followCam->SetOffsetByValue(1);
  followCam->OnStart();
  Frames(1, 0.2);
  EXPECT_EQ(rig->Position(), Vector3(0, 0, 10));
  EXPECT_EQ(cam->LocalPosition(), Vector3(0, 16, -20));
  EXPECT_LT(AngleBetween(rig->Rotation(), Engine::EulerToQuaternion({20, 10, 0})), 0.01f);
}

TEST_F(FollowCamTest, OffsetValuesOutsideZeroToOneGiveTheEndFramings) {
  const struct {
    float value;
    Vector3 pos;
    Vector3 rot;
  } cases[] = {
      {-3, {0, 6, -8}, {0, 0, 0}},           {0, {0, 6, -8}, {0, 0, 0}},
      {0.25f, {0, 8.5f, -11}, {5, 2.5f, 0}}, {1, {0, 16, -20}, {20, 10, 0}},
      {7, {0, 16, -20}, {20, 10, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Build(6);
    followCam->Init(target);
    followCam->OnStart();
    followCam->SetOffsetByValue(c.value);
    Frames(1, 0.2);  // snap onto the framing
    ExpectNear(cam->LocalPosition(), c.pos);
    EXPECT_LT(AngleBetween(rig->Rotation(), Engine::EulerToQuaternion(c.rot)), 0.01f);
  }
}

TEST_F(FollowCamTest, PlacedAtTheStartTheCameraJumpsThereInsteadOfFlying) {
  Build();
  // Where a finish or a fall left it: turned, far off, frozen.
  rig->SetPosition({5, -12, 80});
  rig->SetRotation(Engine::EulerToQuaternion({0, 120, 0}));
  followCam->Init(target);
  followCam->IsFollow(false);
  followCam->PlaceAtStart();
  EXPECT_EQ(rig->Position(), Vector3(0, 0, 10));
  EXPECT_LT(AngleBetween(rig->Rotation(), Engine::Quaternion(1, 0, 0, 0)), 0.01f);
  EXPECT_EQ(cam->LocalPosition(), Vector3(0, 3, -4));
  target->SetPosition({0, 0, 12});
  Frames(1, kFrame);
  EXPECT_GT(rig->Position().z, 10) << "the chase is on again";
}

TEST_F(FollowCamTest, NothingMovesWithoutATargetOrWhileFrozen) {
  Build();
  Frames(30, kFrame);  // never given a target: not even the offset eases
  EXPECT_EQ(rig->Position(), Vector3(0, 0, 0));
  EXPECT_EQ(cam->LocalPosition(), Vector3(0, 1, -1));

  followCam->Init(target);
  followCam->OnStart();
  followCam->SetOffsetByValue(1);
  followCam->IsFollow(false);
  rig->SetEulerAngles({0, 45, 0});  // the finish sequence turns the rig itself
  Frames(30, kFrame);
  EXPECT_EQ(rig->Position(), Vector3(0, 0, 0));
  EXPECT_EQ(cam->LocalPosition(), Vector3(0, 1, -1));
  EXPECT_LT(AngleBetween(rig->Rotation(), Engine::EulerToQuaternion({0, 45, 0})), 0.01f);

  followCam->IsFollow(true);
  Frames(1, kFrame);
  EXPECT_GT(rig->Position().z, 0.1f);
}

TEST_F(FollowCamTest, ReleaseGoesBackToTheTutorialFramingAndANewTargetIsChased) {
  Build(6);
  followCam->Init(target);
  followCam->SetOffsetByValue(1);
  followCam->OnStart();
  Frames(1, 0.2);
  followCam->Release();
  auto* head = Engine::GameObject::Create("Head")->GetTransform();
  head->SetPosition({2, 1, 30});
  followCam->SetTargetTrans(head);
  Frames(1, 0.2);
  EXPECT_EQ(rig->Position(), Vector3(2, 1, 30));
  EXPECT_EQ(cam->LocalPosition(), Vector3(0, 3, -4));
  EXPECT_LT(AngleBetween(rig->Rotation(), Engine::Quaternion(1, 0, 0, 0)), 0.01f);
}

TEST_F(FollowCamTest, AFramedBoxEndsWhollyInThePictureClearOfTheTopBand) {
  // The end row's shape: long down the track, rising, narrower than the picture is
  // tall; framed from wherever the chase left the camera, in a portrait picture.
  const auto origin = Engine::Template::Load("prefabs/camera_rig");
  ASSERT_NE(origin, nullptr);
  Engine::GameObject* rigObject = origin->Instantiate();
  Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  auto* follow = camera->GetComponent<FollowCam>();
  follow->Init(target);
  follow->OnStart();
  follow->SetOffsetByValue(0.1f);
  Frames(60, kFrame);
  const struct {
    Vector3 low, high;
  } boxes[] = {{{-3.9f, 0, 163}, {3.9f, 8.8f, 190}}, {{-3.9f, 0, 40}, {3.9f, 2, 42}},
               {{-1, 0, 100}, {7, 12, 140}}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.high.z);
    follow->FrameBox(box.low, box.high);
    EXPECT_TRUE(follow->IsFramingBox());
    Frames(240, kFrame);
    ASSERT_LT(camera->Aspect(), 1.0f);
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{i & 1 ? box.high.x : box.low.x, i & 2 ? box.high.y : box.low.y,
                           i & 4 ? box.high.z : box.low.z};
      const Vector3 v = camera->WorldToViewportPoint(corner);
      EXPECT_GT(v.z, 0) << i;
      EXPECT_GE(v.x, 0.03f) << i;
      EXPECT_LE(v.x, 0.97f) << i;
      EXPECT_GE(v.y, 0.03f) << i;
      EXPECT_LE(v.y, 0.84f) << i << ": under the score and the stage line";
    }
    // Not from so far that the row is lost in the picture: it spans the free band from
    // the bottom to under the score, or the picture's width.
    float lowest = 1, highest = 0, widest = 0;
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{i & 1 ? box.high.x : box.low.x, i & 2 ? box.high.y : box.low.y,
                           i & 4 ? box.high.z : box.low.z};
      const Vector3 v = camera->WorldToViewportPoint(corner);
      lowest = std::min(lowest, v.y);
      highest = std::max(highest, v.y);
      widest = std::max(widest, std::fabs(v.x - 0.5f));
    }
    EXPECT_TRUE((lowest < 0.06f && highest > 0.80f) || widest > 0.44f)
        << lowest << " " << highest << " " << widest;
  }
  // The next stage's camera chases its runner again.
  follow->PlaceAtStart();
  EXPECT_FALSE(follow->IsFramingBox());
  follow->FrameBox({-1, 0, 10}, {1, 1, 12});
  follow->Release();
  EXPECT_FALSE(follow->IsFramingBox());
  ASSERT_NE(rigObject, nullptr);
}

TEST_F(FollowCamTest, TheRigTemplatePutsTheFollowCameraOnTheMainCamera) {
  const auto origin = Engine::Template::Load("prefabs/camera_rig");
  ASSERT_NE(origin, nullptr);
  ASSERT_NE(origin->Instantiate(), nullptr);
  Engine::Camera* main = Engine::Camera::Main();
  ASSERT_NE(main, nullptr);
  auto* found = main->GetComponent<FollowCam>();
  ASSERT_NE(found, nullptr);
  // The stage finds it through the call it makes of its follow camera.
  EXPECT_TRUE(Common::InterfaceRef<Common::IStageFollowCam>::FindOn(*main->GetGameObject()));
  found->Init(target = Engine::GameObject::Create("Runner")->GetTransform());
  EXPECT_EQ(found->PlayerFollower(), main->GetTransform()->Parent());
  EXPECT_NE(found->PlayerFollower(), nullptr);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace Zephlor::InGame
