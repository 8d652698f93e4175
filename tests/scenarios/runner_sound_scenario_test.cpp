// Stage 1 played headless by the built-in player and recorded as a wave file: the music
// plays under the effects, each effect of the audio manager is heard in the frame the
// game started it, and the mute switches silence what they must. The stage is played in
// B_Base, where the head is thrown at the end blocks by itself, so that they break.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/json.h"
#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace {

constexpr int kRate = 48000;
constexpr int kPerFrame = kRate / 60;

struct PlayedRun {
  Testing::Recording mix;
  Engine::Json dump;
};

// Plays stage 1 to its end, and a little of stage 2, with the stored preferences `prefs`.
PlayedRun PlayStageOne(const std::string& name, const std::string& prefs) {
  const std::string folder = Testing::FreshFolder("runner-sound-" + name);
  if (!prefs.empty()) Testing::WriteText(folder + "/prefs.json", prefs);
  const auto result = Testing::RunRunner(
      "--headless --scene GameScene --autoplay --mechanic B_Base --stage 1 --frames 2400 "
      "--data-dir " + folder +
      " --audio wave:" + folder + "/mix.wav --dump-state " + folder + "/dump.json");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  PlayedRun run;
  auto mix = Testing::ReadRecording(folder + "/mix.wav");
  EXPECT_TRUE(mix.has_value());
  if (mix) run.mix = std::move(*mix);
  run.dump = Engine::Json::parse(Testing::ReadText(folder + "/dump.json"), nullptr, false);
  return run;
}

// The left channel of an effect file, as the 48 kHz mix hears it (linear resampling).
std::vector<double> EffectAt48k(const std::string& clip) {
  const auto file = Testing::ReadRecording(std::string(RUNNER_ASSET_DIR) + "/sounds/" + clip +
                                           ".wav");
  std::vector<double> out;
  if (!file) return out;
  const double step = static_cast<double>(file->rate) / kRate;
  const auto at = [&](long long i) {
    return file->samples[static_cast<std::size_t>(i * file->channels)] / 32768.0;
  };
  for (double p = 0; p + 1 < static_cast<double>(file->Frames()); p += step) {
    const auto i = static_cast<long long>(p);
    out.push_back(at(i) + (at(i + 1) - at(i)) * (p - static_cast<double>(i)));
  }
  return out;
}

// Where in `signal` (around `expected`, within `reach` samples) `effect` fits best, and
// how well: the normalised correlation, 1 for the effect alone.
std::pair<long long, double> BestFit(const std::vector<double>& signal,
                                     const std::vector<double>& effect, long long expected,
                                     long long reach) {
  double effectEnergy = 0;
  for (double v : effect) effectEnergy += v * v;
  std::pair<long long, double> best{-1, -1};
  for (long long lag = expected - reach; lag <= expected + reach; ++lag) {
    if (lag < 0 || lag + static_cast<long long>(effect.size()) > static_cast<long long>(signal.size()))
      continue;
    double dot = 0, energy = 0;
    for (std::size_t i = 0; i < effect.size(); ++i) {
      const double s = signal[static_cast<std::size_t>(lag) + i];
      dot += s * effect[i];
      energy += s * s;
    }
    const double fit = energy > 0 ? dot / std::sqrt(energy * effectEnergy) : 0;
    if (fit > best.second) best = {lag, fit};
  }
  return best;
}

std::vector<double> Left(const Testing::Recording& r) {
  std::vector<double> out(static_cast<std::size_t>(r.Frames()));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = r.samples[i * 2] / 32768.0;
  return out;
}

TEST(RunnerSoundScenarioTest, StageOneSoundsItsEffectsAtTheirMomentsOverTheMusic) {
  const PlayedRun full = PlayStageOne("full", "");
  const PlayedRun music = PlayStageOne("music", R"({"IsMuteSFX": 1})");
  const PlayedRun silent = PlayStageOne("silent", R"({"IsMuteSFX": 1, "IsMuteBGM": 1})");
  ASSERT_GT(full.mix.Frames(), 20 * kRate);
  // Muting changes the sound, never the play.
  ASSERT_EQ(full.mix.Frames(), music.mix.Frames());
  ASSERT_EQ(full.mix.Frames(), silent.mix.Frames());
  EXPECT_EQ(full.dump["autoplay"], music.dump["autoplay"]);
  EXPECT_EQ(music.dump["audio"]["muteSFX"], true);

  // Both switches off: not a sample of sound, the game's own effects included.
  EXPECT_TRUE(std::all_of(silent.mix.samples.begin(), silent.mix.samples.end(),
                          [](std::int16_t s) { return s == 0; }));

  // The music plays from the first frame to the last, second by second.
  for (long long second = 0; second + 1 < music.mix.Frames() / kRate; ++second)
    EXPECT_GT(music.mix.Rms(0, second * kRate, (second + 1) * kRate), 0.01) << second;

  // The effects alone: the mix without the music-only mix of the same play.
  const std::vector<double> a = Left(full.mix), b = Left(music.mix);
  std::vector<double> effects(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) effects[i] = a[i] - b[i];

  std::set<std::string> heard;
  for (const auto& play : full.dump["audio"]["recentEffects"]) {
    const std::string clip = play["clip"];
    const long long frame = play["frame"];
    SCOPED_TRACE(clip + " at frame " + std::to_string(frame));
    std::vector<double> effect = EffectAt48k(clip);
    ASSERT_FALSE(effect.empty());
    // The run may end while its last effect (the fanfare) still plays: the part recorded.
    const long long room = static_cast<long long>(effects.size()) - (frame + 2) * kPerFrame;
    ASSERT_GT(room, kRate / 10);
    if (static_cast<long long>(effect.size()) > room) effect.resize(static_cast<std::size_t>(room));
    // Started in the frame's update, it is mixed from the frame's first sample.
    const auto [at, fit] = BestFit(effects, effect, frame * kPerFrame, 2 * kPerFrame);
    EXPECT_NEAR(at, frame * kPerFrame, 48) << "fit " << fit;  // within 1 ms
    EXPECT_GT(fit, 0.3);
    // In the music-only run the effect is not there.
    EXPECT_LT(BestFit(b, effect, frame * kPerFrame, 0).second, 0.15);
    heard.insert(clip);
  }
  for (const char* clip : {"gate_up", "pickup", "end_block", "stage_clear"}) EXPECT_TRUE(heard.count(clip)) << clip;
}

}  // namespace
