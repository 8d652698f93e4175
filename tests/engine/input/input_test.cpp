// The frame's input as the game reads it: pointer edges, touches and keys; recording
// what feeds it and playing that back through a script.

#include "engine/input/input.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_recorder.h"
#include "engine/input/script_input.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace {

using Engine::Input;
using Engine::InputRecorder;
using Engine::KeyCode;
using Engine::ScriptInput;

class InputTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(InputTest, ThePointerGoesDownIsHeldAndComesUpOnSeparateFrames) {
  Input::BeginFrame();
  Input::PointerDown({10, 20});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));  // only the primary pointer exists
  Input::BeginFrame();
  Input::PointerMove({30, 5});
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), Engine::Vector2(30, 5));
  Input::BeginFrame();
  Input::PointerUp({31, 6});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::MousePosition(), Engine::Vector2(31, 6));  // the pointer stays where it left
  // A tap inside one frame is seen going down and up in that frame, and is not held after.
  Input::BeginFrame();
  Input::PointerDown({1, 1});
  Input::PointerUp({1, 1});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysCountOnTheFrameTheyGoDownOnly) {
  Input::BeginFrame();
  Input::KeyDown(KeyCode::Alpha4);
  Input::KeyDown(KeyCode::F11);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha4));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::AnyKeyDown());
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha4));
  EXPECT_FALSE(Input::AnyKeyDown());
  // Every key's script name finds the key again; single letters in either case.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(Engine::KeyFromName(Engine::KeyName(key)), key) << Engine::KeyName(key);
  }
  EXPECT_EQ(Engine::KeyFromName("s"), KeyCode::S);
  EXPECT_EQ(Engine::KeyFromName("space"), std::nullopt);
  EXPECT_EQ(Engine::KeyFromName("Space"), KeyCode::Space);
}

TEST_F(InputTest, AScriptFeedsEachEventOnItsFrame) {
  std::string error;
  auto events = Engine::ScriptInput::Parse(
      "{\"frame\": 1, \"pointer\": \"down\", \"x\": 270, \"y\": 300}\n"
      "{\"frame\": 1, \"touches\": 2}\n"
      "{\"frame\": 2, \"key\": \"P\"}\n"
      "{\"frame\": 3, \"pointer\": \"up\", \"x\": 200, \"y\": 310}\n",
      "test", error);
  ASSERT_TRUE(events) << error;
  Engine::ScriptInput script(std::move(*events));
  Engine::Runtime::AddSystem(&script);
  struct Seen {
    bool down, held, up, keyP;
    int touches;
  };
  std::vector<Seen> seen;
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                    Input::GetMouseButtonUp(0), Input::GetKeyDown(KeyCode::P),
                    Input::TouchCount()});
  }
  Engine::Runtime::RemoveSystem(&script);
  const Seen expected[] = {{false, false, false, false, 0},
                           {true, true, false, false, 2},
                           {false, true, false, true, 2},
                           {false, false, true, false, 2}};
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(seen[f].down, expected[f].down) << f;
    EXPECT_EQ(seen[f].held, expected[f].held) << f;
    EXPECT_EQ(seen[f].up, expected[f].up) << f;
    EXPECT_EQ(seen[f].keyP, expected[f].keyP) << f;
    EXPECT_EQ(seen[f].touches, expected[f].touches) << f;
  }
  EXPECT_EQ(Input::MousePosition(), Engine::Vector2(200, 310));
}

// Feeds Input directly, the way the window does: awkward positions (not exact in
// decimal), down and up within one frame, repeated touch counts, two keys at once, and
// frames with nothing.
class Feeder final : public Engine::RuntimeSystem {
 public:
  void PollInput() override {
    Input::BeginFrame();
    switch (Engine::Time::FrameCount()) {
      case 1:
        Input::PointerDown({270.1f, 1.0f / 3.0f});
        Input::SetTouchCount(1);
        break;
      case 2:
        Input::PointerMove({271.7f, 12.9f});
        Input::SetTouchCount(1);
        Input::PointerMove({280.03f, 13.0f});
        break;
      case 3:
        Input::KeyDown(KeyCode::Alpha4);
        Input::KeyDown(KeyCode::F11);
        break;
      case 4:
        Input::PointerUp({281, 14});
        Input::SetTouchCount(0);
        Input::PointerDown({5, 6});
        Input::PointerUp({7, 8});
        break;
      case 6:
        Input::SetTouchCount(2);
        break;
      default:
        break;
    }
  }
};

// What the game can read of Input in one frame.
struct SeenFrame {
  bool down, held, up;
  Engine::Vector2 position;
  int touches;
  bool key4, keyF11;
  bool operator==(const SeenFrame& o) const {
    return down == o.down && held == o.held && up == o.up && position.x == o.position.x &&
           position.y == o.position.y && touches == o.touches && key4 == o.key4 &&
           keyF11 == o.keyF11;
  }
};

class InputWatcher final : public Engine::RuntimeSystem {
 public:
  std::vector<SeenFrame> seen;
  void PollInput() override {
    seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                    Input::GetMouseButtonUp(0), Input::MousePosition(), Input::TouchCount(),
                    Input::GetKeyDown(KeyCode::Alpha4), Input::GetKeyDown(KeyCode::F11)});
  }
};

// Runs `source` for `count` frames from a fresh start; what the game saw in each.
std::vector<SeenFrame> Play(Engine::RuntimeSystem& source, int count) {
  Engine::Runtime::Reset();
  Input::Reset();
  InputWatcher watcher;
  Engine::Runtime::AddSystem(&source);
  Engine::Runtime::AddSystem(&watcher);
  for (int i = 0; i < count; ++i)
    Engine::Runtime::Step(1.0 / 60.0);
  Engine::Runtime::RemoveSystem(&watcher);
  Engine::Runtime::RemoveSystem(&source);
  return watcher.seen;
}

TEST_F(InputTest, ARecordingPlaysBackAsTheSameInputEveryFrame) {
  Feeder feeder;
  std::string text;
  std::vector<SeenFrame> live;
  {
    InputRecorder recorder;
    live = Play(feeder, 8);
    text = recorder.Text();
    // The repeated touch count of frame 2 is no news and is left out.
    ASSERT_EQ(recorder.Events().size(), 11u) << text;
    EXPECT_EQ(recorder.Events().front().frame, 1);
    EXPECT_EQ(recorder.Events().back().frame, 6);
  }
  std::string error;
  auto events = ScriptInput::Parse(text, "recording", error);
  ASSERT_TRUE(events) << error;
  ScriptInput script(std::move(*events));
  InputRecorder again;
  const std::vector<SeenFrame> replayed = Play(script, 8);
  EXPECT_TRUE(live == replayed);
  EXPECT_EQ(again.Text(), text) << "a recording of the playback is the recording";
}

TEST_F(InputTest, OnlyTheLiveRecorderListens) {
  auto recorder = std::make_unique<InputRecorder>();
  Input::KeyDown(KeyCode::A);
  recorder.reset();
  Input::KeyDown(KeyCode::B);  // nobody listens: must not reach the gone recorder
  InputRecorder next;
  Input::KeyDown(KeyCode::C);
  ASSERT_EQ(next.Events().size(), 1u);
  EXPECT_EQ(next.Events()[0].key, KeyCode::C);
}

}  // namespace

TEST_F(InputTest, ScriptsPastTheSizeLimitAreRefusedUnread) {
  const auto file = std::filesystem::path(Testing::FreshFolder("large-script")) / "input.jsonl";
  { std::ofstream(file) << "{\"frame\": 1, \"key\": \"4\"}\n"; }
  std::string error;
  EXPECT_TRUE(ScriptInput::Load(file, error)) << error;
  // Sparse: the size is looked at before anything is read.
  std::filesystem::resize_file(file, ScriptInput::kMostBytes + 1);
  EXPECT_FALSE(ScriptInput::Load(file, error));
  EXPECT_EQ(error, file.string() + ": cannot read the script: is larger than " +
                       std::to_string(ScriptInput::kMostBytes) + " bytes");
}
