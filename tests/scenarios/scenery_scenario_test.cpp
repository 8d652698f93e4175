// The scenery of the game scene over the stage loop: each new stage dresses the scene
// with a drawn lighting set (the fog and sky colours reach the render settings), a lost
// stage is retried under the same set, and the sky is never left in the universe look.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/render_settings.h"
#include "framework/core/user.h"
#include "game/common/bg_set_helper.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/ingame/bg_change_helper.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Zephlor::Common::BGSetHelper;
using Zephlor::Common::StageLightSetting;

const char* const kSets[] = {"lightsettings/day", "lightsettings/dusk", "lightsettings/night",
                             "lightsettings/mint"};

class SceneryScenarioTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Paths::SetPersistentDataPath(Testing::FreshFolder("scenery-scene"));
    Quillfen::Core::User::ResetForTests();
    Engine::SceneManager::Reset();
    Engine::Random::InitState(3);
    ASSERT_TRUE(Engine::SceneManager::LoadScene("GameScene"));
    Engine::SceneManager::ProcessPendingLoad();
    Frames(2);
  }
  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::SceneManager::Reset();
    Engine::RenderSettings::Reset();
    Quillfen::Core::User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    EngineTest::TearDown();
  }
  static Zephlor::Common::Stage* LiveStage() {
    std::vector<Zephlor::Common::StageManager*> found;
    for (Engine::GameObject* root : Engine::SceneManager::ActiveScene()->RootObjects())
      root->GetComponentsInChildren(found);
    for (const auto* m : found)
      if (m->Fsm()) return m->GetFields()->Runtime->Stage.Get();
    return nullptr;
  }
  // The set the scene shows, read back from the render settings.
  static int ShownSet() {
    const auto& sky = Engine::RenderSettings::Skybox();
    if (!sky) return -1;
    for (int i = 0; i < 4; ++i) {
      const auto set = StageLightSetting::Load(kSets[i]);
      if (Engine::RenderSettings::FogColor() == set->FogColor() &&
          sky->GetColor("_SkyColor") == set->SkyboxMaterial()->GetColor("_SkyColor") &&
          sky->GetColor("_GroundColor") == set->SkyboxMaterial()->GetColor("_GroundColor"))
        return i;
    }
    return -1;
  }
};

TEST_F(SceneryScenarioTest, NewStagesDrawSetsAndALostStageKeepsItsSet) {
  ASSERT_NE(LiveStage(), nullptr);
  EXPECT_TRUE(Engine::RenderSettings::Fog());
  std::set<int> shown;
  for (int stage = 0; stage < 12; ++stage) {
    const int set = ShownSet();
    ASSERT_NE(set, -1) << "stage " << stage;
    EXPECT_EQ(set, BGSetHelper::LightSettingIndex());
    shown.insert(set);
    for (int retry = 0; retry < 3; ++retry) {
      LiveStage()->FinishStage(false);
      Frames(2);
      EXPECT_EQ(ShownSet(), set) << "stage " << stage << ", retry " << retry;
    }
    LiveStage()->FinishStage(true);
    Frames(2);
  }
  EXPECT_GE(shown.size(), 3u);
}

TEST_F(SceneryScenarioTest, AStageLeftInTheUniverseLookHandsTheNextStageItsOwnSky) {
  const int set = ShownSet();
  ASSERT_NE(set, -1);
  auto* change = LiveStage()->GetComponentInChildren<Zephlor::InGame::BGChangeHelper>();
  ASSERT_NE(change, nullptr);
  change->ChangeBackGround();
  Frames(10);
  EXPECT_EQ(ShownSet(), -1);  // mid-way to the universe colours
  LiveStage()->FinishStage(false);
  Frames(30);
  EXPECT_EQ(ShownSet(), set);  // the retry shows the set's own sky, not the universe's
  auto* next = LiveStage()->GetComponentInChildren<Zephlor::InGame::BGChangeHelper>();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsUniverse());
}

}  // namespace
