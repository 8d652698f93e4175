// The framework's audio manager: its object tree, channel rotation, the clip cache and
// its trimming, the play registry, play handles, music lists, 3D options, the listener
// follow and the mute settings.

#include "framework/core/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace Quillfen::Core::Audio {
namespace {

constexpr int kRate = 8000;

class AudioManagerTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = Testing::FreshFolder("runner-audio-manager");
    std::filesystem::create_directories(_dir / "assets/sounds");
    Engine::Paths::SetAssetRoot(_dir / "assets");
    Engine::Paths::SetPersistentDataPath(_dir / "data");
    Engine::PlayerPrefs::Reload();
    Engine::Resources::Clear();
  }
  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::AudioDevice::Close();
    Engine::Resources::Clear();
    Engine::Paths::SetAssetRoot({});
    Engine::Paths::SetPersistentDataPath({});
    Engine::PlayerPrefs::Reload();
    EngineTest::TearDown();
    std::filesystem::remove_all(_dir);
  }

  // A clip "sounds/NAME" of `seconds` of a quiet tone.
  void MakeClip(const std::string& name, double seconds) {
    Testing::WriteFile(_dir / "assets/sounds" / (name + ".wav"),
                       Testing::WavBytes(Testing::Sine(440, 0.2, seconds, kRate), 1, kRate, 16));
  }
  static Engine::AudioSource* Channel(int i) {
    return AudioManager::Current()->SFXPool()[static_cast<std::size_t>(i)].Get();
  }

  std::filesystem::path _dir;
};

TEST_F(AudioManagerTest, InitBuildsTheTreeOnceAndSurvivesSceneLoads) {
  AudioManager::Init(64, 64, 32);
  AudioManager* manager = AudioManager::Current();
  ASSERT_NE(manager, nullptr);
  Engine::Transform* root = manager->GetTransform();
  EXPECT_EQ(manager->GetGameObject()->Name(), "AudioManager");
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->GetChild(0)->GetGameObject()->Name(), "Listener");
  EXPECT_EQ(root->GetChild(1)->GetGameObject()->Name(), "BGM");
  EXPECT_EQ(root->GetChild(2)->GetGameObject()->Name(), "SFXPool");
  Engine::Transform* pool = root->GetChild(2);
  ASSERT_EQ(pool->ChildCount(), 64);
  EXPECT_EQ(pool->GetChild(0)->GetGameObject()->Name(), "SFX_00");
  EXPECT_EQ(pool->GetChild(63)->GetGameObject()->Name(), "SFX_63");
  EXPECT_NE(manager->Listener(), nullptr);
  EXPECT_EQ(manager->BGM()->Priority(), 200);
  EXPECT_FALSE(manager->BGM()->PlayOnAwake());
  EXPECT_FALSE(Channel(5)->PlayOnAwake());
  EXPECT_EQ(manager->LastPlayedIndex(), -1);

  AudioManager::Init(8, 8, 8);  // ignored, whatever its numbers
  EXPECT_EQ(AudioManager::Current(), manager);
  EXPECT_EQ(manager->SFXPool().size(), 64u);
  EXPECT_EQ(manager->Cache().AutoClearCondition(), 64);

  Engine::SceneManager::SetBuildScenes({"Empty"});
  Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Empty"));
  Frames(1);
  EXPECT_EQ(AudioManager::Current(), manager);
  EXPECT_EQ(manager->SFXPool()[63].Get(), pool->GetChild(63)->GetComponent<Engine::AudioSource>());
}

TEST_F(AudioManagerTest, SmallNumbersAreRaisedToTheCachesFloorAndNegativeOnesDoNotFail) {
  AudioManager::Init(4, 5, 3);
  EXPECT_EQ(AudioManager::Current()->SFXPool().size(), 4u);
  EXPECT_EQ(AudioManager::Current()->Cache().AutoClearCondition(), 16);
  EXPECT_EQ(AudioManager::Current()->Cache().AutoClearTargetCount(), 8);
  const CacheAudio negative(-5, -100);
  EXPECT_EQ(negative.AutoClearCondition(), 16);
  EXPECT_EQ(negative.AutoClearTargetCount(), 8);
}

TEST_F(AudioManagerTest, AnyCallMakesTheManagerWithTheStartUpNumbers) {
  EXPECT_EQ(AudioManager::Current(), nullptr);
  EXPECT_FALSE(AudioManager::IsMuteSFX());  // the getters do not make it
  EXPECT_EQ(AudioManager::Current(), nullptr);
  EXPECT_FALSE(AudioManager::IsPlayingBGM());
  ASSERT_NE(AudioManager::Current(), nullptr);
  EXPECT_EQ(AudioManager::Current()->SFXPool().size(), 64u);
  EXPECT_EQ(AudioManager::Current()->Cache().AutoClearTargetCount(), 32);
}

}  // namespace
}  // namespace Quillfen::Core::Audio
