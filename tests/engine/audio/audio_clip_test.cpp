// Clips loaded by resource path from WAV and Ogg Vorbis files.

#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"
#include "tests/support/sound_files.h"

namespace {

using Engine::AudioClip;

// Gives each test an empty folder as the asset root. Tests write sound files there and load them
// by resource path, which has no extension; the tests of the Ogg files in the source tree move the
// root again.
class AudioClipTest : public Testing::EngineTest {
 protected:
  // The base class is set up first. Resources are cleared once the root has moved, so that a path
  // used by an earlier test is looked up afresh in this folder.
  void SetUp() override {
    EngineTest::SetUp();
    _dir = Testing::FreshFolder("runner-clip");
    Engine::Paths::SetAssetRoot(_dir);
    Engine::Resources::Clear();
  }
  // The root is reset and the resources are dropped before the folder they came from is deleted.
  void TearDown() override {
    EngineTest::TearDown();
    Engine::Paths::SetAssetRoot({});
    Engine::Resources::Clear();
    std::filesystem::remove_all(_dir);
  }
  std::filesystem::path _dir;
};

TEST_F(AudioClipTest, WavSampleFormatsLoadAsTheSameSound) {
  struct Case {
    int bits;
    bool isFloat;
    int channels;
    int tolerance;  // in 16-bit steps: 8-bit files are coarse, wider ones are truncated
  };
  // One step of an 8-bit file is 256 steps of a 16-bit one, hence the tolerance of 260. The 32-bit
  // width appears twice, as integers and as floats.
  const Case cases[] = {{8, false, 1, 260},
                        {16, false, 1, 1},
                        {24, false, 2, 2},
                        {32, false, 1, 2},
                        {32, true, 2, 1}};
  // A quarter second of a falling ramp from 0.9 to -0.9 in each channel.
  const int rate = 8000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << (c.isFloat ? " float " : " int ") << c.channels);
    // The samples are interleaved, and the second channel is the first one negated, so swapped or
    // merged channels would show. The first frame is 0.9 and -0.9, which load as about 29490 and
    // -29490.
    std::vector<double> samples;
    for (int i = 0; i < rate / 4; ++i)
      for (int ch = 0; ch < c.channels; ++ch)
        samples.push_back((ch ? -1 : 1) * (0.9 - 1.8 * i / (rate / 4.0)));
    // The name carries all three properties, such as f32f2 and f32i1, so no case loads the file of
    // another.
    const std::string name =
        "sounds/f" + std::to_string(c.bits) + (c.isFloat ? "f" : "i") + std::to_string(c.channels);
    Testing::WriteFile(_dir / (name + ".wav"),
                       Testing::WavBytes(samples, c.channels, rate, c.bits, c.isFloat));
    const auto clip = AudioClip::Load(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), rate);
    // Samples() counts per channel while Data() holds every channel: the stereo cases have 2000
    // samples but 4000 values.
    EXPECT_EQ(clip->Samples(), rate / 4);
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);
    ASSERT_EQ(clip->Data().size(), samples.size());
    // The step is odd, so in stereo the checks alternate between the two channels.
    for (std::size_t i = 0; i < samples.size(); i += 97)
      EXPECT_NEAR(clip->Data()[i], samples[i] * 32767, c.tolerance) << i;
  }
}

TEST_F(AudioClipTest, OggVorbisLoadsWhenThereIsNoWav) {
  Engine::Paths::SetAssetRoot(RUNNER_ASSET_DIR "/../tests/data/assets");
  // Half a second of 440 Hz at half scale, 22050 Hz mono.
  const auto clip = AudioClip::Load("sounds/tone_440");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 22050);
  EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
  // A sine crosses zero upwards once in each cycle, so half a second of 440 Hz gives about 220
  // crossings, and dividing by the length gives the frequency. The level is the root of the mean
  // square, 0.5 / √2 or about 0.354.
  double sum = 0;
  int crossings = 0;
  const auto data = clip->Data();
  for (std::size_t i = 1; i < data.size(); ++i) {
    sum += (data[i] / 32767.0) * (data[i] / 32767.0);
    if (data[i - 1] < 0 && data[i] >= 0) ++crossings;
  }
  EXPECT_NEAR(std::sqrt(sum / data.size()), 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(crossings / clip->Length(), 440, 5);
}

// A clip's description is read from the stream's pages without decoding it: it must be
// what decoding the whole stream gives, for every Ogg file the game and the tests have.
TEST_F(AudioClipTest, AnOggClipsDescriptionIsWhatDecodingGives) {
  for (const char* root : {RUNNER_ASSET_DIR, RUNNER_ASSET_DIR "/../tests/data/assets"}) {
    Engine::Paths::SetAssetRoot(root);
    Engine::Resources::Clear();
    int files = 0;
    // Each Ogg file is found by listing the folder, so new ones are covered without a change here.
    // Load takes the path without its extension, hence the stem.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(root) + "/sounds")) {
      if (entry.path().extension() != ".ogg") continue;
      const std::string path = "sounds/" + entry.path().stem().string();
      SCOPED_TRACE(path);
      const auto clip = AudioClip::Load(path);
      ASSERT_NE(clip, nullptr);
      const auto samples = clip->Data();
      ASSERT_FALSE(samples.empty());
      // The left side comes from the description and the right side from the decoded samples, so a
      // length misread from the pages shows up here.
      EXPECT_EQ(static_cast<std::size_t>(clip->Samples()) * clip->Channels(), samples.size());
      EXPECT_EQ(clip->LoadState(), Engine::AudioDataLoadState::Loaded);
      ++files;
    }
    // Without this, a folder holding no Ogg file would pass unchecked.
    EXPECT_GT(files, 0) << root;
  }
}

TEST_F(AudioClipTest, BadFilesAreRefusedWithTheFileAndTheFault) {
  const std::string tone = Testing::WavBytes(Testing::Sine(440, 0.5, 0.1, 8000), 1, 8000, 16);
  std::string threeChannels = Testing::WavBytes(std::vector<double>(30, 0.1), 3, 8000, 16);
  // The RIFF header takes 12 bytes and the format chunk 24, so 36 bytes end just before the data
  // chunk.
  std::string noData = tone.substr(0, 36);
  std::string twelveBit = tone;
  // Byte 34 is the low byte of the bits per sample, which turns 16 into 12.
  twelveBit[34] = 12;
  // A good Ogg Vorbis stream spoilt in the places its description is read from: the
  // identification header (first page), the headers after it, the last page.
  const std::string ogg =
      Testing::ReadText(RUNNER_ASSET_DIR "/../tests/data/assets/sounds/tone_440.ogg");
  // Each Ogg page opens with these four letters, so the last match is where the last page starts.
  const std::size_t lastPage = ogg.rfind("OggS");
  // Overwrites bytes in a copy without changing its length, so everything after them stays at its
  // offset.
  const auto spoilt = [&ogg](std::size_t at, std::string bytes) {
    std::string copy = ogg;
    return copy.replace(at, bytes.size(), bytes);
  };
  // The first page is a 28-byte page header and the 30-byte identification packet, so this stream
  // ends before its comment and setup headers.
  const std::string idHeader = ogg.substr(0, 58);
  struct Case {
    std::string file, bytes, fault;
  };
  // The identification packet starts at byte 28; its channel count is at byte 39 and its sample
  // rate in the four bytes from 40. The comment and setup packets are spoilt in their type byte, 3
  // and 5. Eight bytes of 0xFF at offset 6 of the last page make its position -1, which means that
  // no packet ends there, so it gives no length.
  const Case cases[] = {
      {"sounds/threech.ogg", spoilt(39, "\x03"), "3 channels (only 1 or 2 are supported)"},
      {"sounds/norate.ogg", spoilt(40, std::string(4, '\0')), "not a readable Ogg Vorbis stream"},
      {"sounds/noheaders.ogg", idHeader, "not a readable Ogg Vorbis stream"},
      {"sounds/nocomment.ogg", spoilt(ogg.find("\x03vorbis"), "\x04"),
       "not a readable Ogg Vorbis stream"},
      {"sounds/nosetup.ogg", spoilt(ogg.find("\x05vorbis"), "\x07"),
       "not a readable Ogg Vorbis stream"},
      {"sounds/cut.ogg", ogg.substr(0, ogg.size() - 10), "not a readable Ogg Vorbis stream"},
      {"sounds/nolength.ogg", spoilt(lastPage + 6, std::string(8, '\xFF')),
       "not a readable Ogg Vorbis stream"},
      {"sounds/text.wav", "hello, not a sound", "not a RIFF/WAVE file"},
      {"sounds/three.wav", threeChannels, "3 channels (only 1 or 2 are supported)"},
      {"sounds/nodata.wav", noData, "no data chunk"},
      {"sounds/twelve.wav", twelveBit, "unsupported sample width 12 bits"},
      {"sounds/fake.ogg", "OggS but not really", "not a readable Ogg Vorbis stream"},
  };
  for (const Case& c : cases) {
    Testing::WriteFile(_dir / c.file, c.bytes);
    const std::string path = std::filesystem::path(c.file).replace_extension().string();
    EXPECT_EQ(AudioClip::Load(path), nullptr) << c.file;
    // The message must name the full path of the file, extension included, although the caller
    // gave only the resource path.
    EXPECT_TRUE(Logged(Engine::LogType::Error, (_dir / c.file).string() + ": " + c.fault))
        << c.file;
  }
  // A sound that does not exist is a warning, while one that exists but cannot be read is an
  // error.
  EXPECT_EQ(AudioClip::Load("sounds/absent"), nullptr);
  EXPECT_TRUE(Logged(Engine::LogType::Warning, "no sound file for \"sounds/absent\""));
  EXPECT_FALSE(Logged(Engine::LogType::Error, "absent"));
}

TEST_F(AudioClipTest, SampleDataUnloadsAndLoadsAgain) {
  Testing::WriteFile(_dir / "sounds/tone.wav",
                     Testing::WavBytes(Testing::Sine(440, 0.5, 0.1, 8000), 1, 8000, 16));
  const auto clip = AudioClip::Load("sounds/tone");
  ASSERT_NE(clip, nullptr);
  // The samples are copied out because unloading empties the clip's own data.
  const std::vector<std::int16_t> before(clip->Data().begin(), clip->Data().end());
  const auto version = clip->DataVersion();
  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->LoadState(), Engine::AudioDataLoadState::Unloaded);
  EXPECT_TRUE(clip->Data().empty());
  EXPECT_FLOAT_EQ(clip->Length(), 0.1f);  // the description stays
  EXPECT_TRUE(clip->LoadAudioData());
  EXPECT_EQ(std::vector<std::int16_t>(clip->Data().begin(), clip->Data().end()), before);
  // The samples are equal again but the version differs, so a holder of the old data can tell that
  // it was loaded anew.
  EXPECT_NE(clip->DataVersion(), version);
  // A file replaced by a different sound is not read into the old description.
  clip->UnloadAudioData();
  // The new sound has 2400 samples where the clip's description says 800.
  Testing::WriteFile(_dir / "sounds/tone.wav",
                     Testing::WavBytes(Testing::Sine(440, 0.5, 0.3, 8000), 1, 8000, 16));
  EXPECT_FALSE(clip->LoadAudioData());
  EXPECT_EQ(clip->LoadState(), Engine::AudioDataLoadState::Failed);
  EXPECT_TRUE(Logged(Engine::LogType::Error, "the file changed since the clip was first loaded"));
  // Clips made in code keep their samples.
  const auto made = AudioClip::Create("beep", {1, 2, 3, 4}, 2, 100);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Samples(), 2);
  EXPECT_FALSE(made->UnloadAudioData());
  EXPECT_EQ(made->Data().size(), 4u);
  // Three values cannot be shared out evenly between two channels.
  EXPECT_EQ(AudioClip::Create("odd", {1, 2, 3}, 2, 100), nullptr);
}

}  // namespace
