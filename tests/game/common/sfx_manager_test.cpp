// The game's sound effects: the template, one restarting source per key, the level-up
// pitch steps and their fall back after a quiet spell, measured on the sources and in
// the mixed output; the committed effect files and the script that makes them.

#include "game/common/sfx_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace Zephlor::Common {
namespace {

using Key = SfxManager::SoundKey;
// Plays effects through SfxManager, lets engine frames pass and reads pitch and playing state from
// the audio sources; later tests measure recorded output and the sound files themselves. Source
// takes a key's number as a child index, so the template's children must stand in the order of
// SoundKey. UseToneTemplate has to run before the first Instance() call, because the manager is
// made from whatever template the asset root holds at that moment. KnockDown plays first and steps
// the pitch afterwards, so a step is heard from the next play on or in the sound still running.
constexpr int kRate = Engine::AudioDevice::kSampleRate;
// Samples per engine frame at 60 frames a second. It turns frame numbers into positions in a
// recording.
constexpr long long kFramesPerFrame = kRate / 60;

class SfxManagerTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Resources::Clear();
  }
  void TearDown() override {
    // Closed before the folder is removed, since a test may have the device write its recording
    // there.
    Engine::AudioDevice::Close();
    EngineTest::TearDown();
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    // Empty for tests that made no folder, which then have nothing to remove.
    if (!_dir.empty()) std::filesystem::remove_all(_dir);
  }

  // An asset folder whose "SfxManager" plays a 3 s sine of 441 Hz on every key; only
  // LevelUp has its pitch watched.
  void UseToneTemplate() {
    _dir = Testing::FreshFolder("runner-sfx");
    std::filesystem::create_directories(_dir / "sounds");
    // Three seconds outlast every measurement: the longest stretch, 120 frames at pitch 1.3, uses
    // 2.6 s of the clip, so StopSound still finds a playing source there.
    Testing::WriteFile(_dir / "sounds/tone.wav",
                       Testing::WavBytes(Testing::Sine(441, 0.5, 3, kRate), 1, kRate, 16));
    std::string list, children;
    // The order must follow the values of SoundKey, since Source looks children up by index. List
    // entry and child are built in the same pass, so each reference names a child that exists.
    for (const char* key : {"ChargeHead", "LevelUp", "HeadOut", "ThrowHead"}) {
      const bool pitch = std::string(key) == "LevelUp";
      list += std::string(list.empty() ? "" : ",") + R"({"_audioSource": {"ref": "Sfx/)" + key +
              R"("}, "IsPitch": )" + (pitch ? "true" : "false") + "}";
      children +=
          std::string(children.empty() ? "" : ",") + R"({"name": ")" + key +
          R"(", "components": [{"type": "AudioSource", "fields": {"_clip": "sounds/tone", "_playOnAwake": false}}]})";
    }
    Testing::WriteFile(
        _dir / "SfxManager.json",
        R"({"objects": [{"name": "Sfx", "components": [{"type": "SfxManager", "fields": {"_audioList": [)" +
            list + R"(]}}], "children": [)" + children + "]}]}");
    Engine::Paths::SetAssetRoot(_dir);
  }

  static Engine::AudioSource* Source(Key key) {
    return SfxManager::Instance()
        ->GetTransform()
        ->GetChild(static_cast<int>(key))
        ->GetComponent<Engine::AudioSource>();
  }
  // A knock-down as the enemies make it: play, then step the pitch up.
  static float KnockDown() {
    // The pitch is read between the two calls, so the result is what this play sounded at.
    // SetSoundPitch adds its value: the first call returns 1.0 and leaves 1.05 for the next.
    SfxManager::Instance()->PlaySound(Key::LevelUp);
    const float played = Source(Key::LevelUp)->Pitch();
    SfxManager::Instance()->SetSoundPitch(Key::LevelUp, 0.05f);
    return played;
  }

  std::filesystem::path _dir;
};

TEST_F(SfxManagerTest, TheTemplateHoldsASourceWithItsClipForEveryKey) {
  SfxManager* sfx = SfxManager::Instance();
  ASSERT_NE(sfx, nullptr);
  EXPECT_EQ(SfxManager::Instance(), sfx);  // made once
  const char* clips[] = {"sounds/charge_head", "sounds/level_up", "sounds/head_out",
                         "sounds/throw_head"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(clips[k]);
    Engine::AudioSource* source = Source(static_cast<Key>(k));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    // Loading the same path again gives the same clip object, so comparing pointers is enough.
    EXPECT_EQ(source->Clip(), Engine::AudioClip::Load(clips[k]));
    EXPECT_FALSE(source->PlayOnAwake());
    EXPECT_EQ(source->SpatialBlend(), 0.0f);  // effects sound the same wherever the camera is
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(SfxManagerTest, MissingTemplateWarnsOnEveryAccessAndLeavesNoInstance) {
  _dir = Testing::FreshFolder("runner-sfx-empty");
  Engine::Paths::SetAssetRoot(_dir);
  EXPECT_EQ(SfxManager::Instance(), nullptr);
  EXPECT_EQ(SfxManager::Instance(), nullptr);
  int warnings = 0;
  for (const auto& m : logs)
    warnings +=
        m.type == Engine::LogType::Warning && m.text == "[SfxManager - Init] origin 로드 안됨.";
  // Counted, not merely looked for: a failed attempt is not remembered, so the second access tries
  // again and warns again.
  EXPECT_EQ(warnings, 2);
}

TEST_F(SfxManagerTest, KnockDownsInQuickSuccessionStepThePitchUntilAQuietSpell) {
  UseToneTemplate();
  // Three knock-downs 0.3 s apart play at 1.0, 1.05 and 1.10.
  EXPECT_FLOAT_EQ(KnockDown(), 1.0f);
  Frames(18);
  EXPECT_FLOAT_EQ(KnockDown(), 1.05f);
  Frames(18);
  EXPECT_FLOAT_EQ(KnockDown(), 1.10f);
  // The last play returned 1.10 and then stepped the source once more, so 1.15 is what a fourth
  // knock-down would use.
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.15f);
  Frames(39);  // 0.65 s of quiet: still stepped
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.15f);
  // 39 + 6 = 45 frames. Checking at 0.65 s and 0.75 s brackets the reset without tying the test to
  // the exact frame in which it happens.
  Frames(6);  // 0.75 s: back to normal
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), SfxManager::DEFAULT_PITCH_VALUE);
  // The next run of knock-downs starts from the normal pitch again.
  EXPECT_FLOAT_EQ(KnockDown(), 1.0f);
  Frames(45);
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.0f);
}

TEST_F(SfxManagerTest, APlayJustBeforeTheResetRestartsTheQuietCount) {
  UseToneTemplate();
  KnockDown();
  Frames(41);  // 0.68 s
  EXPECT_FLOAT_EQ(KnockDown(), 1.05f);
  Frames(39);  // 1.33 s after the first play, 0.65 s after the second
  // 41 + 39 = 80 frames have passed since the first play. A count that the second play had not
  // restarted would have run out long ago and put the pitch back to 1.0.
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.10f);
  Frames(6);
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.0f);
}

TEST_F(SfxManagerTest, AnUnwatchedKeyKeepsItsPitchAndEveryKeyRestartsOnItsOwnSource) {
  UseToneTemplate();
  SfxManager* sfx = SfxManager::Instance();
  // The step is added to the normal pitch of 1.0, before anything has been played on this source.
  sfx->SetSoundPitch(Key::ChargeHead, 0.3f);
  sfx->PlaySound(Key::ChargeHead);
  Frames(30);
  Engine::AudioSource* charge = Source(Key::ChargeHead);
  EXPECT_TRUE(charge->IsPlaying());
  // 30 frames at 1.3 move the clip about 0.65 s on, while normal pitch would reach only about 0.5
  // s.
  EXPECT_GT(charge->Time(), 0.5f);  // half a second at 1.3
  sfx->PlaySound(Key::ChargeHead);  // again while it plays: from the beginning
  EXPECT_LT(charge->Time(), 0.05f);
  // Two seconds, well beyond the quiet spell after which a watched key falls back.
  Frames(120);
  EXPECT_FLOAT_EQ(charge->Pitch(), 1.3f);  // no watch on this key
  sfx->StopSound(Key::ChargeHead);
  EXPECT_FALSE(charge->IsPlaying());
  EXPECT_FALSE(Source(Key::ThrowHead)->IsPlaying());
}

TEST_F(SfxManagerTest, AKeyWithoutAnEntryIsRefusedWithAWarning) {
  UseToneTemplate();
  SfxManager* sfx = SfxManager::Instance();
  // The list has four entries, 0 to 3, so 4 is the first key past its end, and -1 lies before its
  // start.
  sfx->PlaySound(static_cast<Key>(4));
  sfx->SetSoundPitch(static_cast<Key>(-1), 1);
  sfx->StopSound(static_cast<Key>(9));
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[SfxManager - PlaySound]"));
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[SfxManager - SetSoundPitch]"));
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[SfxManager - StopSound]"));
}

TEST_F(SfxManagerTest, ANewSceneGetsAFreshCopyWithNormalPitches) {
  UseToneTemplate();
  // Two knock-downs leave the old copy at 1.10, so a pitch carried over into the next copy would
  // show.
  KnockDown();
  KnockDown();
  Engine::Runtime::Reset();  // the scene and its objects are gone
  SfxManager* second = SfxManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.0f);
  EXPECT_FLOAT_EQ(KnockDown(), 1.0f);
  Frames(45);  // the new copy runs its own watch
  EXPECT_FLOAT_EQ(Source(Key::LevelUp)->Pitch(), 1.0f);
}

TEST_F(SfxManagerTest, ThePitchStepAndItsResetReachTheSoundAlreadyPlaying) {
  UseToneTemplate();
  const auto out = _dir / "out.wav";
  // Opened before the first play, so frame 0 of the recording is frame 0 of the test and the
  // windows below line up.
  ASSERT_TRUE(Engine::AudioDevice::Open({Engine::AudioOutput::Kind::Wave, out}));
  SfxManager::Instance()->PlaySound(Key::LevelUp);
  Frames(10);
  // 1.0 + 0.5 gives pitch 1.5, which turns the 441 Hz tone into 661.5 Hz.
  SfxManager::Instance()->SetSoundPitch(Key::LevelUp, 0.5f);
  Frames(60);  // the watch resets the pitch about 0.7 s after the play
  Engine::AudioDevice::Close();
  const auto r = Testing::ReadRecording(out);
  ASSERT_TRUE(r.has_value());
  // Bounds are in engine frames. The windows keep clear of the step at frame 10 and of the reset
  // near frame 42 (0.7 s at 60 frames), so none of them mixes two pitches.
  const auto window = [&](int from, int to) {
    return r->Frequency(0, from * kFramesPerFrame, to * kFramesPerFrame);
  };
  EXPECT_NEAR(window(1, 9), 441, 5);
  EXPECT_NEAR(window(12, 40), 661.5, 5);
  EXPECT_NEAR(window(48, 68), 441, 5);
}

TEST_F(SfxManagerTest, TheEffectFilesAreShortLoudAndTellEachOtherApart) {
  struct Reading {
    // crossings holds what Frequency reports over the whole file, as a single figure for the
    // effect's pitch.
    double seconds, peak, rms, crossings;
  };
  std::vector<Reading> readings;
  for (const char* name : {"charge_head", "level_up", "head_out", "throw_head", "gate_up",
                           "gate_down", "pickup", "end_block", "stage_clear", "fall"}) {
    SCOPED_TRACE(name);
    const auto r = Testing::ReadRecording(Engine::Paths::AssetRoot() / "sounds" /
                                          (std::string(name) + ".wav"));
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->channels, 1);
    // The cast comes before the division, so a file of less than a second keeps its fraction.
    Reading m{static_cast<double>(r->Frames()) / r->rate, 0, r->Rms(0, 0, r->Frames()),
              r->Frequency(0, 0, r->Frames())};
    for (auto s : r->samples)
      m.peak = std::max(m.peak, std::abs(s) / 32768.0);
    EXPECT_GT(m.seconds, 0.1);
    EXPECT_LT(m.seconds, 2.0);
    EXPECT_GT(m.peak, 0.8);  // normalised near full scale
    EXPECT_GT(m.rms, 0.1);   // and not a click in silence
    readings.push_back(m);
  }
  // No two effects share both their length and their pitch.
  for (std::size_t a = 0; a < readings.size(); ++a)
    for (std::size_t b = a + 1; b < readings.size(); ++b) {
      const bool sameLength = std::abs(readings[a].seconds - readings[b].seconds) < 0.05;
      // The allowance is 15% of the higher figure. 400 and 450 differ by 50, less than 67.5, and
      // count as the same pitch; that is accepted if the lengths differ by 0.05 s or more.
      const bool samePitch = std::abs(readings[a].crossings - readings[b].crossings) <
                             0.15 * std::max(readings[a].crossings, readings[b].crossings);
      EXPECT_FALSE(sameLength && samePitch) << a << " and " << b;
    }
}

TEST_F(SfxManagerTest, TheScriptWritesExactlyTheCommittedFiles) {
  // Without these programs there is nothing to compare, so the test is skipped instead of failing.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  if (std::system("oggenc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no oggenc";
  _dir = Testing::FreshFolder("runner-sfx-make");
  const auto script = Engine::Paths::AssetRoot().parent_path() / "tools/make_sounds.py";
  // The paths are quoted for the shell, so a folder name with spaces stays one argument.
  const std::string command =
      "python3 '" + script.string() + "' '" + _dir.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A file that cannot be opened reads as an empty string. Two missing files would then compare
  // equal, which is why the loop first requires the made file to have content.
  const auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  for (const char* file : {"charge_head.wav", "level_up.wav", "head_out.wav", "throw_head.wav",
                           "gate_up.wav", "gate_down.wav", "pickup.wav", "end_block.wav",
                           "stage_clear.wav", "fall.wav", "bgm_01.ogg", "bgm_02.ogg",
                           "bgm_03.ogg"}) {
    const std::string made = read(_dir / file);
    EXPECT_FALSE(made.empty()) << file;
    EXPECT_EQ(made, read(Engine::Paths::AssetRoot() / "sounds" / file)) << file << " is stale";
  }
}

}  // namespace
}  // namespace Zephlor::Common
