// Hit feedback: the hit pause all but stops time for whole frames and only its own
// standstill ends; the camera shake moves the picture, not the camera, fades by frame
// and obeys its developer switch; the score label punches and settles back.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/ingame/camera_shake.h"
#include "game/ingame/hit_pause.h"
#include "game/ingame/ui/punch.h"
#include "tests/support/engine_fixture.h"

namespace Zephlor::InGame {
namespace {

class HitFeedbackTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::PlayerPrefs::DeleteAll();
    camera = Engine::GameObject::Create("Main Camera");
    camera->AddComponent<Engine::Camera>()->SetIsMain(true);
    camera->AddComponent<CameraShake>();
    camera->AddComponent<HitPause>();
    Frames(1);
  }
  void TearDown() override {
    Engine::PlayerPrefs::DeleteAll();
    EngineTest::TearDown();
  }
  Engine::GameObject* camera = nullptr;
};

TEST_F(HitFeedbackTest, AHitPauseStandsTimeStillForItsFramesExactly) {
  ASSERT_EQ(HitPause::OnMain(), camera->GetComponent<HitPause>());
  HitPause::OnMain()->Pause(4);
  EXPECT_EQ(Engine::Time::TimeScale(), HitPause::HIT_TIME_SCALE);
  int slowed = 0;
  for (int i = 0; i < 10; ++i) {
    const double before = Engine::Time::GetTime();
    Frames(1);
    slowed += Engine::Time::GetTime() - before < 0.1 / 60 ? 1 : 0;
  }
  EXPECT_EQ(slowed, 4) << "four frames all but still, at any frame rate";
  EXPECT_EQ(Engine::Time::TimeScale(), 1);

  // A developer pause is not ended by a hit, and a hit during it does not start one.
  Engine::Time::SetTimeScale(0);
  HitPause::OnMain()->Pause(4);
  Frames(8);
  EXPECT_EQ(Engine::Time::TimeScale(), 0);
  EXPECT_FALSE(HitPause::OnMain()->IsPaused());
  Engine::Time::SetTimeScale(1);
  // A shorter second hit does not cut a pause short, a longer one draws it out, and the
  // end restores the scale from before.
  Engine::Time::SetTimeScale(0.5);
  HitPause::OnMain()->Pause(3);
  Frames(1);
  HitPause::OnMain()->Pause(1);
  Frames(1);
  EXPECT_EQ(Engine::Time::TimeScale(), HitPause::HIT_TIME_SCALE);
  HitPause::OnMain()->Pause(4);
  Frames(3);
  EXPECT_EQ(Engine::Time::TimeScale(), HitPause::HIT_TIME_SCALE);
  Frames(1);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.5);
}

TEST_F(HitFeedbackTest, AShakeMovesThePictureNotTheCameraFadesAndCanBeSwitchedOff) {
  auto* cam = camera->GetComponent<Engine::Camera>();
  const Engine::Vector3 pose = camera->GetTransform()->Position();
  const Engine::Matrix4x4 still = cam->WorldToCameraMatrix();
  CameraShake::OnMain()->Shake(0.3f, 10);
  Frames(2);
  EXPECT_GT(glm::length(cam->ViewOffset()), 0.01f);
  EXPECT_LE(glm::length(cam->ViewOffset()), 0.3f);
  EXPECT_NE(cam->WorldToCameraMatrix(), still) << "the picture moves";
  EXPECT_EQ(camera->GetTransform()->Position(), pose) << "the transform stays";
  Frames(9);
  EXPECT_EQ(cam->ViewOffset(), Engine::Vector3(0, 0, 0)) << "over after its frames";

  // The developer key K turns shakes off, and the setting is kept.
  Engine::Input::BeginFrame();
  Engine::Input::KeyDown(Engine::KeyCode::K);
  Frames(1);
  Engine::Input::BeginFrame();  // down for one frame only
  EXPECT_FALSE(CameraShake::IsEnabled());
  EXPECT_EQ(Engine::PlayerPrefs::GetInt(CameraShake::PREF_SHAKE_OFF), 1);
  CameraShake::OnMain()->Shake(0.3f, 10);
  Frames(2);
  EXPECT_EQ(cam->ViewOffset(), Engine::Vector3(0, 0, 0));
}

TEST_F(HitFeedbackTest, APunchJumpsTheScaleUpAndSettlesOnTheElementsOwn) {
  Engine::GameObject* label = Engine::GameObject::Create("Score");
  label->GetTransform()->SetLocalScale({2, 2, 2});
  auto* punch = label->AddComponent<UI::Punch>();
  Frames(1);
  punch->Play();
  EXPECT_GT(label->GetTransform()->LocalScale().x, 2.5f);
  Frames(3);
  const float easing = label->GetTransform()->LocalScale().x;
  EXPECT_GT(easing, 2);
  EXPECT_LT(easing, 2.5f);
  Frames(30);
  EXPECT_FALSE(punch->IsPlaying());
  EXPECT_EQ(label->GetTransform()->LocalScale(), Engine::Vector3(2, 2, 2));
}

}  // namespace
}  // namespace Zephlor::InGame
