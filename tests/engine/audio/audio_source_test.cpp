// The audio device with the wave output: clips are played through OpenAL's mixer and
// what it wrote is measured.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace {

using Engine::AudioDevice;
using Engine::AudioSource;
using Testing::Recording;

constexpr int kRate = AudioDevice::kSampleRate;
constexpr long long kFramesPerFrame = kRate / 60;  // 800 samples per channel each frame

// Lets a test play sounds for a set number of frames and then measure the wave file that the mixer
// wrote. A frame lasts 1/60 s unless a test gives another time, so frame counts translate directly
// into sample positions: what starts after 30 frames begins at sample 24000. The usual order is
// MakeSource, Play, Frames and, last of all, Finish.
class AudioSourceTest : public Testing::EngineTest {
 protected:
  // The tone must exist under the new root before a test loads it. It has the device's own rate,
  // so at pitch 1 its 24000 samples are mixed one for one. If the device fails to open, the
  // assertion keeps the test body from running.
  void SetUp() override {
    EngineTest::SetUp();
    _dir = Testing::FreshFolder("runner-audio");
    std::filesystem::create_directories(_dir / "sounds");
    Engine::Paths::SetAssetRoot(_dir);
    Engine::Resources::Clear();
    // Half a second of 441 Hz at half of full scale, at the device's own rate.
    Testing::WriteFile(_dir / "sounds/tone.wav",
                       Testing::WavBytes(Testing::Sine(441, 0.5, 0.5, kRate), 1, kRate, 16));
    ASSERT_TRUE(AudioDevice::Open({Engine::AudioOutput::Kind::Wave, _dir / "out.wav"}));
  }
  // The device is closed before the folder is removed, because it writes its file there. After
  // Finish this is a second Close, which must therefore do no harm.
  void TearDown() override {
    AudioDevice::Close();
    EngineTest::TearDown();
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    std::filesystem::remove_all(_dir);
  }

  // Each call makes a new object named Speaker, the name the warnings quote. For a path with no
  // file, Load gives null and the source is left without a clip.
  AudioSource* MakeSource(const std::string& clip = "sounds/tone") {
    auto* go = Engine::GameObject::Create("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(Engine::AudioClip::Load(clip));
    return source;
  }
  // Closes the device and reads what it wrote.
  Recording Finish() {
    // The file is complete only once the device is closed, so nothing played after this can be
    // measured. If it cannot be read, the test is marked failed and goes on with an empty
    // recording.
    AudioDevice::Close();
    auto r = Testing::ReadRecording(_dir / "out.wav");
    EXPECT_TRUE(r.has_value());
    return r.value_or(Recording{});
  }

  std::filesystem::path _dir;
};

// The clip's RMS at full scale: a sine of peak 0.5.
constexpr double kClipRms = 0.5 / 1.4142135623730951;

TEST_F(AudioSourceTest, PlaysTheClipForItsLengthAtTheSameLevelOnBothSides) {
  AudioSource* s = MakeSource();
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  // One frame short of the end, so a sound that stops early is caught here and one that runs on is
  // caught a frame later.
  Frames(29);
  EXPECT_TRUE(s->IsPlaying());
  Frames(1);  // 30 frames mix 24000 samples: the half second of the clip
  EXPECT_FALSE(s->IsPlaying());
  Frames(30);
  const Recording r = Finish();
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.rate, kRate);
  EXPECT_EQ(r.Frames(), 60 * kFramesPerFrame);  // exactly one second for 60 frames
  // Sounding gives the first audible sample and the one after the last, so their difference is the
  // length of the sound.
  const auto [first, end] = r.Sounding();
  EXPECT_LE(first, 2);
  EXPECT_NEAR(end, kRate / 2, 2);
  const double left = r.Rms(0, 0, kRate / 2), right = r.Rms(1, 0, kRate / 2);
  EXPECT_NEAR(left, right, 1e-4);
  // A centred mono sound reaches each side of the stereo mix at about -4.5 dB.
  EXPECT_NEAR(left / kClipRms, 0.596, 0.02);
  EXPECT_NEAR(r.Frequency(0, 0, kRate / 2), 441, 3);
  // The check starts 10 samples late to leave room for the end of the tone.
  EXPECT_LT(r.Rms(0, kRate / 2 + 10, kRate), 1e-6);
}

TEST_F(AudioSourceTest, PitchChangesSpeedAndFrequency) {
  struct Case {
    float pitch;
    long long samples;  // how long the half-second clip sounds
    double frequency;
  };
  // Length is divided by the pitch and frequency multiplied by it: at 1.5 the 24000 samples last
  // 16000 and 441 Hz becomes 661.5 Hz.
  const Case cases[] = {{2.0f, kRate / 4, 882}, {0.5f, kRate, 220.5}, {1.5f, kRate / 3, 661.5}};
  long long at = 0;
  // The cases play one after another into the same file, each in a stretch of 64000 samples, which
  // is longer than the slowest sound at 48000.
  for (const Case& c : cases) {
    AudioSource* s = MakeSource();
    s->SetPitch(c.pitch);
    s->Play();
    Frames(80);  // 1.33 s: every case has ended
    EXPECT_FALSE(s->IsPlaying()) << c.pitch;
    at += 80 * kFramesPerFrame;
  }
  const Recording r = Finish();
  ASSERT_EQ(r.Frames(), at);
  long long start = 0;
  for (const Case& c : cases) {
    // Cuts out the stretch of one case so that it can be measured on its own. Left and right
    // samples alternate, so sample positions are doubled: the second stretch starts at index
    // 128000.
    Recording part = r;
    part.samples.assign(r.samples.begin() + start * 2,
                        r.samples.begin() + (start + 80 * kFramesPerFrame) * 2);
    const auto [first, end] = part.Sounding();
    EXPECT_LE(first, 2) << c.pitch;
    EXPECT_NEAR(end - first, c.samples, 4) << c.pitch;
    EXPECT_NEAR(part.Frequency(0, first, end), c.frequency, c.frequency * 0.01) << c.pitch;
    start += 80 * kFramesPerFrame;
  }
}

TEST_F(AudioSourceTest, VolumeScalesTheLevelAndAMutedSourcePlaysSilently) {
  AudioSource* s = MakeSource();
  s->Play();
  Frames(30);
  // Each setting is changed only after the previous sound has ended. The file then holds three
  // half seconds in a row: full volume, half volume and muted.
  s->SetVolume(0.5f);
  s->Play();
  Frames(30);
  s->SetVolume(1.0f);
  s->SetMute(true);
  s->Play();
  Frames(15);
  EXPECT_TRUE(s->IsPlaying());  // muted, not stopped
  Frames(15);
  EXPECT_FALSE(s->IsPlaying());
  s->SetVolume(7);  // clamped
  EXPECT_EQ(s->Volume(), 1.0f);
  const Recording r = Finish();
  // A margin of 100 samples at each end keeps the starts and stops out of the levels.
  const double full = r.Rms(0, 100, kRate / 2 - 100);
  const double half = r.Rms(0, kRate / 2 + 100, kRate - 100);
  EXPECT_NEAR(half / full, 0.5, 0.005);
  // The index counts both sides, so 96000 to 144000 is the third half second, samples 48000 to
  // 72000. Muted sound must be exactly zero, not just quiet.
  for (long long i = kRate * 2; i < kRate * 3; ++i)
    ASSERT_EQ(r.samples[i], 0) << i;
}

TEST_F(AudioSourceTest, ADelayedPlayStartsOnItsSampleAndCountsAsPlayingMeanwhile) {
  AudioSource* s = MakeSource();
  s->PlayDelayed(0.2f);  // 9600 samples: twelve frames
  EXPECT_TRUE(s->IsPlaying());
  Frames(1);
  EXPECT_TRUE(s->IsPlaying());
  // Time stays at zero until the delay has passed, although the source already counts as playing.
  EXPECT_EQ(s->Time(), 0.0f);
  Frames(59);
  // Stopping before the start cancels it.
  AudioSource* cancelled = MakeSource();
  // The first sound was over at sample 33600, within its 60 frames, so if this one were heard it
  // would move the measured end past 48000.
  cancelled->PlayDelayed(0.1f);
  cancelled->Stop();
  EXPECT_FALSE(cancelled->IsPlaying());
  // 20 frames are 16000 samples, well past the 4800 of the cancelled delay.
  Frames(20);
  const Recording r = Finish();
  const auto [first, end] = r.Sounding();
  EXPECT_NEAR(first, kRate / 5, 2);
  EXPECT_NEAR(end, kRate / 5 + kRate / 2, 2);
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysUntilStoppedAndADestroyedOneFallsSilent) {
  AudioSource* s = MakeSource();
  s->SetLoop(true);
  s->Play();
  Frames(75);  // 1.25 s: two and a half loops
  EXPECT_TRUE(s->IsPlaying());
  // Time is the position within the clip: 1.25 s less two whole loops of 0.5 s.
  EXPECT_NEAR(s->Time(), 0.25f, 0.01f);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  Frames(15);
  AudioSource* other = MakeSource();
  other->SetLoop(true);
  other->Play();
  Frames(15);
  Engine::Destroy(other->GetGameObject());
  Frames(15);
  const Recording r = Finish();
  // The stretches follow the frame counts: the first loop up to sample 60000, silence to 72000,
  // the second loop to 84000, then silence. This window is the last frame before Stop.
  EXPECT_GT(r.Rms(0, kRate * 5 / 4 - 800, kRate * 5 / 4), 0.1);  // still sounding at 1.25 s
  EXPECT_LT(r.Rms(0, kRate * 5 / 4 + 10, kRate * 3 / 2), 1e-6);
  EXPECT_GT(r.Rms(0, kRate * 3 / 2 + 10, kRate * 7 / 4), 0.1);
  // The destroyed source's sound ends with the frame it was destroyed in.
  EXPECT_LT(r.Rms(0, kRate * 7 / 4 + 10, kRate * 2), 1e-6);
}

TEST_F(AudioSourceTest, A3DSourceFadesWithDistanceAndIsPannedTowardsItsSide) {
  auto* ears = Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
  // The listener stands away from the origin, so a distance measured from the origin instead of
  // from it would give other gains.
  ears->GetTransform()->SetPosition({0, 0, 10});
  struct Case {
    const char* what;
    Engine::Vector3 offset;  // from the listener
    float blend;
    double leftGain, rightGain;  // relative to the 2D level; < 0: louder side only
  };
  // Linear fading runs from 1 to 11, so at distance 6 the gain is (11 - 6) / 10 = 0.5. A blend of
  // 0.5 lies halfway between that and the unfaded 1, which gives 0.75. All offsets are straight
  // ahead, so both sides are equal.
  const Case cases[] = {
      {"2D far away", {0, 0, 100}, 0.0f, 1.0, 1.0},
      {"ahead at mid-range", {0, 0, 6}, 1.0f, 0.5, 0.5},
      {"beyond the maximum distance", {0, 0, 12}, 1.0f, 0.0, 0.0},
      {"half 3D at mid-range", {0, 0, 6}, 0.5f, 0.75, 0.75},
  };
  // Each sound ends within its 30 frames, so the sources stay in the scene without overlapping in
  // the file.
  for (const Case& c : cases) {
    AudioSource* s = MakeSource();
    s->GetTransform()->SetPosition(ears->GetTransform()->Position() + c.offset);
    s->SetSpatialBlend(c.blend);
    s->SetRolloffMode(Engine::AudioRolloffMode::Linear);
    s->SetMinDistance(1);
    s->SetMaxDistance(11);
    s->Play();
    Frames(30);
  }
  // Panning: on the right, then on the left once the listener turns round.
  AudioSource* side = MakeSource();
  // The source is 5 away with a minimum distance of 10, so distance does not fade it and only
  // panning separates the sides.
  side->GetTransform()->SetPosition({5, 0, 10});
  side->SetSpatialBlend(1);
  side->SetMinDistance(10);
  side->Play();
  Frames(30);
  ears->GetTransform()->SetEulerAngles({0, 180, 0});
  side->Play();
  Frames(30);

  const Recording r = Finish();
  // Levels are compared with a centred 2D sound, so the loss that even an unfaded sound has in the
  // stereo mix cancels out.
  const double reference = 0.596 * kClipRms;
  long long at = 0;
  for (const Case& c : cases) {
    EXPECT_NEAR(r.Rms(0, at + 100, at + kRate / 2 - 100) / reference, c.leftGain, 0.02) << c.what;
    EXPECT_NEAR(r.Rms(1, at + 100, at + kRate / 2 - 100) / reference, c.rightGain, 0.02) << c.what;
    at += kRate / 2;
  }
  const double left1 = r.Rms(0, at + 100, at + kRate / 2 - 100);
  const double right1 = r.Rms(1, at + 100, at + kRate / 2 - 100);
  at += kRate / 2;
  const double left2 = r.Rms(0, at + 100, at + kRate / 2 - 100);
  const double right2 = r.Rms(1, at + 100, at + kRate / 2 - 100);
  EXPECT_GT(right1, 2 * left1);
  EXPECT_GT(left2, 2 * right2);
}

TEST_F(AudioSourceTest, AnApproachingSourceSoundsHigherByTheDopplerShift) {
  Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
  struct Case {
    float dopplerLevel;
    double factor;
  };
  // A tenth of the speed of sound towards the listener raises the pitch by 1/0.9.
  const Case cases[] = {{1.0f, 343.3 / (343.3 - 34.33)}, {0.0f, 1.0}};
  for (const Case& c : cases) {
    // Starting 50 away and covering about 17 in the half second, the source comes nearer all the
    // time but never passes the listener, which would turn the shift round.
    AudioSource* s = MakeSource();
    s->SetSpatialBlend(1);
    s->SetMinDistance(1000);  // no fading while it moves
    s->SetDopplerLevel(c.dopplerLevel);
    s->GetTransform()->SetPosition({0, 0, 50});
    s->Play();
    // The source is moved after each frame, a sixtieth of 34.33 at a time, so its speed has to be
    // worked out from how far it moved. At full Doppler level 441 Hz becomes 490 Hz; at level 0
    // the same movement leaves it unchanged.
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      s->GetTransform()->SetPosition(s->GetTransform()->Position() -
                                     Engine::Vector3(0, 0, 34.33f / 60));
    }
  }
  const Recording r = Finish();
  long long at = 0;
  for (const Case& c : cases) {
    // Frame 0 has no speed yet; measure from the third frame to before the end.
    const auto from = at + 3 * kFramesPerFrame, to = at + 25 * kFramesPerFrame;
    EXPECT_NEAR(r.Frequency(0, from, to) / 441, c.factor, 0.01) << c.dopplerLevel;
    at += 30 * kFramesPerFrame;
  }
}

TEST_F(AudioSourceTest, TheRolloffCurvesGiveTheirGains) {
  AudioSource* s = MakeSource();
  s->SetMinDistance(2);
  s->SetMaxDistance(10);
  struct Case {
    Engine::AudioRolloffMode mode;
    float distance, gain;
  };
  // Both keys have a slope of -1, which makes the curve a straight line from 1 down to 0.
  s->SetCustomRolloffCurve(Engine::AnimationCurve({{0, 1, -1, -1}, {1, 0, -1, -1}}));
  // Logarithmic gain is the minimum over the distance, 2 / 4 = 0.5, held at 1 nearer than the
  // minimum and at its last value beyond the maximum. Linear gain at 6 is (10 - 6) / (10 - 2) =
  // 0.5. A custom curve is read at the distance over the maximum: 2.5 / 10 = 0.25 gives 0.75.
  const Case cases[] = {
      {Engine::AudioRolloffMode::Logarithmic, 1, 1},
      {Engine::AudioRolloffMode::Logarithmic, 4, 0.5f},
      {Engine::AudioRolloffMode::Logarithmic, 10, 0.2f},
      {Engine::AudioRolloffMode::Logarithmic, 50, 0.2f},
      {Engine::AudioRolloffMode::Linear, 2, 1},
      {Engine::AudioRolloffMode::Linear, 6, 0.5f},
      {Engine::AudioRolloffMode::Linear, 10, 0},
      {Engine::AudioRolloffMode::Custom, 2.5f, 0.75f},
      {Engine::AudioRolloffMode::Custom, 20, 0},
  };
  for (const Case& c : cases) {
    s->SetRolloffMode(c.mode);
    EXPECT_NEAR(s->DistanceGain(c.distance), c.gain, 1e-5)
        << static_cast<int>(c.mode) << " at " << c.distance;
  }
  s->SetCustomRolloffCurve({});
  s->SetRolloffMode(Engine::AudioRolloffMode::Custom);
  EXPECT_EQ(s->DistanceGain(7), 1.0f);  // an empty curve does not fade
  s->SetMaxDistance(1);                 // below the minimum: the range collapses onto the minimum
  s->SetRolloffMode(Engine::AudioRolloffMode::Linear);
  // With both limits at 2 the gain is a step: full at 1.5, nothing at 3, and no division by the
  // empty range.
  EXPECT_EQ(s->DistanceGain(1.5f), 1.0f);
  EXPECT_EQ(s->DistanceGain(3), 0.0f);
}

TEST_F(AudioSourceTest, AMissingClipOrAnInactiveSourceWarnsAndPlaysNothing) {
  AudioSource* s = MakeSource("sounds/nowhere");
  EXPECT_EQ(s->Clip(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "no sound file for \"sounds/nowhere\""));
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "[AudioSource - Play] Speaker has no clip to play"));
  AudioSource* off = MakeSource();
  // This source has its clip, so only the inactive object can keep it from playing.
  off->GetGameObject()->SetActive(false);
  off->Play();
  EXPECT_FALSE(off->IsPlaying());
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "Speaker is disabled or inactive and cannot play"));
  Frames(10);
  const auto [first, end] = Finish().Sounding();
  // Equal ends mean that no sample in the file was audible.
  EXPECT_EQ(first, end);
}

TEST_F(AudioSourceTest, TheMixFollowsTheFrameTimesExactly) {
  // 7 frames of 1/30 s and 5 of 1/7 s: 48000 × (7/30 + 5/7) samples, rounded once.
  Frames(7, 1.0 / 30);
  Frames(5, 1.0 / 7);
  // The sum is 11200 + 34285.71 samples, which rounds to 45486. Rounding each frame by itself
  // would give 5 × 6857 for the long frames and end one sample short. The count is read before
  // Finish closes the device.
  EXPECT_EQ(AudioDevice::MixedFrames(), std::llround(kRate * (7.0 / 30 + 5.0 / 7)));
  EXPECT_EQ(Finish().Frames(), std::llround(kRate * (7.0 / 30 + 5.0 / 7)));
}

TEST_F(AudioSourceTest, ReopeningTheDeviceStopsEverySound) {
  AudioSource* s = MakeSource();
  // A looping sound cannot end by itself, so only the change of device can have stopped it.
  s->SetLoop(true);
  s->Play();
  Frames(2);
  // Open is called while the wave device is still in use, so it has to close that one first.
  ASSERT_TRUE(AudioDevice::Open({Engine::AudioOutput::Kind::Null, {}}));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();  // a fresh voice on the new device
  EXPECT_TRUE(s->IsPlaying());
  // The wave file was finished when its device closed.
  const auto r = Testing::ReadRecording(_dir / "out.wav");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Frames(), 2 * kFramesPerFrame);
}

TEST_F(AudioSourceTest, TemplatesDescribeSourcesAndPlayOnAwakeStartsThem) {
  // Curve keys may be given as two numbers or as four, with the slopes added; both forms appear
  // here.
  const auto doc = Engine::Template::FromText("speaker", R"({"objects": [{"name": "Speaker",
      "components": [{"type": "AudioSource", "fields": {
        "_clip": "sounds/tone", "_volume": 0.25, "_pitch": 1.5, "_loop": true,
        "_spatialBlend": 1, "_rolloffMode": "Linear", "_minDistance": 2, "_maxDistance": 20,
        "_dopplerLevel": 0, "_spread": 90, "_priority": 200,
        "_customRolloffCurve": [[0, 1], [1, 0, -1, -1]]}}]}]})");
  ASSERT_NE(doc, nullptr);
  Engine::GameObject* go = doc->Instantiate();
  ASSERT_NE(go, nullptr);
  const auto* s = go->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->Clip(), nullptr);
  // The clip is named after the last part of its path.
  EXPECT_EQ(s->Clip()->Name(), "tone");
  EXPECT_EQ(s->Volume(), 0.25f);
  EXPECT_EQ(s->Pitch(), 1.5f);
  EXPECT_TRUE(s->Loop());
  EXPECT_EQ(s->RolloffMode(), Engine::AudioRolloffMode::Linear);
  EXPECT_EQ(s->MaxDistance(), 20.0f);
  EXPECT_EQ(s->Priority(), 200);
  EXPECT_EQ(s->CustomRolloffCurve().Length(), 2u);
  // No frame has run yet, so Instantiate itself has started the sound.
  EXPECT_TRUE(s->IsPlaying());  // play on awake is on by default

  // A lost sound file silences the source; the rest of the document still loads.
  const auto lost = Engine::Template::FromText("lost", R"({"objects": [{"name": "Lost",
      "components": [{"type": "AudioSource", "fields": {"_clip": "sounds/gone", "_volume": 0.5}}]}]})");
  // The volume is checked too, because a clip that cannot be found must not stop the fields after
  // it from being read.
  Engine::GameObject* lostCopy = lost->Instantiate();
  ASSERT_NE(lostCopy, nullptr);
  EXPECT_EQ(lostCopy->GetComponent<AudioSource>()->Clip(), nullptr);
  EXPECT_EQ(lostCopy->GetComponent<AudioSource>()->Volume(), 0.5f);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "no sound file for \"sounds/gone\""));

  const auto bad = Engine::Template::FromText("bad", R"({"objects": [{"name": "S",
      "components": [{"type": "AudioSource", "fields": {"_rolloffMode": "Squared"}}]}]})");
  // The text itself is accepted; the unknown mode is found only when the template is instantiated,
  // and then no object is returned at all, unlike with the lost clip above.
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->Instantiate(), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "unknown value \"Squared\""));
}

TEST_F(AudioSourceTest, OutputNamesAreParsed) {
  std::string error;
  EXPECT_EQ(Engine::AudioOutput::Parse("null", error)->kind, Engine::AudioOutput::Kind::Null);
  EXPECT_EQ(Engine::AudioOutput::Parse("default", error)->kind, Engine::AudioOutput::Kind::Default);
  const auto wave = Engine::AudioOutput::Parse("wave:/tmp/x.wav", error);
  EXPECT_EQ(wave->kind, Engine::AudioOutput::Kind::Wave);
  EXPECT_EQ(wave->file, "/tmp/x.wav");
  // Names must match in case, so "Null" is refused, and "wave:" needs a file after the colon.
  for (const char* bad : {"", "wave:", "speakers", "Null"}) {
    EXPECT_FALSE(Engine::AudioOutput::Parse(bad, error)) << bad;
    EXPECT_NE(error.find("expected default, null or wave:FILE"), std::string::npos);
  }
}

}  // namespace
