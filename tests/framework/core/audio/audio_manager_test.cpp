// The framework's audio manager: its object tree, channel rotation, the clip cache and
// its trimming, the play registry, play handles, music lists, 3D options, the listener
// follow and the mute settings.

#include "framework/core/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const CacheAudio negative(-5, -100, 1);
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

TEST_F(AudioManagerTest, ChannelsRotateAndABusyChannelIsNeverCutOff) {
  MakeClip("long", 1.0);
  AudioManager::Init(64, 64, 32);
  for (int i = 0; i < 64; ++i)
    ASSERT_FALSE(AudioManager::PlaySFX("sounds/long").IsEmpty()) << i;
  EXPECT_EQ(AudioManager::Current()->ChannelsInUse(), 64);
  EXPECT_EQ(AudioManager::Current()->LastPlayedIndex(), 63);

  logs.clear();
  EXPECT_TRUE(AudioManager::PlaySFX("sounds/long").IsEmpty());
  int warnings = 0;
  for (const auto& m : logs)
    warnings += m.text == "[AudioManager - GetSource] Need more SFX's Source !";
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(AudioManager::Current()->LastPlayedIndex(), 63);  // unchanged
  EXPECT_EQ(AudioManager::Current()->ChannelsInUse(), 64);     // nothing interrupted

  // Channel 10 falls quiet: the search starts after the last one handed out (63),
  // wraps to 0 and finds it.
  Channel(10)->Stop();
  const AudioPlayInfo info = AudioManager::PlaySFX("sounds/long");
  EXPECT_EQ(info.Source(), Channel(10));
  EXPECT_EQ(AudioManager::Current()->LastPlayedIndex(), 10);
  // With 11 and 12 free, the next goes to 11 even though 12 follows it too.
  Channel(12)->Stop();
  Channel(11)->Stop();
  EXPECT_EQ(AudioManager::PlaySFX("sounds/long").Source(), Channel(11));
  EXPECT_EQ(AudioManager::PlaySFX("sounds/long").Source(), Channel(12));
}

TEST_F(AudioManagerTest, AChannelWaitingOutADelayIsBusy) {
  MakeClip("blip", 0.1);
  AudioManager::Init(2, 64, 32);
  const AudioPlayInfo first = AudioManager::PlaySFX("sounds/blip", 1, 1, false, 0.5f);
  const AudioPlayInfo second = AudioManager::PlaySFX("sounds/blip");
  EXPECT_NE(first.Source(), second.Source());
  Frames(10);  // the second has ended; the first still waits for its start
  EXPECT_TRUE(first.IsPlaying());
  const AudioPlayInfo third = AudioManager::PlaySFX("sounds/blip");
  EXPECT_EQ(third.Source(), second.Source());
  EXPECT_TRUE(AudioManager::PlaySFX("sounds/blip").IsEmpty());  // both busy
  Frames(40);  // the delayed one has played out
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_EQ(AudioManager::PlaySFX("sounds/blip").Source(), first.Source());
}

TEST_F(AudioManagerTest, AMissingClipGivesTheCachesTwoWarningsAndNoError) {
  AudioManager::Init();
  logs.clear();
  EXPECT_TRUE(AudioManager::PlaySFX("sounds/none").IsEmpty());
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].text, "[CacheAudio - OnPreloadAudio] Clip(sounds/none) is null !");
  EXPECT_EQ(logs[1].text, "[CacheAudio - GetClipInfo] Clip(sounds/none) is null !");
  for (const auto& m : logs)
    EXPECT_EQ(m.type, Engine::LogType::Warning);
  EXPECT_FALSE(AudioManager::CacheAudio("sounds/none", false));
  EXPECT_TRUE(AudioManager::PlayBGM("sounds/none").IsEmpty());
  EXPECT_EQ(AudioManager::Current()->Cache().Count(), 0);
}

TEST_F(AudioManagerTest, TheFullCacheKeepsTheMostPlayedAndTheNewEntry) {
  for (int i = 0; i < 64; ++i)
    MakeClip(fmt::format("c{:02}", i), 0.05);
  AudioManager::Init(64, 64, 32);
  // Clips 0 … 30 are played twice, 31 … 62 once; each play ends before the next batch.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 63; ++i)
      if (round == 0 || i < 31) AudioManager::PlaySFX(fmt::format("sounds/c{:02}", i));
    Frames(10);
  }
  ASSERT_EQ(AudioManager::Current()->Cache().Count(), 63);
  AudioManager::PlaySFX("sounds/c63");
  const CacheAudio& cache = AudioManager::Current()->Cache();
  EXPECT_EQ(cache.Count(), 32);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(cache.Contains(fmt::format("sounds/c{:02}", i)), i < 31 || i == 63) << i;
}

TEST_F(AudioManagerTest, TrimmingNeverDropsAPlayingClipAndStopsAtTheFirstOne) {
  for (int i = 0; i < 16; ++i)
    MakeClip(fmt::format("t{:02}", i), i < 10 ? 5.0 : 0.05);
  // Condition 16, target 8: the sixteenth entry trims the cache to 7 first.
  AudioManager::Init(64, 16, 8);
  // t00 … t09 play on (long clips); t10 … t14 are played twice and end.
  for (int i = 0; i < 15; ++i)
    AudioManager::PlaySFX(fmt::format("sounds/t{:02}", i));
  for (int i = 10; i < 15; ++i)
    AudioManager::PlaySFX(fmt::format("sounds/t{:02}", i));
  Frames(10);
  AudioManager::PlaySFX("sounds/t15");
  const CacheAudio& cache = AudioManager::Current()->Cache();
  // Every ended clip goes, however often it was played; the walk then meets a playing
  // one and stops, above the target.
  EXPECT_EQ(cache.Count(), 11);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(cache.Contains(fmt::format("sounds/t{:02}", i)), i < 10 || i == 15) << i;
}

TEST_F(AudioManagerTest, ACacheFullOfPlayingClipsStillFindsEachPathAndOnlyIt) {
  // Condition 16: with every clip still playing nothing can be trimmed, so the cache
  // grows well past the room it started with. Names alike but for their middle, or one
  // a prefix of another, must stay apart.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i)
    names.push_back(fmt::format("effect_{}_{}_tail", i % 2 ? "left" : "rght", i / 2));
  names.push_back("effect_left_1");
  names.push_back("effect_left_1_tail_more");
  for (const std::string& name : names) MakeClip(name, 5.0);
  AudioManager::Init(100, 16, 8);  // channels for every play below
  const auto played = [](const std::string& name) {
    const Engine::AudioSource* channel = AudioManager::PlaySFX("sounds/" + name).Source();
    return channel && channel->Clip() ? channel->Clip()->Name() : std::string("(none)");
  };
  for (const std::string& name : names)
    ASSERT_EQ(played(name), name);
  const CacheAudio& cache = AudioManager::Current()->Cache();
  ASSERT_EQ(cache.Count(), static_cast<int>(names.size()));
  // Playing them again finds their entries: the same clips, no new entries.
  for (const std::string& name : names) {
    EXPECT_TRUE(cache.Contains("sounds/" + name)) << name;
    EXPECT_EQ(played(name), name);
  }
  EXPECT_EQ(cache.Count(), static_cast<int>(names.size()));
  for (const char* missing : {"sounds/effect_left_0_tai", "sounds/effect_lift_0_tail", "snd", ""})
    EXPECT_FALSE(cache.Contains(missing)) << missing;
}

TEST_F(AudioManagerTest, AHandleOutlivesItsClipWithoutTakingANewOneForIt) {
  // A handle on a play of a clip made in code, which nothing keeps once the play is
  // stopped and the recent plays have moved on; a new clip made like it (which may take
  // its memory) then plays on the same channel. The old handle is not that play.
  AudioManager::Init(1, 64, 32);
  MakeClip("other", 0.01);
  const auto make = [] {
    return Engine::AudioClip::Create("made", std::vector<std::int16_t>(kRate, 0), 1, kRate);
  };
  auto first = make();
  const AudioPlayInfo old = AudioManager::PlaySFX(first);
  ASSERT_TRUE(old.IsPlaying());
  old.Stop();
  for (int i = 0; i < 40; ++i) AudioManager::PlaySFX("sounds/other").Source()->Stop();
  first.reset();
  const AudioPlayInfo fresh = AudioManager::PlaySFX(make());
  ASSERT_EQ(fresh.Source(), old.Source());
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FALSE(old.IsPlaying());
  old.Stop();
  EXPECT_TRUE(fresh.IsPlaying());
}

TEST_F(AudioManagerTest, APlayLastsItsLengthOverItsPitchAndStopsOnlyItself) {
  MakeClip("two", 2.0);
  AudioManager::Init(2, 64, 32);
  // 2 s at half speed after a 1 s delay: audible until 5 s.
  const AudioPlayInfo slow = AudioManager::PlaySFX("sounds/two", 1, 0.5f, false, 1);
  EXPECT_DOUBLE_EQ(slow.FinishAt(), 5.0);
  Frames(210);  // 3.5 s
  EXPECT_TRUE(slow.Source()->IsPlaying());
  EXPECT_TRUE(slow.IsPlaying());
  AudioManager::StopAudio_PlayInfo(slow);
  EXPECT_FALSE(slow.Source()->IsPlaying());
  EXPECT_EQ(slow.Source()->Clip(), nullptr);

  // At pitch 0 the play lasts until it is stopped.
  const AudioPlayInfo still = AudioManager::PlaySFX("sounds/two", 1, 0.0f);
  Frames(300);
  EXPECT_TRUE(still.IsPlaying());
  // A handle on a play whose channel has moved on stops nothing.
  const AudioPlayInfo normal = AudioManager::PlaySFX("sounds/two");
  Frames(150);
  EXPECT_FALSE(normal.IsPlaying());
  Engine::AudioSource* reused = normal.Source();
  const AudioPlayInfo next = AudioManager::PlaySFX(Engine::AudioClip::Load("sounds/two"));
  ASSERT_EQ(next.Source(), reused);  // the other channel still plays at pitch 0
  normal.Stop();
  EXPECT_TRUE(next.IsPlaying());
}

TEST_F(AudioManagerTest, PlaysStopByKeyAndTheRegistryStaysAsSmallAsWhatPlays) {
  MakeClip("long", 5.0);
  MakeClip("blip", 0.02);
  AudioManager::Init();
  Engine::GameObject* a = Engine::GameObject::Create("A");
  Engine::GameObject* b = Engine::GameObject::Create("B");
  const AudioPlayInfo a1 = AudioManager::PlaySFX(AudioPlayKey(a), "sounds/long");
  const AudioPlayInfo a2 = AudioManager::PlaySFX(AudioPlayKey(a), "sounds/long");
  const AudioPlayInfo b1 = AudioManager::PlaySFX(AudioPlayKey(b), "sounds/long");
  const AudioPlayInfo n1 = AudioManager::PlaySFX(AudioPlayKey(7), "sounds/long");
  const AudioPlayInfo d1 = AudioManager::PlaySFX("sounds/long");
  AudioManager::StopAudio_TargetKey(AudioPlayKey(a));
  EXPECT_FALSE(a1.IsPlaying());
  EXPECT_FALSE(a2.IsPlaying());
  EXPECT_TRUE(b1.IsPlaying());
  AudioManager::StopAudio_TargetKey(AudioPlayKey(7));
  EXPECT_FALSE(n1.IsPlaying());
  EXPECT_TRUE(d1.IsPlaying());
  AudioManager::StopAudio_TargetKey(AudioPlayKey(99));  // nothing under it: nothing
  EXPECT_TRUE(b1.IsPlaying());

  // Many short plays under keys of objects that come and go.
  for (int i = 0; i < 1000; ++i) {
    Engine::GameObject* owner = Engine::GameObject::Create("Owner");
    AudioManager::PlaySFX(AudioPlayKey(owner), "sounds/blip");
    Engine::Destroy(owner);
    Frames(2);
  }
  EXPECT_LE(AudioManager::Current()->PlayList().Count(), 128u);
  AudioManager::StopAudio_All();
  EXPECT_FALSE(b1.IsPlaying());
  EXPECT_FALSE(d1.IsPlaying());
  EXPECT_EQ(AudioManager::Current()->PlayList().Count(), 0u);
}

TEST_F(AudioManagerTest, ThreeDOptionsAreClampedAndAPlainPlayResetsThem) {
  MakeClip("blip", 0.05);
  AudioManager::Init(1, 64, 32);
  PlayOption3D option = PlayOption3D::GenerateDefaultOption();
  option.WorldPosition = {3, 4, 5};
  option.SpatialBlend = 1;
  option.DopplerLevel = 9;
  option.Spread = 400;
  option.RolloffMode = Engine::AudioRolloffMode::Linear;
  option.MinDistance = 2;
  option.MaxDistance = 40;
  Engine::AudioSource* channel = AudioManager::PlaySFX("sounds/blip", 1, 1, false, 0, option).Source();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->DopplerLevel(), 5);
  EXPECT_EQ(channel->Spread(), 360);
  EXPECT_EQ(channel->SpatialBlend(), 1);
  EXPECT_EQ(channel->RolloffMode(), Engine::AudioRolloffMode::Linear);
  EXPECT_EQ(channel->GetTransform()->Position(), Engine::Vector3(3, 4, 5));
  Frames(10);
  ASSERT_EQ(AudioManager::PlaySFX("sounds/blip").Source(), channel);
  EXPECT_EQ(channel->GetTransform()->Position(), Engine::Vector3(0, 0, 0));
  EXPECT_EQ(channel->SpatialBlend(), 0);
  EXPECT_EQ(channel->DopplerLevel(), 1);
  EXPECT_EQ(channel->Spread(), 0);
  EXPECT_EQ(channel->RolloffMode(), Engine::AudioRolloffMode::Logarithmic);
  EXPECT_EQ(channel->MinDistance(), 1);
  EXPECT_EQ(channel->MaxDistance(), 500);

  EXPECT_TRUE(PlayOption3D::Empty == PlayOption3D{});
  EXPECT_FALSE(PlayOption3D::Empty == PlayOption3D::GenerateDefaultOption());
  PlayOption3D near = option;
  near.WorldPosition.x += 1e-7f;
  EXPECT_TRUE(near == option);
  EXPECT_EQ(near.Hash() == option.Hash(), near.WorldPosition == option.WorldPosition);
  EXPECT_FALSE(option.ApplyOption(nullptr));
}

TEST_F(AudioManagerTest, AMusicListPlaysInOrderAndEndsOrStartsOver) {
  MakeClip("m1", 0.1);
  MakeClip("m2", 0.1);
  MakeClip("m3", 0.1);
  const std::vector<std::string> list = {"sounds/m1", "", "sounds/missing", "sounds/m2",
                                         "sounds/m3"};
  AudioManager::Init();
  // What the music channel holds before each frame, as runs: clip name (or "-" when it
  // is not playing) and the number of frames.
  const auto watch = [](int frames) {
    std::vector<std::pair<std::string, int>> runs;
    for (int i = 0; i < frames; ++i) {
      Engine::AudioSource* bgm = AudioManager::Current()->BGM();
      const std::string now = bgm->IsPlaying() ? bgm->Clip()->Name() : "-";
      if (runs.empty() || runs.back().first != now) runs.emplace_back(now, 0);
      ++runs.back().second;
      Frames(1);
    }
    return runs;
  };
  using Runs = std::vector<std::pair<std::string, int>>;
  AudioManager::PlayBGMList(list, 1, 1, false);
  EXPECT_EQ(AudioManager::Current()->BGM()->Clip()->Name(), "m1");  // at once
  EXPECT_TRUE(AudioManager::Current()->IsPlayingBGMList());
  // Each clip is mixed for 6 frames (the first from before frame 0, the others from the
  // frame that starts them); the list sees a clip stopped in the frame after its last
  // and starts the next one in the frame after that.
  EXPECT_EQ(watch(30), (Runs{{"m1", 6}, {"-", 2}, {"m2", 5}, {"-", 2}, {"m3", 5}, {"-", 10}}));
  EXPECT_FALSE(AudioManager::Current()->IsPlayingBGMList());

  AudioManager::PlayBGMList(list, 1, 1, true);
  EXPECT_EQ(watch(30), (Runs{{"m1", 6}, {"-", 2}, {"m2", 5}, {"-", 2}, {"m3", 5}, {"-", 2},
                             {"m1", 5}, {"-", 2}, {"m2", 1}}));
  EXPECT_TRUE(AudioManager::Current()->IsPlayingBGMList());
  // Without a music channel every entry misses and the list gives up.
  Engine::DestroyImmediate(AudioManager::Current()->BGM()->GetGameObject());
  Frames(20);
  EXPECT_FALSE(AudioManager::Current()->IsPlayingBGMList());
  EXPECT_EQ(AudioManager::Current()->BGMListMissCount(), 3);
}

TEST_F(AudioManagerTest, PlayBGMEndsAMusicListAndStartsItsClipAfresh) {
  MakeClip("m1", 1.0);
  MakeClip("m2", 1.0);
  AudioManager::Init();
  AudioManager::PlayBGMList(std::vector<std::string>{"sounds/m2"}, 1, 1, true);
  EXPECT_FALSE(AudioManager::PlayBGM("sounds/m1").IsEmpty());
  EXPECT_FALSE(AudioManager::Current()->IsPlayingBGMList());
  Frames(10);
  const AudioPlayInfo again = AudioManager::PlayBGM("sounds/m1", 0.5f, 1, false, 0.25f);
  EXPECT_FALSE(again.IsEmpty());
  Engine::AudioSource* bgm = AudioManager::Current()->BGM();
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.5f);
  EXPECT_FALSE(bgm->Loop());
  EXPECT_EQ(bgm->Time(), 0);  // from the start, after its delay
  EXPECT_DOUBLE_EQ(again.FinishAt(), 10.0 / 60.0 + 1.25);
  EXPECT_TRUE(AudioManager::IsPlayingBGM());
  AudioManager::StopBGMList();
  EXPECT_FALSE(AudioManager::IsPlayingBGM());
}

TEST_F(AudioManagerTest, TheListenerFollowsItsTargetUntilEitherIsGone) {
  AudioManager::Init();
  AudioManager::SetListener_Position({1, 2, 3});
  EXPECT_EQ(AudioManager::Current()->Listener()->GetTransform()->Position(),
            Engine::Vector3(1, 2, 3));
  Engine::GameObject* target = Engine::GameObject::Create("Target");
  target->GetTransform()->SetPosition({5, 0, 0});
  AudioManager::SetListener_AutoPositioning(target->GetTransform());
  Engine::Transform* ears = AudioManager::Current()->Listener()->GetTransform();
  EXPECT_EQ(ears->Position(), Engine::Vector3(5, 0, 0));  // in the same frame
  target->GetTransform()->SetPosition({6, 0, 1});
  Frames(1);
  EXPECT_EQ(ears->Position(), Engine::Vector3(6, 0, 1));
  EXPECT_TRUE(AudioManager::Current()->IsFollowingListener());
  Engine::Destroy(target);
  Frames(2);
  EXPECT_FALSE(AudioManager::Current()->IsFollowingListener());

  logs.clear();
  AudioManager::SetListener_AutoPositioning(nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Warning,
                     "[AudioManager - CoroutineListener_AutoPositioning] Target is null !"));
  EXPECT_FALSE(AudioManager::Current()->IsFollowingListener());
}

TEST_F(AudioManagerTest, MuteSettingsSurviveAKilledGame) {
  MakeClip("blip", 0.05);
  AudioManager::Init(4, 64, 32);
  AudioManager::SetIsMuteSFX(true);
  AudioManager::SetIsMuteBGM(true);
  EXPECT_TRUE(AudioManager::Current()->SFXPool()[2]->Mute());
  EXPECT_TRUE(AudioManager::Current()->BGM()->Mute());
  // Killed: preferences are never saved at exit, the manager is gone.
  Engine::Runtime::Reset();
  Engine::PlayerPrefs::Reload();
  EXPECT_TRUE(AudioManager::IsMuteSFX());
  AudioManager::Init(4, 64, 32);
  for (const auto& channel : AudioManager::Current()->SFXPool())
    EXPECT_TRUE(channel->Mute());
  EXPECT_TRUE(AudioManager::Current()->BGM()->Mute());
  AudioManager::SetIsMuteSFX(false);
  Engine::PlayerPrefs::Reload();
  EXPECT_FALSE(AudioManager::IsMuteSFX());
  EXPECT_TRUE(AudioManager::IsMuteBGM());
  EXPECT_FALSE(AudioManager::Current()->SFXPool()[0]->Mute());
  // Any stored value but 1 is "not muted".
  Engine::PlayerPrefs::SetInt("IsMuteBGM", 2);
  EXPECT_FALSE(AudioManager::IsMuteBGM());
}

TEST_F(AudioManagerTest, ClearingTheCacheLeavesClipsThatOtherPlayersShare) {
  MakeClip("shared", 1.0);
  AudioManager::Init();
  // Another player (the game's own effects) holds the same clip from the resource store.
  Engine::AudioSource* other =
      Engine::GameObject::Create("Other")->AddComponent<Engine::AudioSource>();
  other->SetClip(Engine::AudioClip::Load("sounds/shared"));
  other->Play();
  AudioManager::PlaySFX("sounds/shared");
  Frames(2);
  AudioManager::ClearAudio_All();
  EXPECT_EQ(AudioManager::Current()->Cache().Count(), 0);
  EXPECT_EQ(AudioManager::Current()->ChannelsInUse(), 0);
  EXPECT_EQ(other->Clip()->LoadState(), Engine::AudioDataLoadState::Loaded);
  Frames(2);
  EXPECT_TRUE(other->IsPlaying());
}

TEST_F(AudioManagerTest, ClearingTheCacheUnloadsAClipNobodyElseHolds) {
  MakeClip("own", 1.0);
  AudioManager::Init();
  AudioManager::PlaySFX("sounds/own");
  Frames(2);
  AudioManager::ClearAudio_All();
  const auto clip = Engine::Resources::Find<Engine::AudioClip>("sounds/own");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->LoadState(), Engine::AudioDataLoadState::Unloaded);
  // It plays again all the same: the cache loads it anew.
  EXPECT_TRUE(AudioManager::PlaySFX("sounds/own").IsPlaying());
}

}  // namespace
}  // namespace Quillfen::Core::Audio
