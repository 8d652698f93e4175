// The frame's input as the game reads it: pointer edges, touches and keys.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/input/script_input.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Input;
using Engine::KeyCode;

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

}  // namespace
